// The designer's main window: menus, the standard, alignment and drawing
// toolbars, the property panel, the rulers and the design canvas with its
// scroll bars, and the status bar. Controls carry their design names as
// object names. The window places its parts itself on every size change.
#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "model/layer_list.h"
#include "model/label_document.h"
#include "printjob/print_launch.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollBar;
class QTabWidget;
class QToolBar;

namespace kv {

class CanvasHost;
class CanvasMenuCommands;
class DesignCanvas;
class PageViewWidgets;
class PicturePanel;
class PropertyPanel;
class RulerMarkerBoxes;
class RulerWidget;
class TemplatePanel;
class Tooltip;

// Holds the window's document. A base class of the window, so that the
// document outlives the window's widgets, which ~QWidget deletes.
struct MainWindowDocument {
  explicit MainWindowDocument(std::unique_ptr<LabelDocument> document) : ownedDocument(std::move(document)) {}
  std::unique_ptr<LabelDocument> ownedDocument;
};

class MainWindow : private MainWindowDocument, public QMainWindow {
 public:
  explicit MainWindow(std::unique_ptr<LabelDocument> document);
  ~MainWindow() override;

  // Places every part from the client size, then scroll scale, origin, rulers, redraw.
  void Relayout();

  void View_ToggleDrawingToolbar();
  void View_ToggleAlignToolbar();
  void View_TogglePropertyPanel();
  void View_ToggleStatusBar();

  DesignCanvas* canvas() const { return canvas_; }
  // The open label, which the window owns.
  LabelDocument& Document() { return document_; }
  Tooltip& balloonTooltip() { return *balloonTooltip_; }

  // The batch generator window over this window, on a batch data file (UTF-8) when given.
  void OpenBatchGenerator(const std::string& batchFile = {});

  // Shows the window at the size and place it had when it last closed, or
  // maximised on the first start.
  void ShowAtLastPlace();

