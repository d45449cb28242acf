// The label page as the design canvas shows it (shadow, fill or hatch,
// outline) and the page view's side of the canvas redraw.
#pragma once

#include "model/label_document.h"

namespace kv {

namespace gdi {
class Canvas;
}

// Draws the label page at the view's zoom and scroll origin.
void PageView_DrawLabelPage(LabelDocument& doc, gdi::Canvas& canvas);

// Installs the redraw services of the page view and the interaction (once).
void PageView_InstallRedrawServices(LabelDocument& doc);

}  // namespace kv
