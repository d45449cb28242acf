// The main window's controls: the standard, align, drawing and layer
// toolbars, the side panel with its pages, the rulers and the canvas, the
// scroll bars and the status bar.
#include "designer/main_window.h"
#include "designer/main_window_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "designer/data_source_panel.h"
#include "designer/update_check.h"
#include "printjob/printer_services.h"
#include "designer/canvas_host.h"
#include "designer/page_view_widgets.h"
#include "designer/design_canvas.h"
#include "designer_core/page_view.h"
#include "designer_core/document_commands.h"
#include "editing/edit_commands.h"
#include "newlabel/widgets/picture_panel.h"
#include "newlabel/widgets/template_panel.h"
#include "qt_ui/focus_moves.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "properties/widgets/palette_bar.h"
#include "properties/widgets/property_panel_widget.h"
#include "batch/widgets/imei_window.h"
#include "qt_ui/ui_text.h"

namespace kv {

using main_window_detail::OnDocument;
using main_window_detail::OpenPrintSettings;

namespace {

QToolBar* MakeBar(QWidget* area, const char* name) {
  auto* bar = new QToolBar(area);
  bar->setObjectName(QString::fromUtf8(name));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return bar;
}

}  // namespace

void MainWindow::BuildControls() {
  client_ = new QWidget(this);
  setCentralWidget(client_);

  BuildStandardToolbars();
  BuildAlignToolbars();
  const auto [templates, pictures] = BuildSidePanel();
  BuildCanvas(templates, pictures);
  BuildLayerButtons();
  BuildScrollBars();
  BuildStatusBar();
}

// The two rows of the standard toolbar: file, editing, zoom, printing and tools.
void MainWindow::BuildStandardToolbars() {
  standardArea_ = new QWidget(client_);
  standardArea_->setObjectName(QStringLiteral("标准工具条组件"));
  standardBar_ = MakeBar(standardArea_, "标准工具条组件1");
  standardBar2_ = MakeBar(standardArea_, "标准工具条组件2");
  QToolBar* into = standardBar_;
  auto add = [&](const char* name, const char* text, auto command, bool lockable = false) {
    QAction* a = into->addAction(Ui(text));
    a->setObjectName(QString::fromUtf8(name));
    connect(a, &QAction::triggered, this, [this, run = OnDocument(document_, command)] { RunCommand(run); });
    if (lockable) lockedButtons_.push_back(a);
    return a;
  };
  add("工具条_新建", "新建", Document_New, true);
  add("工具条_打开", "打开", Document_Open);
  add("工具条_保存", "保存", Document_Save, true);
  standardBar_->addSeparator();
  add("工具条_剪切", "剪切", Edit_Cut, true);
  add("工具条_复制", "复制", Edit_Copy, true);
  pasteButton_ = add("工具条_粘贴", "粘贴", Edit_Paste, true);
  pasteButton_->setIcon(QtUi_PasteIcon(false));
  add("工具条_再制", "再制", Edit_Duplicate, true);
  standardBar_->addSeparator();
  // Undo and redo show the looks the undo history gives them; unavailable
  // until there is a step to take.
  undoButton_ = add("工具条_撤消", "撤消", Edit_Undo, true);
  undoButton_->setIcon(QtUi_UndoRedoIcon(false, false));
  redoButton_ = add("工具条_重做", "重做", Edit_Redo, true);
  redoButton_->setIcon(QtUi_UndoRedoIcon(true, false));
  standardBar_->addSeparator();
  add("工具条_放大", "放大", View_ZoomIn);
  add("工具条_缩小", "缩小", View_ZoomOut);
  add("工具条_页面适合窗口", "页面适合窗口", View_FitPage);
  add("工具条_实际大小", "实际大小", View_ActualSize);
  zoomBox_ = new QComboBox(standardBar_);
  zoomBox_->setObjectName(QStringLiteral("缩放组合框"));
  zoomBox_->setEditable(true);
  zoomBox_->setInsertPolicy(QComboBox::NoInsert);
  for (const ZoomBoxEntry& e : kZoomBoxEntries) zoomBox_->addItem(QString::fromLatin1(e.text), e.value);
  zoomBox_->setCurrentIndex(2);
  standardBar_->addWidget(zoomBox_);
  zoomBoxSeparator_ = standardBar_->addSeparator();
  into = standardBar2_;
  add("工具条_打印设置", "打印设置", [this] { OpenPrintSettings(document_, this, canvas_); });
  add("工具条_打印预览", "打印预览", [this] { PrintCommand(PrintMode::kPreview); });
  add("工具条_打印", "打印", [this] { PrintCommand(PrintMode::kPrint); });
  standardBar2_->addSeparator();
  add("工具条_条码批量编制", "条码批量编制", [this] { OpenBatchGenerator(); }, true);
  add("IMEI按钮", "IMEI数据生成", [this] { ImeiWindow_Open(this); }, true);
  standardBar2_->addSeparator();
  add("工具条_系统设置", "系统设置", [this] { Tools_OpenSettings(); }, true);
  add("工具条_帮助教程", "帮助教程", [] { Help_Open(); });
  add("工具条_在线升级", "检查新版本", [this] { UpdateCheck_Run(this); });
  connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
    ZoomBox_Select(document_, index);
    Focus_GiveUnlessMoving(canvas_);
  });
  connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomBoxEntered(); });
}

