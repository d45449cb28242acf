/*
 * Provides a tool button that shows a colour as a swatch and opens the colour dialog on a click,
 * plus the conversions between packed colours and QColor. Only a confirmed choice calls the
 * changed callback; SetColour just repaints.
 */
#include "properties/widgets/colour_picker.h"

#include <QColorDialog>
#include <QPainter>

namespace kv {

QColor Colour_ToQColor(Colour colour) {
  // Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red.
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
Colour Colour_FromQColor(const QColor& colour) {
  return Colour(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

ColourPicker::ColourPicker(QWidget* parent) : QToolButton(parent) {
  setFixedSize(48, 20);
  connect(this, &QToolButton::clicked, this, [this] {
    const QColor initial = colour_ == kNoColour ? QColor(Qt::white) : Colour_ToQColor(colour_);
    const QColor chosen = QColorDialog::getColor(initial, this);
    // Cancelling gives an invalid colour, and the old one stays.
    if (!chosen.isValid()) return;
    colour_ = Colour_FromQColor(chosen);
    update();
    if (changed) changed();
  });
}

void ColourPicker::SetColour(Colour colour) {
  colour_ = colour;
  update();
}

void ColourPicker::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  QPainter p(this);
  const QRect box = rect().adjusted(4, 4, -5, -5);
  const bool none = colour_ == kNoColour;
  p.fillRect(box, none ? QColor(Qt::white) : Colour_ToQColor(colour_));
  // A disabled picker keeps its colour but shows it veiled.
  if (!isEnabled()) p.fillRect(box, QColor(240, 240, 240, 190));
  p.setPen(isEnabled() ? Qt::black : Qt::gray);
  p.drawRect(box);
  // No colour appears as a crossed white box, distinct from real white.
  if (none) {
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.bottomLeft(), box.topRight());
  }
}

}  // namespace kv
