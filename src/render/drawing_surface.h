// The off-screen drawing surface of the label picture export: a memory
// device context with a DIB of a chosen size, bit depth (0 grey, 1, 4, 8, 24,
// 32) and resolution, its own pen, brushes, font, text position and colours.
// It draws shapes, text, gradients and bitmaps and hands its pixels out as
// raw rows or as BMP file bytes.
//
// Coordinates are int32 in units of the map mode (0 pixels, 1 0.1 mm,
// 2 0.01 mm, 3 0.01 in, 4 0.001 in, 5 twips), with y growing downwards in
// every mode; an omitted optional argument counts as 0 unless stated.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "platform/gdi/gdi.h"
#include "render/surface_brush.h"

namespace kv {

struct SurfaceBitmapInfo {
  gdi::DibHeader header;
  std::array<gdi::Colour, 256> colourTable{};  // 0x00BBGGRR entries
};

struct SurfacePen {
  std::int32_t style = gdi::kPsSolid;  // GDI pen style
  std::int32_t width = 1;
  Colour colour = 0;
};

struct SavedGdiObjects {
  gdi::Brush brush;
  gdi::Pen pen;
  gdi::Bitmap bitmap;
  gdi::Font font;
};

// Bytes handed out with the number of pixel rows they hold.
struct SurfacePixels {
  Bytes bytes;
  std::int32_t rows = 0;
};

struct SurfacePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const SurfacePoint&) const = default;
};

// Vertices and rectangles of a gradient, as handed to the device context.
struct GradientPlan {
  std::vector<gdi::TriVertex> vertices;
  std::vector<gdi::GradientRect> rects;
  int mode = gdi::kGradientFillRectH;
};
// The strip and shear of a diagonal gradient of a w x h rectangle.
struct DiagonalGradient {
  double strip = 0;  // D', the strip length
  std::int32_t shear = 0;  // a
  std::array<SurfacePoint, 3> corners{};  // where the strip's upper-left, upper-right, lower-left go
  GradientPlan plan;  // the strip's vertices, at the strip's origin
};

class DrawingSurface {
 public:
  DrawingSurface() = default;
  virtual ~DrawingSurface();
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  // --- creation, units and pictures
  int Create(std::int32_t width, std::int32_t height, std::optional<Colour> background = std::nullopt,
             std::optional<int> bits = std::nullopt, std::optional<std::int32_t> horizontalDpi = std::nullopt,
             std::optional<std::int32_t> verticalDpi = std::nullopt);
  void Free();
  gdi::DeviceContext* DeviceContext() const { return dc_.get(); }
  gdi::Bitmap BitmapHandle() const { return bitmapHandle_; }
  // The pixel memory (RGB32 rows, top row first) of the DIB.
  const std::uint8_t* PixelBits() const;
  std::int32_t ImageByteSize() const;
  std::int32_t Width() const { return logicalWidth_; }
  std::int32_t Height() const { return logicalHeight_; }
  int MapMode(std::optional<int> mode = std::nullopt);
  std::int32_t ConvertUnits(std::int32_t value, int kind) const;
  void Clear(std::optional<std::int32_t> x = std::nullopt, std::optional<std::int32_t> y = std::nullopt,
             std::optional<std::int32_t> width = std::nullopt, std::optional<std::int32_t> height = std::nullopt);
  Bytes BackgroundPicture(std::optional<Bytes> picture = std::nullopt);
  int InvertRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  SurfacePoint BrushOrigin(std::optional<std::int32_t> x = std::nullopt, std::optional<std::int32_t> y = std::nullopt);
  int RasterOp(std::optional<int> mode = std::nullopt);
  void CopyTo(std::optional<std::int32_t> sourceX = {}, std::optional<std::int32_t> sourceY = {},
              std::optional<std::int32_t> width = {}, std::optional<std::int32_t> height = {},
              DrawingSurface* target = nullptr, std::optional<std::int32_t> destX = {},
              std::optional<std::int32_t> destY = {}, std::optional<std::int32_t> rasterCode = {});
  void DrawBitmap(const gdi::Bitmap& bitmap, std::optional<std::int32_t> x = {}, std::optional<std::int32_t> y = {},
                  std::optional<std::int32_t> width = {}, std::optional<std::int32_t> height = {},
                  std::optional<std::int32_t> rasterCode = {}, std::optional<std::int32_t> sourceX = {},
                  std::optional<std::int32_t> sourceY = {}, std::optional<int> stretch = {});
  SurfacePixels GetPicture(std::optional<std::int32_t> width = {}, std::optional<std::int32_t> height = {});
  SurfacePixels GetPictureFrom(std::optional<std::int32_t> width = {}, std::optional<std::int32_t> lines = {},
                               gdi::DeviceContext* deviceContext = nullptr, gdi::Bitmap bitmap = nullptr);
  SurfacePixels GetBits(std::optional<std::int32_t> width = {}, std::optional<std::int32_t> height = {});
  SurfacePixels GetBits32(std::optional<std::int32_t> width = {}, std::optional<std::int32_t> height = {});
  Bytes PictureToBmp32(const Bytes& picture);
  const SurfaceBitmapInfo& BitmapInfo() const { return bitmapInfo_; }

