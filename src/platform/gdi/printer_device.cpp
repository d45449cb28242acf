// The printer device context. The painter works in device dots; logical
// coordinates are turned into dots here, once per corner, so every bar lands
// on the printer's dot grid the way the callers' integer arithmetic put it.
#include "platform/gdi/printer_device.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/hard_text.h"
#include "platform/hash_mix.h"
#include "platform/kept_store.h"
#include "platform/text.h"

namespace kv::gdi {

namespace {

constexpr double kHundredthMmPerInch = 2540.0;

QColor ToQColor(Colour c) { return QColor::fromRgb(Colour_ToRgb(c)); }

// Where a character starts: its index in the text and its distance from the
// text's start along the baseline, in device dots.
struct CharStart {
  int index;
  double x;
};

// Texts are laid out 16 times larger: whole-pixel metrics there are a
// sixteenth of a dot here.
constexpr int kLayoutScale = 16;

// The font of pixelSize dots (a size between whole pixels too) laid out
// kLayoutScale times larger, without hinting.
QFont LayoutFont(const QFont& font, double pixelSize) {
  QFont large(font);
  large.setPixelSize(std::max(1, int(std::lround(pixelSize * kLayoutScale))));
  large.setHintingPreference(QFont::PreferNoHinting);
  return large;
}

// The layout font of a font and size with its ascent in dots, kept per
// thread by both: a label's texts are written a character at a time, and a
// font made and matched for each was most of their time.
struct LayoutOf {
  QFont font;
  double pixelSize = 0;
  QFont large;
  std::optional<QFontMetricsF> metrics;  // of large
  double ascent = 0, height = 0;         // in dots
  std::size_t Bytes() const { return sizeof(LayoutOf) + sizeof(QFontMetricsF); }
};

const LayoutOf& LayoutFontOf(const QFont& font, double pixelSize) {
  // Never destroyed: its fonts must not outlive the font database.
  thread_local KeptStore<LayoutOf>* kept = new KeptStore<LayoutOf>;
  return kept->Get(
      Hash_Mix(qHash(font), qHash(pixelSize)),
      [&](const LayoutOf& f) { return f.pixelSize == pixelSize && f.font == font; },
      [&] {
        LayoutOf made;
        made.font = font;
        made.pixelSize = pixelSize;
        made.large = LayoutFont(font, pixelSize);
        made.metrics.emplace(made.large);
        made.ascent = QFontMetrics(made.large).ascent() / double(kLayoutScale);
        made.height = QFontMetrics(made.large).height() / double(kLayoutScale);
        return made;
      });
}

// The characters of a text laid out with the font's own (unhinted) advances
// and kerning, as a printer's page lays them out, in dots of the font
// kLayoutScale times smaller than large; the last entry is the text's end.
std::vector<CharStart> CharStarts(const QFont& large, const QString& text) {
  QTextLayout layout(text, large);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<CharStart> starts;
  for (int i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !layout.isValidCursorPosition(i)) continue;
    starts.push_back({i, line.isValid() ? line.cursorToX(i) / kLayoutScale : 0.0});
  }
  return starts;
}

}  // namespace

void RasterPage_DrawText(QPainter& painter, const QFont& font, double pixelSize, QPointF corner, double degrees,
                         const QString& text, const QColor& colour, bool printed) {
  if (text.isEmpty()) return;
  const LayoutOf& layout = LayoutFontOf(font, printed ? pixelSize : font.pixelSize());
  const QFont& large = layout.large;
  // A single character (a label's texts are written a character at a time)
  // starts at the corner.
  const bool single = text.size() == 1 || (text.size() == 2 && text[0].isHighSurrogate());
  const std::vector<CharStart> starts =
      single ? std::vector<CharStart>{{0, 0.0}, {int(text.size()), 0.0}} : CharStarts(large, text);
  const double radians = degrees * M_PI / 180.0;
  const double cosA = std::cos(radians), sinA = std::sin(radians);
  if (printed) {
    // A rasteriser of the printed page puts each glyph's baseline on whole
    // pixels across the text: so does the picture.
    const QPointF across(-sinA, cosA);
    const double baseline = QPointF::dotProduct(corner, across) + layout.ascent;
    corner += (std::floor(baseline + 1e-9) - baseline) * across;
  }
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    // Whole-pixel steps keep the origin's fraction, so each character's
    // inked picture is found again for the next label.
    const double along = starts[i].x;
    const QPointF at = corner + QPointF(std::round(along * cosA), std::round(along * sinA));
    const QString part = text.mid(starts[i].index, starts[i + 1].index - starts[i].index);
    if (printed)
      HardText_DrawOutlines(painter, large, 1.0 / kLayoutScale, at, degrees, part, colour);
    else
      HardText_Draw(painter, font, at, degrees, part, colour);
  }
}

