// What a barcode is drawn on: filled rectangles, texts at a point and the
// font they are measured and written in. Every drawing target hands out one
// (DrawTarget::Barcodes): the design canvas's is the canvas adapter below,
// the printer's and the label picture's live in output/. The barcode layout
// and engine above this floor (barcode/render) draw through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "platform/kept_identity.h"

namespace kv {

namespace gdi {
class Canvas;
}

struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const IntPoint&) const = default;
};

struct IntRect {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const IntRect&) const = default;
};

// How a target takes a 2-D symbol's dark runs (TwoD_RunRects).
enum class RunJoin : std::uint8_t {
  kRows,     // each row's runs, row after row
  kColumns,  // runs that continue one another straight across rows joined into one rectangle
  kBridged,  // joined, then a bridge over every meeting of two across a row edge (a page drawn in vectors,
             // whose seams a later step or a viewer may open)
};

// Measuring of the target, at its current font and at a given size.
class BarcodeTextMeasure {
 public:
  virtual ~BarcodeTextMeasure() = default;
  virtual int Width(const std::string& text) = 0;
  virtual int Height(const std::string& text) = 0;
  virtual int FontSize() = 0;
  virtual void SetFontSize(int points) = 0;
};

// Filled rectangles (corners in either order, at least one device pixel
// each way), texts with their top-left corner at a point, and the font the
// texts are measured and written in.
class BarcodeTarget : public BarcodeTextMeasure {
 public:
  virtual void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
  // Rectangles of one colour, in order: one Fill each, unless the target
  // fills them faster together.
  virtual void FillRects(Colour colour, const std::vector<IntRect>& rects) {
    for (const IntRect& r : rects) Fill(colour, r.x1, r.y1, r.x2, r.y2);
  }
  // FillRects of rectangles a store keeps under `kept`: a target that keeps
  // what it made of them may find it by that name. A target that moves or
  // changes the rectangles before drawing them draws them by FillRects.
  virtual void FillKeptRects(Colour colour, const std::vector<IntRect>& rects, KeptIdentity kept) {
    (void)kept;
    FillRects(colour, rects);
  }
  virtual void Write(std::int32_t x, std::int32_t y, const Text& text) = 0;
  virtual void SetTextColour(Colour colour) = 0;
  // Face, size (points), bold and italic of the font; the angle is kept.
  virtual void SetFont(const Text& face, int size, bool bold, bool italic) = 0;
  virtual void SetTextAngle(int tenthsOfDegree) = 0;
};

// Canvas::FillRect of each rectangle, in order, filled together; the
// rectangles of a store kept under `kept` (0: none) found by that name.
void Canvas_FillRects(gdi::Canvas& canvas, const std::vector<IntRect>& rects, KeptIdentity kept = 0);
// Canvas::FillRectsOnGround of the ground and the rectangles.
void Canvas_FillRectsOnGround(gdi::Canvas& canvas, const IntRect& ground, Colour groundColour,
                              const std::vector<IntRect>& rects, KeptIdentity kept = 0);

// The adapter for a canvas control (the design canvas and its companions).
class CanvasBarcodeTarget : public BarcodeTarget {
 public:
  explicit CanvasBarcodeTarget(gdi::Canvas& canvas) : canvas_(canvas) {}
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void FillRects(Colour colour, const std::vector<IntRect>& rects) override;
  void FillKeptRects(Colour colour, const std::vector<IntRect>& rects, KeptIdentity kept) override;
  void Write(std::int32_t x, std::int32_t y, const Text& text) override;
  void SetTextColour(Colour colour) override;
  void SetFont(const Text& face, int size, bool bold, bool italic) override;
  void SetTextAngle(int tenthsOfDegree) override;
  int Width(const std::string& text) override;
  int Height(const std::string& text) override;
  int FontSize() override;
  void SetFontSize(int points) override;
  gdi::Canvas& canvas() { return canvas_; }

 private:
  gdi::Canvas& canvas_;
};

}  // namespace kv
