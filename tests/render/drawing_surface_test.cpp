#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/gdi/canvas.h"
#include "render/drawing_surface.h"
#include "test_support.h"

// Bytes allocated while a counter is armed (to show that a gradient never
// takes more memory than its surface).
static std::atomic<bool> gCounting{false};
static std::atomic<std::size_t> gAllocated{0};
void* operator new(std::size_t size) {
  if (gCounting) gAllocated += size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kv {
namespace {

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
  return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

Bytes PngOf(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(data.constData(), std::size_t(data.size()));
}

// ---------------------------------------------------------------- creation and BMP bytes

TEST(SurfaceCreate, Bmp24HeaderAndSize) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(200, 100), 1);
  const SurfacePixels p = s.GetPicture();
  ASSERT_EQ(p.bytes.size(), 60054u);
  EXPECT_EQ(p.rows, 100);
  EXPECT_EQ(p.bytes.substr(0, 2), "BM");
  EXPECT_EQ(U32(p.bytes, 2), 60054u);
  EXPECT_EQ(U32(p.bytes, 6), 0u);
  EXPECT_EQ(U32(p.bytes, 10), 54u);
  EXPECT_EQ(U32(p.bytes, 14), 40u);
  EXPECT_EQ(U32(p.bytes, 18), 200u);
  EXPECT_EQ(U32(p.bytes, 22), 100u);
  EXPECT_EQ(U16(p.bytes, 26), 1);
  EXPECT_EQ(U16(p.bytes, 28), 24);
  EXPECT_EQ(U32(p.bytes, 30), 0u);
  EXPECT_EQ(U32(p.bytes, 34), 60000u);
  EXPECT_EQ(U32(p.bytes, 38), 0u);
  EXPECT_EQ(U32(p.bytes, 42), 0u);
  EXPECT_EQ(U32(p.bytes, 46), 0u);
  EXPECT_EQ(U32(p.bytes, 50), 0u);
}

TEST(SurfaceCreate, RowsPadToFourBytes) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(3, 1, 0x0000FF), 1);
  const SurfacePixels p = s.GetPicture();
  ASSERT_EQ(p.bytes.size(), 66u);
  // Three red pixels as blue, green, red, then three zero pad bytes.
  EXPECT_EQ(p.bytes.substr(54), Bytes("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 12));
  EXPECT_EQ(s.ImageByteSize(), 12);
}

TEST(SurfaceCreate, OneBitSurface) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(10, 2, 0xFFFFFF, 1), 1);
  s.SetPixel(0, 0, 0);  // black on the top row, which is stored last
  const SurfacePixels p = s.GetPicture();
  ASSERT_EQ(p.bytes.size(), 70u);
  EXPECT_EQ(U32(p.bytes, 10), 62u);
  EXPECT_EQ(U32(p.bytes, 46), 2u);
  EXPECT_EQ(p.bytes.substr(54, 8), Bytes("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(p.bytes.substr(62, 4), Bytes(4, '\0'));           // bottom row: white = index 0
  EXPECT_EQ(p.bytes.substr(66, 4), Bytes("\x80\x00\x00\x00", 4));  // top row: first pixel black
}

struct DepthCase {
  int bits;
  int storedBits;
  std::uint32_t coloursUsed;
  std::size_t table;
};

TEST(SurfaceCreate, EveryBitDepth) {
  const DepthCase cases[] = {{0, 8, 256, 1024}, {1, 1, 2, 8},   {4, 4, 16, 64},
                             {8, 8, 256, 1024}, {24, 24, 0, 0}, {32, 32, 0, 0}};
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.bits);
    DrawingSurface s;
    ASSERT_EQ(s.Create(5, 3, 0xFFFFFF, c.bits), 1);
    const SurfacePixels p = s.GetPicture();
    const std::size_t row = std::size_t(((5 * c.storedBits + 31) / 32) * 4);
    EXPECT_EQ(p.bytes.size(), 54 + c.table + 3 * row);
    EXPECT_EQ(U16(p.bytes, 28), c.storedBits);
    EXPECT_EQ(U32(p.bytes, 46), c.coloursUsed);
    EXPECT_EQ(U32(p.bytes, 10), 54 + c.table);
  }
}

TEST(SurfaceCreate, FixedPalettes) {
  DrawingSurface s4;
  ASSERT_EQ(s4.Create(1, 1, 0, 4), 1);
  const auto& t4 = s4.BitmapInfo().colourTable;
  EXPECT_EQ(t4[0], 0x000080u);   // 800000 as blue-green-red order in COLORREF
  EXPECT_EQ(t4[7], 0xC0C0C0u);
  EXPECT_EQ(t4[8], 0x0000FFu);
  EXPECT_EQ(t4[14], 0xFFFFFFu);
  EXPECT_EQ(t4[15], 0x000000u);
  // The black background maps to the last entry.
  const SurfacePixels p4 = s4.GetBits();
  EXPECT_EQ(std::uint8_t(p4.bytes[0]), 0xF0);

  DrawingSurface s8;
  ASSERT_EQ(s8.Create(1, 1, 0, 8), 1);
  const auto& t8 = s8.BitmapInfo().colourTable;
  EXPECT_EQ(t8[8], 0xF0CAA6u);  // A6CAF0
  // k = 10: red 2 x 0x20, green 1 x 0x20, blue 0.
  EXPECT_EQ(t8[9], 0x002040u);
  // k = 245: red 5 x 0x20, green 6 x 0x20, blue 3 x 0x40.
  EXPECT_EQ(t8[244], 0xC0C0A0u);
  EXPECT_EQ(t8[245], 0xF0FBFFu);  // FFFBF0
  EXPECT_EQ(t8[255], 0x000000u);
  const SurfacePixels file = s8.GetPicture();
  EXPECT_EQ(file.bytes.substr(54 + 4 * 8, 4), Bytes("\xF0\xCA\xA6\x00", 4));

  DrawingSurface grey;
  ASSERT_EQ(grey.Create(1, 1, 0x808080, 0), 1);
  EXPECT_EQ(grey.BitmapInfo().colourTable[0x80], 0x808080u);
  EXPECT_EQ(std::uint8_t(grey.GetBits().bytes[0]), 0x80);
}

