// What every kind drawer draws on: one interface with the drawing
// operations, in the target's own units, that the design canvas implements
// (CanvasTarget, canvas_target.h) and the label output engine's printer,
// preview and picture targets implement in output/.
//
// Coordinates are integers with y downwards. Boxes are two opposite corners
// in either order. Every style item is written by each SetStyle call.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

#include "model/common_records.h"
#include "model/label_object.h"
#include "platform/gdi/canvas.h"
#include "render/barcode_target.h"

namespace kv {

// A box in target units: left, top, right, bottom (not necessarily ordered).
using Box = std::array<float, 4>;

// The red of the design canvas's marks of variable data and of its frames
// of what cannot be shown.
inline constexpr Colour kMarkRed = 0x0000FF;

// The complete drawing style of a target; the members' defaults are the
// defaults of the style setters.
struct OutputStyle {
  int penType = 1;        // 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside frame
  int drawMode = 12;      // 12 copy the pen
  int penWidth = 0;       // target units; 0 the thinnest line the device draws
  Colour penColour = 0;
  int brushType = 1;      // 0 none, 1 solid, 2..7 and 10..55 hatch patterns
  Colour brushColour = 0xFFFFFF;
  Colour textColour = 0;
  Colour textBackColour = kNoColour;  // the colour between hatch lines; none: transparent
  FontSpec font;          // size in points
  bool operator==(const OutputStyle&) const = default;
};

// A text object's characters as the text drawer laid them out, for the
// target to write: lengths of the settings in hundredths of a millimetre,
// the rest in target units.
struct SpacedTextRun {
  const TextSettings& settings;  // colours, cell, fit and the object's own font and spacing
  const FontSpec& font;          // the font turned by the rotation
  std::int32_t spacing = 0;      // the spacing in hundredths of a millimetre
  const Text& text;              // the characters as shown
  std::array<float, 4> box;      // the box the text fills
  double shift = 0;              // how far the text moves left of the box (a page header's alignment)
  std::int32_t width = 0;        // the text's length, hundredths of a millimetre
  double zoom = 1.0;
  std::int32_t cellWidth = 0, cellHeight = 0, cellSpacing = 0;
  std::vector<std::int32_t> offsets;  // each character's start from the text's start
  float unitsWidth = 0, unitsHeight = 0;  // the box's sides in hundredths of a millimetre
};

class DrawTarget {
 public:
  virtual ~DrawTarget() = default;

  virtual void SetStyle(const OutputStyle& style) = 0;
  virtual const OutputStyle& Style() const = 0;

  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // Outlined with the pen and filled with the brush.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) = 0;
  // Closed, nonzero winding fill; nothing below two points.
  virtual void Polygon(const std::vector<gdi::Point>& points) = 0;
  // Filled with the brush, no outline.
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
  // As FillRect for each rectangle, in order.
  virtual void FillRects(const std::vector<IntRect>& rects) {
    for (const IntRect& r : rects) FillRect(r.x1, r.y1, r.x2, r.y2);
  }
  // The ground filled in the brush colour groundColour, then the rectangles
  // in the brush colour colour, which the style keeps: what a symbol's
  // background and modules are drawn by.
  virtual void FillRectsOnGround(const IntRect& ground, Colour groundColour, const std::vector<IntRect>& rects,
                                 Colour colour) {
    OutputStyle style = Style();
    style.brushColour = groundColour;
    SetStyle(style);
    FillRect(ground.x1, ground.y1, ground.x2, ground.y2);
    style.brushColour = colour;
    SetStyle(style);
    FillRects(rects);
  }
  // The form in which the target takes a 2-D symbol's runs; FillKeptRects
  // and FillKeptRectsOnGround get them in it.
  virtual RunJoin SymbolRuns() const { return RunJoin::kRows; }
  // FillRects and FillRectsOnGround of rectangles a store keeps under
  // `kept`: a target that keeps what it made of them may find it by that
  // name (BarcodeTarget::FillKeptRects).
  virtual void FillKeptRects(const std::vector<IntRect>& rects, KeptIdentity kept) {
    (void)kept;
    FillRects(rects);
  }
  virtual void FillKeptRectsOnGround(const IntRect& ground, Colour groundColour, const std::vector<IntRect>& rects,
                                     Colour colour, KeptIdentity kept) {
    (void)kept;
    FillRectsOnGround(ground, groundColour, rects, colour);
  }
  // The colour blend of a gradient rectangle, direction clamped to 1..8;
  // nothing for a side below 1.
  virtual void GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) = 0;

  // Text in the target's current font, written with the top-left corner of
  // its cell at the point, in the text colour on a transparent ground.
  virtual void TextOut(int x, int y, const Text& text) = 0;
  virtual int TextWidth(const Text& text) = 0;
  virtual int TextHeight(const Text& text) = 0;
  // Writes a text object's characters in its colours on its ground.
  virtual void SpacedText(const SpacedTextRun& run) = 0;
  // Text drawn from here to EndBoxText is cut at the box grown by ten units
  // where the target composes it apart (the design canvas); other targets
  // draw it as it comes.
  virtual void BeginBoxText(const std::array<float, 4>& box) { (void)box; }
  virtual void EndBoxText() {}
  // The point dx, dy from the box's top-left corner on the target's grid.
  virtual gdi::Point BoxPoint(const std::array<float, 4>& box, double dx, double dy);

  // A picture stretched into the box; pixels of the key colour are left out
  // unless the key is kNoColour.
  virtual void DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) = 0;

  // An empty text: starts the printer page when nothing else has.
  virtual void WriteEmpty() {}

  // The barcode engine's drawing target on this device.
  virtual BarcodeTarget& Barcodes() = 0;
};

// Where a note goes in its box: centred across it, with its top half its
// height below the box's top (the design canvas), or centred both ways (the
// label output).
enum class NotePlace { kNearTop, kCentred };
// Writes a note in the target's font and text colour at its place in the box.
void Draw_BoxNote(DrawTarget& target, const Box& box, const Text& note, NotePlace place);
// The frame of a picture or symbol that cannot be shown, in the target's
// style: the box, its two diagonals and the note (none when empty).
void Draw_Placeholder(DrawTarget& target, const Box& box, const Text& note, NotePlace place);

// The colour of pixel (x, y) of a w x h gradient rectangle, and the whole
// rectangle as a picture: the one blend every output draws.
QRgb Gradient_PixelColour(std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h, int direction, Colour first,
                          Colour second);
QImage Gradient_Image(int width, int height, int direction, Colour first, Colour second);
// The canvas's gradient rectangle: colours blended from the first to the
// second along direction 1..8 (clamped), nothing for a size below 1.
void Canvas_GradientRect(gdi::Canvas& canvas, int x, int y, int width, int height, int direction, Colour first,
                         Colour second);

}  // namespace kv
