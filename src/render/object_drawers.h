// The kind drawers of the design canvas and the template preview: each gets
// the working copy of an object's body, its 1-based index and its box in
// canvas units (left, top, right, bottom; not necessarily ordered) and draws
// on the context's composition canvas.
#pragma once

#include <array>

#include "render/label_redraw.h"

namespace kv {

using Box = std::array<float, 4>;

// Draws one object by its kind; tables and unknown kinds draw nothing.
void Object_Draw(DrawContext& context, LabelObjectBody& copy, int index, Box box);

void Draw_Line(DrawContext& context, const LabelObjectBody& copy, const Box& box);
void Draw_Curve(DrawContext& context, const LabelObjectBody& copy);
void Draw_Rectangle(DrawContext& context, const LabelObjectBody& copy, const Box& box);
void Draw_Ellipse(DrawContext& context, const LabelObjectBody& copy, const Box& box);
void Draw_Gradient(DrawContext& context, const LabelObjectBody& copy, const Box& box);
void Draw_Diamond(DrawContext& context, const LabelObjectBody& copy, const Box& box);
void Draw_Polygon(DrawContext& context, const LabelObjectBody& copy);
void Draw_Picture(DrawContext& context, LabelObjectBody& copy, const Box& box);
void Draw_DataSource(DrawContext& context, const LabelObjectBody& copy, const Box& box);
void Draw_Paragraph(DrawContext& context, LabelObjectBody& copy, int index, const Box& box);
void Draw_Text(DrawContext& context, LabelObjectBody& copy, int index, Box& box);
void Draw_Barcode(DrawContext& context, LabelObjectBody& copy, const Box& box);
void Draw_Barcode2D(DrawContext& context, LabelObjectBody& copy, int index, Box& box);

// The canvas's gradient rectangle: colours blended from the first to the
// second along direction 1..8 (clamped), nothing for a size below 1.
void Canvas_GradientRect(gdi::Canvas& canvas, int x, int y, int width, int height, int direction, Colour first,
                         Colour second);
// The colour of pixel (x, y) of a w x h gradient rectangle, and the whole
// rectangle as a picture: the one blend every output draws.
QRgb Gradient_PixelColour(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int direction, Colour first,
                          Colour second);
QImage Gradient_Image(int width, int height, int direction, Colour first, Colour second);
// A filled triangle with its tip at (x2, y2), size long back toward (x1, y1).
void Canvas_DrawArrowHead(gdi::Canvas& canvas, int x1, int y1, int x2, int y2, int size);
// The frame with crossed diagonals and a centred text of a picture or symbol
// that cannot be shown.
void Canvas_DrawPlaceholder(gdi::Canvas& canvas, const Box& box, const Text& text);
// One of the two 24 x 24 data-source icons (set: the source kind is chosen).
const QImage& DataSource_Icon(bool set);

}  // namespace kv