// The align toolbar's rows with the layer box, and the drawing toolbar.
void MainWindow::BuildAlignToolbars() {
  alignArea_ = new QWidget(client_);
  alignArea_->setObjectName(QStringLiteral("对齐工具条组件"));
  alignBar_ = MakeBar(alignArea_, "对齐工具条组件1");
  alignBar2_ = MakeBar(alignArea_, "对齐工具条组件2");
  layerBox_ = new QComboBox(alignBar_);
  layerBox_->setObjectName(QStringLiteral("图层组合框"));
  layerBox_->setMinimumWidth(220);
  // Its rows are all one height: the popup lays out a label of thousands of
  // objects without measuring every entry.
  if (auto* rows = qobject_cast<QListView*>(layerBox_->view())) rows->setUniformItemSizes(true);
  alignBar_->addWidget(layerBox_);
  connect(layerBox_, &QComboBox::activated, this, [this](int index) { LayerCombo_OnSelect(index); });

  drawBar_ = new QToolBar(client_);
  drawBar_->setObjectName(QStringLiteral("画图工具条组件"));
  drawBar_->setOrientation(Qt::Vertical);
}

// The side panel's pages: properties, data sources, templates, pictures.
MainWindow::SidePages MainWindow::BuildSidePanel() {
  panel_ = new QTabWidget(client_);
  panel_->setObjectName(QStringLiteral("总选择夹"));
  properties_ = new PropertyPanel(document_);
  properties_->SetOuterTabs(panel_);
  panel_->addTab(properties_, Ui("属性"));
  panel_->addTab(new DataSourcePanel(document_, [this](const std::function<void()>& c) { RunCommand(c); }),
                 Ui("数据源"));
  auto* templates = new TemplatePanel(document_);
  panel_->addTab(templates, Ui("模板"));
  auto* pictures = new PicturePanel(document_, [this] { return !canvas_->isEnabled(); });
  panel_->addTab(pictures, Ui("图片库"));
  // The template tree is read each time its page is shown.
  connect(panel_, &QTabWidget::currentChanged, this, [this, templates](int) {
    if (panel_->currentWidget() == templates) templates->Fill();
  });
  auto* panelButton = new QToolButton(panel_);
  panelButton->setObjectName(QStringLiteral("属性栏显隐按钮"));
  panelButton->setArrowType(Qt::RightArrow);
  panelButton->resize(7, 100);
  connect(panelButton, &QToolButton::clicked, this, [this] { RunCommand([this] { View_TogglePropertyPanel(); }); });
  panelButton_ = panelButton;
  return {templates, pictures};
}

