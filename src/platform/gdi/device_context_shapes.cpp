// The device context's lines and shapes: one-pixel lines by our own walk,
// rectangles and shapes set straight in the pixels or through the painter,
// stamped once per shape where the same shape repeats.
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/gdi/device_context_paint.h"
#include "platform/gdi/gdi.h"
#include "platform/hash_mix.h"
#include "platform/kept_store.h"

namespace kv::gdi {

namespace {

// The pixels a painter sets for a filled and outlined shape, relative to the
// shape's corner, as runs along rows, each with what its pixels show once the
// painter is done: the pen, the brush over what was there, or the brush over
// the pen (a clear cell of a hatch shows the pen it was drawn over). The
// painter's aliased rasteriser sets an ellipse of whole pixels with a pen of
// one pixel or none by whole-pixel steps, and a polygon of whole points the
// clip does not cut by whole-pixel edges, the same way wherever they lie, so
// one drawing of the shape serves every place it is drawn at; held per
// thread, bounded.
struct ShapeStamp {
  enum Ink : std::uint8_t { kBrush, kBrushOverPen, kPen };
  struct Run {
    int y, x0, x1;  // x1 included
    Ink ink;
  };
  std::vector<Run> runs;

  // The one-pixel pen of the shapes.
  static QPen OnePixelPen(bool drawn) {
    return drawn ? QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin) : QPen(Qt::NoPen);
  }

  // The stamp of what draw paints with the pen (its colour aside) and brush
  // given, on a picture of size whose point shift stands for the shape's
  // corner.
  static ShapeStamp Draw(QSize size, QPoint shift, const QPen& pen, bool brush,
                         const std::function<void(QPainter&)>& draw) {
    const QRgb penInk = qRgb(255, 0, 0), brushInk = qRgb(0, 0, 255);
    QPen inked = pen;
    inked.setColor(QColor(penInk));
    const bool hasPen = pen.style() != Qt::NoPen;
    const auto paint = [&](bool withPen, bool withBrush) {
      QImage picture(size, QImage::Format_ARGB32);
      picture.fill(0);
      QPainter p(&picture);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.setPen(withPen ? inked : QPen(Qt::NoPen));
      p.setBrush(withBrush ? QBrush(QColor(brushInk)) : QBrush(Qt::NoBrush));
      draw(p);
      p.end();
      return picture;
    };
    const QImage both = paint(hasPen, brush);
    // Where the pen went, for the brush drawn over it afterwards.
    const QImage penOnly = hasPen && brush ? paint(true, false) : QImage();
    ShapeStamp stamp;
    for (int y = 0; y < size.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(both.constScanLine(y));
      const QRgb* under = penOnly.isNull() ? nullptr : reinterpret_cast<const QRgb*>(penOnly.constScanLine(y));
      const auto inkAt = [&](int x) {
        if (qAlpha(row[x]) == 0) return -1;
        if ((row[x] & 0xFFFFFFu) == (penInk & 0xFFFFFFu)) return int(kPen);
        return under && qAlpha(under[x]) != 0 ? int(kBrushOverPen) : int(kBrush);
      };
      for (int x = 0; x < size.width(); ++x) {
        const int ink = inkAt(x);
        if (ink < 0) continue;
        int end = x;
        while (end + 1 < size.width() && inkAt(end + 1) == ink) ++end;
        stamp.runs.push_back({y - shift.y(), x - shift.x(), end - shift.x(), Ink(ink)});
        x = end;
      }
    }
    return stamp;
  }

