#include "platform/gdi/hard_text.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QTransform>

#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

namespace kv::gdi {

namespace {

// Largest side of the coverage picture of one call; a longer text is cut.
constexpr int kMaxSide = 16384;
// Largest picture of one text that is kept for the next redraw.
constexpr std::int64_t kMaxKeptPixels = std::int64_t(1) << 20;

// The inked picture of a text, kept by everything that decides its pixels, so
// a redraw does not shape and rasterise the same strings again. Coverage is
// rendered for the text's whole cell with the cell's corner on whole device
// pixels, so the picture depends only on the fraction of the origin, never on
// where on the device the text stands or on what of it the device shows.
struct InkRun {
  QImage ink;    // ARGB32 premultiplied, transparent where paper
  QPoint shift;  // the cell's top-left corner from the origin's whole pixels
  bool any = false;
};

class InkRunCache {
 public:
  bool Find(const QString& key, InkRun& run) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    order_.splice(order_.begin(), order_, it->second);
    run = it->second->run;
    return true;
  }
  void Add(const QString& key, const InkRun& run) {
    const std::int64_t cost = Cost(key, run);
    std::lock_guard<std::mutex> hold(mutex_);
    if (cost > kBudget || index_.count(key)) return;
    order_.push_front(Entry{key, run});
    index_.emplace(key, order_.begin());
    used_ += cost;
    while (used_ > kBudget || order_.size() > kMaxEntries) {
      used_ -= Cost(order_.back().key, order_.back().run);
      index_.erase(order_.back().key);
      order_.pop_back();
    }
  }

 private:
  struct Entry {
    QString key;
    InkRun run;
  };
  struct KeyHash {
    std::size_t operator()(const QString& s) const { return qHash(s); }
  };
  static constexpr std::int64_t kBudget = std::int64_t(32) << 20;
  static constexpr std::size_t kMaxEntries = 8192;
  static std::int64_t Cost(const QString& key, const InkRun& run) {
    return std::int64_t(key.size()) * 2 + std::int64_t(run.ink.sizeInBytes()) + 64;
  }
  std::mutex mutex_;
  std::list<Entry> order_;
  std::unordered_map<QString, std::list<Entry>::iterator, KeyHash> index_;
  std::int64_t used_ = 0;
};

InkRunCache& Runs() {
  static InkRunCache* cache = new InkRunCache;  // never destroyed: its fonts must not outlive the font database
  return *cache;
}

// Renders the inked picture of a text over area, the text placed by turn.
InkRun MakeRun(const QFont& smooth, const QFontMetrics& fm, const QTransform& turn, const QRect& area,
               const QString& text, const QColor& colour, int extraPx) {
  InkRun run;
  if (area.isEmpty() || area.width() > kMaxSide || area.height() > kMaxSide) return run;
  QImage coverage(area.size(), QImage::Format_Alpha8);
  if (coverage.isNull()) return run;
  coverage.fill(0);
  {
    QPainter p(&coverage);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setTransform(turn * QTransform::fromTranslate(-area.left(), -area.top()));
    p.setFont(smooth);
    p.setPen(Qt::black);
    if (extraPx == 0) {
      p.drawText(QPointF(0, fm.ascent()), text);
    } else {
      int x = 0;
      for (const QChar ch : text) {
        p.drawText(QPointF(x, fm.ascent()), QString(ch));
        x += fm.horizontalAdvance(ch) + extraPx;
      }
    }
  }
  // Ink where a quarter of the pixel is covered, paper (transparent) elsewhere.
  QImage ink(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (ink.isNull()) return run;
  ink.fill(Qt::transparent);
  const QRgb solid = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), 255));
  for (int y = 0; y < coverage.height(); ++y) {
    const uchar* row = coverage.constScanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(ink.scanLine(y));
    for (int x = 0; x < coverage.width(); ++x)
      if (row[x] >= kHardTextInkCoverage) {
        out[x] = solid;
        run.any = true;
      }
  }
  run.ink = ink;
  run.shift = area.topLeft();
  return run;
}

}  // namespace

void HardText_Draw(QPainter& painter, const QFont& font, QPointF origin, double degrees, const QString& text,
                   const QColor& colour, int extraPx) {
  if (text.isEmpty() || !painter.isActive() || !painter.device()) return;
  QFont smooth = font;
  smooth.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferMatch));
  const QFontMetrics fm(smooth, painter.device());
  int width = 0;
  if (extraPx == 0)
    width = fm.horizontalAdvance(text);
  else
    for (const QChar ch : text) width += fm.horizontalAdvance(ch) + extraPx;
  // The cell, with room for italic overhang and glyphs that leave their cell.
  const int margin = fm.height() / 2 + 2;
  const QRectF cell(-margin, -margin, width + 2.0 * margin, fm.height() + 2.0 * margin);
  QTransform full;
  full.translate(origin.x(), origin.y());
  full.rotate(degrees);
  const QRect device(0, 0, painter.device()->width(), painter.device()->height());
  const QRect shown = full.mapRect(cell).toAlignedRect() & device;
  if (shown.isEmpty() || shown.width() > kMaxSide || shown.height() > kMaxSide) return;

  // The origin's whole pixels move the picture; its fraction is part of it.
  const double wholeX = std::floor(origin.x()), wholeY = std::floor(origin.y());
  QTransform turn;
  turn.translate(origin.x() - wholeX, origin.y() - wholeY);
  turn.rotate(degrees);
  const QPaintDevice* d = painter.device();
  const QString key = smooth.key() + QChar(0x1F) + QString::number(int(smooth.styleStrategy())) + ',' +
                      QString::number(int(smooth.hintingPreference())) + ',' + QString::number(smooth.kerning()) +
                      QChar(0x1F) +
                      QString::number(d->logicalDpiX()) + ',' + QString::number(d->logicalDpiY()) + QChar(0x1F) +
                      QString::number(origin.x() - wholeX, 'g', 17) + ',' +
                      QString::number(origin.y() - wholeY, 'g', 17) + ',' + QString::number(degrees, 'g', 17) + ',' +
                      QString::number(extraPx) + ',' + QString::number(colour.rgba()) + QChar(0x1F) + text;
  const QRect whole = turn.mapRect(cell).toAlignedRect();
  InkRun run;
  QPoint at;
  if (std::int64_t(whole.width()) * whole.height() <= kMaxKeptPixels) {
    if (!Runs().Find(key, run)) {
      run = MakeRun(smooth, fm, turn, whole, text, colour, extraPx);
      Runs().Add(key, run);
    }
    at = QPoint(int(wholeX) + run.shift.x(), int(wholeY) + run.shift.y());
  } else {
    // A text far larger than what is kept: only the part the device shows.
    run = MakeRun(smooth, fm, full, shown, text, colour, extraPx);
    at = run.shift;
  }
  if (!run.any || run.ink.isNull()) return;
  // Only the part the device shows is copied.
  const QRect part = QRect(at, run.ink.size()) & device;
  if (part.isEmpty()) return;
  painter.save();
  painter.resetTransform();
  painter.drawImage(part.topLeft(), run.ink, part.translated(-at));
  painter.restore();
}

}  // namespace kv::gdi