// The rulers, the canvas and its host, which builds the drawing and align
// buttons; the zoom box action of the standard toolbar.
void MainWindow::BuildCanvas(TemplatePanel* templates, PicturePanel* pictures) {
  hRuler_ = new RulerWidget(document_, Qt::Horizontal, client_);
  vRuler_ = new RulerWidget(document_, Qt::Vertical, client_);
  rulerCorner_ = new QWidget(client_);
  rulerCorner_->setObjectName(QStringLiteral("尺子图片框1"));
  barCorner_ = new QWidget(client_);
  barCorner_->setObjectName(QStringLiteral("尺子图片框2"));
  canvas_ = new DesignCanvas(document_, client_);
  hRuler_->SetCanvas(canvas_);
  vRuler_->SetCanvas(canvas_);
  canvasHost_ = std::make_unique<CanvasHost>(document_, canvas_, this, [this](const std::function<void()>& c) { RunCommand(c); });
  // The arrow keys move through the template tree and the thumbnails
  // instead of nudging the selection.
  canvasHost_->arrowsToControl = [this, templates, pictures] {
    const QWidget* page = panel_->currentWidget();
    return (page == pictures && pictures->HasFolder()) ||
           (page == templates && templates->isAncestorOf(QApplication::focusWidget()));
  };
  properties_->SetCanvas(canvas_);
  canvasHost_->SetPropertyPanel(properties_);
  canvasHost_->BuildDrawingToolbar(drawBar_);
  drawBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // As wide as its longest label, so that no label is cut.
  drawBarWidth_ = std::max(drawBarWidth_, drawBar_->sizeHint().width());
  canvasHost_->BuildAlignToolbar(alignBar_, alignBar2_);
  rulerMarkers_ = std::make_unique<RulerMarkerBoxes>(client_, hRuler_, vRuler_);
  // The zoom box: the next drag on the canvas zooms to the dragged box.
  auto* zoomBox = new QAction(Ui("区域放大"), standardBar_);
  standardBar_->insertAction(zoomBoxSeparator_, zoomBox);
  zoomBox->setObjectName(QStringLiteral("工具条_区域放大"));
  connect(zoomBox, &QAction::triggered, this, [this] { RunCommand([this] { canvasHost_->StartZoomBox(); }); });
}

// The layer buttons of the align toolbar's second row.
void MainWindow::BuildLayerButtons() {
  alignBar2_->addSeparator();
  static const std::pair<const char*, int> layerButtons[] = {
      {"上移", kLayerUp},         {"下移", kLayerDown},           {"移到最上", kLayerToTop},
      {"移到最下", kLayerToBottom}, {"锁定", kLayerLock},         {"密码锁定", kLayerPasswordLock},
      {"解除锁定", kLayerUnlock}, {"隐藏", kLayerHide},           {"可见", kLayerShow},
      {"不打印", kLayerNoPrint},  {"可打印", kLayerPrintable},
  };
  for (const auto& [text, command] : layerButtons) {
    QAction* a = alignBar2_->addAction(Ui(text));
    a->setObjectName(QStringLiteral("工具条_") + QString::fromUtf8(text));
    const int c = command;
    connect(a, &QAction::triggered, this, [this, c] {
      RunCommand([this, c] {
        LayerToolbar_On(document_, c);
        canvas_->update();
      });
    });
  }
}

void MainWindow::BuildScrollBars() {
  hBar_ = new QScrollBar(Qt::Horizontal, client_);
  hBar_->setObjectName(QStringLiteral("横向滚动条1"));
  vBar_ = new QScrollBar(Qt::Vertical, client_);
  vBar_->setObjectName(QStringLiteral("纵向滚动条1"));
  for (QScrollBar* bar : {hBar_, vBar_}) {
    bar->setRange(0, kScrollMax);
    bar->setSingleStep(327);
    bar->setPageStep(3276);
  }
  canvasHost_->scrollVertically = [this](int step) { vBar_->setValue(vBar_->value() + step); };
  connect(hBar_, &QScrollBar::valueChanged, this, [this] {
    if (!pageView_ || !pageView_->SettingBars()) HScrollBar_OnChange(document_);
  });
  connect(vBar_, &QScrollBar::valueChanged, this, [this] {
    if (!pageView_ || !pageView_->SettingBars()) VScrollBar_OnChange(document_);
  });
}

// The status bar: zoom, default printer, copyright and the palette.
void MainWindow::BuildStatusBar() {
  statusBar_ = new QWidget(client_);
  statusBar_->setObjectName(QStringLiteral("状态条组件"));
  statusBar_->setAutoFillBackground(true);
  statusZoom_ = new QLabel(statusBar_);
  statusZoom_->setObjectName(QStringLiteral("状缩放框"));
  statusZoom_->setGeometry(8, 8, 60, 18);
  // The default printer as the set-up finds it.
  const std::string printer = Printer_DefaultName();
  auto* printerName = new QLabel(printer.empty() ? FromGbk(Lang_Translate(Text_Utf8ToGbk("未安装打印机")))
                                                 : QString::fromStdString(printer),
                                 statusBar_);
  printerName->setObjectName(QStringLiteral("状打印机框"));
  printerName->setGeometry(76, 8, 150, 18);
  auto* copyright = new QLabel(QStringLiteral("Korvant"), statusBar_);
  copyright->setObjectName(QStringLiteral("状版权框"));
  copyright->setGeometry(234, 8, 90, 18);
  auto* palette = new PaletteBar(document_, *properties_, statusBar_);
  palette->move(330, 8);
}

}  // namespace kv
