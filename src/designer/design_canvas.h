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

class DesignCanvas : public QWidget {
 public:
  explicit DesignCanvas(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class RulerWidget : public QWidget {
 public:
  RulerWidget(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::Orientation orientation_;
};

}  // namespace kv
