// The kind drawers: one drawer per kind over a DrawTarget, called by the
// design canvas and the template preview (Object_Draw, on the context's
// composition canvas) and by the label output engine (printer, preview and
// picture). Each gets the working copy of an object's body and its box in
// target units (left, top, right, bottom; not necessarily ordered).
#pragma once

#include <array>
#include <functional>

#include "render/draw_target.h"
#include "render/label_redraw.h"

namespace kv {

struct CanvasStyle;

using Box = std::array<float, 4>;

// Where a kind drawer draws and at what scale: the target, the zoom of the
// design's lengths (pen widths, rounded corners), how a length in hundredths
// of a millimetre becomes target units (null: the target draws in them), the
// outline width of an arrow head (target units), and where a point of the
// object's point lists lands on the target, and how a length in target
// units becomes hundredths of a millimetre (null: as it is).
struct DrawFrame {
  DrawTarget& target;
  double zoom = 1.0;
  std::function<std::int32_t(double hundredthMm)> toTarget;
  int arrowPen = 0;
  std::function<std::array<double, 2>(const LabelPoint&)> place;
  std::function<float(float targetUnits)> fromTarget;

  std::int32_t ToTarget(double hundredthMm) const;
  float FromTarget(float targetUnits) const;
  // Sets the target's whole style: absent members take their defaults, the
  // pen width converted to target units.
  void SetStyle(const CanvasStyle& style) const;
};

// The shape kinds.
void Draw_Line(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box);
void Draw_Curve(const DrawFrame& frame, const LabelObjectBody& copy);
void Draw_Rectangle(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box);
void Draw_Ellipse(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box);
void Draw_Gradient(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box);
void Draw_Diamond(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box);
void Draw_Polygon(const DrawFrame& frame, const LabelObjectBody& copy);
// A picture object's picture (decoded from the bytes its source gives on
// this target), mirrored and turned as set and stretched into the box; the
// transparent colour is left out.
void Draw_Picture(const DrawFrame& frame, const PictureSettings& picture, QImage image, const Box& box);

// Draws one object (the body of object `index` of the context's view, or
// one like it) by its kind, from the body as it is: a drawer reads only the
// fields it draws from and changes none (what it shows otherwise, such as a
// barcode's added characters or a field's name, it makes on the side);
// tables and unknown kinds draw nothing.
void Object_Draw(DrawContext& context, const LabelObjectBody& body, int index, Box box);

// The design canvas's picture object: its source's picture, or the frame of
// a picture that cannot be shown (a lost link, a field's name).
void Draw_DesignPicture(DrawContext& context, const DrawFrame& frame, const LabelObjectBody& body, const Box& box);
void Draw_DataSource(DrawContext& context, const LabelObjectBody& copy, const Box& box);
// The design canvas's text and paragraph (text_drawers.h): what they show
// there (a field's name, the data format), their marks, and the box of a
// listed text following its text.
void Draw_DesignParagraph(DrawContext& context, const DrawFrame& frame, const LabelObjectBody& body, int index,
                          const Box& box);
void Draw_DesignText(DrawContext& context, const DrawFrame& frame, const LabelObjectBody& body, int index, Box& box);
void Draw_Barcode(DrawContext& context, const BarcodeSettings& barcode, const Box& box);
// A listed symbol's encoded rows and its box are brought up to date with its
// settings first (a preview encodes its own).
void Draw_Barcode2D(DrawContext& context, const Barcode2DSettings& barcode, int index, Box& box);

// The canvas's gradient rectangle: colours blended from the first to the
// second along direction 1..8 (clamped), nothing for a size below 1.
void Canvas_GradientRect(gdi::Canvas& canvas, int x, int y, int width, int height, int direction, Colour first,
                         Colour second);
// The colour of pixel (x, y) of a w x h gradient rectangle, and the whole
// rectangle as a picture: the one blend every output draws.
QRgb Gradient_PixelColour(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int direction, Colour first,
                          Colour second);
QImage Gradient_Image(int width, int height, int direction, Colour first, Colour second);
// The frame with crossed diagonals and a centred text of a picture or symbol
// that cannot be shown.
void Canvas_DrawPlaceholder(gdi::Canvas& canvas, const Box& box, const Text& text);
// One of the two 24 x 24 data-source icons (set: the source kind is chosen).
const QImage& DataSource_Icon(bool set);

}  // namespace kv
