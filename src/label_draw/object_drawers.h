// The kind drawers: one drawer per kind over a DrawTarget, called by the
// design canvas and the template preview (Object_Draw, on the context's
// composition canvas) and by the label output engine (printer, preview and
// picture). Each gets the working copy of an object's body and its box in
// target units (left, top, right, bottom; not necessarily ordered).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/design_view.h"
#include "platform/gdi/canvas.h"
#include "render/draw_frame.h"

namespace kv {

// Where one object is drawn and how: the label, the canvases, the zoom and
// offset of the mapping, and whether this is a template preview (zoom 1, no
// cache, preview marks).
struct DrawContext {
  const DesignView* view = nullptr;  // the label the object belongs to
  gdi::Canvas* target = nullptr;  // the composition canvas
  gdi::Canvas* paragraph = nullptr;
  gdi::Canvas* textArt = nullptr;
  double zoom = 1.0;
  std::array<float, 2> offset{};
  bool preview = false;
  // The in-place paragraph editor is shown over the view's current object,
  // which then draws only its marks.
  bool paragraphEditorShown = false;
  std::int32_t* paragraphLineHeight = nullptr;
  // Where the target shows what is drawn (left, top, right, bottom, target
  // units): an object whose every mark lies outside is left out, what its
  // drawer keeps of it worked out all the same. None: every object is drawn.
  std::optional<Box> shows;
};

// The part of a canvas that shows what is drawn on it, in its units: the
// whole picture, or within it the pixels of area.
Box Canvas_ShownBox(const gdi::Canvas& canvas, const std::optional<QRect>& area = std::nullopt);

// Maps a label point to the canvas: (x * zoom + offsetX, y * zoom + offsetY)
// as 32-bit floats.
gdi::Point Canvas_Truncate(float x, float y);
std::array<float, 2> Mapping_Apply(const DrawContext& context, const LabelPoint& point);

namespace LabelEditor {

// The corners of a diamond in its box: top, right, bottom, left.
std::array<std::int32_t, 8> DiamondVertices(float left, float top, float right, float bottom);

}  // namespace LabelEditor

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
void Draw_DesignText(DrawContext& c, const DrawFrame& f, const LabelObjectBody& body, int index, Box& b);
void Draw_Barcode(DrawContext& context, const BarcodeSettings& barcode, const Box& box);
// A listed symbol's encoded rows and its box are brought up to date with its
// settings first (a preview encodes its own).
void Draw_Barcode2D(DrawContext& context, const Barcode2DSettings& barcode, int index, Box& box);

// One of the two 24 x 24 data-source icons (set: the source kind is chosen).
const QImage& DataSource_Icon(bool set);

}  // namespace kv