TEST(SurfaceCreate, PixelsPerMetreFromDpi) {
  const std::pair<int, int> cases[] = {{72, 2835}, {96, 3780}, {200, 7874}, {300, 11811}, {600, 23622}, {360, 14173}};
  for (auto [dpi, ppm] : cases) EXPECT_EQ(Surface_DpiToPixelsPerMetre(dpi), ppm) << dpi;
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 4, 0, 24, 300, 300), 1);
  const SurfacePixels p = s.GetPicture();
  EXPECT_EQ(U32(p.bytes, 38), 11811u);
  EXPECT_EQ(U32(p.bytes, 42), 11811u);
}

TEST(SurfaceCreate, BadSizesAreRefusedAndKeepTheSurface) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 4), 1);
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, -1}, {70000, 10}, {20000, 20000}}) {
    EXPECT_EQ(s.Create(w, h), 0) << w << " x " << h;
    EXPECT_EQ(s.Width(), 4);
    EXPECT_NE(s.DeviceContext(), nullptr);
  }
}

TEST(SurfaceCreate, UnsupportedDepthFreesTheSurface) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 4), 1);
  EXPECT_EQ(s.Create(4, 4, 0, 16), 0);
  EXPECT_EQ(s.DeviceContext(), nullptr);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.GetPicture().rows, 0);
}

TEST(SurfaceCreate, NoColourBackgroundIsButtonFace) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(3, 3, kNoColour), 1);
  EXPECT_EQ(s.GetPixel(1, 1), Surface_ButtonFace());
  EXPECT_EQ(s.BackgroundColour(), Surface_ButtonFace());
}

TEST(SurfaceCreate, DefaultsAfterCreate) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(10, 10), 1);
  EXPECT_EQ(s.PenStyle(), 1);
  EXPECT_EQ(s.RasterOp(), 12);
  EXPECT_EQ(s.FillColour(), 0xFFFFFF);
  EXPECT_EQ(s.TextBackColour(), kNoColour);
  EXPECT_EQ(s.MapMode(), 0);
  EXPECT_EQ(s.MapMode(6), 0);
  for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(s.ConvertUnits(123, kind), 123);
}

TEST(SurfaceCreate, MetricMapModeSizes) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(96, 48, 0xFFFFFF), 1);
  EXPECT_EQ(s.MapMode(2), 2);
  EXPECT_EQ(s.Width(), 2540);
  EXPECT_EQ(s.Height(), 1270);
  EXPECT_EQ(s.ConvertUnits(2540, 1), 96);
  EXPECT_EQ(s.ConvertUnits(2540, 2), 96);
  EXPECT_EQ(s.ConvertUnits(96, 4), 2540);
  // y grows downwards: a rectangle near the top lands at the top pixels.
  s.FillColour(0x0000FF);
  s.PenStyle(0);
  s.DrawRectangle(0, 0, 265, 265);
  EXPECT_EQ(s.GetPixel(10, 10), 0x0000FFu);
  s.MapMode(0);
  EXPECT_EQ(s.GetPixel(2, 2), 0x0000FFu);
  EXPECT_EQ(s.GetPixel(2, 40), 0xFFFFFFu);
}

TEST(SurfaceClear, PartialClearAndTextPosition) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(20, 20, 0xFFFFFF), 1);
  s.BackgroundColour(0x00FF00);
  s.Clear(10, 10);
  EXPECT_EQ(s.TextPosition(), (SurfacePoint{10, 10}));
  EXPECT_EQ(s.GetPixel(9, 9), 0xFFFFFFu);
  EXPECT_EQ(s.GetPixel(10, 10), 0x00FF00u);
  EXPECT_EQ(s.GetPixel(19, 19), 0x00FF00u);
  s.BackgroundColour(0xFF0000);
  s.Clear(0, 0, 5);
  EXPECT_EQ(s.GetPixel(4, 19), 0xFF0000u);
  EXPECT_EQ(s.GetPixel(5, 0), 0xFFFFFFu);
}

TEST(SurfaceBits, GetBitsSizes) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(100, 30), 1);
  SurfacePixels none = s.GetBits(0, 0);
  EXPECT_EQ(none.rows, 0);
  EXPECT_TRUE(none.bytes.empty());
  SurfacePixels narrow = s.GetBits(50);
  EXPECT_EQ(narrow.rows, 30);
  EXPECT_EQ(narrow.bytes.size(), 152u * 30);  // 150 bytes padded to 152
  SurfacePixels part = s.GetBits(50, 20);
  EXPECT_EQ(part.rows, 20);
  EXPECT_EQ(part.bytes.size(), 152u * 20);
  SurfacePixels wide = s.GetBits32(3, 2);
  EXPECT_EQ(wide.bytes.size(), 24u);
  EXPECT_EQ(s.GetPicture(0, 0).rows, 0);
}