PrinterDevice::PrinterDevice(QImage& image, int dpi, int unit, bool printedPage)
    : dpi_(dpi), unit_(unit), printedPage_(printedPage) {
  if (dpi_ <= 0 || image.isNull()) return;
  const int dotsPerMetre = int(std::lround(dpi_ / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  Begin(&image);
}

PrinterDevice::PrinterDevice(QPrinter& printer, int unit) : dpi_(printer.resolution()), unit_(unit) {
  fastDeflate_.emplace();
  printer.setFullPage(true);
  Begin(&printer);
}

PrinterDevice::~PrinterDevice() { End(); }

void PrinterDevice::SetUnit(int unit) {
  unit_ = unit;
  dotsPerUnit_ = unit_ == kPrinterDots ? 1.0 : dpi_ / kHundredthMmPerInch;
}

void PrinterDevice::Begin(QPaintDevice* device) {
  SetUnit(unit_);
  if (!painter_.begin(device)) return;
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  painter_.setPen(Qt::NoPen);
  ApplyFont();
}

bool PrinterDevice::End() {
  if (!painter_.isActive()) return true;
  return painter_.end();
}

void PrinterDevice::SetFont(const std::string& face, int points, bool bold, bool italic) {
  face_ = face;
  points_ = points;
  bold_ = bold;
  italic_ = italic;
  ApplyFont();
}

void PrinterDevice::SetFontSize(int points) {
  points_ = points;
  ApplyFont();
}

void PrinterDevice::ApplyFont() {
  // The label's Windows face names need their stand-ins before the first
  // font is matched, or the first text of a job falls back to another face.
  Font_InstallSubstitutions();
  QFont font(QString::fromStdString(Text_GbkToUtf8(face_)));
  // Sized in device dots, so metrics are the printer's whatever the device.
  font.setPixelSize(std::max(1, int(std::lround(points_ * dpi_ / 72.0))));
  font.setBold(bold_);
  font.setItalic(italic_);
  font.setStyleStrategy(QFont::PreferMatch);
  // A barcode sets its font for every label: the same font keeps its ascent.
  if (font != font_ || !painter_.isActive()) ascent_ = -1;
  font_ = font;
  if (painter_.isActive()) painter_.setFont(font_);
}

void PrinterDevice::FillRect(int x1, int y1, int x2, int y2) { FillRects({Rect{x1, y1, x2, y2}}); }

void PrinterDevice::FillRects(const std::vector<Rect>& rects) {
  if (!IsOpen()) return;
  const auto dots = [this](int v) { return int(std::lround(ToDots(v))); };
  std::vector<QRectF> boxes;
  boxes.reserve(rects.size());
  for (const Rect& rect : rects) {
    const int l = dots(std::min(rect.left, rect.right)), r = dots(std::max(rect.left, rect.right));
    const int t = dots(std::min(rect.top, rect.bottom)), b = dots(std::max(rect.top, rect.bottom));
    if (r > l && b > t) boxes.emplace_back(QRect(l, t, r - l, b - t));
  }
  Painter_FillRects(painter_, QBrush(ToQColor(fillColour_)), boxes);
}

void PrinterDevice::TextOut(int x, int y, const std::string& text) {
  if (!IsOpen() || text.empty()) return;
  const QString s = QString::fromStdString(Text_GbkToUtf8(text));
  const double degrees = -angle_ / 10.0;  // counter-clockwise on the page
  if (painter_.device()->devType() == QInternal::Image) {
    // A raster page. The device's hinted whole-pixel advances would run a
    // text up to a few pixels narrower than on the printed page, whose layout
    // has the font's own advances.
      RasterPage_DrawText(painter_, font_, PixelSize(), QPointF(ToDots(x), ToDots(y)), degrees, s,
                        ToQColor(textColour_), printedPage_);
    return;
  }
  if (ascent_ < 0) ascent_ = QFontMetrics(font_, painter_.device()).ascent();
  // The pen is put back by hand: save and restore would each make the PDF
  // engine write its graphics state at once.
  const QPen kept = painter_.pen();
  painter_.setPen(ToQColor(textColour_));
  if (angle_ != 0) {
    const QTransform base = painter_.transform();
    painter_.translate(ToDots(x), ToDots(y));
    painter_.rotate(degrees);
    painter_.drawText(QPointF(0, ascent_), s);
    painter_.setTransform(base);
  } else {
    // Level text by its baseline point: no transform for the PDF engine to write.
    painter_.drawText(QPointF(ToDots(x), ToDots(y) + ascent_), s);
  }
  painter_.setPen(kept);
}

int PrinterDevice::TextWidth(const std::string& text) const {
  const QString s = QString::fromStdString(Text_GbkToUtf8(text));
  if (printedPage_) {
    // Measured as the printed page lays it out, at the font's own size.
    const double dots = LayoutFontOf(font_, PixelSize()).metrics->horizontalAdvance(s) / kLayoutScale;
    return int(std::lround(std::round(dots) / dotsPerUnit_));
  }
  const QFontMetrics metrics(font_, painter_.isActive() ? painter_.device() : nullptr);
  return int(std::lround(metrics.horizontalAdvance(s) / dotsPerUnit_));
}

int PrinterDevice::TextHeight(const std::string& /*text*/) const {
  if (printedPage_) {
    return int(std::lround(std::round(LayoutFontOf(font_, PixelSize()).height) / dotsPerUnit_));
  }
  const QFontMetrics metrics(font_, painter_.isActive() ? painter_.device() : nullptr);
  return int(std::lround(metrics.height() / dotsPerUnit_));
}

namespace {

// Rectangles in rows, as a 2-D symbol's runs come: the rectangles of a row
// share its top and height and go from left to right without overlapping,
// and each row starts at or below the bottom of the one before.
bool InRows(const std::vector<QRectF>& rects) {
  for (std::size_t i = 1; i < rects.size(); ++i) {
    const QRectF &a = rects[i - 1], &b = rects[i];
    if (b.top() == a.top() ? b.height() != a.height() || b.left() < a.right() : b.top() < a.bottom()) return false;
  }
  return true;
}

// The join of rectangles in rows, in one pass: each rectangle continues the
// one of the row above with its left edge and width that ends at its top.
std::vector<QRectF> JoinRows(const std::vector<QRectF>& rects) {
  std::vector<QRectF> out;
  out.reserve(rects.size());
  std::vector<std::size_t> above, row;  // indices in out, left to right
  std::size_t next = 0;                 // the first of above not left of the rectangle
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const QRectF& r = rects[i];
    if (i == 0 || r.top() != rects[i - 1].top()) {
      above.swap(row);
      row.clear();
      next = 0;
    }
    while (next < above.size() && out[above[next]].left() < r.left()) ++next;
    if (next < above.size()) {
      QRectF& up = out[above[next]];
      if (up.left() == r.left() && up.width() == r.width() && up.bottom() == r.top()) {
        up.setBottom(r.bottom());
        row.push_back(above[next++]);
        continue;
      }
    }
    out.push_back(r);
    row.push_back(out.size() - 1);
  }
  return out;
}

}  // namespace

std::vector<QRectF> Rects_JoinColumns(const std::vector<QRectF>& rects) {
  if (InRows(rects)) return JoinRows(rects);
  std::vector<QRectF> out(rects);
  std::sort(out.begin(), out.end(), [](const QRectF& a, const QRectF& b) {
    if (a.left() != b.left()) return a.left() < b.left();
    if (a.width() != b.width()) return a.width() < b.width();
    return a.top() < b.top();
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (kept > 0) {
      QRectF& last = out[kept - 1];
      if (last.left() == out[i].left() && last.width() == out[i].width() && last.bottom() == out[i].top()) {
        last.setBottom(out[i].bottom());
        continue;
      }
    }
    out[kept++] = out[i];
  }
  out.resize(kept);
  return out;
}

std::vector<QRectF> Rects_BridgeMeetings(const std::vector<QRectF>& rects) {
  // The rectangles by their top edge, each edge's left to right.
  std::vector<std::size_t> byTop(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) byTop[i] = i;
  std::sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
    return rects[a].top() != rects[b].top() ? rects[a].top() < rects[b].top() : rects[a].left() < rects[b].left();
  });
  std::vector<QRectF> bridges;
  for (const QRectF& above : rects) {
    const double edge = above.bottom();
    auto first = std::lower_bound(byTop.begin(), byTop.end(), edge,
                                  [&](std::size_t i, double top) { return rects[i].top() < top; });
    for (auto it = first; it != byTop.end() && rects[*it].top() == edge; ++it) {
      const QRectF& below = rects[*it];
      if (below.left() >= above.right()) break;
      const double left = std::max(above.left(), below.left()), right = std::min(above.right(), below.right());
      const double half = std::min(above.height(), below.height()) / 2;
      // Corners that meet only by a rounding of their edges share nothing: a
      // bridge that thin would be drawn a pixel wide beside them.
      if (right - left < half / 2) continue;
      bridges.emplace_back(QPointF(left, edge - half), QPointF(right, edge + half));
    }
  }
  return bridges;
}

