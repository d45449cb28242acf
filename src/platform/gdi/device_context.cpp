// The memory device context: drawing on the selected bitmap's QImage.
// Coordinates are converted to device pixels first and the painter works in
// pixels, so every shape lands on the same integer grid as the callers'
// arithmetic.
#include <QPainter>

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/gdi/device_context_paint.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/hatch_patterns.h"
#include "platform/kept_store.h"

namespace kv::gdi {

// Holds the drawing state of a device context (selected objects, mapping, modes, clips) and
// carries out its rectangle fills and single-pixel access on the selected bitmap's image. A fill
// in logical units is turned into device pixels, reported as ink, then cut to the clip that
// DeviceClip and DeviceRegion work out from the current state. Solid fills on 32-bit images go
// straight into the pixel rows, and other fills go through a QPainter with a brush from MakeBrush.
// DeviceFill_Compose prepares a ground with many rectangles as runs of bytes, which FillComposed
// later writes in one pass. Selections, mapping and clips must therefore be set before the drawing
// call they are meant for.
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

namespace {

// 8 x 8 hatch cell: true where the hatch line is.
bool HatchBit(int hatch, int x, int y) {
  if (hatch >= 10) return Hatch_Bit(hatch, x, y);  // our own patterns carry their brush code
  // Rows count downwards, so x == y runs from the top left to the bottom right. A code below 10
  // without a case of its own is drawn as both diagonals.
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

// Each thread makes its own four contexts on its first call and none is deleted here. Calls with
// the same use on one thread get the same object, with the selections, mapping and clips its last
// user left. The value of use indexes the array, so it must lie in 0 to 3.
DeviceContext& DeviceContext_Kept(KeptContextUse use) {
  thread_local DeviceContext* contexts[4] = {new DeviceContext, new DeviceContext, new DeviceContext,
                                             new DeviceContext};
  return *contexts[static_cast<int>(use)];
}

// The stock objects stay in members of their own and are also the first selection, so the context
// starts with a bitmap, pen, brush and font in place before a caller selects anything.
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
// The vector is built only when a recorder is attached, so a call with a braced list costs no
// allocation otherwise.
void DeviceContext::Record(const char* op, std::initializer_list<std::int64_t> args) const {
  if (recorder_) recorder_->Add(DcRecord{op, std::vector<std::int64_t>(args), {}});
}

// Returns the previous selection so that the caller can put it back. A null or deleted bitmap is
// refused: the result is null and the selection stays as it was. The pen, brush and font versions
// keep the same rule.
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

// An unknown mode is refused with 0 and changes nothing. After SetMapping the old mode is 0 as
// well, so a 0 result alone does not prove a refusal.
int DeviceContext::SetMapMode(int mode) {
  if (mode < kMmText || mode > kMmTwips) return 0;
  const int old = mapMode_;
  mapMode_ = mode;
  sx_ = MapMode_PixelsPerUnit(mode);
  // Outside kMmText the vertical scale is negative: logical y grows upwards while device rows grow
  // downwards.
  sy_ = mode == kMmText ? 1.0 : -sx_;
  return old;
}

// Sets the scales directly and marks the mode as 0. A zero scale becomes 1.0 because DpToLp
// divides by it.
void DeviceContext::SetMapping(double pixelsPerUnitX, double pixelsPerUnitY) {
  mapMode_ = 0;
  sx_ = pixelsPerUnitX == 0 ? 1.0 : pixelsPerUnitX;
  sy_ = pixelsPerUnitY == 0 ? 1.0 : pixelsPerUnitY;
}

// Divides by the scales: at 2 pixels per unit, device x 10 becomes logical 5. Results are held to
// the int range, since a small scale can push the quotient past it.
Point DeviceContext::DpToLp(Point p) const {
  return Point{Coord_RoundSaturated(p.x / sx_, 2147483647.0), Coord_RoundSaturated(p.y / sy_, 2147483647.0)};
}

// A value outside the range is ignored, yet the old mode is still returned, so the result does not
// tell whether the new one was taken.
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
// Only the low 24 bits are kept: 0x01FF8040 is stored as 0xFF8040.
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
// The origin is in device pixels: MakeBrush hands it to the painter without passing it through the
// mapping.
Point DeviceContext::SetBrushOrg(Point origin) {
  const Point old = brushOrg_;
  brushOrg_ = origin;
  return old;
}
// The rectangle is kept in logical units and converted by DeviceClip at each use, so a later
// change of mapping moves it. An empty optional lifts this clip.
void DeviceContext::SelectClipRect(const std::optional<Rect>& rect) { clip_ = rect; }

// Unlike the clip rectangle, the parts are converted here with the mapping of the moment, and
// later mapping changes leave them alone. An empty list sets an empty region, which shuts out all
// drawing rather than lifting the clip.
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

// Gives one rectangle, so a shaped region counts only by its bounding box. Code that writes pixels
// must also test InRegion or walk DeviceRegion when a region is set. Without pixels the result is
// empty.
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

// The points may come in either order. A QRect made from two corners includes both, so equal
// points give one pixel with margin 0 and a 3 by 3 square with margin 1.
void DeviceContext::InkSpan(Point a, Point b, int margin) const {
  Ink(QRect(QPoint(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin),
            QPoint(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin)));
}

QRgb HatchTexel(const BrushObject& brush, int rop2, int bkMode, Colour bkColour, int x, int y) {
  if (HatchBit(brush.hatch, x, y)) return Colour_ToRgb(MixColour(rop2, brush.colour));
  return bkMode == kOpaque ? Colour_ToRgb(bkColour) : qRgba(0, 0, 0, 0);
}

// Call this after setting the painter's composition mode, because it reads the mode and may change
// it. It also sets the painter's brush origin, so hatches and patterns line up across separate
// fills.
QBrush MakeBrush(const BrushObject& brush, int rop2, int bkMode, Colour bkColour, Point origin,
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
  // The fill passes kR2CopyPen and not rop2_, so the selected raster operation has no effect on
  // it.
  QBrush b = MakeBrush(brush, kR2CopyPen, bkMode_, bkColour_, brushOrg_, p);
  p.fillRect(rect, b);
}

bool DeviceContext::Fills32() const {
  const QImage::Format f = bitmap_->image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}

// The edges are inclusive, as QRect has them: ten pixels from column 0 end at right() 9.
void DeviceContext::FillPixelsWithin(const QRect& clip, const QRect& rect, QRgb colour) {
  const QRect area = clip & rect;
  if (area.isEmpty()) return;
  PixelRows(bitmap_->image, area).Fill(area.left(), area.top(), area.right(), area.bottom(), colour);
}

// False means only that the image's format does not suit row writes and the caller must use a
// painter. A fill that is clipped away entirely still returns true.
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

// The ink is reported for the whole rectangle before any clipping, even if no pixel changes
// afterwards.
void DeviceContext::FillDevice(const QRect& rect, const Brush& brush) {
  if (!brush) return;
  Ink(rect);
  FillDeviceRect(rect, *brush);
}

// The brush must not be null; FillDevices checks that first. A region rules this path out because
// the rows are bounded by a single rectangle.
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
  // One clip and one set of rows serve the whole list, which is what this path saves over calling
  // FillDevice for each rectangle.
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

// The +1 turns QRect's inclusive edges into excluded ones: columns 2 to 5 clipped to 0 to 3 give
// x0 = 2, x1 = 4. Without overlap x0 >= x1 or y0 >= y1 results, which callers must test.
PixelBox Clipped(const QRect& r, const QRect& clip) {
  return {std::max(r.left(), clip.left()), std::max(r.top(), clip.top()), std::min(r.right(), clip.right()) + 1,
          std::min(r.bottom(), clip.bottom()) + 1};
}

}  // namespace

std::size_t DeviceFill::Bytes() const {
  return sizeof(DeviceFill) + rects.capacity() * sizeof(QRect) + runs.capacity() * sizeof(Run) +
         pixels.capacity();
}

// Sweeps downwards in bands of rows whose contents are alike, storing one row of bytes per run: 1
// for a rectangle, 0 for ground. With ground over columns and rows 0 to 9 and a rectangle at
// columns 2 to 3, rows 4 to 5, the bands are rows 0 to 3, 4 to 5 and 6 to 9, and the middle one
// stores 0011000000.
void DeviceFill_Compose(DeviceFill& fill, const QRect& bounds, const std::optional<QRect>& ground,
                        Colour groundColour, const std::vector<QRect>& rects, Colour colour) {
  fill.ground = ground;
  fill.groundColour = groundColour & 0xFFFFFF;
  fill.colour = colour & 0xFFFFFF;
  fill.rects.assign(rects.begin(), rects.end());
  fill.runs.clear();
  fill.pixels.clear();
  // The ink unites the rectangles as given, not cut to the bounds, so it can reach beyond the
  // runs.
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
  // The sweep takes boxes through next, which only moves forward, so they must be in order of
  // their top rows.
  std::stable_sort(boxes.begin(), boxes.end(), [](const PixelBox& a, const PixelBox& b) { return a.y0 < b.y0; });
  PixelBox g = ground ? Clipped(*ground, bounds) : PixelBox{0, 0, 0, 0};
  // A ground outside the bounds is reduced to an empty box, so it neither starts the sweep nor
  // ends a band.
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
    // Nothing starts or ends below y, so the sweep is done; with no boxes and no ground this
    // happens at once. Otherwise end is greater than y, so each pass moves down. A gap between
    // rectangles makes a band without runs.
    if (end == INT_MAX) break;
    // The band's runs: where the ground and the rectangles cover it, joined.
    spans.assign(crossing.begin(), crossing.end());
    if (onGround) spans.push_back(g);
    // Joining looks only at the next span, so they must be sorted by left edge. Spans 0 to 4 and 4
    // to 8, right edges excluded, become one run; a second span starting at 5 would begin a new
    // run and leave column 4 untouched.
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
      // The run keeps an index into the bytes, not a pointer, because pixels may move as it grows.
      fill.runs.push_back({x0, y, x1, end, at});
      i = j;
    }
    y = end;
  }
}