  struct KeyHash {
    std::size_t operator()(const std::vector<int>& key) const {
      std::uint64_t h = key.size();
      for (int v : key) h = Hash_Mix(h, std::uint32_t(v));
      return std::size_t(h);
    }
  };
  // The stamp kept for key, drawn by make the first time.
  template <typename Make>
  static const ShapeStamp& Of(const std::vector<int>& key, const Make& make) {
    struct Kept {
      std::vector<int> key;
      ShapeStamp stamp;
      std::size_t Bytes() const {
        return sizeof(Kept) + key.capacity() * sizeof(int) + stamp.runs.capacity() * sizeof(Run);
      }
    };
    thread_local KeptStore<Kept> stamps{KeptUse::kView};
    const std::uint64_t hash = KeyHash{}(key);
    if (const Kept* found = stamps.Find(hash); found && found->key == key) return found->stamp;
    return stamps.Put(hash, Kept{key, make()}).stamp;
  }
};

// The pixels a short wide line covers, relative to its first end, as runs
// along rows. The painter's aliased rasteriser places a line drawn between
// whole pixels the same way wherever it lies, so one drawing of the shape
// serves every place it is drawn at.
constexpr int kWideLineReach = 256, kWideLineWidth = 32, kWideLinePlace = 1 << 14;
bool WideLine_Fits(Point a, Point b, int width) {
  const auto near = [](int v) { return v > -kWideLinePlace && v < kWideLinePlace; };
  return width <= kWideLineWidth && std::abs(b.x - a.x) <= kWideLineReach && std::abs(b.y - a.y) <= kWideLineReach &&
         near(a.x) && near(a.y) && near(b.x) && near(b.y);
}
const ShapeStamp& WideLine_Stamp(int dx, int dy, int width) {
  // Kept beside the shapes' stamps under a kind of its own; the key's
  // storage is kept too (the marks' crosses ask for a stamp a thousand
  // times a redraw).
  thread_local std::vector<int> key;
  key.assign({-1, dx, dy, width});
  return ShapeStamp::Of(key, [&] {
    // Room for the pen's round ends.
    const int margin = width + 2;
    const QPoint from(margin - std::min(0, dx), margin - std::min(0, dy));
    return ShapeStamp::Draw(QSize(std::abs(dx) + 2 * margin + 1, std::abs(dy) + 2 * margin + 1), from,
                            WideLinePen(QColor(), width), false,
                            [&](QPainter& p) { p.drawLine(from.x(), from.y(), from.x() + dx, from.y() + dy); });
  });
}


}  // namespace

Point DeviceContext::MoveTo(Point p) {
  Record("MoveTo", {p.x, p.y});
  const Point old = position_;
  position_ = p;
  return old;
}