  // --- pens, brushes, shapes, fonts and text
  int PenStyle(std::optional<int> style = std::nullopt);
  std::int32_t PenWidth(std::optional<std::int32_t> width = std::nullopt);
  Colour PenColour(std::optional<Colour> colour = std::nullopt);
  void SetFillBrush(const SurfaceBrush* brush = nullptr);
  void SelectDefaultBrush();
  std::int64_t FillColour(std::optional<Colour> colour = std::nullopt);
  void FillPicture(const Bytes& picture);
  Colour BackgroundColour(std::optional<Colour> colour = std::nullopt);
  void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  void DrawRoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::int32_t cornerWidth, std::optional<std::int32_t> cornerHeight = {},
                     std::optional<int> filled = {});
  void DrawEllipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::optional<int> filled = {});
  void DrawRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::optional<int> filled = {});
  void DrawArc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
               std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void DrawChord(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
                 std::int32_t y1, std::int32_t x2, std::int32_t y2, std::optional<int> filled = {});
  void DrawPie(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
               std::int32_t y1, std::int32_t x2, std::int32_t y2, std::optional<int> filled = {});
  void DrawLine(std::optional<std::int32_t> x1, std::optional<std::int32_t> y1, std::int32_t x2, std::int32_t y2);
  void DrawPolygon(const std::vector<std::int32_t>& points, std::optional<std::int32_t> count = {});
  Colour SetPixel(std::int32_t x, std::int32_t y, Colour colour);
  Colour GetPixel(std::int32_t x, std::int32_t y) const;
  void SetTextPosition(std::optional<std::int32_t> x = {}, std::optional<std::int32_t> y = {});
  SurfacePoint TextPosition() const { return textPosition_; }
  SurfacePoint PenPosition() const;
  FontSpec Font(std::optional<FontSpec> fontSpec = std::nullopt);
  int SetFontIndirect(const FontSpec& fontSpec, std::int32_t width, std::int32_t height, const FontDetails& details);
  Colour TextColour(std::optional<Colour> colour = std::nullopt);
  Colour TextBackColour(std::optional<Colour> colour = std::nullopt);
  std::int32_t TextWidth(const Text& text) const;
  SurfacePoint TextExtent(const Text& text) const;  // x width, y height
  std::int32_t TextHeight(const Text& text) const;
  void NewLine();
  void WriteLines(const Text& text);
  void Write(const Text& text);
  void TextOut(std::optional<std::int32_t> x, std::optional<std::int32_t> y, const Text& text);
  std::int32_t CharacterSpacing(std::optional<std::int32_t> extra = std::nullopt);
  std::int32_t LineHeight() const { return lineHeight_; }

  // --- gradient fill
  void FillGradient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::optional<int> direction, const std::vector<Colour>& colours);

  // --- spaced text and scaled pictures
  void DrawSpacedText(std::optional<std::int32_t> x1, std::optional<std::int32_t> y1,
                      std::optional<std::int32_t> x2, std::optional<std::int32_t> y2, const Text& text,
                      std::int32_t spacing, std::int32_t extraSpacing);
  std::int32_t SpacedTextWidth(const Text& text, std::int32_t spacing, std::int32_t extraSpacing) const;
  std::int32_t FitCharacterSpacing(const Text& text, std::int32_t width, std::int32_t spacing) const;
  std::int32_t GetScaledPicture(Bytes& bytes, std::optional<std::int32_t> width = {},
                                std::optional<std::int32_t> height = {}, std::optional<std::int32_t> horizontalDpi = {},
                                std::optional<std::int32_t> verticalDpi = {});

 private:
  std::int32_t Y(std::int32_t y) const { return mapMode_ == 0 ? y : -y; }
  void MakePen();
  void ReplaceFillBrush(std::optional<Colour> colour, std::optional<Bytes> picture);
  void HollowCall(std::optional<int> filled, const std::function<void()>& draw);
  void DrawLines(const Text& text, int how, std::int32_t x, std::int32_t y);
  std::int32_t CharWidth(const Text& ch) const;
  gdi::Rect TextClip() const;
  SurfacePixels ReadBits(std::optional<std::int32_t> width, std::optional<std::int32_t> height, int bitCount);

  std::unique_ptr<gdi::DeviceContext> dc_;
  gdi::Pen penHandle_;
  gdi::Font fontHandle_;
  SurfaceBitmapInfo bitmapInfo_;
  gdi::Bitmap bitmapHandle_;
  SurfacePoint textPosition_;
  SurfacePen pen_;
  SurfaceBrush backgroundBrush_;
  FontSpec fontSpec_;
  Colour textColour_ = 0;
  Colour textBackColour_ = 0;
  SavedGdiObjects savedObjects_;
  SurfaceBrush fillBrush_;
  SurfaceBrush nullBrush_;
  std::int32_t lineHeight_ = 0;
  int mapMode_ = 0;
  std::int32_t logicalWidth_ = 0;
  std::int32_t logicalHeight_ = 0;
  bool fillBrushOwned_ = false;
  std::int32_t characterSpacing_ = 0;
};

