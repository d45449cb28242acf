#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gdi/canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/hard_text.h"
#include "platform/gdi/printer_device.h"
#include "platform/kept_store.h"
#include "platform/text.h"
#include "test_support.h"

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

TEST(GdiBitmap, RefusesImpossibleBitmaps) {
  EXPECT_EQ(Bitmap_Create(0, 5, 24), nullptr);
  EXPECT_EQ(Bitmap_Create(5, -1, 24), nullptr);
  EXPECT_EQ(Bitmap_Create(70000, 1, 24), nullptr);
  EXPECT_EQ(Bitmap_Create(20000, 20000, 24), nullptr);
  EXPECT_EQ(Bitmap_Create(5, 5, 16), nullptr);
  EXPECT_EQ(Bitmap_Create(5, 5, 8), nullptr);  // a palette depth needs its colour table
  EXPECT_NE(Bitmap_Create(5, 5, 1, {0, 0xFFFFFF}), nullptr);
}

TEST(GdiShapes, RectangleCoversLeftTopButNotRightBottom) {
  Fixture f;
  f.dc.SelectPen(Pen_Create(kPsSolid, 1, 0x0000FF));
  f.dc.SelectBrush(Brush_Solid(0x00FF00));
  f.dc.Rectangle({2, 3, 8, 9});
  EXPECT_EQ(f.At(2, 3), 0x0000FFu);
  EXPECT_EQ(f.At(7, 8), 0x0000FFu);
  EXPECT_EQ(f.At(8, 9), 0xFFFFFFu);
  EXPECT_EQ(f.At(8, 5), 0xFFFFFFu);
  EXPECT_EQ(f.At(5, 5), 0x00FF00u);
  EXPECT_EQ(f.Count(0x0000FFu), 2 * 6 + 2 * 4);
}

TEST(GdiShapes, HollowPenRectangleIsOnePixelShorter) {
  Fixture f;
  f.dc.SelectPen(Pen_Create(kPsNull, 1, 0));
  f.dc.SelectBrush(Brush_Solid(0x00FF00));
  f.dc.Rectangle({0, 0, 5, 5});
  EXPECT_EQ(f.Count(0x00FF00u), 16);
}

TEST(GdiShapes, FillRectIsExactAndIgnoresMixMode) {
  Fixture f;
  f.dc.SetRop2(kR2XorPen);
  f.dc.FillRect({1, 1, 4, 3}, Brush_Solid(0x0000FF));
  EXPECT_EQ(f.Count(0x0000FFu), 6);
  f.dc.FillRect({1, 1, 4, 3}, Brush_Null());
  EXPECT_EQ(f.Count(0x0000FFu), 6);
}