// One-pixel lines: our own Bresenham walk, which leaves out the last point
// and steps the cosmetic dash pattern pixel by pixel. Only the steps whose
// major coordinate lies inside the clip are walked: the walk's state at the
// first of them (minor coordinate, error term, dash phase) is computed in
// closed form, so a line costs at most the target's size whatever its ends,
// and plots exactly the pixels the whole walk would.
void DeviceContext::PlotLine(Point a, Point b) {
  static const std::vector<int> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3};
  const std::vector<int>* pattern = nullptr;
  switch (pen_->style) {
    case kPsDash: pattern = &kDash; break;
    case kPsDot: pattern = &kDot; break;
    case kPsDashDot: pattern = &kDashDot; break;
    case kPsDashDotDot: pattern = &kDashDotDot; break;
    default: break;
  }
  const QRect clip = DeviceClip();
  if (clip.isEmpty()) return;
  const Colour colour = pen_->colour;
  const std::int64_t dx = std::abs(std::int64_t(b.x) - a.x), dy = -std::abs(std::int64_t(b.y) - a.y);
  const int stepX = a.x < b.x ? 1 : -1, stepY = a.y < b.y ? 1 : -1;
  const bool xMajor = dx >= -dy;
  const std::int64_t major = xMajor ? dx : -dy, minor = xMajor ? -dy : dx;
  if (major == 0) return;
  // Steps k = 0 .. major - 1 plot; the major coordinate moves every step.
  const std::int64_t from = xMajor ? a.x : a.y;
  const int dir = xMajor ? stepX : stepY;
  const std::int64_t low = xMajor ? clip.left() : clip.top(), high = xMajor ? clip.right() : clip.bottom();
  const std::int64_t first = std::max<std::int64_t>(0, dir > 0 ? low - from : from - high);
  const std::int64_t last = std::min<std::int64_t>(major - 1, dir > 0 ? high - from : from - low);
  if (first > last) return;
  // Minor steps taken in the first `first` steps, and the error term then.
  const __int128 num = __int128(2) * first * minor - major, den = __int128(2) * major;
  const std::int64_t taken = std::int64_t((num >= 0 ? num / den : -((-num + den - 1) / den)) + 1);
  std::int64_t err, x, y;
  if (xMajor) {
    err = dx + dy + first * dy + taken * dx;
    x = a.x + first * stepX;
    y = a.y + taken * stepY;
  } else {
    err = dx + dy + first * dx + taken * dy;
    x = a.x + taken * stepX;
    y = a.y + first * stepY;
  }
  // The rows are reached through one pointer taken once; the copying pen
  // writes its colour without reading the pixel.
  uchar* const bits = bitmap_->image.bits();
  const qsizetype rowBytes = bitmap_->image.bytesPerLine();
  const bool copyPen = rop2_ == kR2CopyPen;
  const QRgb penRgb = 0xFF000000u | Colour_ToRgb(colour);
  const std::int64_t left = clip.left(), right = clip.right(), top = clip.top(), bottom = clip.bottom();
  if (minor == 0 && copyPen && !region_) {
    // A level or upright line (every guide and mark line): the fixed
    // coordinate is checked once, and the steps, all inside the clip, are set
    // from one pointer (a pixel along a row, a row down a column).
    const std::int64_t fixed = xMajor ? a.y : a.x;
    if (fixed < (xMajor ? top : left) || fixed > (xMajor ? bottom : right)) return;
    const std::int64_t at = from + dir * first;
    QRgb* const start =
        reinterpret_cast<QRgb*>(bits + qsizetype(xMajor ? fixed : at) * rowBytes) + (xMajor ? at : fixed);
    const qsizetype step = xMajor ? dir : dir * qsizetype(rowBytes / qsizetype(sizeof(QRgb)));
    const std::int64_t count = last - first + 1;
    if (!pattern) {
      if (step == 1) {
        std::fill(start, start + count, penRgb);
      } else {
        for (std::int64_t i = 0; i < count; ++i) start[i * step] = penRgb;
      }
      return;
    }
    // The pattern's cells (at most 24) and the places of the inked ones.
    bool on[32] = {};
    int inked[32], inkedCount = 0, cycle = 0;
    for (std::size_t part = 0; part < pattern->size(); ++part)
      for (int n = 0; n < (*pattern)[part]; ++n, ++cycle) {
        on[cycle] = part % 2 == 0;
        if (on[cycle]) inked[inkedCount++] = cycle;
      }
    // Cell by cell up to the first whole cycle, whole cycles by their inked
    // places, then cell by cell to the end.
    const int phase = int(first % cycle);
    std::int64_t i = 0;
    for (; i < count && (phase + i) % cycle != 0; ++i)
      if (on[(phase + i) % cycle]) start[i * step] = penRgb;
    for (; i + cycle <= count; i += cycle)
      for (int k = 0; k < inkedCount; ++k) start[(i + inked[k]) * step] = penRgb;
    for (std::int64_t j = 0; i < count; ++i, ++j)
      if (on[j]) start[i * step] = penRgb;
    return;
  }
  int segment = 0, inSegment = 0;
  if (pattern) {
    int cycle = 0;
    for (int n : *pattern) cycle += n;
    inSegment = int(first % cycle);
    while (inSegment >= (*pattern)[std::size_t(segment)]) inSegment -= (*pattern)[std::size_t(segment++)];
  }
  for (std::int64_t k = first; k <= last; ++k) {
    bool on = true;
    if (pattern) {
      on = segment % 2 == 0;
      if (++inSegment >= (*pattern)[std::size_t(segment)]) {
        inSegment = 0;
        segment = (segment + 1) % int(pattern->size());
      }
    }
    if (on && x >= left && x <= right && y >= top && y <= bottom && InRegion(int(x), int(y))) {
      QRgb& px = reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes)[x];
      px = copyPen ? penRgb : 0xFF000000u | Colour_ToRgb(Rop2_Apply(rop2_, colour, Colour_FromRgb(px)));
    }
    const std::int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

