// The device context's blits: copies, stretches and masked copies between
// bitmaps with the raster operations.
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/device_context_paint.h"
#include "platform/gdi/gdi.h"
#include "platform/hash_mix.h"
#include "platform/kept_store.h"

namespace kv::gdi {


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

// The nearest source column, in the copy, of each of nw destination
// columns of a stretch from sw source columns beginning at start; kept per
// thread by the stretch's widths and first column (a picture drawn at each
// of its places).
const int* StretchColumns(int nw, int sw, int start) {
  struct Columns {
    int nw = -1, sw = 0, start = 0;
    std::vector<int> at;
    std::size_t Bytes() const { return sizeof(Columns) + at.capacity() * sizeof(int); }
  };
  thread_local KeptStore<Columns> kept;
  const std::uint64_t key = Hash_Mix(Hash_Mix(std::uint32_t(nw), std::uint32_t(sw)), std::uint32_t(start));
  return kept
      .Get(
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

// Columns from to to of a row copied from the same columns shifted by shift
// of a source row copyWidth wide, in one run; what lies off the source (or
// the whole row, without one) is black.
void CopyRowSameSize(QRgb* row, const QRgb* srow, int from, int to, int shift, int copyWidth) {
  if (!srow) {
    if (from <= to) std::fill(row + from, row + to + 1, 0xFF000000u);
    return;
  }
  int x0 = from;
  for (int x = x0; x <= to && x + shift < 0; ++x) row[x] = 0xFF000000u;
  x0 = std::max(x0, -shift);
  const int end = std::min(to, copyWidth - 1 - shift);
  for (int x = std::max(end + 1, x0); x <= to; ++x) row[x] = 0xFF000000u;
  if (end >= x0) std::memcpy(row + x0, srow + x0 + shift, std::size_t(end - x0 + 1) * sizeof(QRgb));
}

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
    const int start = s0x - reader.ox;
    // A copy of the same size left to right takes its rows as they are.
    const bool sameSize = dw > 0 && sw == dw && !region_;
    const int* sourceColumns = sameSize ? nullptr : StretchColumns(nw, sw, start);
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
        CopyRowSameSize(row, srow, from, to, start - d0.x, copyWidth);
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
