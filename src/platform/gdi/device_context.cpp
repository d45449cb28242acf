// The memory device context: drawing on the selected bitmap's QImage.
// Coordinates are converted to device pixels first and the painter works in
// pixels, so every shape lands on the same integer grid as the callers'
// arithmetic.
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pixel_fill.h"
#include "platform/gdi/hatch_patterns.h"
#include "platform/gdi/hard_text.h"
#include "platform/text.h"
#include "platform/hash_mix.h"
#include "platform/kept_store.h"

namespace kv::gdi {

namespace {

constexpr int kShapeRectangle = 1, kShapeEllipse = 2, kShapeRoundRect = 3, kShapePolygon = 7;

QPainter::CompositionMode Rop2Mode(int rop2) {
  switch (rop2) {
    case kR2NotMergePen: return QPainter::RasterOp_NotSourceAndNotDestination;
    case kR2MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case kR2NotCopyPen: return QPainter::RasterOp_NotSource;
    case kR2MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case kR2Not: return QPainter::RasterOp_NotDestination;
    case kR2XorPen: return QPainter::RasterOp_SourceXorDestination;
    case kR2NotMaskPen: return QPainter::RasterOp_NotSourceOrNotDestination;
    case kR2MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case kR2NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case kR2MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case kR2MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case kR2MergePen: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// 8 x 8 hatch cell: true where the hatch line is.
bool HatchBit(int hatch, int x, int y) {
  if (hatch >= 10) return Hatch_Bit(hatch, x, y);  // our own patterns carry their brush code
  switch (hatch) {
    case kHsHorizontal: return y == 7;
    case kHsVertical: return x == 7;
    case kHsFDiagonal: return x == y;
    case kHsBDiagonal: return x + y == 7;
    case kHsCross: return x == 7 || y == 7;
    default: return x == y || x + y == 7;
  }
}

}  // namespace

DeviceContext& DeviceContext_Kept(KeptContextUse use) {
  thread_local DeviceContext* contexts[4] = {new DeviceContext, new DeviceContext, new DeviceContext,
                                             new DeviceContext};
  return *contexts[static_cast<int>(use)];
}

DeviceContext::DeviceContext() {
  stockBitmap_ = Bitmap_Create(1, 1, 1, {0x000000, 0xFFFFFF}, 0);
  stockPen_ = Pen_Create(kPsSolid, 0, 0);
  stockBrush_ = Brush_Solid(0xFFFFFF);
  stockFont_ = Font_Create(LogFont{.height = 16, .weight = 700, .faceName = "System"}, 1.0);
  bitmap_ = stockBitmap_;
  pen_ = stockPen_;
  brush_ = stockBrush_;
  font_ = stockFont_;
}

void DeviceContext::Record(const char* op, std::vector<std::int64_t> args, std::string text) const {
  if (recorder_) recorder_->Add(DcRecord{op, std::move(args), std::move(text)});
}
void DeviceContext::Record(const char* op, std::initializer_list<std::int64_t> args) const {
  if (recorder_) recorder_->Add(DcRecord{op, std::vector<std::int64_t>(args), {}});
}

Bitmap DeviceContext::SelectBitmap(const Bitmap& bitmap) {
  if (!bitmap || bitmap->deleted) return nullptr;
  Bitmap old = bitmap_;
  bitmap_ = bitmap;
  return old;
}
Pen DeviceContext::SelectPen(const Pen& pen) {
  if (!pen || pen->deleted) return nullptr;
  Pen old = pen_;
  pen_ = pen;
  return old;
}
Brush DeviceContext::SelectBrush(const Brush& brush) {
  if (!brush || brush->deleted) return nullptr;
  Brush old = brush_;
  brush_ = brush;
  return old;
}
Font DeviceContext::SelectFont(const Font& font) {
  if (!font || font->deleted) return nullptr;
  Font old = font_;
  font_ = font;
  return old;
}

int DeviceContext::SetMapMode(int mode) {
  if (mode < kMmText || mode > kMmTwips) return 0;
  const int old = mapMode_;
  mapMode_ = mode;
  sx_ = MapMode_PixelsPerUnit(mode);
  sy_ = mode == kMmText ? 1.0 : -sx_;
  return old;
}

void DeviceContext::SetMapping(double pixelsPerUnitX, double pixelsPerUnitY) {
  mapMode_ = 0;
  sx_ = pixelsPerUnitX == 0 ? 1.0 : pixelsPerUnitX;
  sy_ = pixelsPerUnitY == 0 ? 1.0 : pixelsPerUnitY;
}

Point DeviceContext::DpToLp(Point p) const {
  return Point{Coord_RoundSaturated(p.x / sx_, 2147483647.0), Coord_RoundSaturated(p.y / sy_, 2147483647.0)};
}

int DeviceContext::SetRop2(int rop2) {
  const int old = rop2_;
  if (rop2 >= kR2Black && rop2 <= kR2White) rop2_ = rop2;
  return old;
}
int DeviceContext::SetBkMode(int mode) {
  const int old = bkMode_;
  if (mode == kTransparent || mode == kOpaque) bkMode_ = mode;
  return old;
}
Colour DeviceContext::SetBkColor(Colour colour) {
  const Colour old = bkColour_;
  bkColour_ = colour & 0xFFFFFF;
  return old;
}
Colour DeviceContext::SetTextColor(Colour colour) {
  const Colour old = textColour_;
  textColour_ = colour & 0xFFFFFF;
  return old;
}
int DeviceContext::SetTextCharacterExtra(int extra) {
  const int old = charExtra_;
  charExtra_ = extra;
  return old;
}
Point DeviceContext::SetBrushOrg(Point origin) {
  const Point old = brushOrg_;
  brushOrg_ = origin;
  return old;
}
void DeviceContext::SelectClipRect(const std::optional<Rect>& rect) { clip_ = rect; }

void DeviceContext::SelectClipRegion(const std::vector<Rect>& rects) {
  QRegion region;
  for (const Rect& r : rects) {
    const Rect d = DeviceRect(r);
    region += QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
  }
  region_ = region;
}

QRegion DeviceContext::DeviceRegion() const {
  const QRect bounds = DeviceClip();
  return region_ ? (*region_ & bounds) : QRegion(bounds);
}

QRegion DeviceContext::DeviceRegion(const std::optional<QRect>& within) const {
  QRegion area = DeviceRegion();
  if (within) area &= *within;
  return area;
}

QRect DeviceContext::DeviceClip() const {
  if (!HasPixels()) return QRect();
  QRect area(0, 0, bitmap_->Width(), bitmap_->Height());
  if (clip_) {
    const Rect d = DeviceRect(*clip_);
    area &= QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
  }
  if (region_) area &= region_->boundingRect();
  if (limit_) area &= *limit_;
  return area;
}

void DeviceContext::InkSpan(Point a, Point b, int margin) const {
  Ink(QRect(QPoint(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin),
            QPoint(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin)));
}

// ---------------------------------------------------------------- painting

namespace {

// A painter on the bitmap with the context's mix mode; nullopt-like when the
// mix mode draws nothing.
struct Painter {
  QPainter p;
  bool active = false;
  Painter(QImage& image, const QRegion& clip, int rop2) {
    if (rop2 == kR2Nop || clip.isEmpty()) return;
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setClipRegion(clip);
    if (rop2 != kR2CopyPen && rop2 != kR2Black && rop2 != kR2White) p.setCompositionMode(Rop2Mode(rop2));
    active = true;
  }
};

QPen WideLinePen(const QColor& colour, int width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

Colour MixColour(int rop2, Colour colour) {
  if (rop2 == kR2Black) return 0;
  if (rop2 == kR2White) return 0xFFFFFF;
  return colour;
}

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
    thread_local KeptStore<Kept> stamps;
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

// A hatch brush as the painter tiles it: an 8 x 8 cell from the brush
// origin, its clear texels leaving what is under them.
struct BrushCell {
  QRgb texel[8][8];
  std::uint8_t opaque[8];  // of each row, bit x set where texel x is opaque
};

}  // namespace

// Texel (x, y) of a hatch brush's 8 x 8 cell: the hatch colour on its lines,
// the background colour between them or nothing on a transparent background.
static QRgb HatchTexel(const BrushObject& brush, int rop2, int bkMode, Colour bkColour, int x, int y) {
  if (HatchBit(brush.hatch, x, y)) return Colour_ToRgb(MixColour(rop2, brush.colour));
  return bkMode == kOpaque ? Colour_ToRgb(bkColour) : qRgba(0, 0, 0, 0);
}

static QBrush MakeBrush(const BrushObject& brush, int rop2, int bkMode, Colour bkColour, Point origin,
                        QPainter& painter) {
  switch (brush.style) {
    case kBsSolid: return QBrush(Colour_ToRgb(MixColour(rop2, brush.colour)));
    case kBsHatched: {
      QImage cell(8, 8, QImage::Format_ARGB32);
      for (int y = 0; y < 8; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < 8; ++x) row[x] = HatchTexel(brush, rop2, bkMode, bkColour, x, y);
      }
      painter.setBrushOrigin(origin.x, origin.y);
      // Transparent gaps must blend, not replace.
      if (bkMode != kOpaque && painter.compositionMode() == QPainter::CompositionMode_Source)
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      return QBrush(cell);
    }
    case kBsPattern:
      painter.setBrushOrigin(origin.x, origin.y);
      return QBrush(brush.pattern);
    default: return Qt::NoBrush;
  }
}

void DeviceContext::FillDeviceRect(const QRect& rect, const BrushObject& brush) {
  if (!HasPixels() || brush.deleted || brush.style == kBsNull) return;
  // A solid fill replaces the pixels: written straight into the rows, the
  // same pixels a painter's fill sets, without a painter for every bar and
  // module a barcode draws.
  if (brush.style == kBsSolid && FillPixels(rect, Colour_ToRgb(brush.colour))) return;
  QPainter p(&bitmap_->image);
  p.setClipRegion(DeviceRegion());
  p.setCompositionMode(QPainter::CompositionMode_Source);
  QBrush b = MakeBrush(brush, kR2CopyPen, bkMode_, bkColour_, brushOrg_, p);
  p.fillRect(rect, b);
}

bool DeviceContext::Fills32() const {
  const QImage::Format f = bitmap_->image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}

namespace {

// Copies n pixels from `from` to `to` (not overlapping); a run of four to
// eight (a mark's square) as two fours, which overlap below eight.
inline void CopyPixelRun(QRgb* to, const QRgb* from, int n) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
  } else if (n <= 8) {
    std::memcpy(to, from, 4 * sizeof(QRgb));
    std::memcpy(to + n - 4, from + n - 4, 4 * sizeof(QRgb));
  } else {
    std::memcpy(to, from, std::size_t(n) * sizeof(QRgb));
  }
}

// The rows of a 32-bit picture and a clip inside it, for shapes that set
// their pixels straight: the picture's rows are found once per shape.
struct PixelRows {
  uchar* bits;
  qsizetype rowBytes;
  int left, top, right, bottom;  // the clip, inclusive
  PixelRows(QImage& image, const QRect& clip)
      : bits(image.bits()), rowBytes(image.bytesPerLine()), left(clip.left()), top(clip.top()),
        right(clip.right()), bottom(clip.bottom()) {}
  QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes); }
  // Sets the pixels of the inclusive rectangle inside the clip to colour.
  void Fill(int x0, int y0, int x1, int y1, QRgb colour) const {
    x0 = std::max(x0, left), y0 = std::max(y0, top), x1 = std::min(x1, right), y1 = std::min(y1, bottom);
    if (x0 > x1 || y0 > y1) return;
    colour |= 0xFF000000u;
    for (int y = y0; y <= y1; ++y) Pixels_Fill(Row(y) + x0, x1 + 1 - x0, colour);
  }
  // A rectangle from (l, t) to (r, b), both included, r > l and b > t: its
  // outline in pen (none without one) over its interior in brush (none
  // without one), which leaves out the right column and the bottom row, as
  // a fill of the interior followed by the four sides sets them; each row
  // written once.
  void Frame(int l, int t, int r, int b, std::optional<QRgb> brush, std::optional<QRgb> pen) const {
    const int y0 = std::max(t, top), y1 = std::min(b, bottom);
    const int x0 = std::max(l, left), x1 = std::min(r, right);
    if (x0 > x1 || y0 > y1) return;
    const QRgb inside = brush ? (*brush | 0xFF000000u) : 0, edge = pen ? (*pen | 0xFF000000u) : 0;
    // The brush's columns of a middle row, and of the top row without a pen.
    const int b0 = std::max(pen ? l + 1 : l, left), b1 = std::min(r - 1, right);
    constexpr int kPatternPixels = 32;
    if (brush && pen && x1 - x0 < kPatternPixels) {
      // A small filled and framed box (the selection marks, by the
      // thousand): each middle row is the same run of pixels, made once.
      QRgb middle[kPatternPixels];
      const int n = x1 - x0 + 1;
      Pixels_Fill(middle, n, inside);
      if (l == x0) middle[0] = edge;
      if (r == x1) middle[n - 1] = edge;
      for (int y = y0; y <= y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes) + x0;
        if (y == t || y == b) {
          Pixels_Fill(row, n, edge);
        } else {
          CopyPixelRun(row, middle, n);
        }
      }
      return;
    }
    for (int y = y0; y <= y1; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes);
      if (pen && (y == t || y == b)) {
        std::fill(row + x0, row + x1 + 1, edge);
        continue;
      }
      if (!pen && y == b) continue;
      if (brush && b0 <= b1) std::fill(row + b0, row + b1 + 1, inside);
      if (pen) {
        if (l >= left) row[l] = edge;
        if (r <= right) row[r] = edge;
      }
    }
  }
};

}  // namespace