TEST(SurfaceBits, GetBitsIsBottomRowFirst) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(1, 2, 0xFFFFFF), 1);
  s.SetPixel(0, 0, 0x0000FF);  // top: red
  const SurfacePixels p = s.GetBits32();
  EXPECT_EQ(p.bytes, Bytes("\xFF\xFF\xFF\x00\x00\x00\xFF\x00", 8));
}

TEST(SurfaceBits, PictureToBmp32TurnsGrey) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(2, 2), 1);
  QImage red(3, 2, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  const Bytes bmp = s.PictureToBmp32(PngOf(red));
  ASSERT_EQ(bmp.size(), 54u + 24);
  EXPECT_EQ(U32(bmp, 2), 78u);
  EXPECT_EQ(U32(bmp, 18), 3u);
  EXPECT_EQ(U16(bmp, 28), 32);
  EXPECT_EQ(bmp.substr(54, 4), Bytes("\x55\x55\x55\x00", 4));
  const Bytes bad = s.PictureToBmp32("not a picture");
  EXPECT_EQ(bad.size(), 54u);
  EXPECT_EQ(U32(bad, 18), 0u);
  EXPECT_EQ(U32(bad, 2), 54u);
}

// ---------------------------------------------------------------- blits

TEST(SurfaceBlit, DrawBitmapTransparentAndXor) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 1, 0x00FF00), 1);
  gdi::Bitmap bitmap = gdi::Bitmap_Create(4, 1, 24);
  bitmap->image.setPixel(0, 0, qRgb(0, 0, 0));
  bitmap->image.setPixel(1, 0, qRgb(255, 0, 0));
  bitmap->image.setPixel(2, 0, qRgb(0, 0, 0));
  bitmap->image.setPixel(3, 0, qRgb(255, 255, 255));
  s.DrawBitmap(bitmap, 0, 0, {}, {}, 0);
  EXPECT_EQ(s.GetPixel(0, 0), 0x00FF00u);
  EXPECT_EQ(s.GetPixel(1, 0), 0x0000FFu);
  EXPECT_EQ(s.GetPixel(2, 0), 0x00FF00u);
  EXPECT_EQ(s.GetPixel(3, 0), 0xFFFFFFu);
  s.DrawBitmap(bitmap, 0, 0, {}, {}, 3);
  EXPECT_EQ(s.GetPixel(0, 0), 0x00FF00u);
  EXPECT_EQ(s.GetPixel(1, 0), 0x0000FFu ^ 0x0000FFu);
  EXPECT_EQ(s.GetPixel(3, 0), 0x000000u);
  // -0xFFFFFF leaves out white.
  s.Clear();
  s.DrawBitmap(bitmap, 0, 0, {}, {}, -0xFFFFFF);
  EXPECT_EQ(s.GetPixel(0, 0), 0x000000u);
  EXPECT_EQ(s.GetPixel(3, 0), 0x00FF00u);
}

TEST(SurfaceBlit, StretchIsNearestNeighbour) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 2, 0xFFFFFF), 1);
  gdi::Bitmap bitmap = gdi::Bitmap_Create(2, 1, 24);
  bitmap->image.setPixel(0, 0, qRgb(255, 0, 0));
  bitmap->image.setPixel(1, 0, qRgb(0, 0, 255));
  s.DrawBitmap(bitmap, 0, 0, 4, 2);
  const Colour expected[4] = {0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(s.GetPixel(x, y), expected[x]) << x << "," << y;
}

TEST(SurfaceBlit, CopyToSelfAndOtherSurface) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(10, 10, 0xFFFFFF), 1);
  s.SetPixel(1, 1, 0x123456);
  s.CopyTo(0, 0, 3, 3, nullptr, 5, 5);
  EXPECT_EQ(s.GetPixel(6, 6), 0x123456u);
  DrawingSurface t;
  ASSERT_EQ(t.Create(10, 10, 0), 1);
  s.CopyTo(0, 0, {}, {}, &t, 0, 0, 2);  // inverted copy
  EXPECT_EQ(t.GetPixel(1, 1), 0xFFFFFFu ^ 0x123456u);
  EXPECT_EQ(t.GetPixel(0, 0), 0u);
}

TEST(SurfaceBlit, InvertRect) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 4, 0x00FF00), 1);
  EXPECT_EQ(s.InvertRect(1, 1, 3, 3), 1);
  EXPECT_EQ(s.GetPixel(1, 1), 0xFF00FFu);
  EXPECT_EQ(s.GetPixel(3, 3), 0x00FF00u);
}

// ---------------------------------------------------------------- pens, brushes and shapes

int CountColour(const DrawingSurface& s, Colour c) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) == c;
  return n;
}

TEST(SurfaceShapes, PenStylesAndWidths) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(40, 40, 0xFFFFFF), 1);
  s.FillColour(kNoColour);
  s.PenWidth(5);
  s.PenStyle(1);
  s.DrawLine(0, 20, 40, 20);
  // A solid 5-unit pen covers five rows.
  int rows = 0;
  for (int y = 10; y < 30; ++y) rows += s.GetPixel(20, y) == 0;
  EXPECT_EQ(rows, 5);
  s.Clear();
  s.PenStyle(3);  // dots: always one unit wide
  EXPECT_EQ(s.PenWidth(), 5);
  s.DrawLine(0, 20, 40, 20);
  rows = 0;
  for (int y = 10; y < 30; ++y) rows += s.GetPixel(1, y) == 0;
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(s.GetPixel(0, 20), 0u);
  EXPECT_EQ(s.GetPixel(4, 20), 0xFFFFFFu);  // a gap of the dot pattern
  s.Clear();
  s.PenStyle(0);
  s.DrawRectangle(5, 5, 30, 30);
  EXPECT_EQ(CountColour(s, 0), 0);
}

