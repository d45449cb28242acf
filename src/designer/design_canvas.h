// The design canvas 主画板组件 and the two rulers. The canvas shows what the
// label redraw produces; until the object drawing is part of the build it
// shows the label page (shadow, fill, outline) through DesignCanvas_DrawLabel.
#pragma once

#include <QWidget>

class QPainter;

namespace kv {

// Draws the label page at the view's zoom and scroll origin, in pixels.
void DesignCanvas_DrawLabel(QPainter& painter);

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