TEST(GdiShapes, LinesLeaveOutTheLastPointAndStepDashes) {
  Fixture f(60, 3);
  f.dc.SelectPen(Pen_Create(kPsSolid, 1, 0));
  f.dc.MoveTo({0, 0});
  f.dc.LineTo({10, 0});
  EXPECT_EQ(f.At(9, 0), 0u);
  EXPECT_EQ(f.At(10, 0), 0xFFFFFFu);
  EXPECT_EQ(f.dc.CurrentPosition(), (Point{10, 0}));
  f.dc.SelectPen(Pen_Create(kPsDash, 1, 0));
  f.dc.MoveTo({0, 2});
  f.dc.LineTo({60, 2});
  std::string pattern;
  for (int x = 0; x < 30; ++x) pattern += f.At(x, 2) == 0 ? '#' : '.';
  EXPECT_EQ(pattern, std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
}

// A line on a small target, ends far outside or not, sets exactly the pixels
// the same line sets in that window of a target holding all of it: the walk
// skips to the target without shifting pixels or the dash phase.
TEST(GdiShapes, ClippedLinesMatchTheWindowOfTheWholeLine) {
  const struct {
    Point a, b;
  } lines[] = {{{-200, 7}, {250, 12}}, {{13, -180}, {5, 260}},  {{-150, -120}, {170, 190}},
               {{230, 31}, {-90, 2}},  {{18, 240}, {-3, -33}},   {{-64, 95}, {96, -64}},
               {{-40, 40}, {5, 45}},   {{3, 3}, {300, 300}},     {{12, 9}, {12, 9}}};
  const int styles[] = {kPsSolid, kPsDash, kPsDot, kPsDashDot, kPsDashDotDot};
  const int ox = 300, oy = 300;  // the small target's place in the big one
  for (const auto& line : lines) {
    for (int style : styles) {
      Fixture big(700, 700), small(30, 20);
      big.dc.SelectPen(Pen_Create(style, 1, 0));
      small.dc.SelectPen(Pen_Create(style, 1, 0));
      big.dc.MoveTo({line.a.x + ox, line.a.y + oy});
      big.dc.LineTo({line.b.x + ox, line.b.y + oy});
      small.dc.MoveTo(line.a);
      small.dc.LineTo(line.b);
      EXPECT_EQ(small.bitmap->image, big.bitmap->image.copy(ox, oy, 30, 20)) << line.a.x << "," << line.a.y << " - " << line.b.x << "," << line.b.y << " style "
                           << style;
    }
  }
}

// Level and upright lines take a walk of their own; with a clip region
// covering the whole target they take the general walk. Both set the same
// pixels in every pen style, either direction, cut by the target or not.
TEST(GdiShapes, LevelAndUprightLinesMatchTheGeneralWalk) {
  const struct {
    Point a, b;
  } lines[] = {{{0, 5}, {40, 5}},   {{40, 6}, {0, 6}},     {{-17, 7}, {29, 7}},  {{33, 8}, {-50, 8}},
               {{3, 0}, {3, 30}},   {{4, 30}, {4, -1}},    {{5, -23}, {5, 19}},  {{6, 27}, {6, -40}},
               {{9, 9}, {10, 9}},   {{-5, 2}, {-1, 2}},    {{7, 31}, {7, 40}},   {{11, 12}, {11, 12}}};
  const int styles[] = {kPsSolid, kPsDash, kPsDot, kPsDashDot, kPsDashDotDot};
  for (const auto& line : lines) {
    for (int style : styles) {
      Fixture walked(37, 31), general(37, 31);
      general.dc.SelectClipRegion({Rect{0, 0, 37, 31}});
      for (Fixture* f : {&walked, &general}) {
        f->dc.SelectPen(Pen_Create(style, 1, 0x3366CC));
        f->dc.MoveTo(line.a);
        f->dc.LineTo(line.b);
      }
      EXPECT_EQ(walked.bitmap->image, general.bitmap->image)
          << line.a.x << "," << line.a.y << " - " << line.b.x << "," << line.b.y << " style " << style;
    }
  }
}

// Short wide lines are set from a kept drawing of their shape: wherever they
// lie, cut by the target's edges or not, they are the pixels a painter draws
// for them (round ends, hard edges).
TEST(GdiShapes, WideLinesAreThePaintersLines) {
  const struct {
    Point a, b;
  } lines[] = {{{10, 10}, {16, 16}}, {{10, 16}, {16, 10}}, {{3, 20}, {30, 23}}, {{25, 2}, {21, 29}},
               {{-3, -2}, {4, 5}},   {{30, 28}, {38, 35}}, {{12, 12}, {12, 12}}, {{0, 7}, {33, 7}}};
  // The same shapes again at other places, so kept shapes are used too.
  const Point shifts[] = {{0, 0}, {1, 0}, {0, 1}, {-7, 5}, {0, 0}};
  for (int width : {2, 3, 4, 7}) {
    for (const auto& line : lines) {
      for (const Point& shift : shifts) {
        Fixture f(34, 31, 0xEEEEEE);
        f.dc.SelectPen(Pen_Create(kPsSolid, width, 0x2040A0));
        const Point a{line.a.x + shift.x, line.a.y + shift.y}, b{line.b.x + shift.x, line.b.y + shift.y};
        f.dc.MoveTo(a);
        f.dc.LineTo(b);
        QImage painted(34, 31, QImage::Format_RGB32);
        painted.fill(Colour_ToRgb(0xEEEEEE));
        QPainter p(&painted);
        p.setPen(QPen(QColor(Colour_ToRgb(0x2040A0)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(a.x, a.y, b.x, b.y);
        p.end();
        EXPECT_EQ(f.bitmap->image, painted)
            << "width " << width << ": " << a.x << "," << a.y << " - " << b.x << "," << b.y;
      }
    }
  }
}

// Ellipses and small polygons are set from a kept drawing of their shape:
// wherever they lie, however the brush's hatch falls and the clip cuts them,
// in every mix that replaces pixels, they are the pixels the painter draws
// for them with the pen and brush the context holds.
TEST(GdiShapes, EllipsesAndPolygonsAreThePaintersShapes) {
  constexpr int kSide = 40;
  const Colour ground = 0x336699, penColour = 0x2040A0;
  struct BrushCase {
    int style;  // kBsNull, kBsSolid or kBsHatched
    int hatch;
    Colour colour;
    int bkMode;
    Colour back;
  };
  // Neighbours differ in one property each; the first is the last again,
  // drawn in the next mix.
  const BrushCase brushes[] = {{kBsHatched, kHsBDiagonal, 0xC01020, kTransparent, 0x0A0B0C},
                               {kBsNull, 0, 0, kOpaque, 0},
                               {kBsSolid, 0, 0x10C020, kOpaque, 0},
                               {kBsSolid, 0, 0xC01020, kOpaque, 0},
                               {kBsHatched, kHsHorizontal, 0xC01020, kOpaque, 0},
                               {kBsHatched, kHsFDiagonal, 0x10C020, kTransparent, 0},
                               {kBsHatched, kHsCross, 0x10C020, kTransparent, 0xF0E0D0},
                               {kBsHatched, kHsCross, 0x10C020, kOpaque, 0xF0E0D0},
                               {kBsHatched, kHsCross, 0x10C020, kOpaque, 0x0A0B0C},
                               {kBsHatched, kHsCross, 0xC01020, kOpaque, 0x0A0B0C},
                               {kBsHatched, kHsBDiagonal, 0xC01020, kOpaque, 0x0A0B0C},
                               {kBsHatched, kHsBDiagonal, 0xC01020, kTransparent, 0x0A0B0C}};
  const auto hatchBit = [](int hatch, int x, int y) {
    return hatch == kHsHorizontal ? y == 7
           : hatch == kHsFDiagonal ? x == y
           : hatch == kHsCross     ? (x == 7 || y == 7)
                                   : x + y == 7;
  };
  // What the painter draws for the shape in the context's pen, brush and mix.
  const auto painted = [&](const std::function<void(QPainter&)>& draw, bool pen, const BrushCase& brush, int rop,
                           Point origin, const std::optional<QRect>& clip) {
    const auto mix = [rop](Colour c) { return rop == kR2Black ? 0u : rop == kR2White ? 0xFFFFFFu : c; };
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Colour_ToRgb(ground));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(clip.value_or(QRect(0, 0, kSide, kSide)));
    p.setPen(pen ? QPen(QColor(Colour_ToRgb(mix(penColour))), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                 : QPen(Qt::NoPen));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (brush.style == kBsSolid) p.setBrush(QColor(Colour_ToRgb(mix(brush.colour))));
    if (brush.style == kBsHatched) {
      QImage cell(8, 8, QImage::Format_ARGB32);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          cell.setPixel(x, y, hatchBit(brush.hatch, x, y) ? Colour_ToRgb(mix(brush.colour))
                              : brush.bkMode == kOpaque ? Colour_ToRgb(brush.back)
                                                        : qRgba(0, 0, 0, 0));
      p.setBrushOrigin(origin.x, origin.y);
      if (brush.bkMode != kOpaque) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.setBrush(QBrush(cell));
    }
    draw(p);
    p.end();
    return image;
  };
  struct Place {
    int x, y;
  };
  const Place places[] = {{3, 4}, {-5, 9}, {20, 27}, {3, 4}};
  const Point origins[] = {{0, 0}, {3, 6}, {-2, 9}};
  const std::optional<QRect> clips[] = {std::nullopt, QRect(6, 5, 17, 20)};
  const auto each = [&](const std::function<void(Fixture&, int, int)>& shape,
                        const std::function<void(QPainter&, int, int)>& reference, const std::string& name) {
    for (const Place& at : places)
      for (const Point& origin : origins)
        for (const std::optional<QRect>& clip : clips)
          for (bool pen : {true, false})
            for (int rop : {kR2CopyPen, kR2Black, kR2White})
              for (const BrushCase& brush : brushes) {
                Fixture f(kSide, kSide, ground);
                f.dc.SelectPen(pen ? Pen_Create(kPsSolid, 1, penColour) : Pen_Create(kPsNull, 1, 0));
                f.dc.SelectBrush(brush.style == kBsNull    ? Brush_Null()
                                 : brush.style == kBsSolid ? Brush_Solid(brush.colour)
                                                           : Brush_Hatch(brush.hatch, brush.colour));
                f.dc.SetBkMode(brush.bkMode);
                f.dc.SetBkColor(brush.back);
                f.dc.SetBrushOrg(origin);
                f.dc.SetRop2(rop);
                if (clip) f.dc.SelectClipRect(Rect{clip->left(), clip->top(), clip->right() + 1, clip->bottom() + 1});
                shape(f, at.x, at.y);
                const QImage want = painted([&](QPainter& p) { reference(p, at.x, at.y); }, pen, brush, rop, origin,
                                            clip);
                ASSERT_EQ(f.bitmap->image, want)
                    << name << " at " << at.x << "," << at.y << " pen " << pen << " brush " << brush.style << "/"
                    << brush.hatch << "/" << brush.bkMode << " origin " << origin.x << "," << origin.y << " rop "
                    << rop << " clip " << bool(clip);
              }
  };
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {2, 3}, {3, 2}, {7, 5}, {7, 9}, {12, 12}, {31, 17}, {17, 31}, {36, 36},
               // flat enough for the brush to cover pen pixels drawn before it
               {5, 1}, {17, 3}, {31, 5}};
  for (const auto& size : sizes)
    each([&](Fixture& f, int x, int y) { f.dc.Ellipse({x, y, x + size.w + 1, y + size.h + 1}); },
         [&](QPainter& p, int x, int y) { p.drawEllipse(QRect(x, y, size.w, size.h)); },
         "ellipse " + std::to_string(size.w) + "x" + std::to_string(size.h));
  const std::vector<std::vector<Point>> polygons = {
      {{0, 0}, {9, 3}, {3, 9}},                    // an arrow head
      {{9, 3}, {0, 0}, {3, 9}},                    // the same points in another order
      {{5, 0}, {10, 6}, {5, 12}, {0, 6}},          // a diamond
      {{0, 0}, {12, 10}, {12, 0}, {0, 10}},        // crossing itself: odd-even
      {{0, 4}, {14, 0}, {6, 5}, {14, 11}, {0, 7}}  // concave
  };
  for (std::size_t i = 0; i < polygons.size(); ++i)
    each(
        [&](Fixture& f, int x, int y) {
          std::vector<Point> points;
          for (const Point& pt : polygons[i]) points.push_back({pt.x + x, pt.y + y});
          f.dc.Polygon(points);
        },
        [&](QPainter& p, int x, int y) {
          QPolygon points;
          for (const Point& pt : polygons[i]) points << QPoint(pt.x + x, pt.y + y);
          p.drawPolygon(points, Qt::OddEvenFill);
        },
        "polygon " + std::to_string(i));
}

// Ends at the far corners of the coordinate range: the draw finishes at once
// and still crosses the target on the diagonal.
TEST(GdiShapes, LinesWithHugeEndsDrawOnlyWhatTheTargetShows) {
  Fixture f(40, 40);
  f.dc.SelectPen(Pen_Create(kPsDot, 1, 0));
  f.dc.MoveTo({-2147483647, -2147483647});
  f.dc.LineTo({2147483647, 2147483647});
  f.dc.SelectPen(Pen_Create(kPsDash, 1, 0));
  f.dc.MoveTo({-2147483647, 5});
  f.dc.LineTo({2147483647, 5});
  int diagonal = 0;
  for (int i = 0; i < 40; ++i) diagonal += f.At(i, i) == 0;
  EXPECT_GT(diagonal, 10);
  EXPECT_LT(diagonal, 40);  // dotted
  f.dc.SetMapping(1e6, 1e6);  // logical ends beyond the int32 range in pixels
  f.dc.MoveTo({-3000, 0});
  f.dc.LineTo({3000, 0});
  EXPECT_EQ(f.dc.LpToDp({3000, -3000}), (Point{kMaxDeviceCoord, -kMaxDeviceCoord}));
  f.dc.FillRect({-3000, -3000, 3000, 3000}, Brush_Solid(0x00FF00));
  f.dc.SetMapping(1, 1);
  EXPECT_EQ(f.Count(0x00FF00u), 40 * 40);
}

TEST(GdiShapes, MixModesMatchTheirTruthTable) {
  const Colour dest = 0x3C5AF0, pen = 0x0FF0A5;
  for (int rop = kR2Black; rop <= kR2White; ++rop) {
    SCOPED_TRACE(rop);
    Fixture f(6, 6, dest);
    f.dc.SelectPen(Pen_Create(kPsNull, 1, 0));
    f.dc.SelectBrush(Brush_Solid(pen));
    f.dc.SetRop2(rop);
    f.dc.Rectangle({0, 0, 7, 7});
    EXPECT_EQ(f.At(2, 2), Rop2_Apply(rop, pen, dest));
    // The same mix for one-pixel lines.
    Fixture g(6, 6, dest);
    g.dc.SelectPen(Pen_Create(kPsSolid, 1, pen));
    g.dc.SetRop2(rop);
    g.dc.MoveTo({0, 1});
    g.dc.LineTo({6, 1});
    EXPECT_EQ(g.At(2, 1), Rop2_Apply(rop, pen, dest));
  }
  EXPECT_EQ(Rop2_Apply(kR2CopyPen, pen, dest), pen);
  EXPECT_EQ(Rop2_Apply(kR2Not, pen, dest), ~dest & 0xFFFFFF);
  EXPECT_EQ(Rop2_Apply(kR2Nop, pen, dest), dest);
}

TEST(GdiShapes, HatchBrushesOpaqueAndTransparent) {
  struct Case {
    int hatch;
    int linePixels;  // of an 8 x 8 cell
  };
  for (Case c : {Case{kHsHorizontal, 8}, Case{kHsVertical, 8}, Case{kHsFDiagonal, 8}, Case{kHsBDiagonal, 8},
                 Case{kHsCross, 15}, Case{kHsDiagCross, 16}}) {
    SCOPED_TRACE(c.hatch);
    Fixture f(8, 8, 0x00FF00);
    f.dc.SelectPen(Pen_Create(kPsNull, 1, 0));
    f.dc.SelectBrush(Brush_Hatch(c.hatch, 0x0000FF));
    f.dc.SetBkMode(kOpaque);
    f.dc.SetBkColor(0xFFFFFF);
    f.dc.Rectangle({0, 0, 9, 9});
    EXPECT_EQ(f.Count(0x0000FF), c.linePixels);
    EXPECT_EQ(f.Count(0xFFFFFF), 64 - c.linePixels);
    Fixture t(8, 8, 0x00FF00);
    t.dc.SelectPen(Pen_Create(kPsNull, 1, 0));
    t.dc.SelectBrush(Brush_Hatch(c.hatch, 0x0000FF));
    t.dc.SetBkMode(kTransparent);
    t.dc.Rectangle({0, 0, 9, 9});
    EXPECT_EQ(t.Count(0x0000FF), c.linePixels);
    EXPECT_EQ(t.Count(0x00FF00), 64 - c.linePixels);
  }
}

TEST(GdiShapes, ClipRectLimitsDrawing) {
  Fixture f;
  f.dc.SelectClipRect(Rect{0, 0, 5, 5});
  f.dc.SelectPen(Pen_Create(kPsNull, 1, 0));
  f.dc.SelectBrush(Brush_Solid(0));
  f.dc.Rectangle({0, 0, 21, 21});
  EXPECT_EQ(f.Count(0), 25);
  f.dc.SelectClipRect(std::nullopt);
  f.dc.SetPixel({19, 19}, 0);
  EXPECT_EQ(f.Count(0), 26);
}

TEST(GdiShapes, ClipRegionIsAUnionOfRectangles) {
  Fixture f(10, 10);
  f.dc.SelectClipRegion({{0, 0, 2, 2}, {8, 8, 10, 10}});
  f.dc.SelectPen(Pen_Create(kPsNull, 1, 0));
  f.dc.SelectBrush(Brush_Solid(0));
  f.dc.Rectangle({0, 0, 11, 11});
  EXPECT_EQ(f.Count(0), 8);
  f.dc.FillRect({0, 0, 10, 10}, Brush_Solid(0x0000FF));
  EXPECT_EQ(f.Count(0x0000FF), 8);
  Fixture src(10, 10, 0x00FF00);
  f.dc.BitBlt({0, 0}, {10, 10}, &src.dc, {0, 0}, kSrcCopy);
  EXPECT_EQ(f.Count(0x00FF00), 8);
  f.dc.ClearClipRegion();
  f.dc.SetPixel({5, 5}, 0x00FF00);
  EXPECT_EQ(f.Count(0x00FF00), 9);
}

TEST(GdiShapes, PixelsMapToThePalette) {
  DeviceContext dc;
  Bitmap mono = Bitmap_Create(4, 1, 1, {0xFFFFFF, 0x000000}, 0xFFFFFF);
  dc.SelectBitmap(mono);
  EXPECT_EQ(dc.SetPixel({0, 0}, 0x202020), 0u);
  EXPECT_EQ(dc.SetPixel({1, 0}, 0xE0E0E0), 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel({5, 0}), 0xFFFFFFFFu);
  DibHeader header;
  header.width = 4;
  header.height = 1;
  header.bitCount = 1;
  std::uint8_t row[4] = {};
  std::uint8_t table[8] = {};
  EXPECT_EQ(Dib_GetBits(*mono, 0, 1, header, row, table), 1);
  EXPECT_EQ(row[0], 0x80);
  EXPECT_EQ(header.imageSize, 4u);
  EXPECT_EQ(table[0], 0xFF);
  EXPECT_EQ(table[4], 0x00);
}

TEST(GdiBits, FourBitPacking) {
  std::vector<Colour> palette(16, 0);
  palette[1] = 0x0000FF;
  palette[2] = 0x00FF00;
  Bitmap b = Bitmap_Create(3, 1, 4, palette, 0);
  b->image.setPixel(0, 0, qRgb(255, 0, 0));
  b->image.setPixel(1, 0, qRgb(0, 255, 0));
  DibHeader header;
  header.width = 3;
  header.height = 1;
  header.bitCount = 4;
  std::uint8_t row[4] = {};
  Dib_GetBits(*b, 0, 1, header, row, nullptr);
  EXPECT_EQ(row[0], 0x12);
  EXPECT_EQ(row[1], 0x00);
}

// ---------------------------------------------------------------- blits

TEST(GdiBlit, RasterCodesMatchTheTernaryTable) {
  const Colour src = 0x00F0F0, dest = 0x0FF00F;
  for (std::uint32_t rop : {kSrcCopy, kNotSrcCopy, kSrcInvert, kSrcPaint, kSrcAnd, kBlackness, kWhiteness, kDstInvert}) {
    SCOPED_TRACE(rop);
    Fixture from(2, 2, src), to(2, 2, dest);
    to.dc.BitBlt({0, 0}, {2, 2}, &from.dc, {0, 0}, rop);
    EXPECT_EQ(to.At(1, 1), Rop3_Apply(rop, 0xFFFFFF, src, dest));
  }
  EXPECT_EQ(Rop3_Apply(kSrcCopy, 0, src, dest), src);
  EXPECT_EQ(Rop3_Apply(kSrcInvert, 0, src, dest), src ^ dest);
  EXPECT_EQ(Rop3_Apply(kSrcAnd, 0, src, dest), src & dest);
  EXPECT_EQ(Rop3_Apply(kSrcPaint, 0, src, dest), src | dest);
  EXPECT_EQ(Rop3_Apply(kNotSrcCopy, 0, src, dest), ~src & 0xFFFFFF);
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
  Fixture f(6, 1, 0);
  for (int x = 0; x < 6; ++x) f.dc.SetPixel({x, 0}, Colour(x + 1));
  f.dc.BitBlt({1, 0}, {4, 1}, &f.dc, {0, 0}, kSrcCopy);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(f.At(x, 0), Colour(x)) << x;
}

TEST(GdiBlit, CopyReachingPastEitherBitmap) {
  // Source columns outside the source read black; destination columns
  // outside the destination are dropped.
  Fixture from(4, 1), to(6, 1, 0x00FF00);
  for (int x = 0; x < 4; ++x) from.dc.SetPixel({x, 0}, Colour(x + 1));
  to.dc.BitBlt({1, 0}, {6, 1}, &from.dc, {-1, 0}, kSrcCopy);
  const Colour expected[6] = {0x00FF00, 0, 1, 2, 3, 4};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(to.At(x, 0), expected[x]) << x;
  to.dc.BitBlt({-2, 0}, {6, 1}, &from.dc, {0, 0}, kSrcCopy);
  const Colour shifted[6] = {3, 4, 0, 0, 3, 4};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(to.At(x, 0), shifted[x]) << x;
  // A source wholly beside or above the source bitmap reads black, copied
  // or stretched.
  for (const Point src : {Point{4, 0}, Point{-6, 0}, Point{0, -1}, Point{0, 1}}) {
    Fixture onto(6, 1, 0x00FF00);
    onto.dc.BitBlt({0, 0}, {3, 1}, &from.dc, src, kSrcCopy);
    onto.dc.StretchBlt({3, 0}, {3, 1}, &from.dc, src, {2, 1}, kSrcCopy);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(onto.At(x, 0), 0u) << src.x << "," << src.y << " at " << x;
  }
}

TEST(GdiBlit, StretchMirrorsWithNegativeWidth) {
  Fixture from(3, 1), to(3, 1);
  from.dc.SetPixel({0, 0}, 0x0000FF);
  to.dc.StretchBlt({3, 0}, {-3, 1}, &from.dc, {0, 0}, {3, 1}, kSrcCopy);
  EXPECT_EQ(to.At(2, 0), 0x0000FFu);
  EXPECT_EQ(to.At(0, 0), 0xFFFFFFu);
}

// Each destination pixel shows the source pixel nearest its place, one
// stretch after another (the columns worked out for one stretch serve the
// next only when its widths and first column are the same), mirrored or not,
// cut by the clip or not.
TEST(GdiBlit, StretchesTakeTheNearestSourcePixel) {
  Fixture from(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) from.dc.SetPixel({x, y}, Colour(0x10000 * (x + 1) + 0x100 * (y + 1)));
  const struct {
    Point dest;
    Size size;
    Point src;
    Size srcSize;
    std::optional<Rect> clip;
  } stretches[] = {
      {{1, 1}, {10, 8}, {0, 0}, {7, 5}, {}},      {{1, 1}, {10, 8}, {1, 0}, {6, 5}, {}},
      {{2, 0}, {10, 8}, {0, 0}, {7, 5}, {}},      {{1, 1}, {11, 8}, {0, 0}, {7, 5}, {}},
      {{1, 1}, {10, 8}, {0, 0}, {5, 5}, {}},      {{11, 1}, {-10, 8}, {0, 0}, {7, 5}, {}},
      {{1, 9}, {10, -8}, {0, 0}, {7, 5}, {}},     {{1, 1}, {10, 8}, {7, 0}, {-7, 5}, {}},
      {{1, 1}, {10, 8}, {0, 0}, {7, 5}, Rect{3, 2, 8, 7}}, {{11, 9}, {-10, -8}, {0, 0}, {7, 5}, Rect{2, 3, 9, 6}},
      {{0, 0}, {12, 3}, {0, 1}, {7, 2}, {}},      {{1, 1}, {10, 8}, {-2, 0}, {7, 5}, {}},
      {{1, 1}, {10, 8}, {0, 0}, {7, 5}, {}},
  };
  for (const auto& s : stretches) {
    Fixture to(12, 10, 0x00FF00);
    if (s.clip) to.dc.SelectClipRect(*s.clip);
    to.dc.StretchBlt(s.dest, s.size, &from.dc, s.src, s.srcSize, kSrcCopy);
    const int nw = std::abs(s.size.cx), nh = std::abs(s.size.cy);
    const int aw = std::abs(s.srcSize.cx), ah = std::abs(s.srcSize.cy);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        // Distance into the destination along each side's own direction.
        const int i = s.size.cx > 0 ? x - s.dest.x : s.dest.x - 1 - x;
        const int j = s.size.cy > 0 ? y - s.dest.y : s.dest.y - 1 - y;
        Colour want = 0x00FF00;
        const bool clipped = s.clip && !(x >= s.clip->left && x < s.clip->right && y >= s.clip->top && y < s.clip->bottom);
        if (i >= 0 && i < nw && j >= 0 && j < nh && !clipped) {
          const int sx = s.srcSize.cx > 0 ? s.src.x + i * aw / nw : s.src.x - 1 - i * aw / nw;
          const int sy = s.srcSize.cy > 0 ? s.src.y + j * ah / nh : s.src.y - 1 - j * ah / nh;
          want = sx >= 0 && sx < 7 && sy >= 0 && sy < 5 ? Colour(0x10000 * (sx + 1) + 0x100 * (sy + 1)) : 0;
        }
        ASSERT_EQ(to.At(x, y), want) << "at " << x << "," << y << " of " << s.dest.x << "," << s.dest.y << " "
                                     << s.size.cx << "x" << s.size.cy << " from " << s.src.x << "," << s.src.y
                                     << " " << s.srcSize.cx << "x" << s.srcSize.cy;
      }
  }
}

TEST(GdiBlit, TransparentBlitStretchesAndKeys) {
  Fixture from(2, 1), to(4, 2, 0x00FF00);
  from.dc.SetPixel({0, 0}, 0xFF00FF);  // key colour
  from.dc.SetPixel({1, 0}, 0x0000FF);
  to.dc.TransparentBlt({0, 0}, {4, 2}, from.dc, {0, 0}, {2, 1}, 0xFF00FF);
  EXPECT_EQ(to.At(0, 0), 0x00FF00u);
  EXPECT_EQ(to.At(1, 1), 0x00FF00u);
  EXPECT_EQ(to.At(2, 0), 0x0000FFu);
  EXPECT_EQ(to.At(3, 1), 0x0000FFu);
}

// ---------------------------------------------------------------- modes

TEST(GdiModes, MetricConversionsRound) {
  DeviceContext dc;
  EXPECT_EQ(dc.SetMapMode(kMmHiMetric), kMmText);
  EXPECT_EQ(dc.LpToDp({2540, 2540}), (Point{96, -96}));
  EXPECT_EQ(dc.DpToLp({2, -2}), (Point{53, 53}));
  dc.SetMapMode(kMmTwips);
  EXPECT_EQ(dc.LpToDp({1440, 0}).x, 96);
  EXPECT_EQ(dc.SetMapMode(99), 0);
  EXPECT_EQ(dc.MapMode(), kMmTwips);
}

TEST(GdiRecorder, LogsPrimitivesWithTheirArguments) {
  Fixture f;
  DcRecorder rec;
  f.dc.SetRecorder(&rec);
  f.dc.Ellipse({1, 2, 3, 4});
  f.dc.TextOut({5, 6}, "hi");
  f.dc.Polygon({{0, 0}, {1, 1}});
  ASSERT_EQ(rec.records().size(), 3u);
  EXPECT_EQ(rec.records()[0].op, "Ellipse");
  EXPECT_EQ(rec.records()[0].args, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(test::Records_Of(rec.records(), "TextOut")[0].text, "hi");
  EXPECT_EQ(test::Records_Of(rec.records(), "Polygon")[0].args.size(), 4u);
}

// ---------------------------------------------------------------- fonts and text

TEST(GdiFonts, WindowsFacesFindTheirStandIns) {
  struct Case {
    const char* face;  // GBK
    const char* family;
  };
  for (Case c : {Case{"\xCB\xCE\xCC\xE5", "WenQuanYi Zen Hei"}, Case{"Arial", "Liberation Sans"},
                 Case{"Times New Roman", "Liberation Serif"}}) {
    SCOPED_TRACE(c.family);
    LogFont lf;
    lf.height = -16;
    lf.faceName = c.face;
    Font font = Font_Create(lf);
    EXPECT_EQ(font->family, c.family);
    EXPECT_TRUE(font->faceFound);
  }
  LogFont missing;
  missing.faceName = "No Such Face";
  EXPECT_FALSE(Font_Create(missing)->faceFound);
  const auto families = Font_Families();
  EXPECT_NE(std::find(families.begin(), families.end(), "\xCB\xCE\xCC\xE5"), families.end());
}

// Fonts are resolved once per description: a deleted handle must not reach
// the next caller, and descriptions differing in one field stay apart.
TEST(GdiFonts, SameDescriptionGivesItsOwnLiveFont) {
  LogFont lf;
  lf.height = -18;
  lf.faceName = "Arial";
  Font first = Font_Create(lf);
  ASSERT_TRUE(Object_Delete(first));
  Font second = Font_Create(lf);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->deleted);
  EXPECT_EQ(second->qfont, first->qfont);
  Fixture f;
  EXPECT_TRUE(f.dc.SelectFont(second));

  LogFont italic = lf;
  italic.italic = 1;
  EXPECT_TRUE(Font_Create(italic)->qfont.italic());
  EXPECT_FALSE(Font_Create(lf)->qfont.italic());
  // The same height on a device of twice the pixels per unit.
  EXPECT_EQ(Font_Create(lf, 2.0)->qfont.pixelSize(), 2 * Font_Create(lf, 1.0)->qfont.pixelSize());
  LogFont other = lf;
  other.faceName = "Times New Roman";
  EXPECT_EQ(Font_Create(other)->family, "Liberation Serif");
  EXPECT_EQ(Font_Create(lf)->family, "Liberation Sans");
}

TEST(GdiFonts, CellHeightIsHonoured) {
  for (int height : {12, 16, 24, 40}) {
    Fixture f(10, 10);
    LogFont lf;
    lf.height = height;
    lf.faceName = "Arial";
    f.dc.SelectFont(Font_Create(lf));
    EXPECT_LE(f.dc.GetTextMetrics().height, height);
    EXPECT_GE(f.dc.GetTextMetrics().height, height - 1);
  }
}

// An empty face is the system's default font, one family that a character
// width narrows or widens; left to the font matcher, a narrow width chose a
// condensed family instead ("Liberation Sans Narrow" for the width 6 at this
// cell where no width gave "Liberation Mono"), so texts of one label drew in
// different faces on different surfaces.
TEST(GdiFonts, AnEmptyFaceKeepsItsFamilyAtEveryWidth) {
  LogFont lf;
  lf.height = 15;
  const std::string family = Font_Create(lf)->family;
  ASSERT_FALSE(family.empty());
  for (int width : {3, 6, 9, 14}) {
    lf.width = width;
    EXPECT_EQ(Font_Create(lf)->family, family) << "width " << width;
  }
}

TEST(GdiFonts, ExtentsIncludeCharacterExtra) {
  Fixture f;
  LogFont lf;
  lf.height = -14;
  lf.faceName = "Arial";
  f.dc.SelectFont(Font_Create(lf));
  const int plain = f.dc.GetTextExtent("abc").cx;
  f.dc.SetTextCharacterExtra(2);
  EXPECT_EQ(f.dc.GetTextExtent("abc").cx, plain + 6);
  EXPECT_EQ(f.dc.GetTextExtent("").cx, 0);
}

TEST(GdiFonts, EscapementTurnsTheText) {
  Fixture f(80, 80);
  LogFont lf;
  lf.height = -20;
  lf.faceName = "Arial";
  lf.escapement = 900;
  f.dc.SelectFont(Font_Create(lf));
  f.dc.SetBkMode(kTransparent);
  f.dc.TextOut({10, 70}, "IIIIII");
  int minX = 80, maxX = 0, minY = 80, maxY = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      if (f.At(x, y) == 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  ASSERT_LE(minX, maxX);
  EXPECT_GT(maxY - minY, maxX - minX);  // runs upwards from the reference point
  EXPECT_LE(maxY, 70);
  EXPECT_GE(minX, 10);
}

// In the metric modes y grows upwards: the same angle turns the other way on
// the device, so 900 reads top to bottom with the letter tops to the right.
TEST(GdiFonts, EscapementInMetricModeReadsDownwards) {
  struct Case {
    int escapement;
    bool downwards;
  };
  for (Case c : {Case{900, true}, Case{2700, false}}) {
    Fixture f(80, 80);
    f.dc.SetMapMode(kMmHiMetric);
    LogFont lf;
    lf.height = -529;  // 20 pixels
    lf.faceName = "Arial";
    lf.escapement = c.escapement;
    f.dc.SelectFont(Font_Create(lf, MapMode_PixelsPerUnit(kMmHiMetric)));
    f.dc.SetBkMode(kTransparent);
    // Reference point at pixel (40, 40).
    f.dc.TextOut({1058, -1058}, "IIIIII");
    int minX = 80, maxX = 0, minY = 80, maxY = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        if ((f.bitmap->image.pixel(x, y) & 0xFFFFFF) == 0) {  // device pixels
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    ASSERT_LE(minX, maxX) << c.escapement;
    EXPECT_GT(maxY - minY, maxX - minX) << c.escapement;
    if (c.downwards) {
      EXPECT_GE(minY, 40) << "runs down from the point";
      EXPECT_LE(maxX, 40) << "the letters lie left of the point";
    } else {
      EXPECT_LE(maxY, 40) << "runs up from the point";
      EXPECT_GE(minX, 40) << "the letters lie right of the point";
    }
  }
}

TEST(GdiFonts, TextIsHardEdged) {
  Fixture f(60, 30);
  LogFont lf;
  lf.height = -20;
  lf.faceName = "Arial";
  f.dc.SelectFont(Font_Create(lf));
  f.dc.SetBkMode(kTransparent);
  f.dc.TextOut({2, 2}, "Ag");
  EXPECT_GT(f.Count(0), 0);
  EXPECT_EQ(f.Count(0) + f.Count(0xFFFFFF), 60 * 30);  // no grey edge pixels
}

// A text is cut by the clip rectangle, the clip region and the device limit:
// inside them its pixels are those of the text drawn uncut, outside them the
// target keeps its own.
TEST(GdiFonts, TextIsCutByTheClip) {
  const struct {
    const char* what;
    std::function<void(DeviceContext&)> clip;
    QRegion inside;
  } cases[] = {
      {"clip rectangle", [](DeviceContext& dc) { dc.SelectClipRect(Rect{0, 0, 13, 30}); }, QRegion(0, 0, 13, 30)},
      {"clip region", [](DeviceContext& dc) { dc.SelectClipRegion({{0, 0, 10, 10}, {20, 14, 40, 30}}); },
       QRegion(0, 0, 10, 10) | QRegion(20, 14, 20, 16)},
      {"device limit", [](DeviceContext& dc) { dc.SetDeviceLimit(QRect(6, 5, 21, 12)); }, QRegion(6, 5, 21, 12)},
  };
  const auto draw = [](Fixture& f) {
    LogFont lf;
    lf.height = -24;
    lf.faceName = "Arial";
    f.dc.SelectFont(Font_Create(lf));
    f.dc.SetBkMode(kTransparent);
    f.dc.SetTextColor(0x2040A0);
    f.dc.TextOut({1, 1}, "AgW");
  };
  Fixture whole(40, 30, 0xEEEEEE);
  draw(whole);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture cut(40, 30, 0xEEEEEE);
    c.clip(cut.dc);
    draw(cut);
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool in = c.inside.contains(QPoint(x, y));
        ASSERT_EQ(cut.At(x, y), in ? whole.At(x, y) : 0xEEEEEEu) << x << "," << y;
        inked += in && whole.At(x, y) == 0x2040A0;
      }
    }
    EXPECT_GT(inked, 0);  // the clip lets some of the text through
  }
}

// ---------------------------------------------------------------- canvas

TEST(GdiCanvas, UnitsStyleAndPicture) {
  Canvas canvas(96, 48);
  canvas.SetUnit(kUnitHundredthMm);
  EXPECT_EQ(canvas.ToPixels(2540), 96);
  EXPECT_EQ(canvas.FromPixels(96), 2540);
  canvas.SetPenStyle(0);
  canvas.SetFillColour(0x0000FF);
  canvas.Rectangle(0, 0, 1270, 635);  // y downwards: the top-left quarter
  EXPECT_EQ(canvas.Dc().GetPixel({100, 100}), 0x0000FFu);
  EXPECT_EQ(canvas.Image().pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.Image().pixel(10, 40), qRgb(255, 255, 255));
  const std::string bmp = canvas.PictureBmp();
  EXPECT_EQ(bmp.size(), 54u + 288 * 48);
}

TEST(GdiCanvas, StylesGoingBackDrawInTheirOwnColours) {
  // Pens and brushes made before are taken again; one deleted meanwhile
  // is made anew, and a changed colour never finds an older one.
  Canvas canvas(40, 10);
  const Colour colours[] = {0x0000FF, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x123456, 0x0000FF};
  for (int i = 0; i < int(std::size(colours)); ++i) {
    canvas.SetPenColour(colours[i]);
    canvas.SetFillColour(colours[i] ^ 0xFFFFFF);
    if (i == 4) {
      Object_Delete(canvas.Dc().CurrentPen());
      Object_Delete(canvas.Dc().CurrentBrush());
      canvas.SetPenColour(colours[i]);
      canvas.SetFillColour(colours[i] ^ 0xFFFFFF);
    }
    canvas.Rectangle(i * 5, 0, i * 5 + 5, 5);
    SCOPED_TRACE(i);
    EXPECT_EQ(canvas.Dc().GetPixel({i * 5, 0}), colours[i]);        // the frame
    EXPECT_EQ(canvas.Dc().GetPixel({i * 5 + 2, 2}), colours[i] ^ 0xFFFFFF);  // the fill
  }
}

TEST(GdiCanvas, FontsGoingBackAreTheirOwn) {
  // A font made before is taken again only for the font it was made for:
  // a font differing in one field alone, set in turn with the first, is
  // each time the font a fresh canvas makes for it.
  const CanvasFont base;  // 宋体, 9 points, upright
  const struct {
    const char* field;
    CanvasFont other;
  } cases[] = {
      {"size", test::Changed(base, [](CanvasFont& f) { f.size = 12; })},
      {"angle", test::Changed(base, [](CanvasFont& f) { f.escapement = 900; })},
      {"bold", test::Changed(base, [](CanvasFont& f) { f.bold = true; })},
      {"italic", test::Changed(base, [](CanvasFont& f) { f.italic = true; })},
      {"underline", test::Changed(base, [](CanvasFont& f) { f.underline = true; })},
      {"strikeout", test::Changed(base, [](CanvasFont& f) { f.strikeout = true; })},
      {"face", test::Changed(base, [](CanvasFont& f) { f.face = "Arial"; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Canvas canvas(10, 10);
    for (const CanvasFont* font : {&base, &c.other, &base, &c.other}) {
      canvas.SetFont(*font);
      Canvas fresh(10, 10);
      Object_Delete(fresh.Dc().CurrentFont());  // its first font is not taken again
      fresh.SetFont(*font);
      ASSERT_TRUE(canvas.Dc().CurrentFont() && fresh.Dc().CurrentFont());
      EXPECT_EQ(canvas.Dc().CurrentFont()->logFont, fresh.Dc().CurrentFont()->logFont);
      EXPECT_EQ(canvas.Dc().CurrentFont()->qfont, fresh.Dc().CurrentFont()->qfont);
    }
  }
  // One deleted meanwhile is made anew.
  Canvas canvas(10, 10);
  canvas.SetFont(base);
  const Font first = canvas.Dc().CurrentFont();
  canvas.SetFont(cases[0].other);
  Object_Delete(first);
  canvas.SetFont(base);
  ASSERT_TRUE(canvas.Dc().CurrentFont());
  EXPECT_FALSE(canvas.Dc().CurrentFont()->deleted);
  EXPECT_EQ(canvas.Dc().CurrentFont()->logFont, first->logFont);
}

TEST(GdiCanvas, AStyleSetAgainRestoresWhatWasChangedBehindIt) {
  // A style set again is skipped only while the context still holds it:
  // whatever was selected or set on the context since is put back.
  CanvasStyleSet style;
  style.penColour = 0x0000FF;
  style.fillColour = 0x00FF00;
  style.textColour = 0x112233;
  style.textBackColour = 0x445566;
  struct Case {
    const char* name;
    std::function<void(Canvas&)> change;
  };
  const Case cases[] = {
      {"pen", [](Canvas& c) { c.Dc().SelectPen(Pen_Create(kPsSolid, 1, 0xABCDEF)); }},
      {"brush", [](Canvas& c) { c.Dc().SelectBrush(Brush_Solid(0xABCDEF)); }},
      {"deleted pen", [](Canvas& c) { Object_Delete(c.Dc().CurrentPen()); }},
      {"font", [](Canvas& c) { c.Dc().SelectFont(Font_Create(LogFont{})); }},
      {"mix mode", [](Canvas& c) { c.Dc().SetRop2(kR2XorPen); }},
      {"text colour", [](Canvas& c) { c.Dc().SetTextColor(0xABCDEF); }},
      {"back mode", [](Canvas& c) { c.Dc().SetBkMode(kTransparent); }},
      {"back colour", [](Canvas& c) { c.Dc().SetBkColor(0xABCDEF); }},
      {"unit", [](Canvas& c) { c.SetUnit(kUnitHundredthMm); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas canvas(10, 10);
    canvas.SetStyle(style);
    k.change(canvas);
    canvas.SetStyle(style);
    Canvas fresh(10, 10);
    fresh.SetUnit(canvas.Unit());
    fresh.SetStyle(style);
    const DeviceContext& dc = canvas.Dc();
    ASSERT_TRUE(dc.CurrentPen() && dc.CurrentBrush() && dc.CurrentFont());
    EXPECT_FALSE(dc.CurrentPen()->deleted);
    EXPECT_EQ(dc.CurrentPen()->colour, 0x0000FFu);
    EXPECT_EQ(dc.CurrentBrush()->colour, 0x00FF00u);
    EXPECT_EQ(dc.CurrentFont()->logFont.height, fresh.Dc().CurrentFont()->logFont.height);
    EXPECT_EQ(dc.Rop2(), fresh.Dc().Rop2());
    EXPECT_EQ(dc.TextColor(), 0x112233u);
    EXPECT_EQ(dc.BkMode(), kOpaque);
    EXPECT_EQ(dc.BkColor(), 0x445566u);
  }
}

TEST(GdiCanvas, CopyWholeToEachTargetAsCopyFromWould) {
  Canvas source(30, 20);
  source.SetFillColour(0x3366CC);
  source.SetPenColour(0x00AA00);
  source.Rectangle(3, 2, 27, 18);
  source.Line(0, 19, 29, 0);
  const struct {
    const char* what;
    int w, h;
    std::optional<QRect> limit;
  } cases[] = {
      {"same size", 30, 20, std::nullopt},
      {"same size, a repaint limit", 30, 20, QRect(5, 4, 10, 6)},
      {"narrower", 12, 20, std::nullopt},
      {"taller", 30, 35, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas copied(c.w, c.h), expected(c.w, c.h), second(c.w, c.h);
    for (Canvas* t : {&copied, &expected, &second}) {
      t->Clear(0x999999);
      t->Dc().SetDeviceLimit(c.limit);
    }
    expected.CopyFrom(source, 0, 0, 30, 20, 0, 0);
    source.CopyWholeTo({&copied, &second});
    EXPECT_EQ(copied.Image(), expected.Image());
    EXPECT_EQ(second.Image(), expected.Image());
  }
}

// A grey canvas with the fill colour, brush, repaint limit, clip and region
// of a case of the fill tests.
void PrepareFills(Canvas& t, int unit, Colour fill, int brushStyle, const std::optional<QRect>& limit,
                  const std::optional<Rect>& clip, bool region) {
  t.SetUnit(unit);
  t.Clear(0x999999);
  t.SetFillColour(fill);
  t.SetBrushStyle(brushStyle);
  t.Dc().SetDeviceLimit(limit);
  t.Dc().SelectClipRect(clip);
  if (region) t.Dc().SelectClipRegion({{0, 0, 8, 8}, {10, 10, 18, 16}});
}

TEST(GdiCanvas, FillRectsSetWhatFillRectOfEachSets) {
  // Thin boxes still cover a pixel, boxes in either corner order, partly
  // off the picture, empty after rounding, and the same ink followed.
  const std::vector<Rect> boxes = {{1, 1, 6, 4},   {9, 2, 7, 8},  {-3, 10, 2, 12}, {12, 12, 12, 12},
                                   {14, 3, 25, 5}, {4, 14, 5, 19}, {3, 6, 3, 9}};
  const struct {
    const char* what;
    int unit;
    std::optional<QRect> limit;
    std::optional<Rect> clip;
    bool region;
    int brushStyle;
  } cases[] = {
      {"pixels", kUnitPixel, std::nullopt, std::nullopt, false, 1},
      {"hundredths of a millimetre", kUnitHundredthMm, std::nullopt, std::nullopt, false, 1},
      {"a repaint limit", kUnitPixel, QRect(2, 2, 9, 9), std::nullopt, false, 1},
      {"a clip", kUnitPixel, std::nullopt, Rect{3, 0, 15, 13}, false, 1},
      {"a region", kUnitPixel, std::nullopt, std::nullopt, true, 1},
      {"a hollow brush", kUnitPixel, std::nullopt, std::nullopt, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas together(20, 20), single(20, 20);
    std::vector<QRect> inkTogether, inkSingle;
    for (Canvas* t : {&together, &single}) PrepareFills(*t, c.unit, 0x2040C0, c.brushStyle, c.limit, c.clip, c.region);
    std::vector<Rect> scaled = boxes;
    if (c.unit == kUnitHundredthMm)
      for (Rect& r : scaled) r = {r.left * 26, r.top * 26, r.right * 26, r.bottom * 26};
    together.Dc().SetInkSink(&inkTogether);
    together.FillRects(scaled);
    single.Dc().SetInkSink(&inkSingle);
    for (const Rect& r : scaled) single.FillRect(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(together.Image(), single.Image());
    EXPECT_EQ(inkTogether, inkSingle);
    if (c.brushStyle != 0) { EXPECT_NE(together.Image(), Canvas(20, 20).Image()); }
  }
}

// A run of rectangles with more edges than the run's mapping of coordinates
// keeps apart, so that edges share its places: still the pixels of each
// filled alone, in pixels and in hundredths of a millimetre.
TEST(GdiCanvas, FillRectsOfManyEdgesSetWhatFillRectOfEachSets) {
  for (int unit : {kUnitPixel, kUnitHundredthMm}) {
    SCOPED_TRACE(unit);
    const int scale = unit == kUnitHundredthMm ? 27 : 1;
    std::vector<Rect> boxes;
    for (int i = 0; i < 150; ++i)
      boxes.push_back({(2 * i) * scale, (i % 7) * scale, (2 * i + 1) * scale, (30 + i % 5) * scale});
    Canvas together(300, 40), single(300, 40);
    for (Canvas* t : {&together, &single}) {
      t->SetUnit(unit);
      t->Clear(0x999999);
      t->SetFillColour(0x2040C0);
    }
    together.FillRects(boxes);
    for (const Rect& r : boxes) single.FillRect(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(together.Image(), single.Image());
  }
}

// A symbol's modules over its ground: the pixels of FillRect of the ground
// in its colour, then FillRect of each box in the fill colour, and the ink
// they cover together. Without a ground, FillRects of as many boxes as a
// symbol has.
TEST(GdiCanvas, FillRectsOnGroundSetWhatFillRectOfGroundAndEachSets) {
  // Overlapping boxes, some past the ground's sides, one in the other corner
  // order, thin ones, one partly off the picture, one empty after rounding,
  // their tops out of order.
  const std::vector<Rect> boxes = {{4, 4, 9, 7},    {7, 5, 12, 9},  {16, 8, 12, 10}, {1, 3, 5, 5},
                                   {14, 2, 25, 4},  {6, 12, 6, 17}, {9, 11, 11, 11}, {3, 14, 5, 19},
                                   {-3, 16, 2, 18}, {12, 12, 12, 12}, {10, 1, 13, 15}};
  const Rect ground{3, 2, 15, 16}, line{3, 6, 15, 6};
  const struct {
    const char* what;
    std::optional<Rect> ground;
    int unit;
    std::optional<QRect> limit;
    std::optional<Rect> clip;
    bool region;
    int brushStyle;
  } cases[] = {
      {"pixels", ground, kUnitPixel, std::nullopt, std::nullopt, false, 1},
      {"hundredths of a millimetre", ground, kUnitHundredthMm, std::nullopt, std::nullopt, false, 1},
      {"a repaint limit", ground, kUnitPixel, QRect(2, 2, 9, 9), std::nullopt, false, 1},
      {"a clip", ground, kUnitPixel, std::nullopt, Rect{5, 0, 13, 13}, false, 1},
      {"a region", ground, kUnitPixel, std::nullopt, std::nullopt, true, 1},
      {"a hollow brush", ground, kUnitPixel, std::nullopt, std::nullopt, false, 0},
      {"a ground of no height", line, kUnitPixel, std::nullopt, std::nullopt, false, 1},
      {"a ground past every box", Rect{2, 0, 14, 20}, kUnitPixel, std::nullopt, std::nullopt, false, 1},
      {"no ground", std::nullopt, kUnitPixel, std::nullopt, std::nullopt, false, 1},
      {"no ground, a repaint limit", std::nullopt, kUnitPixel, QRect(2, 2, 9, 9), std::nullopt, false, 1},
      {"no ground, in hundredths of a millimetre", std::nullopt, kUnitHundredthMm, std::nullopt, std::nullopt, false,
       1},
  };
  const Colour under = 0xE0F0A0, over = 0x2040C0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas together(20, 20), single(20, 20);
    std::vector<QRect> inkTogether, inkSingle;
    for (Canvas* t : {&together, &single}) PrepareFills(*t, c.unit, over, c.brushStyle, c.limit, c.clip, c.region);
    const auto scale = [&c](Rect r) {
      return c.unit == kUnitHundredthMm ? Rect{r.left * 26, r.top * 26, r.right * 26, r.bottom * 26} : r;
    };
    std::vector<Rect> scaled;
    for (const Rect& r : boxes) scaled.push_back(scale(r));
    const Rect g = c.ground ? scale(*c.ground) : Rect{};
    together.Dc().SetInkSink(&inkTogether);
    if (c.ground) together.FillRectsOnGround(g, under, scaled);
    else together.FillRects(scaled);
    single.Dc().SetInkSink(&inkSingle);
    if (c.ground) {
      single.SetFillColour(under);
      single.FillRect(g.left, g.top, g.right, g.bottom);
      single.SetFillColour(over);
    }
    for (const Rect& r : scaled) single.FillRect(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(together.Image(), single.Image());
    const auto united = [](const std::vector<QRect>& ink) {
      QRect all;
      for (const QRect& r : ink) all |= r;
      return all;
    };
    EXPECT_EQ(united(inkTogether), united(inkSingle));
    EXPECT_EQ(together.FillColour(), over);
    if (c.brushStyle != 0) { EXPECT_NE(together.Image(), Canvas(20, 20).Image()); }
  }
}

// The composed rows of a fill are kept for the fills drawn again: a fill
// that differs from one drawn before in one thing alone still sets its own
// pixels, and the one before sets its own again.
TEST(GdiCanvas, KeptFillsFollowEachInput) {
  struct Fill {
    std::vector<Rect> boxes;
    std::optional<Rect> ground;
    Colour under, over;
    int unit;
    int width;  // of the canvas, in pixels
    KeptIdentity name = 0;  // of the boxes, as a store keeps them; 0 none
  };
  std::vector<Rect> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back({2 + 3 * i, 2 + i % 3, 4 + 3 * i, 12 - i % 4});
  // Boxes found by their coordinates, and boxes found by the name a store
  // keeps them under (changed boxes get a new name).
  for (const KeptIdentity named : {KeptIdentity(0), KeptIdentity_New()}) {
    SCOPED_TRACE(named != 0 ? "named boxes" : "boxes");
    const Fill base{boxes, Rect{1, 1, 30, 14}, 0xFFFFFF, 0x000000, kUnitPixel, 20, named};
    const struct {
      const char* input;
      Fill after;
    } cases[] = {
        {"a box", test::Changed(base, [named](Fill& f) {
           f.boxes[5].right += 1;
           if (named != 0) f.name = KeptIdentity_New();
         })},
        {"the ground", test::Changed(base, [](Fill& f) { f.ground->bottom += 2; })},
        {"no ground", test::Changed(base, [](Fill& f) { f.ground.reset(); })},
        {"the ground's colour", test::Changed(base, [](Fill& f) { f.under = 0x00FFFF; })},
        {"the fill colour", test::Changed(base, [](Fill& f) { f.over = 0xFF0000; })},
        {"the mapping", test::Changed(base, [](Fill& f) { f.unit = kUnitHundredthMm; })},
        {"the picture's size", test::Changed(base, [](Fill& f) { f.width = 40; })},
    };
    const auto draw = [](const Fill& f, bool each) {
      Canvas canvas(f.width, 16);
      canvas.SetKeepsFills(true);
      canvas.SetUnit(f.unit);
      canvas.Clear(0x999999);
      canvas.SetFillColour(f.over);
      if (!each) {
        // As the drawing targets fill named boxes: from the kept fill, or with the boxes.
        const bool found = f.name != 0 && canvas.FillKeptRects(f.name, f.ground, f.ground ? f.under : 0);
        if (!found && f.ground) canvas.FillRectsOnGround(*f.ground, f.under, f.boxes, f.name);
        if (!found && !f.ground) canvas.FillRects(f.boxes, f.name);
        return canvas.Image().copy();
      }
      if (f.ground) {
        canvas.SetFillColour(f.under);
        canvas.FillRect(f.ground->left, f.ground->top, f.ground->right, f.ground->bottom);
        canvas.SetFillColour(f.over);
      }
      for (const Rect& r : f.boxes) canvas.FillRect(r.left, r.top, r.right, r.bottom);
      return canvas.Image().copy();
    };
    // A fill is kept from its second request on.
    draw(base, false);
    draw(base, false);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.input);
      ASSERT_NE(draw(base, true), draw(c.after, true));
      EXPECT_EQ(draw(base, false), draw(base, true));
      EXPECT_EQ(draw(c.after, false), draw(c.after, true));
      EXPECT_EQ(draw(base, false), draw(base, true));  // and back
    }
  }
}

TEST(GdiCanvas, RectanglesDrawWhatRectangleOfEachDraws) {
  // Overlapping boxes (the later one on top), one in the other corner order,
  // one a pixel wide, one partly off the picture, in the styles that set
  // their pixels straight and in those the painter draws.
  const std::vector<Rect> boxes = {{1, 1, 7, 6}, {5, 4, 11, 10}, {14, 9, 10, 3}, {3, 12, 4, 18}, {15, 14, 24, 23}};
  const struct {
    const char* what;
    int penStyle, penWidth, brushStyle;
    std::optional<QRect> limit;
    bool region;
  } cases[] = {
      {"solid pen and brush", 1, 1, 1, std::nullopt, false},
      {"hollow brush", 1, 1, 0, std::nullopt, false},
      {"no pen", 0, 1, 1, std::nullopt, false},
      {"a repaint limit", 1, 1, 1, QRect(3, 3, 10, 12), false},
      {"a region", 1, 1, 1, std::nullopt, true},
      {"a wide pen", 1, 3, 1, std::nullopt, false},
      {"a hatched brush", 1, 1, 3, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas together(20, 20), single(20, 20);
    std::vector<QRect> inkTogether, inkSingle;
    for (Canvas* t : {&together, &single}) {
      t->Clear(0x999999);
      t->SetPen(c.penStyle, c.penWidth, 0x00AA00);
      t->SetFillColour(0x2040C0);
      t->SetBrushStyle(c.brushStyle);
      t->Dc().SetDeviceLimit(c.limit);
      if (c.region) t->Dc().SelectClipRegion({{0, 0, 8, 8}, {10, 10, 18, 16}});
    }
    together.Dc().SetInkSink(&inkTogether);
    together.Rectangles(boxes);
    single.Dc().SetInkSink(&inkSingle);
    for (const Rect& r : boxes) single.Rectangle(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(together.Image(), single.Image());
    EXPECT_EQ(inkTogether, inkSingle);
    EXPECT_NE(together.Image(), Canvas(20, 20).Image());
  }
}

TEST(GdiBitmap, ALargeBitmapIsFilledDrawnOnAndOutlivedByItsCopies) {
  // Past a few megabytes the pixels live in memory of their own: filled,
  // drawn on like any other, and a copy taken before a drawing keeps the
  // old pixels after the bitmap itself is gone.
  const QRgb paper = Bitmap_Create(1, 1, 24, {}, 0x336699)->image.pixel(0, 0);
  Bitmap big = Bitmap_Create(1400, 1000, 24, {}, 0x336699);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->image.pixel(0, 0), paper);
  EXPECT_EQ(big->image.pixel(1399, 999), paper);
  const QImage before = big->image;
  DeviceContext dc;
  dc.SelectBitmap(big);
  dc.FillRect({10, 10, 20, 20}, Brush_Solid(0x0000FF));
  EXPECT_EQ(dc.GetPixel({15, 15}), Colour(0x0000FF));
  dc.SelectBitmap(dc.StockBitmap());
  big.reset();
  EXPECT_EQ(before.pixel(15, 15), paper);
  EXPECT_EQ(before.pixel(1399, 999), paper);
}

TEST(HardText, AFontChangedBetweenTextsDrawsInItsOwnSize) {
  // Each text is drawn in the font it is given, whichever font the text
  // before it had: in a row of sizes, every text gives the pixels it gives
  // drawn alone.
  struct Piece {
    int height, x;
  };
  const auto draw = [](std::initializer_list<Piece> pieces) {
    Fixture f(150, 40);
    for (const Piece& p : pieces) {
      LogFont lf;
      lf.height = -p.height;
      lf.faceName = "Arial";
      f.dc.SelectFont(Font_Create(lf));
      f.dc.SetBkMode(kTransparent);
      f.dc.SetTextColor(0x000000);
      f.dc.TextOut({p.x, 2}, "Wg");
    }
    return f.bitmap->image.copy();
  };
  const QImage row = draw({{12, 2}, {30, 40}, {12, 100}});
  const QImage alone[] = {draw({{12, 2}}), draw({{30, 40}}), draw({{12, 100}})};
  const QRect parts[] = {QRect(0, 0, 38, 40), QRect(38, 0, 60, 40), QRect(98, 0, 52, 40)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row.copy(parts[i]), alone[i].copy(parts[i]));
    EXPECT_NE(alone[i].copy(parts[i]), Fixture(150, 40).bitmap->image.copy(parts[i]));  // some ink
  }
  EXPECT_NE(alone[0].copy(parts[0]), alone[1].copy(parts[0].translated(38, 0)));
}

TEST(GdiCanvas, CopiesAndRefusesAnEmptySize) {
  Canvas canvas(2, 3);
  canvas.Dc().SetPixel({0, 2}, 0x0000FF);
  Canvas target(4, 4);
  target.CopyFrom(canvas, 0, 2, 1, 1, 3, 3);
  EXPECT_EQ(target.Image().pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_FALSE(target.Resize(0, 5));
  EXPECT_EQ(target.PixelWidth(), 4);
}

}  // namespace
}  // namespace kv::gdi

namespace kv::gdi {
namespace {

// Chinese text at 12 to 16 pixels against a reference rendering of the same
// font with coverage: every clearly covered pixel of the reference (half or
// more) must be ink, and no ink may stand where the reference has nothing.
// Dropped horizontal strokes and dots fail the first rule.
struct StrokeCheck {
  int missing = 0;   // reference pixels at least half covered, not ink
  int spurious = 0;  // ink where the reference has no coverage at all
  int solid = 0;     // reference pixels at least half covered
};

const QString kChineseSample = QString::fromUtf8("【中文标签，测试「全角」字符】");

QImage ReferenceCoverage(const QFont& font, QSize size, QPoint origin, double degrees) {
  QImage ref(size, QImage::Format_Alpha8);
  ref.fill(0);
  QPainter p(&ref);
  QFont smooth = font;
  smooth.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(smooth);
  p.translate(origin);
  p.rotate(degrees);
  p.drawText(QPointF(0, QFontMetrics(smooth).ascent()), kChineseSample);
  return ref;
}

StrokeCheck Compare(const QImage& ink, const QImage& reference) {
  StrokeCheck c;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x) {
      const int cover = reference.constScanLine(y)[x];
      const bool dark = qGray(ink.pixel(x, y)) < 128;
      if (cover >= 128) {
        ++c.solid;
        if (!dark) ++c.missing;
      }
      if (dark && cover == 0) ++c.spurious;
    }
  return c;
}

// Texts are inked once and kept for the next redraw: a kept picture must be
// the one a first drawing of that text would give, wherever it is drawn,
// whatever was cut off when it was made, and in its own colour and place.
// Each reference is drawn first in a colour no other drawing uses, so it is
// never a kept picture.
TEST(HardText, KeptTextsDrawAsTheirFirstDrawing) {
  const auto draw = [](int x, int y, Colour colour, const std::string& text, int px = 14) {
    auto f = std::make_unique<Fixture>(120, 30);
    LogFont lf;
    lf.height = -px;
    lf.faceName = Text_Utf8ToGbk("黑体");
    f->dc.SelectFont(Font_Create(lf));
    f->dc.SetBkMode(kTransparent);
    f->dc.SetTextColor(colour);
    f->dc.TextOut({x, y}, Text_Utf8ToGbk(text));
    return f;
  };
  // The ink of a picture as a mask, shifted by dx.
  const auto inkAt = [](const Fixture& f, int x, int y) {
    return x >= 0 && x < f.bitmap->Width() && y >= 0 && y < f.bitmap->Height() && f.At(x, y) != 0xFFFFFF;
  };
  const struct {
    const char* name;
    int firstX;         // where the text is drawn first (cut off when negative)
    int againX;         // where it is drawn again, in another colour
    int againPx;        // its size the second time
  } cases[] = {
      {"cut at the left first, then whole", -20, 30, 14},
      {"whole first, then cut at the left", 30, -20, 14},
      {"cut at the right first, then whole", 100, 30, 14},
      {"the same text one size larger", 30, 30, 15},
  };
  Colour reference = 0x000010;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("标签 Kv-") + c.name;
    const auto first = draw(c.firstX, 5, 0x000000, text);
    const auto again = draw(c.againX, 5, 0x0000C0, text, c.againPx);
    const auto fresh = draw(c.againX, 5, reference, text, c.againPx);
    reference += 0x10;
    int ink = 0, differing = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) {
        ink += inkAt(*fresh, x, y);
        differing += inkAt(*fresh, x, y) != inkAt(*again, x, y);
        if (inkAt(*again, x, y)) { EXPECT_EQ(again->At(x, y), 0x0000C0u) << x << "," << y; }
        // Where both drawings are on their pictures, the first one is the same shape.
        const int fx = x - c.againX + c.firstX;
        if (c.againPx == 14 && fx >= 0 && fx < 120) differing += inkAt(*fresh, x, y) != inkAt(*first, fx, y);
      }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(differing, 0);
  }
}

// Texts of other drawing between two redraws, at about 2 MB of ink each:
// more than the kept stores hold together.
const int kOtherTexts = int(KeptStores_Budget() >> 20) * 3 / 4;

// The texts of a canvas redraw are found kept at the next redraw even when
// other drawing in between (a preview, a printed page) inks more than the
// budget holds.
TEST(HardText, TextsOfTheLastRedrawOutlastOtherDrawing) {
  Fixture f(2400, 320);
  f.dc.SetBkMode(kTransparent);
  const auto text = [&](int px, const std::string& t) {
    LogFont lf;
    lf.height = -px;
    lf.faceName = Text_Utf8ToGbk("黑体");
    f.dc.SelectFont(Font_Create(lf));
    f.dc.TextOut({4, 4}, Text_Utf8ToGbk(t));
  };
  const auto redraw = [&] {
    const HardTextRedraw keep;
    for (int k = 0; k < 10; ++k) text(14, "redraw text " + std::to_string(k));
  };
  redraw();
  // About 2 MB of ink each: together more than the kept stores' budget.
  for (int k = 0; k < kOtherTexts; ++k) text(120, "preview page text number " + std::to_string(k));
  const std::uint64_t before = HardText_Inked();
  redraw();
  EXPECT_EQ(HardText_Inked(), before);
}

// Texts drawn together from a corner in a canvas redraw are kept as one ink:
// drawn again at another corner or under another clip, they give the pixels
// each text gives drawn on its own there, and their parts are asked for only
// the first time.
// The first drawing is cut by the picture and the clip, so ink kept from only
// what it showed would be missing later.
TEST(HardText, PartsDrawnTogetherDrawAsEachOnItsOwn) {
  LogFont lf;
  lf.height = -16;
  lf.faceName = "Arial";
  const Font font = Font_Create(lf);
  const std::vector<TextPart> parts = {{{0, 0}, "W"}, {{11, 1}, "i"}, {{15, 0}, "g"}, {{22, -2}, "W"}, {{28, 3}, "-"}};
  int asked = 0;
  const auto draw = [&](bool together, Point corner, QRect clip) {
    auto f = std::make_unique<Fixture>(90, 30);
    f->dc.SelectFont(font);
    f->dc.SetBkMode(kTransparent);
    f->dc.SetTextColor(0x2040C0);
    const HardTextRedraw redraw;
    if (together)
      f->dc.TextPartsOutDevice(corner, "parts of the test", clip, [&] {
        ++asked;
        return parts;
      });
    else
      for (const TextPart& p : parts) f->dc.TextOutDevice({corner.x + p.at.x, corner.y + p.at.y}, p.text, clip);
    return f->bitmap->image.copy();
  };
  const struct {
    const char* name;
    Point corner;
    QRect clip;
  } cases[] = {
      {"cut by the picture's left edge and the clip's top", {-12, 4}, QRect(0, 10, 90, 20)},
      {"whole", {30, 6}, QRect(0, 0, 90, 30)},
      {"cut by the clip in the middle of the text", {30, 6}, QRect(40, 0, 9, 30)},
      {"cut by the picture's right and bottom edges", {70, 18}, QRect(0, 0, 90, 30)},
  };
  const QImage paper = Fixture(90, 30).bitmap->image;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage own = draw(false, c.corner, c.clip);
    EXPECT_NE(own, paper);  // some ink
    EXPECT_EQ(draw(true, c.corner, c.clip), own);
  }
  EXPECT_EQ(asked, 1);
}

// A text's ink written straight into a 32-bit picture is the ink the painter
// draws: runs of every length set whole, none past its ends, cut where the
// clip cuts them.
TEST(HardText, InkWrittenIntoThePictureIsThePaintersInk) {
  const struct {
    int px;
    bool underline;
    QRect clip;
  } cases[] = {
      {9, false, QRect(0, 0, 400, 90)},   {17, true, QRect(0, 0, 400, 90)}, {33, false, QRect(0, 0, 400, 90)},
      {70, true, QRect(0, 0, 400, 90)},   {33, true, QRect(21, 7, 97, 30)}, {70, false, QRect(5, 30, 13, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    QFont font("Arial");
    font.setPixelSize(c.px);
    font.setUnderline(c.underline);
    const QString text = QString::fromUtf8("W il1 \u2588m_\u2014");
    QImage straight(400, 90, QImage::Format_RGB32), painted(400, 90, QImage::Format_RGB32);
    straight.fill(Qt::white);
    painted.fill(Qt::white);
    ASSERT_TRUE(HardText_DrawOn(straight, c.clip, font, QPointF(3, 2), 0, text, QColor(0x10, 0x80, 0x30)));
    {
      QPainter p(&painted);
      p.setClipRect(c.clip);
      HardText_Draw(p, font, QPointF(3, 2), 0, text, QColor(0x10, 0x80, 0x30));
    }
    EXPECT_EQ(straight, painted);
    QImage paper(400, 90, QImage::Format_RGB32);
    paper.fill(Qt::white);
    EXPECT_NE(straight, paper);
  }
}

// Texts drawn together in a canvas redraw are found kept as one at the next
// redraw, their parts not asked for again, even when other drawing in between
// inks more than the budget holds.
TEST(HardText, TextsDrawnTogetherInARedrawOutlastOtherDrawing) {
  Fixture f(2400, 320);
  f.dc.SetBkMode(kTransparent);
  const auto font = [&](int px) {
    LogFont lf;
    lf.height = -px;
    lf.faceName = "Arial";
    f.dc.SelectFont(Font_Create(lf));
  };
  int asked = 0;
  const auto redraw = [&] {
    const HardTextRedraw keep;
    font(14);
    for (int k = 0; k < 10; ++k)
      f.dc.TextPartsOutDevice({4, 4 + 20 * k}, "redraw text " + std::to_string(k), QRect(0, 0, 2400, 320), [&] {
        ++asked;
        return std::vector<TextPart>{{{0, 0}, "W"}, {{14, 0}, std::to_string(k)}};
      });
  };
  redraw();
  EXPECT_EQ(asked, 10);
  // About 2 MB of ink each: together more than the kept stores' budget.
  font(120);
  for (int k = 0; k < kOtherTexts; ++k) f.dc.TextOut({4, 4}, "preview page text number " + std::to_string(k));
  asked = 0;
  redraw();
  EXPECT_EQ(asked, 0);
}

TEST(HardText, ChineseStrokesSurviveOnCanvasesAndRasterPages) {
  for (int px = 12; px <= 16; ++px) {
    for (double degrees : {0.0, 90.0}) {
      SCOPED_TRACE(testing::Message() << px << " px, " << degrees << " degrees");
      const QPoint origin = degrees == 0 ? QPoint(4, 4) : QPoint(30, 4);
      const QSize size = degrees == 0 ? QSize(16 * 17, 30) : QSize(34, 16 * 17);
      // A device context in pixels, the way the canvases draw.
      Fixture f(size.width(), size.height());
      LogFont lf;
      lf.height = -px;
      lf.faceName = Text_Utf8ToGbk("黑体");
      lf.escapement = degrees == 0 ? 0 : 2700;
      f.dc.SelectFont(Font_Create(lf));
      f.dc.SetBkMode(kTransparent);
      f.dc.TextOut({origin.x(), origin.y()}, Text_Utf8ToGbk(kChineseSample.toStdString()));
      const QImage reference = ReferenceCoverage(f.dc.CurrentFont()->qfont, size, origin, degrees);
      const StrokeCheck canvas = Compare(f.bitmap->image, reference);
      ASSERT_GT(canvas.solid, 200);
      EXPECT_EQ(canvas.missing, 0);
      EXPECT_EQ(canvas.spurious, 0);

      // A printer page rendered as a picture at 96 dpi, so a point is 4/3 pixel.
      QImage page(size, QImage::Format_RGB32);
      page.fill(Qt::white);
      {
        PrinterDevice printer(page, 96, kPrinterDots);
        printer.SetFont(Text_Utf8ToGbk("黑体"), int(std::lround(px * 72.0 / 96.0)), false, false);
        printer.SetTextAngle(degrees == 0 ? 0 : 2700);
        printer.TextOut(origin.x(), origin.y(), Text_Utf8ToGbk(kChineseSample.toStdString()));
      }
      QFont printed(QStringLiteral("WenQuanYi Zen Hei"));
      printed.setPixelSize(std::max(1, int(std::lround(std::lround(px * 72.0 / 96.0) * 96 / 72.0))));
      const StrokeCheck raster = Compare(page, ReferenceCoverage(printed, size, origin, degrees));
      ASSERT_GT(raster.solid, 200);
      EXPECT_EQ(raster.missing, 0);
      EXPECT_EQ(raster.spurious, 0);
    }
  }
}

}  // namespace
}  // namespace kv::gdi