TEST(SurfaceShapes, HollowAndFilled) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(20, 20, 0xFFFFFF), 1);
  s.FillColour(0x0000FF);
  s.DrawRectangle(2, 2, 12, 12, 0);
  EXPECT_EQ(s.GetPixel(6, 6), 0xFFFFFFu);
  EXPECT_EQ(s.GetPixel(2, 6), 0u);
  s.DrawRectangle(2, 2, 12, 12);
  EXPECT_EQ(s.GetPixel(6, 6), 0x0000FFu);
  s.Clear();
  EXPECT_EQ(s.FillColour(kNoColour), std::int64_t(kNoColour));
  s.DrawEllipse(0, 0, 20, 20);
  EXPECT_EQ(s.GetPixel(10, 10), 0xFFFFFFu);
  EXPECT_GT(CountColour(s, 0), 0);
  EXPECT_EQ(s.FillColour(), std::int64_t(kNoColour));
}

TEST(SurfaceShapes, PieChordAndArcRunCounterClockwise) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(40, 40, 0xFFFFFF), 1);
  s.FillColour(0x0000FF);
  // From the right (3 o'clock) to the top: the upper-right quarter.
  s.DrawPie(0, 0, 40, 40, 40, 20, 20, 0);
  EXPECT_EQ(s.GetPixel(28, 12), 0x0000FFu);
  EXPECT_EQ(s.GetPixel(12, 12), 0xFFFFFFu);
  EXPECT_EQ(s.GetPixel(28, 28), 0xFFFFFFu);
  s.Clear();
  s.DrawChord(0, 0, 40, 40, 40, 20, 20, 0, 0);
  EXPECT_EQ(s.GetPixel(30, 10), 0xFFFFFFu);  // hollow
  EXPECT_GT(CountColour(s, 0), 0);
  s.Clear();
  s.DrawArc(0, 0, 40, 40, 40, 20, 20, 0);
  int left = 0, right = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (s.GetPixel(x, y) == 0) (x < 20 ? left : right)++;
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 0);
}

TEST(SurfaceShapes, RoundRectCornersStayEmpty) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(40, 40, 0xFFFFFF), 1);
  s.FillColour(0x0000FF);
  s.DrawRoundRect(0, 0, 40, 40, 20);
  EXPECT_EQ(s.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(s.GetPixel(20, 0), 0u);
  EXPECT_EQ(s.GetPixel(20, 20), 0x0000FFu);
}

TEST(SurfaceShapes, BorrowedBrushIsNeverDeleted) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(8, 8, 0xFFFFFF), 1);
  SurfaceBrush borrowed;
  ASSERT_NE(borrowed.Create(0x00FF00), nullptr);
  s.SetFillBrush(&borrowed);
  s.FillRect(0, 0, 4, 4);
  EXPECT_EQ(s.GetPixel(1, 1), 0x00FF00u);
  s.FillColour(0x0000FF);
  EXPECT_TRUE(borrowed.IsValid());
  s.FillRect(0, 0, 4, 4);
  EXPECT_EQ(s.GetPixel(1, 1), 0x0000FFu);
  s.Free();
  EXPECT_TRUE(borrowed.IsValid());
}

TEST(SurfaceShapes, PolygonCountIsLowered) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(20, 20), 1);
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  const std::vector<std::int32_t> six{0, 0, 10, 0, 0, 10};
  s.DrawPolygon(six);
  s.DrawPolygon(six, 5);
  s.DrawPolygon({0, 0, 10, 0, 0, 10, 7});
  s.DrawPolygon(six, 2);
  const auto polys = rec.Of("Polygon");
  ASSERT_EQ(polys.size(), 4u);
  EXPECT_EQ(polys[0].args, (std::vector<std::int64_t>{0, 0, 10, 0, 0, 10}));
  EXPECT_EQ(polys[1].args.size(), 6u);
  EXPECT_EQ(polys[2].args.size(), 6u);
  EXPECT_EQ(polys[3].args.size(), 4u);
}

TEST(SurfaceShapes, LineContinuesFromPenPosition) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(20, 20), 1);
  s.DrawLine(2, 3, 8, 3);
  EXPECT_EQ(s.PenPosition(), (SurfacePoint{8, 3}));
  s.DrawLine(std::nullopt, std::nullopt, 8, 12);
  EXPECT_EQ(s.PenPosition(), (SurfacePoint{8, 12}));
  EXPECT_EQ(s.GetPixel(8, 6), 0u);
  EXPECT_EQ(s.GetPixel(8, 12), Surface_ButtonFace());  // the last point is left out
}

TEST(SurfaceShapes, PolygonInMetricModeLeavesCallerPoints) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(20, 20), 1);
  s.MapMode(2);
  const std::vector<std::int32_t> pts{0, 0, 100, 0, 0, 100};
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  s.DrawPolygon(pts);
  EXPECT_EQ(pts[5], 100);
  EXPECT_EQ(rec.Of("Polygon")[0].args, (std::vector<std::int64_t>{0, 0, 100, 0, 0, -100}));
}

// ---------------------------------------------------------------- fonts and text