void DeviceContext::LineTo(Point p) {
  Record("LineTo", {p.x, p.y});
  const Point from = position_;
  position_ = p;
  if (!HasPixels() || pen_->style == kPsNull) return;
  const Point a = LpToDp(from), b = LpToDp(p);
  const int width = pen_->width == 0 ? 1 : std::max(1, int(std::lround(pen_->width * std::fabs(sx_))));
  const bool cosmetic = width <= 1 || (pen_->style >= kPsDash && pen_->style <= kPsDashDotDot);
  InkSpan(a, b, cosmetic ? 1 : width);
  if (cosmetic) {
    PlotLine(a, b);
    return;
  }
  const bool replaces = rop2_ == kR2CopyPen || rop2_ == kR2Black || rop2_ == kR2White;
  if (replaces && !region_ && WideLine_Fits(a, b, width)) {
    // A short wide line (the marks' crosses, drawn by the thousand): the
    // pixels the painter below sets, found once per shape and set directly.
    const ShapeStamp& stamp = WideLine_Stamp(b.x - a.x, b.y - a.y, width);
    const QRect clip = DeviceClip();
    if (clip.isEmpty()) return;
    const QRgb colour = 0xFF000000u | Colour_ToRgb(MixColour(rop2_, pen_->colour));
    uchar* const bits = bitmap_->image.bits();
    const qsizetype rowBytes = bitmap_->image.bytesPerLine();
    for (const ShapeStamp::Run& span : stamp.runs) {
      const int y = a.y + span.y;
      if (y < clip.top() || y > clip.bottom()) continue;
      const int from = std::max(a.x + span.x0, clip.left()), to = std::min(a.x + span.x1, clip.right());
      if (from > to) continue;
      QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes);
      std::fill(row + from, row + to + 1, colour);
    }
    return;
  }
  Painter painter(bitmap_->image, DeviceRegion(), rop2_);
  if (!painter.active) return;
  painter.p.setPen(WideLinePen(QColor(Colour_ToRgb(MixColour(rop2_, pen_->colour))), width));
  painter.p.drawLine(a.x, a.y, b.x, b.y);
}

bool DeviceContext::RectangleIsPlain() const {
  return rop2_ == kR2CopyPen && !brush_->deleted && (brush_->style == kBsSolid || brush_->style == kBsNull) &&
         (pen_->style == kPsNull || ((pen_->style == kPsSolid || pen_->style == kPsInsideFrame) &&
                                     (pen_->width == 0 || std::lround(pen_->width * std::fabs(sx_)) <= 1)));
}

int DeviceContext::PenReach() const {
  return (pen_->width == 0 ? 1 : std::max(1, int(std::lround(pen_->width * std::fabs(sx_))))) + 1;
}

void DeviceContext::Rectangles(const std::vector<Rect>& boxes) {
  for (const Rect& box : boxes) Record("Rectangle", {box.left, box.top, box.right, box.bottom});
  if (!HasPixels()) return;
  if (region_ || !Fills32() || !RectangleIsPlain()) {
    for (const Rect& box : boxes) DrawShape(kShapeRectangle, box, {}, nullptr);
    return;
  }
  const int reach = PenReach();
  const QRect clip = DeviceClip();
  const PixelRows rows(bitmap_->image, clip);
  const PixelInk inside = brush_->style == kBsSolid ? PixelInk{true, Colour_ToRgb(brush_->colour)} : PixelInk{};
  const PixelInk pen = pen_->style != kPsNull ? PixelInk{true, Colour_ToRgb(pen_->colour)} : PixelInk{};
  for (const Rect& box : boxes) {
    const Rect d = DeviceRect(box);
    if (ink_) InkSpan({d.left, d.top}, {d.right, d.bottom}, reach);
    const QRect r(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1);
    if (r.width() < 1 || r.height() < 1) {
      PaintShape(kShapeRectangle, box, {}, nullptr);
      continue;
    }
    if (!clip.isEmpty()) rows.Frame(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), inside, pen);
  }
}

void DeviceContext::DrawShape(int kind, const Rect& box, Point a, const std::vector<Point>* poly) {
  if (!HasPixels()) return;
  if (ink_) {
    // The pen reaches its width beyond the outline, whatever its style.
    const int reach = PenReach();
    if (poly) {
      QRect bounds;
      for (const Point& pt : *poly) {
        const Point d = LpToDp(pt);
        bounds |= QRect(d.x, d.y, 1, 1);
      }
      Ink(bounds.adjusted(-reach, -reach, reach, reach));
    } else {
      const Rect d = DeviceRect(box);
      InkSpan({d.left, d.top}, {d.right, d.bottom}, reach);
    }
  }
  PaintShape(kind, box, a, poly);
}

