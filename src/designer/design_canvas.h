// The design canvas 主画板组件 and the two rulers. The canvas shows what the
// label redraw composes on its main canvas; the page view supplies the label
// page (shadow, fill, outline) through DesignCanvas_DrawLabel.
#pragma once

#include <QWidget>

#include "model/common_records.h"
#include "platform/gdi/canvas.h"

namespace kv {

// The canvas colour round the page before the settings choose one.
inline constexpr Colour kCanvasBackground = 0xF0F0F0;

// Draws the label page at the view's zoom and scroll origin.
void DesignCanvas_DrawLabel(gdi::Canvas& canvas);

// Installs the page view's and the interaction's redraw services (once).
void DesignCanvas_InstallServices();

// Shows the main canvas the redraw and the interaction draw on, and hands
// its mouse events to the canvas event router.
class DesignCanvas : public QWidget {
 public:
  explicit DesignCanvas(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A ruler; a press on it starts pulling a guide line, whose moves and
// release the design canvas receives.
class RulerWidget : public QWidget {
 public:
  RulerWidget(Qt::Orientation orientation, QWidget* parent = nullptr);
  void SetCanvas(DesignCanvas* canvas) { canvas_ = canvas; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Qt::Orientation orientation_;
  DesignCanvas* canvas_ = nullptr;
};

}  // namespace kv