void DeviceContext::FillPixelsWithin(const QRect& clip, const QRect& rect, QRgb colour) {
  const QRect area = clip & rect;
  if (area.isEmpty()) return;
  PixelRows(bitmap_->image, area).Fill(area.left(), area.top(), area.right(), area.bottom(), colour);
}

bool DeviceContext::FillPixels(const QRect& rect, QRgb colour) {
  if (!Fills32()) return false;
  if (!region_) {
    FillPixelsWithin(DeviceClip(), rect, colour);
    return true;
  }
  // The region's parts, each inside the clip.
  for (const QRect& part : DeviceRegion() & rect) FillPixelsWithin(part, part, colour);
  return true;
}

void DeviceContext::FillDevice(const QRect& rect, const Brush& brush) {
  if (!brush) return;
  Ink(rect);
  FillDeviceRect(rect, *brush);
}

bool DeviceContext::FillsRowsSolid(const Brush& brush) const {
  return HasPixels() && !brush->deleted && brush->style == kBsSolid && !region_ && Fills32();
}

void DeviceContext::InkEach(const std::vector<QRect>& rects) const {
  if (!ink_) return;
  ink_->reserve(ink_->size() + rects.size());
  for (const QRect& rect : rects)
    if (!rect.isEmpty()) ink_->push_back(rect);
}

