/*
 * Shows one of three states in a label widget and records it in shown_. ShowPicture keeps the
 * full-size picture and lets Fit make the pixmap, and a resize runs Fit again only while a picture
 * is shown.
 */
#include "newlabel/widgets/preview_canvas.h"

#include <QPainter>
#include <QPixmap>

#include "model/translation.h"
#include "newlabel/template_preview.h"
#include "platform/text.h"

namespace kv {

namespace {

QColor PreviewBackground() {
  // The constant holds red in its lowest byte, then green, then blue.
  return QColor(int(kPreviewBackground & 0xFF), int((kPreviewBackground >> 8) & 0xFF),
                int((kPreviewBackground >> 16) & 0xFF));
}

}  // namespace

TemplatePreviewCanvas::TemplatePreviewCanvas(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, PreviewBackground());
  setPalette(p);
}

void TemplatePreviewCanvas::ShowPicture(const QImage& picture) {
  // Kept unscaled, so that each resize scales from the original and not from an already reduced
  // copy.
  picture_ = picture;
  shown_ = 1;
  Fit();
}

void TemplatePreviewCanvas::ShowNothing() {
  picture_ = QImage();
  clear();
  shown_ = 0;
}

void TemplatePreviewCanvas::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (shown_ == 1) Fit();
}

void TemplatePreviewCanvas::Fit() {
  const QSize room = contentsRect().size();
  const bool fits = picture_.width() <= room.width() && picture_.height() <= room.height();
  // A 400 x 200 picture in a room of 200 x 160 becomes 200 x 100. An empty room takes the picture
  // unscaled, since scaling to it would leave nothing.
  setPixmap(QPixmap::fromImage(fits || room.isEmpty()
                                   ? picture_
                                   : picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TemplatePreviewCanvas::ShowProtected() {
  QPixmap pixmap(size());
  pixmap.fill(PreviewBackground());
  QPainter painter(&pixmap);
  painter.setPen(QColor(255, 0, 0));
  const QString text = QString::fromStdString(Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk("加密标签！"))));
  const QFontMetrics metrics(painter.font());
  // drawText takes the baseline as its y, hence the ascent added to the centred top.
  painter.drawText((width() - metrics.horizontalAdvance(text)) / 2, (height() - metrics.height()) / 2 + metrics.ascent(),
                   text);
  painter.end();
  picture_ = QImage();
  setPixmap(pixmap);
  shown_ = 2;
}

}  // namespace kv
