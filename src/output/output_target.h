// Where the label output engine draws: the kind drawers' target
// (render/draw_target.h) with what the engine adds, and its implementations: a printer or a canvas picture (both a painter on a
// device: printer units on a printer, hundredths of a millimetre on a
// canvas), and a recording target that logs every call before it passes it
// on, for exact geometry tests.
//
// Coordinates are integers with y downwards. Boxes are two opposite corners
// in either order. Every style item is written by each SetStyle call.
#pragma once

#include <QGlyphRun>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "barcode/render/barcode_engine.h"
#include "platform/gdi/gdi.h"
#include "render/draw_target.h"
#include "model/common_records.h"

class QPrinter;

namespace kv {

namespace gdi {
class PrinterDevice;
}

// A font of a text object: sizes in target units (height 0: from the
// style's point size; width 0: the face's own), angle in tenths of a degree,
// counter-clockwise on the page.
struct OutputFont {
  FontSpec spec{};
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t angle = 0;
  FontDetails details{};
  bool operator==(const OutputFont&) const = default;
};

// A text and the point TextOut writes it at.
struct PlacedText {
  int x = 0;
  int y = 0;
  Text text;
};

// A target of the label output engine: the drawing operations of every
// kind drawer (render/draw_target.h) and what the engine needs besides: the
// device's kind and resolution, the origin and the label shape's clip.
class OutputTarget : public DrawTarget {
 public:
  // What the target is: a printer (printer units) or a canvas (hundredths of
  // a millimetre); dots per inch of the device; device dots as units.
  virtual bool IsPrinter() const = 0;
  virtual bool PixelDriver() const = 0;
  virtual int Dpi() const = 0;
  // True once the job can no longer be drawn on (cancelled or failed).
  virtual bool JobFailed() const { return false; }

  // Added to every coordinate from now on (target units).
  virtual void SetOrigin(float x, float y) = 0;
  // Device dots in one target unit (1 when the units are the dots).
  virtual double DotsPerUnit() const = 0;
  // While on, the target's units are the device's dots, its origin kept
  // where it lies on the device; off gives the target its own units back.
  virtual void SetUnitsToDots(bool on) = 0;

  // Clips later drawing to a label shape (0 rectangle, 1 ellipse, 2 rounded
  // rectangle, 3 diamond; any other value: no clip); ClipToPage removes it.
  virtual void ClipToShape(int shape, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) = 0;
  virtual void ClipToPage() = 0;

  // Text in the style's font, or in the font set since the last SetStyle;
  // turned by the font's angle about the point TextOut writes it at.
  virtual void SetFont(const OutputFont& font) = 0;
  // Each character through SetFont and TextOuts at its place, the ground
  // filled first; on a printer a text set to print as a picture is drawn
  // as one.
  void SpacedText(const SpacedTextRun& run) override;
  // As TextOut for each text, in order.
  virtual void TextOuts(const std::vector<PlacedText>& texts) {
    for (const PlacedText& t : texts) TextOut(t.x, t.y, t.text);
  }
};

// A painter target on a device: the printer (a QPrinter: CUPS or the PDF
// file) or a canvas picture (a QImage). Printer units are hundredths of a
// millimetre under the standard driver and device dots under the pixel
// driver; a canvas always draws in hundredths of a millimetre.
class DeviceTarget : public OutputTarget {
 public:
  // The printer of a job; IsOpen() is false when the job could not start.
  DeviceTarget(QPrinter& printer, bool pixelDriver);
  // A picture as a printer of dpi dots per inch.
  DeviceTarget(QImage& image, int dpi, bool pixelDriver, bool isPrinter);
  // A canvas picture: hundredths of a millimetre at dpi.
  static std::unique_ptr<DeviceTarget> Canvas(QImage& image, int dpi);
  ~DeviceTarget() override;

  bool IsOpen() const;
  // Ends the job; false when the device failed.
  bool End();
  gdi::PrinterDevice& Device() { return *device_; }