void DeviceContext::FillDevices(const std::vector<QRect>& rects, const Brush& brush) {
  if (!brush) return;
  if (!FillsRowsSolid(brush)) {
    for (const QRect& rect : rects) FillDevice(rect, brush);
    return;
  }
  InkEach(rects);
  const QRect clip = DeviceClip();
  if (clip.isEmpty()) return;
  const PixelRows rows(bitmap_->image, clip);
  const QRgb colour = Colour_ToRgb(brush->colour);
  for (const QRect& rect : rects)
    if (!rect.isEmpty()) rows.Fill(rect.left(), rect.top(), rect.right(), rect.bottom(), colour);
}

namespace {

// A rectangle of device pixels with its right and bottom edges left out.
struct PixelBox {
  int x0, y0, x1, y1;
};

PixelBox Clipped(const QRect& r, const QRect& clip) {
  return {std::max(r.left(), clip.left()), std::max(r.top(), clip.top()), std::min(r.right(), clip.right()) + 1,
          std::min(r.bottom(), clip.bottom()) + 1};
}

}  // namespace

std::size_t DeviceFill::Bytes() const {
  return sizeof(DeviceFill) + rects.capacity() * sizeof(QRect) + runs.capacity() * sizeof(Run) +
         pixels.capacity();
}

