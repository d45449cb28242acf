/*
 * Paints the undo, redo and paste pictures in code and packs each pair into an icon, and gives
 * small tool bars their push-button look. An icon function calls its picture function twice,
 * without and with hot, and files the results under QIcon's normal and active modes. Each picture
 * starts fully transparent, so the button behind shows wherever nothing is painted. The icons go
 * through QPixmap, so a QGuiApplication must exist before they are made; the pictures are plain
 * QImages.
 */
#include "qt_ui/qt_toolbar_icons.h"

#include <QAction>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QWidget>

namespace kv {

QImage QtUi_UndoRedoPicture(bool redo, bool available, bool hot) {
  QImage picture(24, 23, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  if (redo) {
    // Drawn as the undo arrow, mirrored.
    p.translate(24, 0);
    // The shift must come before the flip: together they send x to 24 - x, so the arrow tip at x =
    // 2 lands at 22. The flip alone would put it at -2, outside the picture.
    p.scale(-1, 1);
  }
  // Unavailable is tested first, so a grey arrow looks the same with and without hot.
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

QImage QtUi_PastePicture(bool available, bool hot) {
  QImage picture(24, 23, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  if (hot) {
    p.setPen(QColor(0, 128, 0));
    p.setBrush(QColor(204, 255, 204));
    // A one-pixel outline adds a pixel to the width and height, so 23 x 22 covers the whole 24 x
    // 23 picture.
    p.drawRect(0, 0, 23, 22);
  }
  const QColor board = available ? QColor(160, 110, 50) : QColor(150, 150, 150);
  const QColor sheet = available ? QColor(255, 255, 240) : QColor(225, 225, 225);
  p.setPen(board.darker(130));
  p.setBrush(board);
  p.drawRect(5, 4, 13, 16);
  p.setBrush(sheet);
  p.drawRect(8, 8, 11, 12);
  p.setBrush(available ? QColor(90, 90, 90) : QColor(170, 170, 170));
  p.drawRect(9, 2, 5, 4);
  return picture;
}

QIcon QtUi_PasteIcon(bool available) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(QtUi_PastePicture(available, false)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(QtUi_PastePicture(available, true)), QIcon::Active);
  return icon;
}

void QtUi_FrameButtons(QToolBar* bar, bool styleTexts) {
  bar->setStyleSheet(QStringLiteral(
      "QToolBar { border: none; spacing: 3px; }"
      "QToolButton { border: 1px solid #8c8c8c; border-radius: 3px; padding: 2px 6px; min-width: 14px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e2e2e2); }"
      "QToolButton:hover { border-color: #3a78d6; }"
      "QToolButton:pressed, QToolButton:checked { background: #c6d8f3; border-color: #3a78d6; }"
      "QToolButton:disabled { color: #a0a0a0; border-color: #c0c0c0; }"));
  if (!styleTexts) return;
  const QList<QAction*> actions = bar->actions();
  // The style goes by position, not by text: first bold, second italic, third underlined. A bar
  // with fewer actions just ends the loop early.
  for (int i = 0; i < actions.size() && i < 3; ++i) {
    QWidget* button = bar->widgetForAction(actions[i]);
    if (!button) continue;
    QFont f = button->font();
    f.setBold(i == 0);
    f.setItalic(i == 1);
    f.setUnderline(i == 2);
    button->setFont(f);
  }
}

}  // namespace kv
