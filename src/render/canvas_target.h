// The design canvas as a drawing target.
#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/canvas.h"
#include "render/barcode_target.h"
#include "render/draw_target.h"

namespace kv {

// The design canvas (or any gdi canvas in hundredths of a millimetre) as a
// target: each operation is the canvas's own.
class CanvasTarget final : public DrawTarget {
 public:
  explicit CanvasTarget(gdi::Canvas& canvas) : canvas_(canvas), barcodes_(canvas) {}
  gdi::Canvas& Canvas() { return canvas_; }

  // Texts are composed on textArt and paragraphs on paragraph, canvases in
  // the same unit; without them they are not drawn.
  CanvasTarget(gdi::Canvas& canvas, gdi::Canvas* textArt, gdi::Canvas* paragraph) : CanvasTarget(canvas) {
    textArt_ = textArt;
    paragraph_ = paragraph;
  }

  void SetStyle(const OutputStyle& style) override;
  const OutputStyle& Style() const override { return style_; }
  void Line(int x1, int y1, int x2, int y2) override { canvas_.Line(x1, y1, x2, y2); }
  void Rectangle(int x1, int y1, int x2, int y2) override { canvas_.Rectangle(x1, y1, x2, y2); }
  void Ellipse(int x1, int y1, int x2, int y2) override { canvas_.Ellipse(x1, y1, x2, y2); }
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override {
    canvas_.RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
  }
  void Polygon(const std::vector<gdi::Point>& points) override { canvas_.Polygon(points); }
  void FillRect(int x1, int y1, int x2, int y2) override { canvas_.FillRect(x1, y1, x2, y2); }
  void FillRects(const std::vector<IntRect>& rects) override;
  void FillRectsOnGround(const IntRect& ground, Colour groundColour, const std::vector<IntRect>& rects,
                         Colour colour) override;
  void FillKeptRects(const std::vector<IntRect>& rects, KeptIdentity kept) override;
  void FillKeptRectsOnGround(const IntRect& ground, Colour groundColour, const std::vector<IntRect>& rects,
                             Colour colour, KeptIdentity kept) override;
  void GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) override;
  void SpacedText(const SpacedTextRun& run) override;
  void BeginBoxText(const std::array<float, 4>& box) override;
  void EndBoxText() override;
  gdi::Point BoxPoint(const std::array<float, 4>& box, double dx, double dy) override;
  void TextOut(int x, int y, const Text& text) override;
  int TextWidth(const Text& text) override { return Current().TextWidth(text); }
  int TextHeight(const Text& text) override { return Current().TextHeight(text); }
  void DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) override;
  BarcodeTarget& Barcodes() override { return barcodes_; }

 private:
  // The canvas text goes to: the paragraph canvas while a box text is
  // composed there.
  gdi::Canvas& Current() { return composing_ && !inPlace_ ? *paragraph_ : canvas_; }

  gdi::Canvas& canvas_;
  CanvasBarcodeTarget barcodes_;
  OutputStyle style_;
  gdi::Canvas* textArt_ = nullptr;
  gdi::Canvas* paragraph_ = nullptr;
  // The box text being composed: where its canvas lies on the picture (pixels),
  // where the box's corner lies on it (its units), the picture's style kept.
  bool composing_ = false;
  int composeX_ = 0, composeY_ = 0;
  std::int32_t shiftX_ = 0, shiftY_ = 0;
  OutputStyle canvasStyle_;
  // A box text composed on the picture itself: its lines are cut to the
  // composition's pixels there, and the picture's own style is put back at
  // its end.
  bool inPlace_ = false;
  QRect composeBox_;
  gdi::CanvasStyleSet pictureStyle_;
  int pictureRop2_ = 0, pictureBkMode_ = 0;
  Colour pictureText_ = 0, pictureBk_ = 0;
};

}  // namespace kv
