// What the device context's drawing files share: the painter on the selected
// bitmap, the mix colours, a hatch brush's texels and the straight pixel rows.
#pragma once

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pixel_fill.h"

namespace kv::gdi {

constexpr int kShapeRectangle = 1, kShapeEllipse = 2, kShapeRoundRect = 3, kShapePolygon = 7;

// The painter's composition for a mix mode other than the plain copies.
QPainter::CompositionMode Rop2Mode(int rop2);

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

inline QPen WideLinePen(const QColor& colour, int width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

inline Colour MixColour(int rop2, Colour colour) {
  if (rop2 == kR2Black) return 0;
  if (rop2 == kR2White) return 0xFFFFFF;
  return colour;
}

// A hatch brush as the painter tiles it: an 8 x 8 cell from the brush
// origin, its clear texels leaving what is under them.
struct BrushCell {
  QRgb texel[8][8];
  std::uint8_t opaque[8];  // of each row, bit x set where texel x is opaque
};


// Texel (x, y) of a hatch brush's 8 x 8 cell: the hatch colour on its lines,
// the background colour between them or nothing on a transparent background.
QRgb HatchTexel(const BrushObject& brush, int rop2, int bkMode, Colour bkColour, int x, int y);

// The painter's brush for a brush object under a mix mode, its pattern
// starting at the brush origin.
QBrush MakeBrush(const BrushObject& brush, int rop2, int bkMode, Colour bkColour, Point origin, QPainter& painter);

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

// A colour to set, or none. Both fields are always set: GCC's optimiser
// takes an empty std::optional's payload, read on a path it cannot rule
// out, for a read of uninitialised memory.
struct PixelInk {
  bool set = false;
  QRgb colour = 0;
  explicit operator bool() const { return set; }
  QRgb operator*() const { return colour; }
};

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
  void Frame(int l, int t, int r, int b, PixelInk brush, PixelInk pen) const {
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


}  // namespace kv::gdi
