#include "platform/gdi/hard_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QTransform>

#include <cmath>

namespace kv::gdi {

namespace {

// Largest side of the coverage picture of one call; a longer text is cut.
constexpr int kMaxSide = 16384;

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
  QTransform turn;
  turn.translate(origin.x(), origin.y());
  turn.rotate(degrees);
  const QRect device(0, 0, painter.device()->width(), painter.device()->height());
  const QRect area = turn.mapRect(cell).toAlignedRect() & device;
  if (area.isEmpty() || area.width() > kMaxSide || area.height() > kMaxSide) return;

  QImage coverage(area.size(), QImage::Format_Alpha8);
  if (coverage.isNull()) return;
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
  if (ink.isNull()) return;
  ink.fill(Qt::transparent);
  const QRgb solid = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), 255));
  bool any = false;
  for (int y = 0; y < coverage.height(); ++y) {
    const uchar* row = coverage.constScanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(ink.scanLine(y));
    for (int x = 0; x < coverage.width(); ++x)
      if (row[x] >= kHardTextInkCoverage) {
        out[x] = solid;
        any = true;
      }
  }
  if (!any) return;
  painter.save();
  painter.resetTransform();
  painter.drawImage(area.topLeft(), ink);
  painter.restore();
}

}  // namespace kv::gdi
