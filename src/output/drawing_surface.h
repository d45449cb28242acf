// The drawing surface of the label picture export and the template preview:
// an output target that draws one label at a time into an in-memory picture,
// as a printer of the render resolution (the same drawers and units a printer
// of that resolution gets), and turns each finished label into BMP file bytes
// at the chosen resolutions and bit depth.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

#include "output/output_target.h"

namespace kv {

// The largest picture a run makes: a side and an area in pixels.
inline constexpr std::int64_t kPictureMaxSide = 20000;
inline constexpr std::int64_t kPictureMaxPixels = 400000000;

// Length in hundredths of a millimetre -> whole pixels at dpi:
// round(v / 100 x dpi / 25.4), halves away from zero.
std::int32_t Picture_MmToDots(double hundredthMm, int dpi);

// The BMP file of a 32-bit picture: bits 1, 4 and 8 with the standard colour
// table of that depth (gdi::Dib_StandardColours), each pixel its nearest
// entry, 24 and 32 without; rows bottom-up, padded to 4 bytes; pixels per
// metre from the two resolutions. out is replaced; its memory is reused when it is large enough.
void Picture_EncodeBmp(const QImage& picture, int bits, int horizontalDpi, int verticalDpi, std::string& out);

// Bit depths a picture may be written in.
bool Picture_IsBitDepth(int bits);

class DrawingSurface : public OutputTarget {
 public:
  // A picture of width x height pixels drawn at renderDpi, in the units of
  // the given driver (hundredths of a millimetre, or dots). IsOpen() is
  // false when the picture could not be made.
  DrawingSurface(int width, int height, int renderDpi, bool pixelDriver);
  ~DrawingSurface() override;

  bool IsOpen() const;
  // Every pixel to the colour (kNoColour: white), the clip and origin gone.
  void Clear(Colour colour);
  // The picture scaled to width x height (only when they differ from its
  // own size, nearest pixel) as a BMP file of the given depth in bytes.
  void GetScaledPicture(std::string& bytes, int width, int height, int bits, int horizontalDpi, int verticalDpi);
  const QImage& Image() const { return image_; }

  bool IsPrinter() const override { return true; }
  bool PixelDriver() const override { return device_->PixelDriver(); }
  int Dpi() const override { return device_->Dpi(); }
  bool JobFailed() const override { return !IsOpen(); }
  void SetOrigin(float x, float y) override { device_->SetOrigin(x, y); }
  double DotsPerUnit() const override { return device_->DotsPerUnit(); }
  void SetUnitsToDots(bool on) override { device_->SetUnitsToDots(on); }
  void SetStyle(const OutputStyle& style) override { device_->SetStyle(style); }
  const OutputStyle& Style() const override { return device_->Style(); }
  void Line(int x1, int y1, int x2, int y2) override { device_->Line(x1, y1, x2, y2); }
  void Rectangle(int x1, int y1, int x2, int y2) override { device_->Rectangle(x1, y1, x2, y2); }
  void Ellipse(int x1, int y1, int x2, int y2) override { device_->Ellipse(x1, y1, x2, y2); }
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override {
    device_->RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
  }
  void Polygon(const std::vector<gdi::Point>& points) override { device_->Polygon(points); }
  void FillRect(int x1, int y1, int x2, int y2) override { device_->FillRect(x1, y1, x2, y2); }
  void FillRects(const std::vector<IntRect>& rects) override { device_->FillRects(rects); }
  void GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) override {
    device_->GradientRect(x, y, width, height, direction, first, second);
  }
  void SetFont(const OutputFont& font) override { device_->SetFont(font); }
  void TextOut(int x, int y, const Text& text) override { device_->TextOut(x, y, text); }
  void TextOuts(const std::vector<PlacedText>& texts) override { device_->TextOuts(texts); }
  int TextWidth(const Text& text) override { return device_->TextWidth(text); }
  int TextHeight(const Text& text) override { return device_->TextHeight(text); }
  void DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) override {
    device_->DrawImage(image, x, y, width, height, transparentKey);
  }
  void ClipToShape(int shape, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override {
    device_->ClipToShape(shape, x1, y1, x2, y2, cornerWidth, cornerHeight);
  }
  void ClipToPage() override { device_->ClipToPage(); }
  BarcodeTarget& Barcodes() override { return device_->Barcodes(); }

 private:
  QImage image_;
  QImage scaled_;  // the written picture when the resolutions differ
  std::unique_ptr<DeviceTarget> device_;
};

}  // namespace kv
