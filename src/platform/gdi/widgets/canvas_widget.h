// A widget that shows a canvas control at its pixel size.
#pragma once

#include <QWidget>

#include "platform/gdi/canvas.h"

namespace kv::gdi {

class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(QWidget* parent = nullptr);
  Canvas& canvas() { return canvas_; }
  // Resizes the canvas with the widget.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Canvas canvas_;
};

}  // namespace kv::gdi
