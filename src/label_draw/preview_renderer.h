// The template preview: the whole label as it prints (outline, then every
// visible, printed object in drawing order; no data source icons) drawn at
// 100 % on a canvas, without marks, guides or per-record data, returned as
// the canvas's picture.
#pragma once

#include "model/common_records.h"
#include "model/design_view.h"
#include "platform/gdi/canvas.h"

namespace kv {

// Background round the label's outline shape.
inline constexpr Colour kPreviewBackground = 0xD9DFDA;  // RGB(218, 223, 217)

// The largest side of a preview picture.
inline constexpr int kMaxPreviewSide = 16384;

// Draws the view's page and objects on the canvas (sized to the label, in
// hundredths of a millimetre; a label larger than shownWidth x shownHeight
// pixels is drawn scaled down into that size, so the whole label shows and a
// larger one costs no more) and returns its picture as 24-bit BMP bytes. Only
// the fitted boxes of text objects are written back to the label.
Bytes Preview_RenderLabel(const DesignView& view, gdi::Canvas& canvas, int shownWidth = kMaxPreviewSide,
                          int shownHeight = kMaxPreviewSide);

}  // namespace kv
