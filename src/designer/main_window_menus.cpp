// The main window's menu bar: one function per menu; every entry runs
// through the window's command runner.
#include "designer/main_window.h"
#include "designer/main_window_parts.h"

#include <QMenuBar>

#include "data/binding/source_panel.h"
#include "designer/about_window.h"
#include "designer_core/check_digits.h"
#include "designer/update_check.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "designer/canvas_host.h"
#include "designer/design_canvas.h"
#include "designer_core/page_view.h"
#include "designer_core/document_commands.h"
#include "designer/canvas_menus.h"
#include "picture_export/widgets/picture_export_window.h"
#include "editing/edit_commands.h"
#include "model/app_services.h"
#include "model/ui_service.h"
#include "qt_ui/help_pages.h"
#include "properties/widgets/option_windows.h"
#include "qt_ui/ui_text.h"

namespace kv {

using main_window_detail::OnDocument;
using main_window_detail::OpenPrintSettings;

namespace {

// A plain key such as Qt::Key_F2 converts to QKeyCombination by itself, so entries with and
// without a modifier both go through here.
QKeySequence Key(QKeyCombination k) { return QKeySequence(k); }

// 打印 > 标签走纸: one empty label out of the default printer.
void Print_LabelFeed(LabelDocument& doc) {
  // A PDF file printer has no paper to feed, so as the default it is refused just as having no
  // printer is.
  const std::string printer = Printer_DefaultName();
  if (printer.empty() || printer == kPdfFilePrinterName) {
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("没有找到打印机！")), kMbOk | kMbIconError);
    return;
  }
  QtPrintJobDevice job(doc, printer, std::string(), "Korvant");
  PrintJobDevice::StartArgs args;
  args.showDialog = false;
  args.orientation = doc.printSettings.orientation;
  // The sizes go over in tenths of the setting's unit and the cast drops what is left: 40.56
  // becomes 405.
  args.paperWidth = static_cast<int>(doc.printSettings.paperWidth * 10);
  args.paperHeight = static_cast<int>(doc.printSettings.paperHeight * 10);
  // A job that does not start ends the command without a message; the box below is for a failure
  // at the end of the job.
  if (!job.Start(args)) return;
  // Nothing is drawn between BeginDrawing and End, and that is what makes the label come out
  // empty.
  job.BeginDrawing();
  if (!job.End() && !job.FailureMessage().empty())
    Ui_MessageBox(job.FailureMessage(), kMbOk | kMbIconError);
}

}  // namespace

// Needs BuildControls to have run, because the edit menu uses canvasHost_, which BuildCanvas
// makes. The menus stand in the bar in the order of these calls. RebuildRecentMenu follows
// BuildLabelMenu, which creates the entries for the recent files.
void MainWindow::BuildMenus() {
  BuildLabelMenu();
  BuildEditMenu();
  BuildViewMenu();
  BuildLayerMenu();
  BuildPrintMenu();
  BuildToolsMenu();
  BuildHelpMenu();
  RebuildRecentMenu();
}

// Every entry is named by its text; entries the login lock hides are kept.
template <typename F>
QAction* MainWindow::MenuItem(QMenu* menu, const char* text, F command, const QKeySequence& key, bool lockable) {
  QAction* a = menu->addAction(Ui(text));
  // The blanks that widen a menu are cut from the name but the mnemonic stays, so "新建(&N)
  // " is named "新建(&N)". Changing an entry's text therefore also changes the name it can be found
  // by.
  a->setObjectName(QString::fromUtf8(text).trimmed());
  if (!key.isEmpty()) a->setShortcut(key);
  // OnDocument picks the form at compile time: Document_New is called with the document, a lambda
  // without parameters runs as it is. The stored function holds document_ by reference, so the
  // document must outlive the action.
  connect(a, &QAction::triggered, this, [this, run = OnDocument(document_, command)] { RunCommand(run); });
  if (lockable) lockedActions_.push_back(a);
  return a;
}