void DeviceContext::FillComposed(const DeviceFill& fill) {
  if (!HasPixels() || region_ || !Fills32()) {
    // The ground goes first so that the rectangles land on top of it. This path also reports ink
    // when there are no pixels to draw on.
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
    // The run's right and bottom edges are excluded while those of rows are included, hence the +
    // 1.
    const int x0 = std::max(run.x0, rows.left), x1 = std::min(run.x1, rows.right + 1);
    const int y0 = std::max(run.y0, rows.top), y1 = std::min(run.y1, rows.bottom + 1);
    if (x0 >= x1 || y0 >= y1) continue;
    // Skips the bytes of columns cut off at the left: a run from column 10 clipped to 12 starts
    // two bytes in. The same bytes then serve each row of the band.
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

// DeviceClip covers just the bounding box of a region, so InRegion is tested too. The colour is
// first mapped for the bitmap, and that mapped colour is returned; 0xFFFFFFFF means nothing was
// written.
Colour DeviceContext::SetPixel(Point p, Colour colour) {
  Record("SetPixel", {p.x, p.y, colour});
  const Point d = LpToDp(p);
  InkSpan(d, d, 0);
  if (!HasPixels() || !DeviceClip().contains(d.x, d.y) || !InRegion(d.x, d.y)) return 0xFFFFFFFFu;
  const Colour mapped = Bitmap_MapColour(*bitmap_, colour);
  bitmap_->image.setPixel(d.x, d.y, Colour_ToRgb(mapped));
  return mapped;
}

// Reading ignores the clips: only a point off the bitmap, or a context without pixels, gives
// 0xFFFFFFFF.
Colour DeviceContext::GetPixel(Point p) const {
  const Point d = LpToDp(p);
  if (!HasPixels() || d.x < 0 || d.y < 0 || d.x >= bitmap_->Width() || d.y >= bitmap_->Height())
    return 0xFFFFFFFFu;
  return Bitmap_MapColour(*bitmap_, Colour_FromRgb(bitmap_->image.pixel(d.x, d.y)));
}

}  // namespace kv::gdi
