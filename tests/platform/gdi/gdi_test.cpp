#include <gtest/gtest.h>

#include "platform/gdi/canvas.h"
#include "platform/gdi/gdi.h"

namespace kv::gdi {
namespace {

struct Fixture {
  DeviceContext dc;
  Bitmap bitmap;
  explicit Fixture(int w = 20, int h = 20, Colour fill = 0xFFFFFF) {
    bitmap = Bitmap_Create(w, h, 24, {}, fill);
    dc.SelectBitmap(bitmap);
  }
  Colour At(int x, int y) const { return dc.GetPixel({x, y}); }
  int Count(Colour c) const {
    int n = 0;
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x) n += At(x, y) == c;
    return n;
  }
};

TEST(GdiSmoke, RectangleCoversLeftTopButNotRightBottom) {
  Fixture f;
  f.dc.SelectPen(Pen_Create(kPsSolid, 1, 0x0000FF));
  f.dc.SelectBrush(Brush_Solid(0x00FF00));
  f.dc.Rectangle({2, 3, 8, 9});
  EXPECT_EQ(f.At(2, 3), 0x0000FFu);
  EXPECT_EQ(f.At(7, 8), 0x0000FFu);
  EXPECT_EQ(f.At(8, 9), 0xFFFFFFu);
  EXPECT_EQ(f.At(8, 5), 0xFFFFFFu);
  EXPECT_EQ(f.At(5, 5), 0x00FF00u);
}

}  // namespace
}  // namespace kv::gdi