TEST(SurfaceText, FontHeightAndFallback) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(50, 50), 1);
  FontSpec fontSpec;  // 9 points, 宋体
  const FontSpec applied = s.Font(fontSpec);
  EXPECT_EQ(applied.face, fontSpec.face);
  EXPECT_EQ(s.TextHeight("A"), 12);
  FontSpec missing;
  missing.face = "NoSuchFace";
  const FontSpec fell = s.Font(missing);
  EXPECT_NE(fell.face, "NoSuchFace");
  EXPECT_FALSE(fell.face.empty());
  EXPECT_EQ(s.Font().face, fell.face);
}

TEST(SurfaceText, LineSplittingOfWriteLines) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(200, 200), 1);
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  const int lh = s.LineHeight();
  ASSERT_GT(lh, 0);
  s.WriteLines("a\r\n\r\nb");
  auto outs = rec.Of("TextOut");
  ASSERT_EQ(outs.size(), 3u);
  EXPECT_EQ(outs[1].text, "");
  EXPECT_EQ(outs[2].args[1], 2 * lh);
  EXPECT_EQ(s.TextPosition(), (SurfacePoint{0, 3 * lh}));
  rec.Clear();
  s.SetTextPosition(0, 0);
  s.WriteLines("a\r\n");
  EXPECT_EQ(rec.Of("TextOut").size(), 1u);
  rec.Clear();
  s.WriteLines("");
  EXPECT_TRUE(rec.Of("TextOut").empty());
  EXPECT_EQ(s.TextPosition(), (SurfacePoint{0, lh}));
  // A CR LF inside a double-byte character is not a line break.
  rec.Clear();
  s.WriteLines(Bytes("\x81\r\nx", 4));
  EXPECT_EQ(rec.Of("TextOut").size(), 1u);
}

TEST(SurfaceText, WriteContinuesAndTextOutStays) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(300, 100), 1);
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  const int wa = s.TextWidth("ab"), wb = s.TextWidth("b"), lh = s.LineHeight();
  s.Write("ab");
  s.Write("ab");
  EXPECT_EQ(s.TextPosition(), (SurfacePoint{2 * wa, 0}));
  EXPECT_EQ(rec.Of("TextOut")[1].args[0], wa);
  s.SetTextPosition(0, 0);
  s.Write("a\r\nb");
  EXPECT_EQ(s.TextPosition(), (SurfacePoint{wb, lh}));
  rec.Clear();
  s.SetTextPosition(5, 6);
  s.TextOut(std::nullopt, std::nullopt, "x\r\ny");
  EXPECT_EQ(s.TextPosition(), (SurfacePoint{5, 6}));
  const auto outs = rec.Of("TextOut");
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[1].args[1], 6 + lh);
  // Lines starting at or below the bottom edge are not drawn.
  rec.Clear();
  s.TextOut(0, 100 - lh / 2, "x\r\ny");
  EXPECT_EQ(rec.Of("TextOut").size(), 1u);
  s.SetTextPosition(0, 100 - lh);
  s.NewLine();
  EXPECT_EQ(s.TextPosition().y, 100 - lh);
}

TEST(SurfaceText, CharacterSpacingNeedsASurface) {
  DrawingSurface s;
  EXPECT_EQ(s.CharacterSpacing(3), -1);
  ASSERT_EQ(s.Create(10, 10), 1);
  EXPECT_EQ(s.CharacterSpacing(3), 3);
  EXPECT_EQ(s.CharacterSpacing(), 3);
}

TEST(SurfaceText, OpaqueAndTransparentBackground) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(60, 30, 0xFFFFFF), 1);
  s.TextBackColour(0x00FF00);
  s.TextOut(0, 0, " ");
  EXPECT_EQ(s.GetPixel(1, 1), 0x00FF00u);
  s.Clear();
  s.TextBackColour(kNoColour);
  s.TextOut(0, 0, " ");
  EXPECT_EQ(CountColour(s, 0x00FF00), 0);
}

// ---------------------------------------------------------------- gradient

TEST(Gradient, ColourToVertex) {
  gdi::TriVertex v = Surface_ColourToVertex(0x00FF8000);
  EXPECT_EQ(v.red, 0x0000);
  EXPECT_EQ(v.green, 0x8000);
  EXPECT_EQ(v.blue, 0xFF00);
  v = Surface_ColourToVertex(0x12345678);
  EXPECT_EQ(v.red, 0x7800);
  EXPECT_EQ(v.green, 0x5600);
  EXPECT_EQ(v.blue, 0x3400);
}

std::vector<std::int64_t> Positions(const GradientPlan& plan) {
  std::vector<std::int64_t> out;
  for (const auto& v : plan.vertices) out.insert(out.end(), {v.x, v.y});
  return out;
}

