// The window side of the canvas interaction: the drawing toolbar, the
// alignment toolbar with the position and nudge boxes, the select-by-kind
// menu, the application event filter that gives Esc, the arrows and Delete
// their designer meaning wherever the focus is (but in an edit box), and the
// services the interaction asks of the windows.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "designer/command_runner.h"
#include "interaction/services.h"
#include "model/label_document.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QToolBar;
class QWidget;

namespace kv {

class CanvasMenus;
class DesignCanvas;
class ParagraphBox;
class PropertyPanel;

class CanvasHost : public QObject, public InteractionHost {
 public:
  // run: how the window runs the commands of the toolbars and menus built here.
  CanvasHost(LabelDocument& doc, DesignCanvas* canvas, QWidget* window, CommandRunner run);
  ~CanvasHost() override;

  // The fifteen tool buttons (画图工具条组件), one down at a time.
  void BuildDrawingToolbar(QToolBar* bar);
  // The alignment commands and the boxes 状左边框, 状顶边框 and 微调框 (on
  // boxes when given, so that the toolbar can take two rows).
  void BuildAlignToolbar(QToolBar* bar, QToolBar* boxes = nullptr);
  // The entries of 编辑 > 分类选择...
  void BuildSelectByKindMenu(QMenu* menu);

  // InteractionHost
  void ShowPosition(const std::string& x, bool xEnabled, const std::string& y, bool yEnabled) override;
  std::array<std::string, 2> PositionTexts() override;
  void ShowNudgeStep(const std::string& text) override;
  void CaptureMouse(bool on) override;
  void ProcessEvents() override;
  void FocusCanvas() override;
  bool CanvasEnabled() override;
  std::string ChoosePictureFile() override;
  bool PointerButtonDown() override;
  void PressToolButton(int button) override;
  void CanvasChanged() override;
  void Wheel(int delta) override;
  // The in-place text box, the context menus, the editor windows, the zoom box.
  bool ParagraphEditorVisible() override;
  bool ParagraphEditorHasText() override;
  void HideParagraphEditor() override;
  void CommitParagraphEditor() override;
  void OpenParagraphEditor(const std::array<float, 4>& box) override;
  void ShowContextMenu(const std::string& which, int x, int y) override;
  void OpenObjectEditor(int kind) override;
  void ZoomToRect(const LabelPoint& first, const LabelPoint& second) override;
  // The property panel's part: its pages, the size boxes, the new objects' corners.
  void SetPropertyPanel(PropertyPanel* panel);
  void ShowBoundsSize(int kind, const std::string& width, const std::string& height) override;
  bool LabelPageShowing() override;
  void ShowLabelPagePanel() override;
  void ShowObjectProperties(int kind) override;
  void LoadCurrentBounds() override;
  void ShowToolPage(int tool) override;
  bool RoundedCorners(int& corner) override;

  // The zoom-box button: the next drag on the canvas zooms to its box.
  void StartZoomBox();
  CanvasMenus* menus() const { return menus_; }
  ParagraphBox* paragraphBox() const { return paragraphBox_; }

  // Scrolls the page by a number of scroll-bar positions.
  std::function<void(int)> scrollVertically;
  // True while the arrow keys belong to the focused control (the picture
  // library's thumbnails), not to the selection.
  std::function<bool()> arrowsToControl;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DesignCanvas* canvas_;
  QWidget* window_;
  CommandRunner run_;
  std::array<QAction*, 15> toolButtons_{};
  QLineEdit* xBox_ = nullptr;
  QLineEdit* yBox_ = nullptr;
  QLineEdit* nudgeBox_ = nullptr;
  CanvasMenus* menus_ = nullptr;
  ParagraphBox* paragraphBox_ = nullptr;
  PropertyPanel* panel_ = nullptr;
  LabelDocument& doc_;
};

}  // namespace kv
