// The design canvas 主画板组件 and the two rulers. The canvas shows what the
// label redraw produces; until the object drawing is part of the build it
// shows the label page (shadow, fill, outline) through DesignCanvas_DrawLabel.
#pragma once

#include <QWidget>

#include "model/common_records.h"
#include "platform/gdi/canvas.h"

namespace kv {

inline constexpr Colour kCanvasBackground = 0xF0F0F0;

// Draws the label page at the view's zoom and scroll origin.
void DesignCanvas_DrawLabel(gdi::Canvas& canvas);

class DesignCanvas : public QWidget {
 public:
  explicit DesignCanvas(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  gdi::Canvas surface_;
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