// A lockable separator is kept in the same list as the entries, so it goes with the group it
// divides and leaves no stray line.
void MainWindow::MenuSeparator(QMenu* menu, bool lockable) {
  QAction* a = menu->addSeparator();
  if (lockable) lockedActions_.push_back(a);
}

// 标签: new, open, save, the label's properties, the recent files, exit.
void MainWindow::BuildLabelMenu() {
  QMenu* file = menuBar()->addMenu(Ui(" 标签(&F) "));
  file->setObjectName(QStringLiteral("标签菜单"));
  MenuItem(file, "新建(&N)              ", Document_New, Key(Qt::CTRL | Qt::Key_N), true);
  MenuItem(file, "打开(&O)", Document_Open, Key(Qt::CTRL | Qt::Key_O));
  MenuItem(file, "保存(&S)", Document_Save, Key(Qt::CTRL | Qt::Key_S), true);
  MenuItem(file, "另存为...", Document_SaveAs, {}, true);
  MenuItem(file, "关闭(&C)", Document_Close);
  MenuSeparator(file, true);
  MenuItem(file, "标签属性", Document_ShowProperties, Key(Qt::CTRL | Qt::Key_L), true);
  // This separator is not lockable: open and close above it stay under the lock and still need
  // dividing from what follows.
  file->addSeparator();
  // The entries are made once, empty and hidden, which fixes their place in the menu. Numbers
  // start at 1 and the array at 0: Recent1 is recentActions_[0], and its click passes 1 to
  // Document_OpenRecent. The lambda copies n, since the loop variable is gone by the time of a
  // click.
  for (int n = 1; n <= kRecentFilesMax; ++n) {
    QAction* a = file->addAction(QString());
    a->setObjectName(QStringLiteral("Recent%1").arg(n));
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, n] { RunCommand([this, n] { Document_OpenRecent(document_, n); }); });
    recentActions_[n - 1] = a;
  }
  recentSeparator_ = file->addSeparator();
  MenuItem(file, "退出(&Q)", App_Exit, Key(Qt::CTRL | Qt::Key_Q));
}

// 编辑: undo, the clipboard, selecting.
void MainWindow::BuildEditMenu() {
  QMenu* edit = menuBar()->addMenu(Ui(" 编辑(&E) "));
  edit->setObjectName(QStringLiteral("编辑菜单"));
  // The menu is locked as a whole, so its entries do not pass the lockable flag.
  lockedMenus_.push_back(edit);
  MenuItem(edit, "撤消(&U)              ", Edit_Undo, Key(Qt::CTRL | Qt::Key_Z));
  MenuItem(edit, "重做(&R)", Edit_Redo, Key(Qt::CTRL | Qt::Key_Y));
  edit->addSeparator();
  MenuItem(edit, "剪切(&X)", Edit_Cut, Key(Qt::CTRL | Qt::Key_X));
  MenuItem(edit, "复制(&C)", Edit_Copy, Key(Qt::CTRL | Qt::Key_C));
  MenuItem(edit, "粘贴(&V)", Edit_Paste, Key(Qt::CTRL | Qt::Key_V));
  MenuItem(edit, "再制(&D)", Edit_Duplicate, Key(Qt::CTRL | Qt::Key_D));
  MenuItem(edit, "删除...", Edit_Delete, Key(Qt::Key_Delete));
  edit->addSeparator();
  MenuItem(edit, "全选(&A)", Edit_SelectAll, Key(Qt::CTRL | Qt::Key_A));
  MenuItem(edit, "反选(&E)", Edit_InvertSelection);
  QMenu* byKind = edit->addMenu(Ui("分类选择..."));
  byKind->setObjectName(QStringLiteral("分类选择..."));
  canvasHost_->BuildSelectByKindMenu(byKind);
  edit->addSeparator();
  MenuItem(edit, "清空剪贴板(&M)", Edit_ClearClipboard);
}