void DeviceFill_Compose(DeviceFill& fill, const QRect& bounds, const std::optional<QRect>& ground,
                        Colour groundColour, const std::vector<QRect>& rects, Colour colour) {
  fill.ground = ground;
  fill.groundColour = groundColour & 0xFFFFFF;
  fill.colour = colour & 0xFFFFFF;
  fill.rects.assign(rects.begin(), rects.end());
  fill.runs.clear();
  fill.pixels.clear();
  fill.ink = QRect();
  if (ground && !ground->isEmpty()) fill.ink = *ground;
  for (const QRect& rect : fill.rects)
    if (!rect.isEmpty()) fill.ink |= rect;
  fill.ground32 = Colour_ToRgb(groundColour) | 0xFF000000u;
  fill.colour32 = Colour_ToRgb(colour) | 0xFF000000u;
  // The rectangles' parts inside the bounds, by their top rows. The working
  // lists keep their storage for the next fill: a move of every object
  // composes every symbol's fill anew.
  thread_local std::vector<PixelBox> boxes, crossing, spans;
  boxes.clear();
  crossing.clear();
  boxes.reserve(fill.rects.size());
  for (const QRect& rect : fill.rects) {
    const PixelBox b = Clipped(rect, bounds);
    if (b.x0 < b.x1 && b.y0 < b.y1) boxes.push_back(b);
  }
  std::stable_sort(boxes.begin(), boxes.end(), [](const PixelBox& a, const PixelBox& b) { return a.y0 < b.y0; });
  PixelBox g = ground ? Clipped(*ground, bounds) : PixelBox{0, 0, 0, 0};
  if (g.x0 >= g.x1 || g.y0 >= g.y1) g = {0, 0, 0, 0};
  const bool hasGround = g.y0 < g.y1;
  std::size_t next = 0;
  int y = boxes.empty() ? g.y0 : hasGround ? std::min(g.y0, boxes.front().y0) : boxes.front().y0;
  while (true) {
    while (next < boxes.size() && boxes[next].y0 <= y) crossing.push_back(boxes[next++]);
    std::erase_if(crossing, [y](const PixelBox& b) { return b.y1 <= y; });
    // A band ends where a rectangle starts or ends, or the ground does.
    int end = next < boxes.size() ? boxes[next].y0 : INT_MAX;
    for (const PixelBox& b : crossing) end = std::min(end, b.y1);
    const bool onGround = hasGround && y >= g.y0 && y < g.y1;
    if (hasGround && y < g.y0) end = std::min(end, g.y0);
    else if (onGround) end = std::min(end, g.y1);
    if (end == INT_MAX) break;
    // The band's runs: where the ground and the rectangles cover it, joined.
    spans.assign(crossing.begin(), crossing.end());
    if (onGround) spans.push_back(g);
    std::sort(spans.begin(), spans.end(), [](const PixelBox& a, const PixelBox& b) { return a.x0 < b.x0; });
    for (std::size_t i = 0; i < spans.size();) {
      int x1 = spans[i].x1;
      std::size_t j = i + 1;
      for (; j < spans.size() && spans[j].x0 <= x1; ++j) x1 = std::max(x1, spans[j].x1);
      const int x0 = spans[i].x0;
      const std::size_t at = fill.pixels.size();
      // Every pixel of the run is the ground's or a rectangle's: the spans
      // joined touch or overlap.
      fill.pixels.resize(at + std::size_t(x1 - x0), 0);
      std::uint8_t* const row = fill.pixels.data() + at - x0;  // indexed by x
      for (const PixelBox& b : crossing)
        if (b.x1 > x0 && b.x0 < x1) std::fill(row + std::max(b.x0, x0), row + std::min(b.x1, x1), std::uint8_t(1));
      fill.runs.push_back({x0, y, x1, end, at});
      i = j;
    }
    y = end;
  }
}

void DeviceContext::FillComposed(const DeviceFill& fill) {
  if (!HasPixels() || region_ || !Fills32()) {
    if (fill.ground) FillDevice(*fill.ground, Brush_Solid(fill.groundColour));
    FillDevices(fill.rects, Brush_Solid(fill.colour));
    return;
  }
  // The fill's ink is told as one rectangle: every reader unites it, and a
  // symbol has some hundred rectangles.
  Ink(fill.ink);
  const QRect clip = DeviceClip();
  if (clip.isEmpty()) return;
  const PixelRows rows(bitmap_->image, clip);
  for (const DeviceFill::Run& run : fill.runs) {
    const int x0 = std::max(run.x0, rows.left), x1 = std::min(run.x1, rows.right + 1);
    const int y0 = std::max(run.y0, rows.top), y1 = std::min(run.y1, rows.bottom + 1);
    if (x0 >= x1 || y0 >= y1) continue;
    const std::uint8_t* const from = fill.pixels.data() + run.at + (x0 - run.x0);
    const int n = x1 - x0;
    const QRgb under = fill.ground32, over = fill.colour32;
    for (int y = y0; y < y1; ++y) {
      QRgb* const to = rows.Row(y) + x0;
      for (int i = 0; i < n; ++i) to[i] = from[i] ? over : under;
    }
  }
}

QRect DeviceContext::PixelBounds() const {
  return HasPixels() ? QRect(0, 0, bitmap_->Width(), bitmap_->Height()) : QRect();
}

void DeviceContext::FillRect(const Rect& box, const Brush& brush) {
  Record("FillRect", {box.left, box.top, box.right, box.bottom});
  if (!brush) return;
  const Rect d = DeviceRect(box);
  Ink(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top));
  FillDeviceRect(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top), *brush);
}

