// The main window's widgets the page view works on: the design canvas and
// its scroll bars, the rulers and their corner, the zoom boxes of the
// toolbar and the status bar, and the paragraph typed in place, which
// follows every redraw of the label.
#pragma once

#include "designer_core/page_view_window.h"
#include "model/label_document.h"

class QComboBox;
class QLabel;
class QScrollBar;
class QWidget;

namespace kv {

class ParagraphBox;

class PageViewWidgets final : public PageViewWindow {
 public:
  struct Parts {
    QWidget* canvas = nullptr;
    QScrollBar* hBar = nullptr;
    QScrollBar* vBar = nullptr;
    QWidget* hRuler = nullptr;
    QWidget* vRuler = nullptr;
    QWidget* rulerCorner = nullptr;
    QComboBox* zoomBox = nullptr;
    QLabel* statusZoom = nullptr;
    ParagraphBox* paragraphBox = nullptr;  // none: nothing follows a redraw
  };
  explicit PageViewWidgets(LabelDocument& doc, const Parts& parts) : parts_(parts), doc_(doc) {}

  int CanvasWidth() const override;
  int CanvasHeight() const override;
  int HScrollPosition() const override;
  int VScrollPosition() const override;
  void SetScrollPositions(int h, int v) override;
  void RulersChanged(const std::string& zoomText) override;
  void Redraw() override;

  // True while the view sets the bars: their change is not the user's scrolling.
  bool SettingBars() const { return settingBars_; }

 private:
  Parts parts_;
  bool settingBars_ = false;
  LabelDocument& doc_;
};

}  // namespace kv