void Painter_FillRectsAsGiven(QPainter& painter, const QBrush& brush, const std::vector<QRectF>& rects) {
  if (rects.empty() || !painter.isActive()) return;
  if (painter.paintEngine()->type() != QPaintEngine::Pdf) {
    for (const QRectF& r : rects) painter.fillRect(r, brush);
    return;
  }
  // No brush and no pen draw nothing; the PDF engine would still write a
  // graphics state for them.
  if (brush.style() == Qt::NoBrush) return;
  // The pen and brush change only when they differ: every change makes the
  // engine write its graphics state again before the next shape.
  const QPen pen = painter.pen();
  const QBrush kept = painter.brush();
  const bool otherBrush = !(kept == brush);
  painter.setPen(Qt::NoPen);
  if (otherBrush) painter.setBrush(brush);
  // Each rectangle a fill of its own: a rasteriser puts a lone rectangle's
  // edges on whole pixels, while it smooths the edges of a union, which
  // leaves modules of a pixel or two grey.
  for (const QRectF& r : rects) painter.drawRect(r);
  if (otherBrush) painter.setBrush(kept);
  painter.setPen(pen);
}

void Painter_FillRects(QPainter& painter, const QBrush& brush, const std::vector<QRectF>& rects) {
  if (rects.empty() || !painter.isActive()) return;
  if (painter.paintEngine()->type() != QPaintEngine::Pdf || brush.style() == Qt::NoBrush) {
    Painter_FillRectsAsGiven(painter, brush, rects);
    return;
  }
  std::vector<QRectF> joined = Rects_JoinColumns(rects);
  if (brush.style() == Qt::SolidPattern) {  // a pattern drawn twice would darken its lines' edges
    const std::vector<QRectF> bridges = Rects_BridgeMeetings(joined);
    joined.insert(joined.end(), bridges.begin(), bridges.end());
  }
  Painter_FillRectsAsGiven(painter, brush, joined);
}

}  // namespace kv::gdi