Colour DeviceContext::SetPixel(Point p, Colour colour) {
  Record("SetPixel", {p.x, p.y, colour});
  const Point d = LpToDp(p);
  InkSpan(d, d, 0);
  if (!HasPixels() || !DeviceClip().contains(d.x, d.y) || !InRegion(d.x, d.y)) return 0xFFFFFFFFu;
  const Colour mapped = Bitmap_MapColour(*bitmap_, colour);
  bitmap_->image.setPixel(d.x, d.y, Colour_ToRgb(mapped));
  return mapped;
}

Colour DeviceContext::GetPixel(Point p) const {
  const Point d = LpToDp(p);
  if (!HasPixels() || d.x < 0 || d.y < 0 || d.x >= bitmap_->Width() || d.y >= bitmap_->Height())
    return 0xFFFFFFFFu;
  return Bitmap_MapColour(*bitmap_, Colour_FromRgb(bitmap_->image.pixel(d.x, d.y)));
}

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
  const std::optional<QRgb> inside =
      brush_->style == kBsSolid ? std::optional<QRgb>(Colour_ToRgb(brush_->colour)) : std::nullopt;
  const std::optional<QRgb> pen =
      pen_->style != kPsNull ? std::optional<QRgb>(Colour_ToRgb(pen_->colour)) : std::nullopt;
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
      const std::optional<PixelRows> rows =
          region_ ? std::nullopt : std::optional<PixelRows>(std::in_place, bitmap_->image, clip);
      const auto fill = [&](int x0, int y0, int x1, int y1, QRgb colour) {
        if (rows) rows->Fill(x0, y0, x1, y1, colour);
        else if (x0 <= x1 && y0 <= y1) FillPixels(QRect(QPoint(x0, y0), QPoint(x1, y1)), colour);
      };
      const int left = r.left(), top = r.top(), right = left + r.width(), bottom = top + r.height();
      const std::optional<QRgb> inside =
          brush_->style == kBsSolid ? std::optional<QRgb>(Colour_ToRgb(brush_->colour)) : std::nullopt;
      if (rows) {
        rows->Frame(left, top, right, bottom, inside,
                    pen_->style != kPsNull ? std::optional<QRgb>(Colour_ToRgb(pen_->colour)) : std::nullopt);
        return;
      }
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

// ---------------------------------------------------------------- text

Size DeviceContext::GetTextExtent(const std::string& text) const {
  const int extraPx = int(std::lround(charExtra_ * std::fabs(sx_)));
  int width = 0, height = 0;
  if (extraPx == 0 && font_->measures) {
    width = font_->measures->Width(font_->qfont, text);
    height = font_->measures->Height(font_->qfont);
  } else {
    const QString s = QString::fromStdString(Text_GbkToUtf8(text));
    const QFontMetrics fm(font_->qfont);
    if (extraPx == 0) {
      width = fm.horizontalAdvance(s);
    } else {
      for (const QChar ch : s) width += fm.horizontalAdvance(ch) + extraPx;
    }
    height = fm.height();
  }
  return Size{std::int32_t(std::lround(width / std::fabs(sx_))), std::int32_t(std::lround(height / std::fabs(sy_)))};
}

TextMetrics DeviceContext::GetTextMetrics() const {
  const QFontMetrics fm(font_->qfont);
  const double ux = std::fabs(sx_), uy = std::fabs(sy_);
  TextMetrics tm;
  tm.ascent = std::int32_t(std::lround(fm.ascent() / uy));
  tm.descent = std::int32_t(std::lround(fm.descent() / uy));
  tm.height = std::int32_t(std::lround(fm.height() / uy));
  tm.internalLeading = std::max(0, std::int32_t(std::lround((fm.height() - font_->qfont.pixelSize()) / uy)));
  tm.externalLeading = std::max(0, std::int32_t(std::lround(fm.leading() / uy)));
  tm.aveCharWidth = std::int32_t(std::lround(fm.averageCharWidth() / ux));
  tm.maxCharWidth = std::int32_t(std::lround(fm.maxWidth() / ux));
  return tm;
}

void DeviceContext::InkText(Point p, const std::string& text) const {
  const QFontMetrics fm(font_->qfont);
  const double extraPx = std::fabs(std::clamp(std::round(charExtra_ * std::fabs(sx_)), -65536.0, 65536.0));
  const double advance =
      (font_->measures ? font_->measures->Width(font_->qfont, text)
                       : fm.horizontalAdvance(QString::fromStdString(Text_GbkToUtf8(text)))) +
      extraPx * double(text.size());
  const double h = fm.height();
  const double turn = font_->logFont.escapement / 10.0;
  const Point d = LpToDp(p);
  QTransform t;
  t.translate(d.x, d.y);
  t.rotate(sy_ < 0 ? turn : -turn);
  Ink(t.mapRect(QRectF(-h / 2 - 2, -h / 2 - 2, advance + h + 4, 2 * h + 4)).toAlignedRect());
}

void DeviceContext::TextOut(Point p, const std::string& text, const Rect* clip) {
  if (recorder_) {
    std::vector<std::int64_t> args{p.x, p.y};
    if (clip) args.insert(args.end(), {clip->left, clip->top, clip->right, clip->bottom});
    Record("TextOut", std::move(args), text);
  }
  if (!HasPixels() || text.empty()) return;
  if (ink_) InkText(p, text);
  std::optional<QRect> within;
  if (clip) {
    const Rect d = DeviceRect(*clip);
    within = QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
  }
  PaintText(LpToDp(p), text, within);
}