// 查看: the toolbars, panel and status bar shown or hidden, zoom.
void MainWindow::BuildViewMenu() {
  QMenu* view = menuBar()->addMenu(Ui(" 查看(&V) "));
  view->setObjectName(QStringLiteral("查看菜单"));
  // These entries do not use MenuItem because they carry a check mark that has to be put back
  // before the command runs.
  auto toggle = [&](const char* text, void (MainWindow::*command)()) {
    QAction* a = view->addAction(Ui(text));
    a->setObjectName(QString::fromUtf8(text));
    a->setCheckable(true);
    a->setChecked(true);
    // The command reads the mark as it was before the click.
    connect(a, &QAction::triggered, this, [this, a, command] {
      RunCommand([this, a, command] {
        // Qt flips the mark of a checkable action before it sends triggered. With the bar shown,
        // the click turns true into false, this line restores true, and the command finds the
        // state it is about to change.
        a->setChecked(!a->isChecked());
        (this->*command)();
      });
    });
    return a;
  };
  showDrawBar_ = toggle("画图工具条", &MainWindow::View_ToggleDrawingToolbar);
  showAlignBar_ = toggle("对齐工具条", &MainWindow::View_ToggleAlignToolbar);
  // The button at the side panel's edge runs the same command without touching this mark, so the
  // command meets the same state from either place.
  showPanel_ = toggle("属性栏", &MainWindow::View_TogglePropertyPanel);
  showStatusBar_ = toggle("状态条", &MainWindow::View_ToggleStatusBar);
  view->addSeparator();
  MenuItem(view, "放大", View_ZoomIn, Key(Qt::Key_F2));
  MenuItem(view, "缩小", View_ZoomOut, Key(Qt::Key_F3));
  MenuItem(view, "页面适合窗口", View_FitPage, Key(Qt::Key_F4));
  MenuItem(view, "实际大小...", View_ActualSize, Key(Qt::Key_F5));
}

// 图层: the alias, the order, visibility, locks and printing of layers.
void MainWindow::BuildLayerMenu() {
  QMenu* layer = menuBar()->addMenu(Ui(" 图层(&L) "));
  layer->setObjectName(QStringLiteral("图层菜单"));
  lockedMenus_.push_back(layer);
  MenuItem(layer, "设置图层别名", [this] { Layer_EditAlias(); }, Key(Qt::Key_F10));
  layer->addSeparator();
  struct LayerEntry {
    const char* text;
    int command;
    QKeySequence key;
  };
  // The order here is the order in the menu, and a null text stands for a separator. The command
  // codes are the ones BuildLayerButtons gives the toolbar, so a new layer command needs a row in
  // both tables.
  const LayerEntry layerEntries[] = {
      {"上移一层", kLayerUp, Key(Qt::CTRL | Qt::Key_T)},
      {"下移一层", kLayerDown, Key(Qt::CTRL | Qt::Key_B)},
      {"移到最上层", kLayerToTop, {}},
      {"移到最下层", kLayerToBottom, {}},
      {nullptr, 0, {}},
      {"隐藏", kLayerHide, Key(Qt::Key_F7)},
      {"可见", kLayerShow, Key(Qt::CTRL | Qt::Key_F7)},
      {"锁定", kLayerLock, Key(Qt::Key_F8)},
      {"密码锁定", kLayerPasswordLock, Key(Qt::SHIFT | Qt::Key_F8)},
      {"解除锁定", kLayerUnlock, Key(Qt::CTRL | Qt::Key_F8)},
      {nullptr, 0, {}},
      {"不打印", kLayerNoPrint, {}},
      {"可打印", kLayerPrintable, {}},
  };
  for (const LayerEntry& e : layerEntries) {
    if (!e.text) {
      layer->addSeparator();
      continue;
    }
    // The code is copied because the table is local to this function, and a reference to its row
    // would dangle when the entry is clicked.
    const int c = e.command;
    MenuItem(layer, e.text, [this, c] {
      LayerMenu_On(document_, c);
      // The canvas is repainted after the command so that the changed layers show.
      canvas_->update();
    }, e.key);
  }
}