  // The login lock: while locked, the canvas, the rulers, the panel, the
  // editing and saving commands (menus, shortcuts, toolbars, the layer list)
  // are refused; opening, viewing and printing stay.
  // At start: locks when a login password is stored (or the store cannot be
  // read); enables 登录... only then.
  void Login_CheckAtStart();
  void Login_LockUi();
  void Login_UnlockUi();
  bool Locked() const { return locked_; }
  // 登录...: asks until the password is right or the question is cancelled.
  void Login_Run();
  // 登录密码设置.
  void Login_OpenPasswordWindow();
  // 工具 > 系统设置... and the toolbar's 系统设置.
  void Tools_OpenSettings();
  // 图层 > 设置图层别名.
  void Layer_EditAlias();
  // Launches the open label's job: a preview, a print through the page range window, or a print at once.
  void PrintCommand(PrintMode mode);
  // A picked entry of 图层组合框.
  void LayerCombo_OnSelect(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildLabelMenu();
  void BuildEditMenu();
  void BuildViewMenu();
  void BuildLayerMenu();
  void BuildPrintMenu();
  void BuildToolsMenu();
  void BuildHelpMenu();
  // One menu entry running `command` (given the document when it takes one).
  template <typename F>
  QAction* MenuItem(QMenu* menu, const char* text, F command, const QKeySequence& key = {}, bool lockable = false);
  void MenuSeparator(QMenu* menu, bool lockable = false);
  void BuildControls();
  void BuildStandardToolbars();
  void BuildAlignToolbars();
  struct SidePages {
    TemplatePanel* templates;
    PicturePanel* pictures;
  };
  SidePages BuildSidePanel();
  void BuildCanvas(TemplatePanel* templates, PicturePanel* pictures);
  void BuildLayerButtons();
  void BuildScrollBars();
  void BuildStatusBar();
  void InstallHooks();
  void RebuildRecentMenu();
  void ShowLayerList();
  void ZoomBoxEntered();
  // Every menu entry, toolbar button and key of a command: the boxes apply
  // what was typed in them, the command runs, the canvas takes the focus.
  void RunCommand(const std::function<void()>& command);
  // The focused box of this window applies what it holds and gives up the
  // focus; before a command and a close.
  void ApplyTypedEdits();
  void FocusCanvasAfterCommand();
  void SetLockedParts(bool locked);
  // Places a toolbar's halves in one row or two across width; returns the height taken.
  int PlaceToolbarRows(QWidget* area, QToolBar* first, QToolBar* second, int top, int width);
  void ApplyRulerMarkerColour(Colour colour);

  QWidget* client_ = nullptr;
  // The standard and the alignment toolbar each take one row, or two rows
  // of their two halves when the window is too narrow for one.
  QWidget* standardArea_ = nullptr;
  QWidget* alignArea_ = nullptr;
  QToolBar* standardBar_ = nullptr;
  QToolBar* standardBar2_ = nullptr;
  QToolBar* alignBar_ = nullptr;
  QToolBar* alignBar2_ = nullptr;
  QToolBar* drawBar_ = nullptr;
  QTabWidget* panel_ = nullptr;
  PropertyPanel* properties_ = nullptr;
  QWidget* statusBar_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QLabel* statusZoom_ = nullptr;
  QComboBox* layerBox_ = nullptr;
  std::vector<LayerEntry> shownLayers_;  // the entries the layer box holds
  QWidget* panelButton_ = nullptr;
  RulerWidget* hRuler_ = nullptr;
  RulerWidget* vRuler_ = nullptr;
  QWidget* rulerCorner_ = nullptr;
  QWidget* barCorner_ = nullptr;
  QScrollBar* hBar_ = nullptr;
  QScrollBar* vBar_ = nullptr;
  DesignCanvas* canvas_ = nullptr;
  std::unique_ptr<CanvasHost> canvasHost_;
  // What the page view works on (PageView_Window while this window lives).
  std::unique_ptr<PageViewWidgets> pageView_;
  std::unique_ptr<RulerMarkerBoxes> rulerMarkers_;
  std::array<QAction*, 8> recentActions_{};
  QAction* recentSeparator_ = nullptr;
  QAction* showDrawBar_ = nullptr;
  QAction* showAlignBar_ = nullptr;
  QAction* showPanel_ = nullptr;
  QAction* showStatusBar_ = nullptr;
  QAction* undoButton_ = nullptr;
  QAction* redoButton_ = nullptr;
  QAction* pasteButton_ = nullptr;
  QAction* zoomBoxSeparator_ = nullptr;
  QAction* loginAction_ = nullptr;
  std::vector<QAction*> lockedActions_;  // menu entries the lock hides
  std::vector<QMenu*> lockedMenus_;      // whole menus the lock hides
  std::vector<QAction*> lockedButtons_;  // toolbar buttons the lock disables
  bool locked_ = false;
  // The palette strip's colour names and the explanatory balloons.
  std::unique_ptr<Tooltip> plainTooltip_;
  std::unique_ptr<Tooltip> balloonTooltip_;
  // Sizes of hidden parts; 0 while shown.
  int savedDrawingToolbarWidth_ = 0;
  int savedAlignToolbarHeight_ = 0;
  int savedPropertyPanelWidth_ = 0;
  int savedStatusBarHeight_ = 0;
  int drawBarWidth_ = 37;
  int alignBarHeight_ = 29;  // the rows the alignment toolbar takes now
  int panelWidth_ = 256;
  int statusHeight_ = 34;
  std::unique_ptr<CanvasMenuCommands> menuCommands_;
  LabelDocument& document_;
};

// Runs one event delivery; an exception escaping it goes to the run-time
// error handler (which offers to save) and the event loop is told to end.
bool App_DeliverGuarded(LabelDocument* doc, const std::function<bool()>& deliver);

// The application: an exception escaping an event handler reaches the
// run-time error handler, which offers to save; the program then ends.
class DesignerApplication : public QApplication {
 public:
  DesignerApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  // The document the run-time error handler offers to save; none before the
  // main window is made and after it is gone.
  void Guard(LabelDocument* document) { guarded_ = document; }

 private:
  LabelDocument* guarded_ = nullptr;
};

}  // namespace kv
