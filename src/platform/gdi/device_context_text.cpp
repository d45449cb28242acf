// The device context's text: extents, metrics and painting with the selected
// font, its angle and character spacing.
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/device_context_paint.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/hard_text.h"
#include "platform/text.h"

namespace kv::gdi {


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
  std::optional<QRect> within;
  if (clip) {
    const Rect d = DeviceRect(*clip);
    within = QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
  }
  const Point d = LpToDp(p);
  {
    // A text that cannot reach the drawing area at any angle is neither
    // measured nor drawn (a redraw passes every text of the label); its ink
    // is all it could reach. Its bytes are at least its characters.
    QRect bounds = DeviceClip();
    if (within) bounds &= *within;
    const double reach = double(text.size()) * (font_->measures->MaxWidth(font_->qfont) + std::abs(TextExtraPx())) +
                         2.0 * font_->measures->Height(font_->qfont) + 4;
    const QRect around(QPoint(int(std::floor(d.x - reach)), int(std::floor(d.y - reach))),
                       QPoint(int(std::ceil(d.x + reach)), int(std::ceil(d.y + reach))));
    if (!around.intersects(bounds)) {
      Ink(around);
      return;
    }
  }
  if (ink_) InkText(p, text);
  PaintText(d, text, within);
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

}  // namespace kv::gdi