void DeviceContext::TextOutDevice(Point d, const std::string& text, const QRect& clip) {
  if (!HasPixels() || text.empty()) return;
  PaintText(d, text, clip);
}

void DeviceContext::TextPartsOutDevice(Point corner, const std::string& placement, const QRect& clip,
                                       const std::function<std::vector<TextPart>()>& parts) {
  if (!HasPixels()) return;
  const QRect bounds = DeviceClip() & clip;
  if (bounds.isEmpty()) return;
  if (!region_ && TextGoesStraight() &&
      HardText_DrawPartsOn(bitmap_->image, bounds, QPoint(corner.x, corner.y), font_->qfont, TextDegrees(), TextInk(),
                           TextExtraPx(), placement, [&parts] {
                             std::vector<HardTextPart> shaped;
                             for (const TextPart& part : parts())
                               shaped.push_back({QPoint(part.at.x, part.at.y),
                                                 QString::fromStdString(Text_GbkToUtf8(part.text))});
                             return shaped;
                           }))
    return;
  for (const TextPart& part : parts()) TextOutDevice({corner.x + part.at.x, corner.y + part.at.y}, part.text, clip);
}

// The angle turns from the logical x axis towards the logical y axis's
// opposite: counter-clockwise on the device where y grows downwards (pixel
// modes), clockwise where the mapping turns y upwards (the metric modes),
// so a 900 text in hundredths of a millimetre reads top to bottom.
double DeviceContext::TextDegrees() const {
  const double turn = font_->logFont.escapement / 10.0;
  return sy_ < 0 ? turn : -turn;
}
QColor DeviceContext::TextInk() const { return QColor(Colour_ToRgb(MixColour(rop2_, textColour_))); }
int DeviceContext::TextExtraPx() const {
  return int(std::clamp(std::round(charExtra_ * std::fabs(sx_)), -65536.0, 65536.0));
}
bool DeviceContext::TextGoesStraight() const {
  return bkMode_ != kOpaque && (rop2_ == kR2CopyPen || rop2_ == kR2Black || rop2_ == kR2White);
}

void DeviceContext::PaintText(Point d, const std::string& text, const std::optional<QRect>& within) {
  // Without a region the drawing area is one rectangle: no region is built.
  QRect bounds = DeviceClip();
  if (within) bounds &= *within;
  if (bounds.isEmpty()) return;
  const QString s = QString::fromStdString(Text_GbkToUtf8(text));
  const int extraPx = TextExtraPx();
  {
    // A text that cannot reach the drawing area at any angle is not drawn: a
    // long text walked character by character builds no painter for the
    // characters far off the picture.
    const double reach = double(s.size()) * (font_->measures->MaxWidth(font_->qfont) + std::abs(extraPx)) +
                         2.0 * font_->measures->Height(font_->qfont) + 4;
    if (d.x + reach < bounds.left() || d.x - reach > bounds.right() + 1 || d.y + reach < bounds.top() ||
        d.y - reach > bounds.bottom() + 1)
      return;
  }
  const double degrees = TextDegrees();
  const QColor colour = TextInk();
  // A transparent text in plain colour within one rectangle needs no
  // painter: its ink is written straight into a 32-bit picture.
  if (TextGoesStraight() && (!region_ || DeviceRegion(within).rectCount() == 1) &&
      HardText_DrawOn(bitmap_->image, region_ ? DeviceRegion(within).boundingRect() : bounds, font_->qfont,
                      QPointF(d.x, d.y), degrees, s, colour, extraPx))
    return;
  Painter painter(bitmap_->image, DeviceRegion(within), rop2_);
  if (!painter.active) return;
  QPainter& q = painter.p;
  const QFontMetrics fm(font_->qfont);
  if (bkMode_ == kOpaque) {
    int width = 0;
    if (extraPx == 0)
      width = fm.horizontalAdvance(s);
    else
      for (const QChar ch : s) width += fm.horizontalAdvance(ch) + extraPx;
    q.save();
    q.translate(d.x, d.y);
    q.rotate(degrees);
    q.fillRect(QRect(0, 0, width, fm.height()), QColor(Colour_ToRgb(bkColour_)));
    q.restore();
  }
  if (q.compositionMode() == QPainter::CompositionMode_Source)
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
  HardText_Draw(q, font_->qfont, QPointF(d.x, d.y), degrees, s, colour, extraPx);
}

// ---------------------------------------------------------------- blits

namespace {

// Source pixel as the source bitmap stands for it.
struct SourceReader {
  const BitmapObject* bitmap = nullptr;
  QImage copy;  // the source area, taken first so a self-copy cannot overlap
  int ox = 0, oy = 0;
  std::unordered_map<Colour, Colour> cache;
  Colour At(int x, int y) {
    const int cx = x - ox, cy = y - oy;
    if (cx < 0 || cy < 0 || cx >= copy.width() || cy >= copy.height()) return 0;
    const Colour c = Colour_FromRgb(copy.pixel(cx, cy));
    if (bitmap->bitCount > 8) return c;
    auto it = cache.find(c);
    if (it != cache.end()) return it->second;
    const Colour m = Bitmap_MapColour(*bitmap, c);
    cache.emplace(c, m);
    return m;
  }
};

}  // namespace

void DeviceContext::BitBlt(Point dest, Size size, const DeviceContext* source, Point src, std::uint32_t rop) {
  Record("BitBlt", {dest.x, dest.y, size.cx, size.cy, src.x, src.y, rop});
  StretchBlt(dest, size, source, src, size, rop);
}

