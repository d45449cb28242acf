/*
 * Shows a strip of colour swatches and two boxes with the current fill and line colours. A left
 * click on the strip sets the fill colour and a right click the line colour; a double click on a
 * box picks its colour in the colour dialog instead. Both routes update the box through ShowBox
 * and then hand the colour to Palette_OnLeftColour or Palette_OnRightColour with the document and
 * form. Swatches are numbered from 1, and 0 means no hover.
 */
#include "properties/widgets/palette_bar.h"

#include <QColorDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "model/translation.h"
#include "platform/text.h"
#include "properties/palette.h"
#include "properties/widgets/colour_picker.h"

namespace kv {

namespace {

// The diagonals end 2 short of the given size. The pen is left black, and the strip draws its
// outline with it.
void PaintCross(QPainter& p, int w, int h) {
  p.fillRect(0, 0, w, h, Qt::white);
  p.setPen(Qt::black);
  p.drawLine(0, 0, w - 2, h - 2);
  p.drawLine(0, h - 2, w - 2, 0);
}

// A current-colour box: its colour, or white with a cross for none.
class ColourBox : public QWidget {
 public:
  explicit ColourBox(QWidget* parent) : QWidget(parent) { setFixedSize(22, 16); }
  Colour colour = kNoColour;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (colour == kNoColour) PaintCross(p, width(), height());
    else p.fillRect(rect(), Colour_ToQColor(colour));
    p.setPen(Qt::gray);
    // QPainter draws a rectangle outline one pixel beyond its width and height, so it is shrunk by
    // 1 to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

class PaletteStrip : public QWidget {
 public:
  PaletteStrip(PaletteBar* bar, QWidget* parent) : QWidget(parent), bar_(bar) {
    setObjectName(QStringLiteral("颜色画板2"));
    setFixedSize(kPaletteSwatchPitch * kPaletteSwatches, kPaletteSwatchSize);
    // Without tracking, move events arrive only while a button is held, and the hover frame would
    // not follow the pointer.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int i = 1; i <= kPaletteSwatches; ++i) {
      const int x = (i - 1) * kPaletteSwatchPitch;
      const Colour c = kPaletteTable[std::size_t(i - 1)].colour;
      if (c == kNoColour) {
        p.save();
        // PaintCross draws at the origin, so the painter is shifted to the swatch. Passing the
        // size plus 1 makes the diagonals end at size - 1, on the corner of the outline.
        p.translate(x, 0);
        PaintCross(p, kPaletteSwatchSize + 1, kPaletteSwatchSize + 1);
        p.drawRect(0, 0, kPaletteSwatchSize - 1, kPaletteSwatchSize - 1);
        p.restore();
      } else {
        p.fillRect(x, 0, kPaletteSwatchSize, kPaletteSwatchSize, Colour_ToQColor(c));
      }
    }
    if (hover_ > 0) {
      p.setPen(Qt::white);
      // Xor with white inverts the pixels beneath the frame. For swatch 3 it starts at 2 * pitch +
      // 1, one pixel inside the swatch.
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.drawRect((hover_ - 1) * kPaletteSwatchPitch + 1, 1, 11, 11);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int i = Palette_SwatchAt(int(e->position().x()));
    // Moves within one swatch end here, without a repaint or a new tooltip.
    if (i == hover_) return;
    hover_ = i;
    const QString name = QString::fromUtf8(kPaletteTable[std::size_t(i - 1)].name);
    setToolTip(name);
    QToolTip::showText(e->globalPosition().toPoint(), name, this);
    update();
  }
  void leaveEvent(QEvent*) override {
    // Resetting to 0 also makes a return to the same swatch count as a change.
    hover_ = 0;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    bar_->OnSwatch(Palette_SwatchAt(int(e->position().x())), e->button() == Qt::LeftButton);
  }

 private:
  PaletteBar* bar_;
  int hover_ = 0;
};

// The palette is built before the strip exists to paint from it. The frame is created before the
// strip, so the strip lies on top of it as the later sibling.
PaletteBar::PaletteBar(LabelDocument& doc, PropertyForm& form, QWidget* parent) : QWidget(parent), form_(form), doc_(doc) {
  setObjectName(QStringLiteral("颜色调色板"));
  Palette_Build();
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("颜色画板1"));
  strip_ = new PaletteStrip(this, this);
  strip_->move(2, 2);
  frame->setGeometry(0, 0, strip_->width() + 5, strip_->height() + 5);
  frame->setAutoFillBackground(true);
  auto* holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("颜色外形框"));
  holder->setGeometry(strip_->width() + 12, 0, 52, 18);
  fillBox_ = new ColourBox(holder);
  fillBox_->setObjectName(QStringLiteral("颜色画板3"));
  fillBox_->move(0, 1);
  lineBox_ = new ColourBox(holder);
  lineBox_->setObjectName(QStringLiteral("颜色画板4"));
  lineBox_->move(26, 1);
  for (QWidget* box : {fillBox_, lineBox_}) {
    // The boxes do not handle double clicks themselves; the filter brings them to eventFilter.
    box->installEventFilter(this);
    box->setToolTip(QString::fromStdString(Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk(box == fillBox_ ? "填充颜色" : "线条颜色")))));
  }
  setFixedSize(holder->geometry().right() + 1, 19);
}

void PaletteBar::ShowBox(QWidget* box, Colour colour) {
  // The cast is unchecked, so the box must be fillBox_ or lineBox_.
  static_cast<ColourBox*>(box)->colour = colour;
  box->update();
}

void PaletteBar::OnSwatch(int swatch, bool left) {
  // Positions outside the swatches are ignored; swatch 1 is table entry 0.
  if (swatch < 1 || swatch > kPaletteSwatches) return;
  const Colour c = kPaletteTable[std::size_t(swatch - 1)].colour;
  ShowBox(left ? fillBox_ : lineBox_, c);
  if (left) Palette_OnLeftColour(doc_, form_, c);
  else Palette_OnRightColour(doc_, form_, c);
}

bool PaletteBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonDblClick || (watched != fillBox_ && watched != lineBox_))
    return QWidget::eventFilter(watched, event);
  auto* box = static_cast<ColourBox*>(watched);
  const std::array<Colour, 16> custom = Palette_CustomColours();
  // Qt keeps the custom colours for the whole application, so the 16 slots are filled again before
  // each dialog.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Colour_ToQColor(custom[std::size_t(i)]));
  const QColor initial = box->colour == kNoColour ? QColor(Qt::white) : Colour_ToQColor(box->colour);
  const QColor chosen = QColorDialog::getColor(initial, this);
  // Cancel gives an invalid colour. The box and document stay as they are, and the double click
  // still counts as handled.
  if (!chosen.isValid()) return true;
  const Colour c = Colour_FromQColor(chosen);
  ShowBox(box, c);
  if (box == fillBox_) Palette_OnLeftColour(doc_, form_, c);
  else Palette_OnRightColour(doc_, form_, c);
  return true;
}

}  // namespace kv
