// The design canvas 主画板组件 and the two rulers. The canvas shows what the
// label redraw composes on its main canvas, the label page (shadow, fill,
// outline) drawn by the page view (PageView_DrawLabelPage).
#pragma once

#include <QWidget>

#include "interaction/ruler_markers.h"
#include "model/common_records.h"
#include "platform/gdi/canvas.h"
#include "model/label_document.h"

namespace kv {

// The canvas colour round the page before the settings choose one.
inline constexpr Colour kCanvasBackground = 0xF0F0F0;

// Shows the main canvas the redraw and the interaction draw on, and hands
// its mouse events to the canvas event router.
class DesignCanvas : public QWidget {
 public:
  explicit DesignCanvas(LabelDocument& doc, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool FitCanvases();
  LabelDocument& doc_;
};

// A ruler; a press on it starts pulling a guide line, whose moves and
// release the design canvas receives.
class RulerWidget : public QWidget {
 public:
  RulerWidget(LabelDocument& doc, Qt::Orientation orientation, QWidget* parent = nullptr);
  void SetCanvas(DesignCanvas* canvas) { canvas_ = canvas; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  Qt::Orientation orientation_;
  DesignCanvas* canvas_ = nullptr;
  LabelDocument& doc_;
};

// A double click on a ruler or on the corner box 尺子图片框1 switches the
// ruler numbering between millimetres and centimetres.
void Ruler_OnDoubleClick(LabelDocument& doc);

// The cursor markers 光标上 and 光标左: one-pixel boxes over the rulers in
// the colour of [Color] rulerline, hidden until the mouse moves over the
// design canvas.
class RulerMarkerBoxes : public RulerMarkerHost {
 public:
  RulerMarkerBoxes(QWidget* client, QWidget* horizontalRuler, QWidget* verticalRuler);
  ~RulerMarkerBoxes() override;
  MarkerBox HorizontalRuler() override;
  MarkerBox VerticalRuler() override;
  void PlaceMarker(bool horizontal, const MarkerBox& box) override;
  void ShowMarkers(bool shown) override;
  void RefreshRuler(bool horizontal) override;

 private:
  QWidget* horizontalRuler_;
  QWidget* verticalRuler_;
  QWidget* top_;
  QWidget* left_;
};

}  // namespace kv
