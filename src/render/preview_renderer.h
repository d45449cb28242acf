// The template preview: the whole label (outline, then every visible object
// in drawing order) drawn at 100 % on a canvas, without marks, guides or
// per-record data, returned as the canvas's picture.
#pragma once

#include "model/common_records.h"
#include "platform/gdi/canvas.h"

namespace kv {

// Background round the label's outline shape.
inline constexpr Colour kPreviewBackground = 0xD9DFDA;  // RGB(218, 223, 217)

// The largest side of a preview picture.
inline constexpr int kMaxPreviewSide = 16384;

// Draws LabelPage and labelObjects on the canvas (sized to the label, in
// hundredths of a millimetre, but no larger than shownWidth x shownHeight
// pixels: a preview shows the label from its top-left corner, so the rest
// of a larger label is never drawn) and returns its picture as 24-bit BMP
// bytes. Only the fitted boxes of text objects are written back to the label.
Bytes Preview_RenderLabel(gdi::Canvas& canvas, int shownWidth = kMaxPreviewSide, int shownHeight = kMaxPreviewSide);

}  // namespace kv