TEST(Gradient, AxisVertexPositions) {
  GradientPlan two = Gradient_AxisPlan(10, 20, 100, 30, 2, {0x0000FF, 0xFF0000});
  EXPECT_EQ(Positions(two), (std::vector<std::int64_t>{10, 20, 110, 50}));
  ASSERT_EQ(two.rects.size(), 1u);
  EXPECT_EQ(two.rects[0], (gdi::GradientRect{0, 1}));
  EXPECT_EQ(two.mode, gdi::kGradientFillRectH);
  EXPECT_EQ(two.vertices[0].red, 0xFF00);

  GradientPlan four = Gradient_AxisPlan(0, 0, 10, 5, 2, {1, 2, 3, 4});
  EXPECT_EQ(Positions(four), (std::vector<std::int64_t>{0, 0, 3, 5, 6, 0, 10, 5}));
  EXPECT_EQ(four.rects.size(), 3u);
  EXPECT_EQ(four.rects[2], (gdi::GradientRect{2, 3}));

  GradientPlan five = Gradient_AxisPlan(0, 0, 2, 1, 2, {1, 2, 3, 4, 5});
  std::vector<std::int64_t> xs;
  for (const auto& v : five.vertices) xs.push_back(v.x);
  EXPECT_EQ(xs, (std::vector<std::int64_t>{0, 0, 1, 1, 2}));

  GradientPlan vertical = Gradient_AxisPlan(0, 100, 10, 50, 1, {0, 0xFFFFFF});
  EXPECT_EQ(vertical.mode, gdi::kGradientFillRectV);
  EXPECT_EQ(Positions(vertical), (std::vector<std::int64_t>{0, 100, 10, 150}));
  // Direction 5 runs backwards: the first vertex takes the last colour.
  GradientPlan up = Gradient_AxisPlan(0, 0, 10, 10, 5, {0x0000FF, 0xFF0000});
  EXPECT_EQ(up.vertices[0].blue, 0xFF00);
}

TEST(Gradient, MoreColoursThanPixels) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(2, 1, 0x808080), 1);
  s.FillGradient(0, 0, 2, 1, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000});
  // Bands 1-2 and 3-4 are empty; each drawn band shows its start colour.
  EXPECT_EQ(s.GetPixel(0, 0), 0x00FF00u);
  EXPECT_EQ(s.GetPixel(1, 0), 0xFFFFFFu);
}

TEST(Gradient, OddDirectionsCountAsTwo) {
  for (std::optional<int> d : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{9},
                               std::optional<int>{-1}}) {
    DrawingSurface s;
    ASSERT_EQ(s.Create(10, 2, 0xFFFFFF), 1);
    gdi::DcRecorder rec;
    s.DeviceContext()->SetRecorder(&rec);
    s.FillGradient(0, 0, 10, 2, d, {0x000000, 0xFFFFFF});
    const auto fills = rec.Of("GradientFill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args.back(), gdi::kGradientFillRectH);
    EXPECT_LT(s.GetPixel(0, 0) & 0xFF, s.GetPixel(9, 0) & 0xFF);
  }
}

TEST(Gradient, FewerThanTwoColoursDrawNothing) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(10, 10, 0xFFFFFF), 1);
  for (int d = 1; d <= 8; ++d) {
    s.FillGradient(0, 0, 10, 10, d, {});
    s.FillGradient(0, 0, 10, 10, d, {0x0000FF});
  }
  EXPECT_EQ(CountColour(s, 0xFFFFFF), 100);
}

TEST(Gradient, EmptyRectangleChangesNothing) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(10, 10, 0xFFFFFF), 1);
  for (int d = 1; d <= 8; ++d) {
    s.FillGradient(2, 2, 0, 5, d, {0, 0x0000FF});
    s.FillGradient(2, 2, 5, 0, d, {0, 0x0000FF});
  }
  EXPECT_EQ(CountColour(s, 0xFFFFFF), 100);
}

TEST(Gradient, DirectionSixRunsRightToLeft) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(100, 2, 0xFFFFFF), 1);
  s.FillGradient(0, 0, 100, 2, 6, {0x0000FF, 0x00FF00, 0xFF0000});
  EXPECT_EQ(s.GetPixel(0, 0), 0xFF0000u);                 // blue at the left
  EXPECT_GE((s.GetPixel(50, 0) >> 8) & 0xFF, 0xF0u);       // green in the middle
  EXPECT_GE(s.GetPixel(99, 0) & 0xFF, 0xF0u);             // red at the right
}

TEST(Gradient, VerticalInMetricMode) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(96, 96, 0xFFFFFF), 1);
  s.MapMode(2);
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  s.FillGradient(0, 100, 2540, 50, 1, {0x000000, 0xFFFFFF});
  const auto args = rec.Of("GradientFill")[0].args;
  EXPECT_EQ(args[2], -100);
  EXPECT_EQ(args[8], -150);
}

TEST(Gradient, DiagonalGeometry) {
  DiagonalGradient g = Gradient_DiagonalPlan(100, 100, 3, {0, 0xFFFFFF});
  EXPECT_EQ(g.strip, 200);
  EXPECT_EQ(g.shear, 100);
  EXPECT_EQ(g.corners[0], (SurfacePoint{100, 0}));
  EXPECT_EQ(g.corners[1], (SurfacePoint{300, 0}));
  EXPECT_EQ(g.corners[2], (SurfacePoint{0, 100}));
  g = Gradient_DiagonalPlan(3, 4, 3, {0, 1});
  EXPECT_EQ(g.strip, 9);
  EXPECT_EQ(g.shear, 6);
  EXPECT_EQ(Gradient_DiagonalPlan(7, 7, 3, {0, 1}).strip, 14);
  g = Gradient_DiagonalPlan(100, 100, 4, {0, 1});
  EXPECT_EQ(g.corners[0], (SurfacePoint{0, 0}));
  EXPECT_EQ(g.corners[1], (SurfacePoint{200, 0}));
  EXPECT_EQ(g.corners[2], (SurfacePoint{100, 100}));
}

