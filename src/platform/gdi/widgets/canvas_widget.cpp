#include "platform/gdi/widgets/canvas_widget.h"

#include <QPainter>
#include <QResizeEvent>

namespace kv::gdi {

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QSize CanvasWidget::sizeHint() const { return QSize(canvas_.PixelWidth(), canvas_.PixelHeight()); }

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, canvas_.Image());
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
  if (event->size().width() > 0 && event->size().height() > 0)
    canvas_.Resize(event->size().width(), event->size().height());
  QWidget::resizeEvent(event);
}

}  // namespace kv::gdi