// 打印: label feed, print settings, preview, print, print to picture.
void MainWindow::BuildPrintMenu() {
  QMenu* print = menuBar()->addMenu(Ui(" 打印(&P) "));
  print->setObjectName(QStringLiteral("打印菜单"));
  MenuItem(print, "标签走纸", [this] { Print_LabelFeed(document_); }, Key(Qt::Key_F6));
  print->addSeparator();
  MenuItem(print, "打印设置(&U)", [this] { OpenPrintSettings(document_, this, canvas_); }, Key(Qt::CTRL | Qt::Key_U));
  MenuItem(print, "打印预览(&V)", [this] { PrintCommand(PrintMode::kPreview); });
  // The toolbar's print button passes kPrint instead; both end in PrintCommand and differ in the
  // mode alone.
  MenuItem(print, "打印", [this] { PrintCommand(PrintMode::kPrintChoosing); }, Key(Qt::CTRL | Qt::Key_P));
  print->addSeparator();
  MenuItem(print, "打印到图片", [this] { PictureExportWindow_Open(document_, this); });
}

// 工具: batch, checks, connections, export, variables, settings, login.
void MainWindow::BuildToolsMenu() {
  // Every entry but the login one is lockable, and so is each separator, so under the lock the
  // menu comes down to that single entry.
  QMenu* tools = menuBar()->addMenu(Ui(" 工具(&T) "));
  tools->setObjectName(QStringLiteral("工具菜单"));
  MenuItem(tools, "条码批量编制", [this] { OpenBatchGenerator(); }, Key(Qt::CTRL | Qt::Key_W), true);
  MenuItem(tools, "校对条码的正确性", BarcodeCheck_VerifyAll, {}, true);
  MenuItem(tools, "刷新所有连接", SourcePanel_OnRefreshAll, {}, true);
  MenuSeparator(tools, true);
  MenuItem(tools, "导出选中条码图片", Designer_ExportSelectedBarcode, Key(Qt::CTRL | Qt::Key_E), true);
  MenuSeparator(tools, true);
  MenuItem(tools, "设置接口变量", [this] {
    // Without an open label the entry, and F9 with it, does nothing.
    if (document_.labelOpen) InterfaceVariablesWindow_Open(document_, this);
  }, Key(Qt::Key_F9), true);
  MenuSeparator(tools, true);
  MenuItem(tools, "计算器", Tools_RunCalculator, {}, true);
  MenuSeparator(tools, true);
  MenuItem(tools, "系统设置...  ", [this] { Tools_OpenSettings(); }, Key(Qt::CTRL | Qt::Key_K), true);
  MenuSeparator(tools, true);
  MenuItem(tools, "登录密码设置", [this] { Login_OpenPasswordWindow(); }, {}, true);
  // Left out of the lock list, as it has to stay in the menu while the lock is on. It starts
  // disabled and is kept in a member so that its state can be changed later.
  loginAction_ = MenuItem(tools, "登录...", [this] { Login_Run(); });
  loginAction_->setEnabled(false);
}

// 帮助: help, about, update check.
void MainWindow::BuildHelpMenu() {
  // No entry here passes the lockable flag, so help does not depend on the login.
  QMenu* help = menuBar()->addMenu(Ui(" 帮助(&H) "));
  help->setObjectName(QStringLiteral("帮助菜单"));
  MenuItem(help, "帮助教程", [] { Help_Open(); }, Key(Qt::Key_F1));
  help->addSeparator();
  MenuItem(help, "关于 Korvant", [this] { AboutWindow_Show(this); });
  MenuItem(help, "检查新版本", [this] { UpdateCheck_Run(this); });
}

}  // namespace kv