TEST(Gradient, DiagonalCorners) {
  struct Case {
    int direction;
    int firstX, firstY;  // where the first colour is
  };
  for (Case c : {Case{3, 0, 0}, Case{4, 99, 0}, Case{7, 99, 99}, Case{8, 0, 99}}) {
    SCOPED_TRACE(c.direction);
    DrawingSurface s;
    ASSERT_EQ(s.Create(100, 100, 0x00FF00), 1);
    s.FillGradient(0, 0, 100, 100, c.direction, {0x000000, 0xFFFFFF});
    EXPECT_LE(s.GetPixel(c.firstX, c.firstY) & 0xFF, 2u);
    EXPECT_GE(s.GetPixel(99 - c.firstX, 99 - c.firstY) & 0xFF, 0xF8u);
    // The two other corners are the same mid blend.
    const Colour a = s.GetPixel(99 - c.firstX, c.firstY), b = s.GetPixel(c.firstX, 99 - c.firstY);
    EXPECT_NEAR(int(a & 0xFF), 0x80, 3);
    EXPECT_NEAR(int(b & 0xFF), 0x80, 3);
    EXPECT_EQ(CountColour(s, 0x00FF00), 0);
  }
}

TEST(Gradient, ThinDiagonalsAllocateLessThanTheSurface) {
  for (auto [w, h] : {std::pair{1, 4000}, std::pair{4000, 1}}) {
    DrawingSurface s;
    ASSERT_EQ(s.Create(w, h, 0x00FF00), 1);
    const std::size_t surfaceBytes = std::size_t(w) * h * 4;
    gAllocated = 0;
    gCounting = true;
    s.FillGradient(0, 0, w, h, 3, {0x000000, 0xFFFFFF});
    gCounting = false;
    EXPECT_LT(gAllocated.load(), surfaceBytes) << w << " x " << h;
    EXPECT_EQ(CountColour(s, 0x00FF00), 0);
  }
}

// ---------------------------------------------------------------- spaced text

TEST(SpacedText, WidthAndPlacement) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(300, 200), 1);
  const int w1 = s.TextWidth("W"), w2 = s.TextWidth("i");
  EXPECT_EQ(s.SpacedTextWidth("Wi", 2, 3), w1 + 5 + w2);
  EXPECT_EQ(s.SpacedTextWidth("W", 2, 3), w1);
  EXPECT_EQ(s.SpacedTextWidth("", 2, 3), 0);
  const Bytes twoChinese = test::Gbk("中文");
  EXPECT_EQ(s.SpacedTextWidth(twoChinese, 4, 0), s.TextWidth(test::Gbk("中")) + 4 + s.TextWidth(test::Gbk("文")));
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  s.DrawSpacedText(10, 20, 0, 0, "Wi", 2, 3);
  auto outs = rec.Of("TextOut");
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0].args[0], 10);
  EXPECT_EQ(outs[1].args[0], 10 + w1 + 5);
  EXPECT_EQ(outs[1].text, "i");
}

TEST(SpacedText, RotatedStartPoints) {
  struct Case {
    int angle;
    std::int64_t x0, y0, dx, dy;
  };
  DrawingSurface s;
  ASSERT_EQ(s.Create(300, 200), 1);
  FontSpec fontSpec;
  fontSpec.face = "Arial";
  for (Case c : {Case{900, 10, 120, 0, -1}, Case{1800, 30, 120, -1, 0}, Case{2700, 30, 20, 0, 1}, Case{0, 10, 20, 1, 0}}) {
    SCOPED_TRACE(c.angle);
    fontSpec.escapement = c.angle;
    s.Font(fontSpec);
    const int cx = s.TextWidth("A");
    gdi::DcRecorder rec;
    s.DeviceContext()->SetRecorder(&rec);
    s.DrawSpacedText(10, 20, 30, 120, "AB", 1, 2);
    auto outs = rec.Of("TextOut");
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].args[0], c.x0);
    EXPECT_EQ(outs[0].args[1], c.y0);
    EXPECT_EQ(outs[1].args[0], c.x0 + c.dx * (cx + 3));
    EXPECT_EQ(outs[1].args[1], c.y0 + c.dy * (cx + 3));
    s.DeviceContext()->SetRecorder(nullptr);
  }
}

TEST(SpacedText, MetricModeStartsAndAdvances) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(100, 100), 1);
  s.MapMode(2);
  FontSpec fontSpec;
  fontSpec.escapement = 900;
  s.Font(fontSpec);
  const int cx = s.TextWidth("A");
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  s.DrawSpacedText(100, 200, 300, 1200, "AA", 10, 0);
  const auto outs = rec.Of("TextOut");
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0].args, (std::vector<std::int64_t>{300, -200}));
  EXPECT_EQ(outs[1].args, (std::vector<std::int64_t>{300, -200 - (cx + 10)}));
}

TEST(SpacedText, AbsentCornerTakesTextPosition) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(100, 100), 1);
  s.SetTextPosition(7, 9);
  gdi::DcRecorder rec;
  s.DeviceContext()->SetRecorder(&rec);
  s.DrawSpacedText(std::nullopt, std::nullopt, std::nullopt, std::nullopt, "x", 0, 0);
  EXPECT_EQ(rec.Of("TextOut")[0].args, (std::vector<std::int64_t>{7, 9}));
  EXPECT_EQ(s.DeviceContext()->BkMode(), gdi::kTransparent);
}