  bool IsPrinter() const override { return isPrinter_; }
  bool PixelDriver() const override { return pixelDriver_; }
  int Dpi() const override;
  bool JobFailed() const override;
  void SetOrigin(float x, float y) override;
  double DotsPerUnit() const override;
  void SetUnitsToDots(bool on) override;
  void SetStyle(const OutputStyle& style) override;
  const OutputStyle& Style() const override { return style_; }
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void Polygon(const std::vector<gdi::Point>& points) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void FillRects(const std::vector<IntRect>& rects) override;
  // A symbol's runs come joined, and on a PDF page bridged, by their layout,
  // and are drawn as they come.
  RunJoin SymbolRuns() const override;
  void FillKeptRects(const std::vector<IntRect>& rects, KeptIdentity kept) override;
  void FillKeptRectsOnGround(const IntRect& ground, Colour groundColour, const std::vector<IntRect>& rects,
                             Colour colour, KeptIdentity kept) override;
  void GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) override;
  void SetFont(const OutputFont& font) override;
  void TextOut(int x, int y, const Text& text) override;
  void TextOuts(const std::vector<PlacedText>& texts) override;
  int TextWidth(const Text& text) override;
  int TextHeight(const Text& text) override;
  void DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) override;
  void ClipToShape(int shape, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void ClipToPage() override;
  BarcodeTarget& Barcodes() override;
  void WriteEmpty() override;

 private:
  // The rectangles in the brush, in device dots, as the painter function
  // given fills them.
  template <typename Fill>
  void FillDots(const std::vector<IntRect>& rects, Fill fill);
  struct Impl;
  struct MadeFont;
  MadeFont& CurrentFont();
  const std::vector<QGlyphRun>* Shaped(const QFont& font, const Text& text);
  DeviceTarget(std::unique_ptr<gdi::PrinterDevice> device, QPrinter* printer, bool pixelDriver, bool isPrinter);

  std::unique_ptr<gdi::PrinterDevice> device_;
  std::unique_ptr<Impl> impl_;
  QPrinter* printer_ = nullptr;
  bool pixelDriver_ = false;
  bool isPrinter_ = true;
  OutputStyle style_;
};

// One logged call: its name, integer arguments in call order and its text.
struct OutputRecord {
  std::string op;
  std::vector<std::int64_t> args;
  Text text;
  bool operator==(const OutputRecord&) const = default;
};

// Logs every call, then passes it to the inner target (which also answers
// the measuring calls). Style calls log the whole style.
class RecordingTarget : public OutputTarget {
 public:
  explicit RecordingTarget(OutputTarget& inner);
  ~RecordingTarget() override;

  const std::vector<OutputRecord>& Records() const { return records_; }
  void Clear() {
    records_.clear();
    styleIndex_.clear();
  }
  // The style in force at the n-th record (0-based) of the log.
  const OutputStyle& StyleAt(std::size_t record) const;

  bool IsPrinter() const override { return inner_.IsPrinter(); }
  bool PixelDriver() const override { return inner_.PixelDriver(); }
  int Dpi() const override { return inner_.Dpi(); }
  bool JobFailed() const override { return inner_.JobFailed(); }
  void SetOrigin(float x, float y) override;
  double DotsPerUnit() const override { return inner_.DotsPerUnit(); }
  void SetUnitsToDots(bool on) override;
  void SetStyle(const OutputStyle& style) override;
  const OutputStyle& Style() const override { return inner_.Style(); }
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void Polygon(const std::vector<gdi::Point>& points) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void FillRects(const std::vector<IntRect>& rects) override;
  void GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) override;
  void SetFont(const OutputFont& font) override;
  void TextOut(int x, int y, const Text& text) override;
  void TextOuts(const std::vector<PlacedText>& texts) override;
  int TextWidth(const Text& text) override { return inner_.TextWidth(text); }
  int TextHeight(const Text& text) override { return inner_.TextHeight(text); }
  void DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) override;
  void ClipToShape(int shape, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void ClipToPage() override;
  BarcodeTarget& Barcodes() override;
  void WriteEmpty() override;

 private:
  class BarcodeLog;
  void Add(std::string op, std::vector<std::int64_t> args, Text text = {});

  OutputTarget& inner_;
  std::vector<OutputRecord> records_;
  std::vector<std::size_t> styleIndex_;  // per record: index into styles_
  std::vector<OutputStyle> styles_;
  std::unique_ptr<BarcodeLog> barcodes_;
};

}  // namespace kv
