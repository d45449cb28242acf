#include "platform/qt_ui/qt_toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {

QImage QtUi_UndoRedoPicture(bool redo, bool available, bool hot) {
  QImage picture(24, 23, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  if (redo) {
    // Drawn as the undo arrow, mirrored.
    p.translate(24, 0);
    p.scale(-1, 1);
  }
  const QColor colour = !available ? QColor(160, 160, 160) : hot ? QColor(0, 90, 200) : QColor(30, 60, 140);
  p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
  QPainterPath arc;
  arc.moveTo(6, 9);
  arc.cubicTo(12, 3, 22, 6, 20, 14);
  arc.cubicTo(19, 18, 15, 19, 12, 19);
  p.drawPath(arc);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(10, 4), QPointF(10, 13)}));
  return picture;
}

QIcon QtUi_UndoRedoIcon(bool redo, bool available) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(QtUi_UndoRedoPicture(redo, available, false)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(QtUi_UndoRedoPicture(redo, available, true)), QIcon::Active);
  return icon;
}

}  // namespace kv
