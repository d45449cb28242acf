// Draws a page picture of the layout group into an image: the page in its
// background colour, each label outline by the label's shape, and the label
// numbers, for the windows to show.
#pragma once

#include <QFont>
#include <QImage>

#include "printjob/page_layout.h"

namespace kv {

QImage PageLayout_RenderPicture(const LayoutPicture& picture, const QFont& font);

}  // namespace kv