TEST(SpacedText, FitSpacing) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(300, 100), 1);
  const int e = s.TextWidth("abc");
  EXPECT_EQ(s.FitCharacterSpacing("abc", e + 20, 2), (20 - 4) / 2);
  EXPECT_EQ(s.FitCharacterSpacing("abc", e + 9, 0), 5);    // 4.5 rounds away from zero
  EXPECT_EQ(s.FitCharacterSpacing("abc", e - 9, 0), -5);
  EXPECT_EQ(s.FitCharacterSpacing("a", 500, 2), 0);
  EXPECT_EQ(s.FitCharacterSpacing("", 40, 2), -42);
}

TEST(SpacedText, ItalicAllowance) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(300, 100), 1);
  FontSpec fontSpec;
  fontSpec.italic = true;
  s.Font(fontSpec);
  const int a = s.TextWidth("A");
  EXPECT_EQ(s.SpacedTextWidth("", 0, 0), a / 3);
  EXPECT_EQ(s.FitCharacterSpacing("", 40, 0), -int(40 - a / 3.0));
}

// ---------------------------------------------------------------- scaled pictures

TEST(ScaledPicture, SizesAndResolution) {
  struct Case {
    int bits, w, h, dpi;
    std::size_t size;
    std::uint32_t offset;
  };
  for (Case c : {Case{24, 10, 10, 300, 374, 54}, Case{1, 10, 3, 96, 74, 62}, Case{8, 4, 4, 200, 1078 + 16, 1078}}) {
    SCOPED_TRACE(c.bits);
    DrawingSurface s;
    ASSERT_EQ(s.Create(20, 20, 0xFFFFFF, c.bits), 1);
    Bytes bytes;
    EXPECT_EQ(s.GetScaledPicture(bytes, c.w, c.h, c.dpi, c.dpi), c.h);
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(U32(bytes, 2), c.size);
    EXPECT_EQ(U32(bytes, 10), c.offset);
    EXPECT_EQ(U32(bytes, 38), std::uint32_t(Surface_DpiToPixelsPerMetre(c.dpi)));
    EXPECT_EQ(U32(bytes, 18), std::uint32_t(c.w));
  }
}

TEST(ScaledPicture, ZeroSizeAndDefaults) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(6, 4, 0x0000FF), 1);
  Bytes bytes = "untouched";
  EXPECT_EQ(s.GetScaledPicture(bytes, 0, 0), 0);
  EXPECT_EQ(bytes, "untouched");
  EXPECT_EQ(s.GetScaledPicture(bytes), 4);
  EXPECT_EQ(U32(bytes, 38), 0u);
  EXPECT_EQ(bytes.substr(54), s.GetBits().bytes);
  // Stretched to double size, pixels repeat.
  EXPECT_EQ(s.GetScaledPicture(bytes, 12, 8), 8);
  EXPECT_EQ(bytes.substr(54, 3), Bytes("\x00\x00\xFF", 3));
}

TEST(ScaledPicture, ImpossibleSizesAreRefused) {
  DrawingSurface s;
  ASSERT_EQ(s.Create(6, 4), 1);
  for (auto [w, h] : {std::pair{-1, 4}, std::pair{6, -3}, std::pair{70000, 4}, std::pair{30000, 30000}}) {
    Bytes bytes = "untouched";
    EXPECT_EQ(s.GetScaledPicture(bytes, w, h), 0) << w << " x " << h;
    EXPECT_EQ(bytes, "untouched");
  }
}

// ---------------------------------------------------------------- brush

TEST(SurfaceBrushTest, Lifecycle) {
  SurfaceBrush b;
  EXPECT_EQ(b.Colour(), -1);
  EXPECT_TRUE(b.Delete());  // never created
  EXPECT_EQ(b.Create(std::nullopt), nullptr);
  EXPECT_EQ(b.Create(0x112233, Bytes("x")), nullptr);
  gdi::Brush hollow = b.Create(kNoColour);
  ASSERT_NE(hollow, nullptr);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.Colour(), std::int64_t(kNoColour));
  EXPECT_EQ(b.Create(0x112233), nullptr);
  EXPECT_EQ(b.Colour(), std::int64_t(kNoColour));
  SurfaceBrush copy = b;
  EXPECT_EQ(copy.Handle(), hollow);
  EXPECT_TRUE(b.Delete());
  EXPECT_EQ(b.Colour(), -1);
  EXPECT_FALSE(copy.IsValid());
  EXPECT_FALSE(copy.Delete());  // its handle is already gone
}

TEST(SurfaceBrushTest, PatternBrush) {
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.fill(qRgb(0, 0, 255));
  tile.setPixel(0, 0, qRgb(255, 0, 0));
  const Bytes png = PngOf(tile);
  SurfaceBrush b;
  EXPECT_EQ(b.Create(std::nullopt, Bytes("garbage")), nullptr);
  ASSERT_NE(b.Create(std::nullopt, png), nullptr);
  EXPECT_TRUE(b.HasPicture());
  EXPECT_EQ(b.Picture(), png);
  EXPECT_EQ(b.Colour(), -1);
  DrawingSurface s;
  ASSERT_EQ(s.Create(4, 4), 1);
  EXPECT_EQ(s.BackgroundPicture(png), png);
  s.Clear();
  EXPECT_EQ(s.GetPixel(0, 0), 0x0000FFu);
  EXPECT_EQ(s.GetPixel(2, 2), 0x0000FFu);
  EXPECT_EQ(s.GetPixel(1, 0), 0xFF0000u);
  EXPECT_TRUE(b.Delete());
  EXPECT_FALSE(b.HasPicture());
  EXPECT_TRUE(b.Picture().empty());
}

}  // namespace
}  // namespace kv