// Pixels per metre of a resolution: dpi x 39.3700787, rounded.
std::int32_t Surface_DpiToPixelsPerMetre(std::int32_t dpi);
// The raster operation of a code number (1 copy, 2 inverted copy, 3 xor,
// 4 or, 5 and; any other positive value is itself).
std::uint32_t Surface_RasterCode(std::int32_t code);
// The three 16-bit vertex channels of a colour (each byte x 256).
gdi::TriVertex Surface_ColourToVertex(Colour colour);
// Vertices and rectangles of a horizontal or vertical gradient (directions
// 1, 2, 5, 6; anything else outside 1..8 counts as 2), before any y negation.
GradientPlan Gradient_AxisPlan(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               int direction, const std::vector<Colour>& colours);
// Geometry of a diagonal gradient (directions 3, 4, 7, 8).
DiagonalGradient Gradient_DiagonalPlan(std::int32_t width, std::int32_t height, int direction,
                                       const std::vector<Colour>& colours);
// The found flag and the LOGFONT of the installed face that matches a fontSpec,
// or of the icon-title font (whose face then replaces the one asked for).
bool Surface_MatchFont(FontSpec& fontSpec, gdi::LogFont& logFont);
// The system's button-face colour, the background of "no colour".
Colour Surface_ButtonFace();

}  // namespace kv
