// What the page view needs of the window that shows it: the design canvas's
// size, the scroll bars' positions and the repaints of the rulers and the
// label. The view hands the window what it shows; the window calls nothing
// of the view back.
#pragma once

#include <string>

namespace kv {

class PageViewWindow {
 public:
  virtual ~PageViewWindow() = default;
  virtual int CanvasWidth() const = 0;  // design canvas, pixels
  virtual int CanvasHeight() const = 0;
  virtual int HScrollPosition() const = 0;  // 0..kScrollMax
  virtual int VScrollPosition() const = 0;
  virtual void SetScrollPositions(int h, int v) = 0;
  // Repaints both rulers and shows the zoom as the zoom box writes it.
  virtual void RulersChanged(const std::string& zoomText) = 0;
  virtual void Redraw() = 0;  // redraws the label on the design canvas
};

}  // namespace kv