void DeviceContext::StretchBlt(Point dest, Size size, const DeviceContext* source, Point src, Size srcSize,
                               std::uint32_t rop) {
  Record("StretchBlt", {dest.x, dest.y, size.cx, size.cy, src.x, src.y, srcSize.cx, srcSize.cy, rop});
  if (!HasPixels()) return;
  const Point d0 = LpToDp(dest);
  const Point d1 = LpToDp({dest.x + size.cx, dest.y + size.cy});
  int dw = d1.x - d0.x, dh = d1.y - d0.y;
  if (dw == 0 || dh == 0) return;
  InkSpan(d0, d1, 1);
  SourceReader reader;
  int s0x = 0, s0y = 0, sw = 0, sh = 0;
  if (source && source->HasPixels()) {
    const Point a = source->LpToDp(src);
    const Point b = source->LpToDp({src.x + srcSize.cx, src.y + srcSize.cy});
    s0x = a.x;
    s0y = a.y;
    sw = b.x - a.x;
    sh = b.y - a.y;
    if (sw == 0 || sh == 0) return;
    reader.bitmap = source->bitmap_.get();
    const QRect area = QRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(sw), std::abs(sh)) &
                       QRect(0, 0, source->bitmap_->Width(), source->bitmap_->Height());
    if (source->bitmap_ != bitmap_) {
      // Another bitmap cannot overlap this one: its picture is read where it
      // is, not copied first (a canvas-sized copy each time, which past the
      // allocator's mapping threshold is faulted in anew).
      reader.copy = source->bitmap_->image;
    } else if (!area.isEmpty()) {
      // Only what lies on the source (a null rectangle would copy all of it).
      reader.copy = source->bitmap_->image.copy(area);
      reader.ox = area.x();
      reader.oy = area.y();
    }
  }
  const QRect clip = DeviceClip();
  const Colour pattern = (brush_ && brush_->style == kBsSolid) ? brush_->colour : 0xFFFFFF;
  const int nw = std::abs(dw), nh = std::abs(dh);
  const bool plainCopy = rop == kSrcCopy && sw != 0 && reader.bitmap && reader.bitmap->bitCount > 8 &&
                         (reader.copy.isNull() || reader.copy.format() == QImage::Format_RGB32);
  // Rows in the clip: j from first to last.
  const int first = std::max(0, dh > 0 ? clip.top() - d0.y : d0.y - 1 - clip.bottom());
  const int last = std::min(nh - 1, dh > 0 ? clip.bottom() - d0.y : d0.y - 1 - clip.top());
  // Nearest source row (colour-on-colour stretching: rows are dropped or
  // repeated); each side walks in its own direction.
  const auto sourceRow = [&](int j) {
    const int k = int(std::int64_t(j) * std::abs(sh) / nh);
    return sh > 0 ? s0y + k : s0y - 1 - k;
  };
  if (plainCopy) {
    // A straight copy from a true-colour source: pixels move as they are,
    // read row by row (this is the path every canvas copy takes). The rows
    // of both pictures are reached from one pointer each.
    uchar* const bits = bitmap_->image.bits();
    const qsizetype rowBytes = bitmap_->image.bytesPerLine();
    const uchar* const sourceBits = reader.copy.constBits();
    const qsizetype sourceRowBytes = reader.copy.bytesPerLine();
    const int copyWidth = reader.copy.width(), copyHeight = reader.copy.height();
    // The nearest source column of each destination column, in the copy,
    // kept per thread by the stretch's widths and first column (a picture
    // drawn at each of its places).
    struct Columns {
      int nw = -1, sw = 0, start = 0;
      std::vector<int> at;
      std::size_t Bytes() const { return sizeof(Columns) + at.capacity() * sizeof(int); }
    };
    thread_local KeptStore<Columns> kept;
    const int start = s0x - reader.ox;
    // A copy of the same size left to right takes its rows as they are.
    const bool sameSize = dw > 0 && sw == dw && !region_;
    const int* sourceColumns = nullptr;
    if (!sameSize) {
      const std::uint64_t key =
          Hash_Mix(Hash_Mix(std::uint32_t(nw), std::uint32_t(sw)), std::uint32_t(start));
      sourceColumns = kept.Get(
                              key, [&](const Columns& c) { return c.nw == nw && c.sw == sw && c.start == start; },
                              [&] {
                                Columns made{nw, sw, start, std::vector<int>(std::size_t(nw))};
                                for (int i = 0; i < nw; ++i) {
                                  const int k = int(std::int64_t(i) * std::abs(sw) / nw);
                                  made.at[std::size_t(i)] = sw > 0 ? start + k : start - 1 - k;
                                }
                                return made;
                              })
                          .at.data();
    }
    // Left to right, the columns inside the clip; the source columns run one
    // way, so the two ends tell whether all of them lie on the copy.
    const int from = std::max(d0.x, clip.left()), to = std::min(d0.x + nw - 1, clip.right());
    const bool onCopy = !sameSize && from <= to && std::min(sourceColumns[from - d0.x], sourceColumns[to - d0.x]) >= 0 &&
                        std::max(sourceColumns[from - d0.x], sourceColumns[to - d0.x]) < copyWidth;
    // The last stretched row and its source row: a repeated source row is
    // the row already written.
    const QRgb* stretched = nullptr;
    int stretchedFrom = 0;
    for (int j = first; j <= last; ++j) {
      const int y = dh > 0 ? d0.y + j : d0.y - 1 - j;
      const int sy = sourceRow(j);
      QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y) * rowBytes);
      const int cy = sy - reader.oy;
      const QRgb* srow = sourceBits && cy >= 0 && cy < copyHeight
                             ? reinterpret_cast<const QRgb*>(sourceBits + qsizetype(cy) * sourceRowBytes)
                             : nullptr;
      if (sameSize) {
        // One run per row; a row off the copy is black.
        if (!srow) {
          if (from <= to) std::fill(row + from, row + to + 1, 0xFF000000u);
          continue;
        }
        int x0 = from;
        const int shift = start - d0.x;  // source column of destination x is x + shift
        for (int x = x0; x <= to && x + shift < 0; ++x) row[x] = 0xFF000000u;
        x0 = std::max(x0, -shift);
        const int end = std::min(to, copyWidth - 1 - shift);
        for (int x = std::max(end + 1, x0); x <= to; ++x) row[x] = 0xFF000000u;
        if (end >= x0) std::memcpy(row + x0, srow + x0 + shift, std::size_t(end - x0 + 1) * sizeof(QRgb));
        continue;
      }
      if (dw > 0 && !region_) {
        if (from > to) continue;
        if (stretched && stretchedFrom == sy) {
          std::memcpy(row + from, stretched + from, std::size_t(to - from + 1) * sizeof(QRgb));
          continue;
        }
        if (srow && onCopy) {
          for (int x = from; x <= to; ++x) row[x] = 0xFF000000u | srow[sourceColumns[x - d0.x]];
        } else {
          for (int x = from; x <= to; ++x) {
            const int cx = sourceColumns[x - d0.x];
            row[x] = srow && cx >= 0 && cx < copyWidth ? (0xFF000000u | srow[cx]) : 0xFF000000u;
          }
        }
        stretched = row;
        stretchedFrom = sy;
        continue;
      }
      for (int i = 0; i < nw; ++i) {
        const int x = dw > 0 ? d0.x + i : d0.x - 1 - i;
        if (x < clip.left() || x > clip.right() || !InRegion(x, y)) continue;
        const int cx = sourceColumns[std::size_t(i)];
        row[x] = srow && cx >= 0 && cx < copyWidth ? (0xFF000000u | srow[cx]) : 0xFF000000u;
      }
    }
    return;
  }
  for (int j = first; j <= last; ++j) {
    const int y = dh > 0 ? d0.y + j : d0.y - 1 - j;
    const int sy = sw != 0 ? sourceRow(j) : 0;
    QRgb* row = reinterpret_cast<QRgb*>(bitmap_->image.scanLine(y));
    for (int i = 0; i < nw; ++i) {
      const int x = dw > 0 ? d0.x + i : d0.x - 1 - i;
      if (x < clip.left() || x > clip.right() || !InRegion(x, y)) continue;
      Colour s = 0;
      if (sw != 0) {
        const int k = int(std::int64_t(i) * std::abs(sw) / nw);
        const int sx = sw > 0 ? s0x + k : s0x - 1 - k;
        s = reader.At(sx, sy);
      }
      const Colour dcol = Colour_FromRgb(row[x]);
      const Colour out = rop == kSrcCopy ? s : Rop3_Apply(rop, pattern, s, dcol);
      row[x] = 0xFF000000u | Colour_ToRgb(out);
    }
  }
}

