#include "designer/design_canvas.h"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cstdlib>

#include "designer_core/page_view.h"
#include "designer_core/settings.h"
#include "interaction/canvas_router.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "model/design_view.h"

namespace kv {

namespace {

constexpr double kPixelsPerUnit = 96.0 / 2540.0;  // canvas units are 0.01 mm of screen

}  // namespace

DesignCanvas::DesignCanvas(LabelDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("主画板组件"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  setMouseTracking(true);
}

// The off-screen canvases take the widget's size as soon as it has one, so a
// label opened before the first paint is drawn once, at that size, and the
// first paint only shows it; true when they had another size.
bool DesignCanvas::FitCanvases() {
  DesignCanvases& canvases = Design_Canvases();
  if (canvases.main.PixelWidth() == width() && canvases.main.PixelHeight() == height()) return false;
  canvases.Resize(width(), height());
  return true;
}

void DesignCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FitCanvases() && doc_.labelOpen && doc_.viewZoom > 0) LabelEditor::Redraw(DesignView_Of(doc_));
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  // The label is composed off-screen by the redraw; the tracking outlines
  // and marks are drawn on the main canvas, which is shown whole. A redraw
  // happens only when the canvas has a new size: every other change redraws
  // through the editor before it asks for a repaint.
  DesignCanvases& canvases = Design_Canvases();
  QPainter p(this);
  if (!doc_.labelOpen || doc_.viewZoom <= 0) {
    const Colour c = state().pageView.canvasBackground;
    p.fillRect(rect(), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    return;
  }
  if (FitCanvases()) LabelEditor::Redraw(DesignView_Of(doc_));
  p.drawImage(0, 0, canvases.main.Image());
}

namespace {

// The key state of an event: 1 Ctrl + 2 Shift + 4 Alt.
int Keys(Qt::KeyboardModifiers m) {
  return (m & Qt::ControlModifier ? 1 : 0) + (m & Qt::ShiftModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton) Canvas_OnLeftPress(doc_, at.x(), at.y(), Keys(e->modifiers()));
  else if (e->button() == Qt::RightButton) Canvas_OnRightPress(doc_, at.x(), at.y(), Keys(e->modifiers()));
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  Canvas_OnMouseMove(doc_, at.x(), at.y(), Keys(e->modifiers()));
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton) Canvas_OnLeftRelease(doc_, at.x(), at.y(), Keys(e->modifiers()));
  else if (e->button() == Qt::RightButton) Canvas_OnRightRelease(doc_, at.x(), at.y(), Keys(e->modifiers()));
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton) Canvas_OnDoubleClick(doc_, at.x(), at.y(), Keys(e->modifiers()));
}

void DesignCanvas::wheelEvent(QWheelEvent* event) { Canvas_OnWheel(doc_, event->angleDelta().y()); }

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) Canvas_OnKey(32);
  else QWidget::keyPressEvent(event);
}

void DesignCanvas::enterEvent(QEnterEvent* event) {
  // The markers come back where they were when the mouse returns.
  if (isEnabled() && state().canvas.markersShown) RulerMarkers_Host().ShowMarkers(true);
  QWidget::enterEvent(event);
}

void DesignCanvas::leaveEvent(QEvent* event) {
  RulerMarkers_Host().ShowMarkers(false);
  QWidget::leaveEvent(event);
}

void DesignCanvas::focusOutEvent(QFocusEvent* event) {
  Canvas_OnLostFocus();
  QWidget::focusOutEvent(event);
}

void Ruler_OnDoubleClick(LabelDocument& doc) { PageView::SetRulerUnit(doc, state().pageView.rulerUnit != 1); }

void RulerWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Ruler_OnDoubleClick(doc_);
}