void DeviceContext::PaintShape(int kind, const Rect& box, Point a, const std::vector<Point>* poly) {
  if (kind == kShapeRectangle && RectangleIsPlain()) {
    // A solid rectangle with a one-pixel pen (the marks, frames and
    // backgrounds the designer draws by the thousand): interior and outline
    // set directly, the pixels the painter below sets for it.
    const Rect d = DeviceRect(box);
    const QRect r(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1);
    if (r.width() >= 1 && r.height() >= 1 && Fills32()) {
      // The clip and the rows found once for the interior and the four sides.
      const QRect clip = region_ ? QRect() : DeviceClip();
      if (!region_ && clip.isEmpty()) return;
      const int left = r.left(), top = r.top(), right = left + r.width(), bottom = top + r.height();
      const PixelInk inside = brush_->style == kBsSolid ? PixelInk{true, Colour_ToRgb(brush_->colour)} : PixelInk{};
      if (!region_) {
        PixelRows(bitmap_->image, clip)
            .Frame(left, top, right, bottom, inside,
                   pen_->style != kPsNull ? PixelInk{true, Colour_ToRgb(pen_->colour)} : PixelInk{});
        return;
      }
      const auto fill = [&](int x0, int y0, int x1, int y1, QRgb colour) {
        if (x0 <= x1 && y0 <= y1) FillPixels(QRect(QPoint(x0, y0), QPoint(x1, y1)), colour);
      };
      if (inside) fill(left, top, right - 1, bottom - 1, *inside);
      if (pen_->style != kPsNull) {
        const QRgb pen = Colour_ToRgb(pen_->colour);
        fill(left, top, right, top, pen);
        fill(left, bottom, right, bottom, pen);
        fill(left, top + 1, left, bottom - 1, pen);
        fill(right, top + 1, right, bottom - 1, pen);
      }
      return;
    }
  }
  if ((kind == kShapeEllipse || kind == kShapePolygon) && PaintStamped(kind, box, poly)) return;
  Painter painter(bitmap_->image, DeviceRegion(), rop2_);
  if (!painter.active) return;
  QPainter& p = painter.p;
  int width = pen_->width == 0 ? 1 : std::max(1, int(std::lround(pen_->width * std::fabs(sx_))));
  const bool styled = pen_->style >= kPsDash && pen_->style <= kPsDashDotDot;
  if (styled) width = 1;
  QPen qpen(Qt::NoPen);
  if (pen_->style != kPsNull) {
    qpen = QPen(QColor(Colour_ToRgb(MixColour(rop2_, pen_->colour))), width, Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
    if (pen_->style == kPsDash) qpen.setDashPattern({18, 6});
    if (pen_->style == kPsDot) qpen.setDashPattern({3, 3});
    if (pen_->style == kPsDashDot) qpen.setDashPattern({9, 6, 3, 6});
    if (pen_->style == kPsDashDotDot) qpen.setDashPattern({9, 3, 3, 3, 3, 3});
  }
  QBrush qbrush =
      brush_->deleted ? QBrush(Qt::NoBrush) : MakeBrush(*brush_, rop2_, bkMode_, bkColour_, brushOrg_, p);
  if (kind == kShapePolygon) {
    QPolygon polygon;
    for (const Point& pt : *poly) {
      const Point d = LpToDp(pt);
      polygon << QPoint(d.x, d.y);
    }
    p.setPen(qpen);
    p.setBrush(qbrush);
    p.drawPolygon(polygon, Qt::OddEvenFill);
    return;
  }
  Rect d = DeviceRect(box);
  if (pen_->style == kPsInsideFrame && width > 1) {
    // The whole pen stays inside the box.
    const int inset = width / 2;
    d = Rect{d.left + inset, d.top + inset, d.right - (width - inset) + 1, d.bottom - (width - inset) + 1};
  }
  const QRect r(d.left, d.top, std::max(0, d.right - d.left - 1), std::max(0, d.bottom - d.top - 1));
  if (kind == kShapeRectangle) {
    // Interior first (one pixel short on the right and bottom, as a hollow
    // pen leaves it), then the outline over the edge pixels.
    if (qbrush.style() != Qt::NoBrush) p.fillRect(r, qbrush);
    if (qpen.style() != Qt::NoPen) {
      p.setPen(qpen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    }
    return;
  }
  p.setPen(qpen);
  p.setBrush(qbrush);
  if (kind == kShapeEllipse) {
    p.drawEllipse(r);
  } else if (kind == kShapeRoundRect) {
    const Point c = LpToDp({a.x, a.y});
    p.drawRoundedRect(QRectF(r), std::fabs(c.x) / 2.0, std::fabs(c.y) / 2.0);
  }
}

bool DeviceContext::PaintStamped(int kind, const Rect& box, const std::vector<Point>* poly) {
  if (!Fills32() || region_ || !(rop2_ == kR2CopyPen || rop2_ == kR2Black || rop2_ == kR2White)) return false;
  const bool pen = pen_->style != kPsNull;
  const int width = pen_->width == 0 ? 1 : std::max(1, int(std::lround(pen_->width * std::fabs(sx_))));
  if (pen && !((pen_->style == kPsSolid || pen_->style == kPsInsideFrame) && width == 1)) return false;
  if (!brush_->deleted && brush_->style == kBsPattern) return false;
  const bool brush = !brush_->deleted && (brush_->style == kBsSolid || brush_->style == kBsHatched);
  constexpr int kMaxSide = 512, kMaxPlace = 1 << 14, kMaxPoints = 16;
  const auto near = [](int v) { return v > -kMaxPlace && v < kMaxPlace; };
  const QRect clip = DeviceClip();
  QPoint at;
  const ShapeStamp* stamp = nullptr;
  if (kind == kShapeEllipse) {
    const Rect d = DeviceRect(box);
    const int w = std::max(0, d.right - d.left - 1), h = std::max(0, d.bottom - d.top - 1);
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || !near(d.left) || !near(d.top)) return false;
    at = QPoint(d.left, d.top);
    stamp = &ShapeStamp::Of({kind, w, h, pen, brush}, [&] {
      // A flat ellipse's ends reach past its box: room of the box's own size
      // around it.
      const int mx = w + 2, my = h + 2;
      return ShapeStamp::Draw(QSize(w + 2 * mx, h + 2 * my), QPoint(mx, my), ShapeStamp::OnePixelPen(pen), brush,
                              [&](QPainter& p) { p.drawEllipse(QRect(mx, my, w, h)); });
    });
  } else {
    if (poly->size() > std::size_t(kMaxPoints)) return false;
    std::vector<int> key{kind, pen, brush};
    QPolygon polygon;
    for (const Point& pt : *poly) {
      const Point d = LpToDp(pt);
      if (!near(d.x) || !near(d.y)) return false;
      polygon << QPoint(d.x, d.y);
    }
    const QRect bounds = polygon.boundingRect();
    // The clip must not cut the outline: the painter steps a cut edge from
    // where the cut lies.
    if (bounds.width() > 256 || bounds.height() > 256 || !clip.contains(bounds.adjusted(-2, -2, 2, 2))) return false;
    at = bounds.topLeft();
    for (QPoint& pt : polygon) {
      pt -= at;
      key.insert(key.end(), {pt.x(), pt.y()});
    }
    stamp = &ShapeStamp::Of(key, [&] {
      return ShapeStamp::Draw(bounds.size() + QSize(9, 9), QPoint(4, 4), ShapeStamp::OnePixelPen(pen), brush,
                              [&](QPainter& p) {
        p.drawPolygon(polygon.translated(4, 4), Qt::OddEvenFill);
      });
    });
  }
  if (clip.isEmpty()) return true;
  const QRgb penRgb = 0xFF000000u | Colour_ToRgb(MixColour(rop2_, pen_->colour));
  const bool solid = brush && brush_->style == kBsSolid;
  const QRgb solidRgb = solid ? 0xFF000000u | Colour_ToRgb(MixColour(rop2_, brush_->colour)) : 0;
  // The cells of hatch brushes, kept per thread by hatch, colour, mix and
  // background for the next shapes in the same one.
  struct KeptCell {
    std::array<std::int64_t, 5> key{};
    BrushCell cell;
    std::size_t Bytes() const { return sizeof(KeptCell); }
  };
  thread_local KeptStore<KeptCell> cells;
  const BrushCell* cell = nullptr;
  if (brush && !solid) {
    const std::array<std::int64_t, 5> key{brush_->hatch, brush_->colour, rop2_, bkMode_, bkColour_};
    std::uint64_t hash = 0;
    for (std::int64_t v : key) hash = Hash_Mix(hash, std::uint64_t(v));
    cell = &cells
                .Get(
                    hash, [&key](const KeptCell& k) { return k.key == key; },
                    [&] {
                      KeptCell made{key, {}};
                      for (int y = 0; y < 8; ++y) {
                        made.cell.opaque[y] = 0;
                        for (int x = 0; x < 8; ++x) {
                          made.cell.texel[y][x] = HatchTexel(*brush_, rop2_, bkMode_, bkColour_, x, y);
                          if (qAlpha(made.cell.texel[y][x]) != 0) made.cell.opaque[y] |= std::uint8_t(1u << x);
                        }
                      }
                      return made;
                    })
                .cell;
  }
  const PixelRows rows(bitmap_->image, clip);
  for (const ShapeStamp::Run& run : stamp->runs) {
    const int y = at.y() + run.y;
    if (y < rows.top || y > rows.bottom) continue;
    const int x0 = std::max(at.x() + run.x0, rows.left), x1 = std::min(at.x() + run.x1, rows.right);
    if (x0 > x1) continue;
    QRgb* row = reinterpret_cast<QRgb*>(rows.bits + qsizetype(y) * rows.rowBytes);
    if (run.ink == ShapeStamp::kPen) {
      std::fill(row + x0, row + x1 + 1, penRgb);
    } else if (solid) {
      std::fill(row + x0, row + x1 + 1, solidRgb);
    } else {
      const int ty = (y - brushOrg_.y) & 7;
      const QRgb* texels = cell->texel[ty];
      if (run.ink == ShapeStamp::kBrushOverPen || cell->opaque[ty] == 0xFF) {
        for (int x = x0; x <= x1; ++x) {
          const QRgb t = texels[(x - brushOrg_.x) & 7];
          row[x] = qAlpha(t) != 0 ? 0xFF000000u | t : penRgb;
        }
      } else {
        // A transparent hatch: only its opaque columns, every eighth pixel.
        for (int p = 0; p < 8; ++p) {
          if (!(cell->opaque[ty] >> p & 1)) continue;
          const QRgb t = 0xFF000000u | texels[p];
          for (int x = x0 + ((p + brushOrg_.x - x0) & 7); x <= x1; x += 8) row[x] = t;
        }
      }
    }
  }
  return true;
}

void DeviceContext::Rectangle(const Rect& box) {
  Record("Rectangle", {box.left, box.top, box.right, box.bottom});
  DrawShape(kShapeRectangle, box, {}, nullptr);
}
void DeviceContext::Ellipse(const Rect& box) {
  Record("Ellipse", {box.left, box.top, box.right, box.bottom});
  DrawShape(kShapeEllipse, box, {}, nullptr);
}
void DeviceContext::RoundRect(const Rect& box, int cornerWidth, int cornerHeight) {
  Record("RoundRect", {box.left, box.top, box.right, box.bottom, cornerWidth, cornerHeight});
  DrawShape(kShapeRoundRect, box, {cornerWidth, cornerHeight}, nullptr);
}
void DeviceContext::Polygon(const std::vector<Point>& points) {
  if (recorder_) {
    std::vector<std::int64_t> args;
    for (const Point& p : points) args.insert(args.end(), {p.x, p.y});
    Record("Polygon", std::move(args));
  }
  if (points.size() >= 2) DrawShape(kShapePolygon, {}, {}, &points);
}

}  // namespace kv::gdi