void DeviceContext::TransparentBlt(Point dest, Size size, const DeviceContext& source, Point src, Size srcSize,
                                   Colour key) {
  Record("TransparentBlt", {dest.x, dest.y, size.cx, size.cy, src.x, src.y, srcSize.cx, srcSize.cy, key});
  if (!HasPixels() || !source.HasPixels()) return;
  const Point d0 = LpToDp(dest), d1 = LpToDp({dest.x + size.cx, dest.y + size.cy});
  const Point a = source.LpToDp(src), b = source.LpToDp({src.x + srcSize.cx, src.y + srcSize.cy});
  const QRect dr = QRect(QPoint(std::min(d0.x, d1.x), std::min(d0.y, d1.y)),
                         QPoint(std::max(d0.x, d1.x) - 1, std::max(d0.y, d1.y) - 1));
  const int sx0 = std::min(a.x, b.x), sy0 = std::min(a.y, b.y);
  const int sw = std::abs(b.x - a.x), sh = std::abs(b.y - a.y);
  if (dr.isEmpty() || sw == 0 || sh == 0) return;
  Ink(dr);
  SourceReader reader;
  reader.bitmap = source.bitmap_.get();
  const QRect area = QRect(sx0, sy0, sw, sh) & QRect(0, 0, source.bitmap_->Width(), source.bitmap_->Height());
  if (!area.isEmpty()) reader.copy = source.bitmap_->image.copy(area);
  reader.ox = area.x();
  reader.oy = area.y();
  const QRect clip = DeviceClip() & dr;
  key &= 0xFFFFFF;
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    const int sy = sy0 + int(std::int64_t(y - dr.top()) * sh / dr.height());
    QRgb* row = reinterpret_cast<QRgb*>(bitmap_->image.scanLine(y));
    for (int x = clip.left(); x <= clip.right(); ++x) {
      const int sx = sx0 + int(std::int64_t(x - dr.left()) * sw / dr.width());
      const Colour s = reader.At(sx, sy);
      if (s != key && InRegion(x, y)) row[x] = 0xFF000000u | Colour_ToRgb(s);
    }
  }
}

}  // namespace kv::gdi