RulerMarkerBoxes::RulerMarkerBoxes(QWidget* client, QWidget* horizontalRuler, QWidget* verticalRuler)
    : horizontalRuler_(horizontalRuler), verticalRuler_(verticalRuler) {
  const std::string text = Ini_ReadString(Paths_SettingsFile(), "Color", "rulerline", "16711680");
  const Colour c = Settings_ParseColour(text, 16711680);
  const QColor colour(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  auto make = [&](const char* name) {
    auto* w = new QWidget(client);
    w->setObjectName(QString::fromUtf8(name));
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    // No size until the pointer places it: shown before that (the unlock
    // after the login shows both), it would cover the window's corner.
    w->setGeometry(0, 0, 0, 0);
    w->hide();
    return w;
  };
  top_ = make("光标上");
  left_ = make("光标左");
  RulerMarkers_SetHost(this);
}

RulerMarkerBoxes::~RulerMarkerBoxes() { RulerMarkers_SetHost(nullptr); }

MarkerBox RulerMarkerBoxes::HorizontalRuler() {
  const QRect r = horizontalRuler_->geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

MarkerBox RulerMarkerBoxes::VerticalRuler() {
  const QRect r = verticalRuler_->geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

void RulerMarkerBoxes::PlaceMarker(bool horizontal, const MarkerBox& box) {
  QWidget* w = horizontal ? top_ : left_;
  w->setGeometry(box.left, box.top, box.width, box.height);
  w->raise();
}

void RulerMarkerBoxes::ShowMarkers(bool shown) {
  top_->setVisible(shown);
  left_->setVisible(shown);
}

void RulerMarkerBoxes::RefreshRuler(bool horizontal) { (horizontal ? horizontalRuler_ : verticalRuler_)->update(); }

void RulerWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Ruler_OnPress(doc_, orientation_ == Qt::Vertical);
}

void RulerWidget::mouseMoveEvent(QMouseEvent* e) {
  // The ruler holds the grab while its button is down; the moves over the
  // design canvas go to the canvas, as they would without a grab.
  if (!canvas_) return;
  const QPoint at = canvas_->mapFromGlobal(e->globalPosition().toPoint());
  if (canvas_->rect().contains(at)) {
    const int keys = (e->modifiers() & Qt::ShiftModifier) ? 2 : 0;
    Canvas_OnMouseMove(doc_, at.x(), at.y(), keys);
  }
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint at = canvas_ ? canvas_->mapFromGlobal(e->globalPosition().toPoint()) : QPoint(-1, -1);
  if (canvas_ && canvas_->rect().contains(at)) Canvas_OnLeftRelease(doc_, at.x(), at.y(), 0);
  else Ruler_OnRelease(doc_);
}

RulerWidget::RulerWidget(LabelDocument& doc, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation), doc_(doc) {
  setObjectName(orientation == Qt::Horizontal ? QStringLiteral("横尺子画板") : QStringLiteral("纵尺子画板"));
}

void RulerWidget::paintEvent(QPaintEvent*) {
  const GlobalState& s = state();
  // Drawn into a buffer and copied whole, so the ruler never flickers.
  QImage buffer(size(), QImage::Format_RGB32);
  const Colour c = s.pageView.rulerColour;
  buffer.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  QPainter p(&buffer);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(9);
  p.setFont(font);
  p.setPen(Qt::black);
  const bool across = orientation_ == Qt::Horizontal;
  const int thick = across ? height() : width();
  const int length = static_cast<int>((across ? width() : height()) / kPixelsPerUnit);
  const float start = across ? s.labelOrigin[0] + s.pageView.scrollOrigin[0]
                             : s.labelOrigin[1] + s.pageView.scrollOrigin[1];
  const int tops[3] = {static_cast<int>(0.3 * thick), static_cast<int>(0.6 * thick), static_cast<int>(0.8 * thick)};
  for (const RulerTick& tick : Ruler_Ticks(doc_, length, start)) {
    const int at = static_cast<int>(std::lround(tick.position * kPixelsPerUnit));
    int from = tops[tick.kind];
    if (across) {
      p.drawLine(at, from, at, thick);
      if (!tick.label.empty())
        p.drawText(at + static_cast<int>(0.2 * thick), static_cast<int>(0.1 * thick) + 9,
                   QString::fromStdString(tick.label));
    } else {
      p.drawLine(from, at, thick, at);
      if (!tick.label.empty()) {
        p.save();
        p.translate(static_cast<int>(0.6 * thick) - 9, at + static_cast<int>(0.2 * thick));
        p.rotate(90);
        p.drawText(0, 0, QString::fromStdString(tick.label));
        p.restore();
      }
    }
  }
  p.setPen(Qt::white);
  if (across) p.drawLine(0, thick / 40, width(), thick / 40); else p.drawLine(0, 0, 0, height());
  p.setPen(QColor(0x60, 0x60, 0x60));
  if (across) p.drawLine(0, thick - 1 - thick / 40, width(), thick - 1 - thick / 40);
  else p.drawLine(thick - 1 - thick / 40, 0, thick - 1 - thick / 40, height());
  p.end();
  QPainter out(this);
  out.drawImage(0, 0, buffer);
}

}  // namespace kv
