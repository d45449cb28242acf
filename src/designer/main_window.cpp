/*
 * Binds one label document to the widgets that show and edit it. The constructor makes the
 * widgets, the page view and the menus in that order, then InstallHooks fills process-wide hook
 * tables through which the label, layer, source and print code call back into the window. Relayout
 * turns the client size and the saved sizes of hidden parts into the place of each part, and the
 * view toggles end in it. Commands pass through RunCommand, which applies typed text before they
 * run. The login lock goes through SetLockedParts, and DesignerApplication catches exceptions
 * around each event delivery.
 */
#include "designer/main_window.h"
#include "designer/main_window_parts.h"

#include <QCloseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <exception>

#include "data/binding/binding_lists.h"
#include "data/binding/source_panel.h"
#include "data/printtime/field_values.h"
#include "data/printtime/job_data.h"
#include "data_windows/source_windows.h"
#include "data_windows/source_wizard.h"
#include "barcode/render/barcode_export.h"
#include "designer/about_window.h"
#include "designer/box_rules.h"
#include "designer_core/check_digits.h"
#include "designer/data_source_panel.h"
#include "designer_core/login.h"
#include "designer/login_windows.h"
#include "designer_core/settings.h"
#include "designer/settings_window.h"
#include "designer/tooltip.h"
#include "designer/update_check.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "designer/canvas_host.h"
#include "designer/page_view_widgets.h"
#include "designer/paragraph_box.h"
#include "designer/design_canvas.h"
#include "designer_core/page_drawing.h"
#include "label_draw/label_redraw.h"
#include "designer_core/page_view.h"
#include "designer_core/document_commands.h"
#include "designer_core/start_up.h"
#include "designer/canvas_menus.h"
#include "picture_export/widgets/picture_export_window.h"
#include "editing/clipboard.h"
#include "editing/edit_commands.h"
#include "editing/editing_hooks.h"
#include "interaction/arrange.h"
#include "newlabel/widgets/label_properties_window.h"
#include "newlabel/widgets/new_label_window.h"
#include "newlabel/widgets/picture_panel.h"
#include "newlabel/widgets/template_panel.h"
#include "interaction/canvas_router.h"
#include "interaction/selection.h"
#include "interaction/edit_step.h"
#include "interaction/services.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "qt_ui/focus_moves.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/qt_cursors.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "platform/text.h"
#include "printjob/page_layout.h"
#include "properties/content_pages.h"
#include "properties/property_panel.h"
#include "properties/widgets/palette_bar.h"
#include "properties/widgets/barcode_page_widget.h"
#include "properties/widgets/barcode2d_page_widget.h"
#include "properties/widgets/option_windows.h"
#include "properties/widgets/property_panel_widget.h"
#include "printjob/widgets/page_range_window.h"
#include "printjob/widgets/preview_window.h"
#include "printjob/widgets/print_settings_window.h"
#include "render/picture.h"
#include "storage/label_store.h"
#include "batch/widgets/batch_window.h"
#include "batch/widgets/imei_window.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// Sizes in pixels. Relayout takes the ruler and scroll bar widths off the canvas and places those
// strips by the same numbers, so a change here moves the canvas edges with them.
constexpr int kToolbarRow = 30;
constexpr int kRuler = 23;
constexpr int kBar = 16;

// The open label as the print commands hand it to their job, read by the
// data layer.
PrintJob OpenLabelJob(LabelDocument& doc) {
  return PrintJob{JobLabel_Of(doc.labelObjects, doc.labelPage, doc.printSettings, doc.labelFilePath), PrintTime_JobData(doc)};
}

// The modal label tip with the label's work name and description.
void ShowLabelTipWindow(LabelDocument& doc, QWidget* owner) {
  // exec() runs an event loop of its own, so the showLabelTip hook can be called again while the
  // tip is still up. The flag makes that second call return at once instead of stacking another
  // dialog.
  static bool open = false;
  if (open) return;
  open = true;
  QDialog tip(owner);
  tip.setObjectName(QStringLiteral("标签提示"));
  tip.setWindowTitle(QStringLiteral("标签提示"));
  tip.setFixedSize(336, 219);
  auto* l1 = new QLabel(QStringLiteral("标签名称:"), &tip);
  l1->setObjectName(QStringLiteral("标签1"));
  l1->setGeometry(12, 21, 56, 16);
  auto* l6 = new QLabel(QStringLiteral("说明信息:"), &tip);
  l6->setObjectName(QStringLiteral("标签6"));
  l6->setGeometry(12, 45, 56, 16);
  QString boxStyle = QStringLiteral("background-color: rgb(198, 207, 184); color: black;");
  // The label's file information is held as GBK bytes and Qt wants Unicode, hence the conversion.
  // The controls are children of the dialog on the stack and are deleted with it when the function
  // ends.
  auto* name = new QLineEdit(FromGbk(doc.labelFileInfo.workName), &tip);
  name->setObjectName(QStringLiteral("作品名称编辑框"));
  name->setGeometry(72, 19, 240, 20);
  name->setStyleSheet(boxStyle);
  auto* text = new QPlainTextEdit(FromGbk(doc.labelFileInfo.workDescription), &tip);
  text->setObjectName(QStringLiteral("作品说明编辑框"));
  text->setGeometry(72, 46, 240, 90);
  text->setStyleSheet(boxStyle);
  auto* ok = new QPushButton(QStringLiteral("确定(&O)"), &tip);
  ok->setObjectName(QStringLiteral("确认"));
  ok->setGeometry(142, 148, 72, 25);
  QObject::connect(ok, &QPushButton::clicked, &tip, &QDialog::accept);
  tip.exec();
  open = false;
}


// The canvas menus' editing entries run the main window's edit commands.
class EditingMenuCommands : public CanvasMenuCommands {
 public:
  // Keeps only a reference, so the document has to outlive this object. In the main window the
  // document sits in a base class and is destroyed after the members.
  explicit EditingMenuCommands(LabelDocument& doc) : doc_(doc) {}
  void Cut() override { Edit_Cut(doc_); }
  void Copy() override { Edit_Copy(doc_); }
  void Paste() override { Edit_Paste(doc_); }
  void Delete() override { Edit_Delete(doc_); }
  void Unlock() override { LayerMenu_On(doc_, kLayerUnlock); }
  void Unhide() override { LayerMenu_On(doc_, kLayerShow); }
  bool ClipboardHasContent() override { return LabelEditor::ClipboardHasContent() != 0; }
  void ExportSelectedBarcode() override { Designer_ExportSelectedBarcode(doc_); }
  void EditAlias() override { LayerAliasWindow_Open(doc_, window); }
  // A double click on a data source object opens the window of its kind; on a
  // linear barcode the barcode page's character input helper; on a text or a
  // MaxiCode symbol its option window.
  void OpenObjectEditor(const std::string& title) override {
    // The object's kind is tested before the title. A data source never reaches the title tests,
    // while a linear barcode does when no helper has been set. Objects_At can give null, and then
    // only the title decides.
    const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex);
    if (o && o->body.kind == kKindDataSource)
      SourcePanel_Actions().openSourceWindow(SourcePanel_WindowKind(o->body.dataSource().kind));
    else if (o && o->body.kind == kKindBarcode && openBarcodeHelper)
      openBarcodeHelper();
    else if (title == "字体属性设置")
      FontWindow_Open(doc_, window, panel);
    else if (title == "MaxiCode属性设置")
      MaxiCodeWindow_Open(doc_, window, panel);
  }
  // Filled in by InstallHooks after construction, before the menus get the object. The window is
  // the owner of the option windows opened from here.
  std::function<void()> openBarcodeHelper;
  QWidget* window = nullptr;
  PropertyPanel* panel = nullptr;

 private:
  LabelDocument& doc_;
};

}  // namespace

namespace main_window_detail {

// The print settings command: 打印设置 over the main window for the open
// label; nothing while a paragraph is being typed in place.
void OpenPrintSettings(LabelDocument& doc, QWidget* owner, QWidget* canvas) {
  // The typing box is looked up by its object name because this free function knows only the owner
  // window. An existing but hidden box does not block the command, since the paragraph box is kept
  // between uses.
  if (!doc.labelOpen) return;
  const QWidget* typing = owner->findChild<QWidget*>(QStringLiteral("文字编辑框"));
  if (typing && typing->isVisible()) return;
  // The command owns the run the window and what it starts work on.
  PrintRun run;
  const PrintJob job = OpenLabelJob(doc);
  PrintSettingsWindow_Show(run, doc, owner, job);
  LabelEditor::SyncLayerCombo(doc);  // the pages show what the print settings changed (the print driver)
  Focus_GiveUnlessMoving(canvas);
}

}  // namespace main_window_detail

// Base classes are constructed in the order they are declared, so ownedDocument is filled before
// the reference member binds to it. The document must not be null, as it is dereferenced right
// here.
MainWindow::MainWindow(std::unique_ptr<LabelDocument> document)
    : MainWindowDocument(std::move(document)), document_(*ownedDocument) {
  setObjectName(QStringLiteral("主窗口"));
  // A window not yet shown gets its resize event only when it is shown. Relayout therefore does
  // not run from here, where the widgets it places do not exist yet.
  resize(800, 600);
  setAcceptDrops(true);
  // Has to come first: the page view below is handed the canvas, bars, rulers and boxes as plain
  // pointers, and InstallHooks copies properties_ into the menu commands. Made later, those copies
  // would stay null.
  BuildControls();
  pageView_ = std::make_unique<PageViewWidgets>(document_, PageViewWidgets::Parts{
      canvas_, hBar_, vBar_, hRuler_, vRuler_, rulerCorner_, zoomBox_, statusZoom_, canvasHost_->paragraphBox()});
  BuildMenus();
  InstallHooks();
  plainTooltip_ = std::make_unique<Tooltip>();
  balloonTooltip_ = std::make_unique<Tooltip>();
  plainTooltip_->Create(false, false);
  if (auto* strip = findChild<QWidget*>(QStringLiteral("颜色画板2"))) plainTooltip_->AddTool(strip, QString());
  balloonTooltip_->Create(true, true);
  PageView_SetWindow(pageView_.get());
  setWindowTitle(QString::fromStdString(Document_CaptionText(document_)));
  if (auto* pictures = dynamic_cast<PicturePanel*>(findChild<QWidget*>(QStringLiteral("图片库页")))) pictures->FillFolders();
  // A box left for another control, the canvas or another object applies
  // what was typed in it first; a window losing the focus applies nothing.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // A null pointer on either side means the focus came from or went to nowhere in this program.
    // The canvas and its children are left out, as in ApplyTypedEdits, because a paragraph typed
    // in place is committed by its own rules.
    if (old && now && old->window() == this && old != canvas_ && !canvas_->isAncestorOf(old)) {
      const FocusMoveScope moving(now);  // the apply leaves the focus where it went
      BoxRules_ApplyTyped(old);
    }
  });
}

MainWindow::~MainWindow() {
  // The view works on no widget of this window from here on.
  PageView_SetWindow(nullptr);
  // The page view goes before the canvas host because it was given the host's paragraph box and
  // the window's widgets as plain pointers. SetWindow(nullptr) above comes earlier still, so that
  // the global pointer does not outlast the view.
  pageView_.reset();
  plainTooltip_.reset();
  balloonTooltip_.reset();
  rulerMarkers_.reset();
  canvasHost_.reset();
  // These tables outlive the window and hold lambdas that captured it. Assigning an empty table
  // drops them, so a later call finds no hook instead of a destroyed window.
  Document_Hooks() = DocumentHooks{};
  Editing_Hooks() = EditingHooks{};
  Interaction_SetPanel(nullptr);
  // The menus hold a plain pointer to menuCommands_, which is destroyed only after this body has
  // ended, so the pointer is taken back first.
  CanvasMenus_SetCommands(nullptr);
  // The hooks that reach this window's document go with it.
  PrintLaunch_Windows() = PrintLaunchWindows{};
  LayerList_Hooks() = LayerListHooks{};
  App_Hooks() = AppServiceHooks{};
  PrintRes_Hooks() = PrintResHooks{};
  LabelStore::SetRefreshDesignerHook(nullptr);
  PageLayout_Hooks() = PageLayoutHooks{};
  Redraw_SetServices(nullptr);
}


// The batch generator, modal; nothing while the design canvas is disabled.
void MainWindow::OpenBatchGenerator(const std::string& batchFile) {
  // SetLockedParts disables the canvas, so this one test also refuses the window while the login
  // lock is on.
  if (!canvas_->isEnabled()) return;
  BatchWindow_Open(this, batchFile);
  Focus_GiveUnlessMoving(canvas_);
}


// The print launch (printjob) opens the preview, the page range window and
// the print settings through hooks; the print windows open each other
// directly.
static void InstallPrintWindowHooks(LabelDocument& doc, QWidget* window) {
  // The lambdas keep the window pointer and a reference to the document, not copies. They stay
  // valid only while the window lives, and its destructor replaces the table. The run is passed by
  // reference from the launching command, which keeps it alive while the modal windows work.
  PrintLaunchWindows& launch = PrintLaunch_Windows();
  launch.preview = [window, &doc](PrintRun& run, const PrintJob& job) { PrintPreview_Open(run, doc, window, job); };
  launch.pageRange = [window, &doc](PrintRun& run, const PrintJob& job) {
    PageRangeWindow range(run, doc, job, 0, window);
    range.exec();
  };
  launch.printSettings = [window, &doc](PrintRun& run, const PrintJob& job) {
    PrintSettingsWindow_Show(run, doc, window, job);
  };
}

void MainWindow::InstallHooks() {
  InstallPrintWindowHooks(document_, this);
  DocumentHooks& h = Document_Hooks();
  // The lock is read from the canvas and not from locked_, so code that disables the canvas for
  // another reason is seen as a lock here as well.
  h.designerLocked = [this] { return !canvas_->isEnabled(); };
  PageLayout_Hooks().setPaperSize = [](float width, float height) { PageView::SetPaperSize(width, height); };
  h.modalWindowOpen = [] { return QApplication::activeModalWidget() != nullptr; };
  h.setCaption = [this](const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); };
  h.focusCanvas = [this] { Focus_GiveUnlessMoving(canvas_); };
  h.showLabelPagePanel = [this] { properties_->ShowLabelPagePanel(); };
  h.labelClosed = [this] { PropertyPanel_ShowNoLabel(*properties_); };
  h.showBindingCombos = [this] { BindingCombos_ShowLabel(document_, *properties_); };
  h.showLabelTip = [this] { ShowLabelTipWindow(document_, this); };
  // Suspending is not counted by Qt: two suspends followed by one resume leave updates on. A
  // suspend without a resume leaves the whole window unpainted.
  h.suspendRedraw = [this] { setUpdatesEnabled(false); };
  h.resumeRedraw = [this] { setUpdatesEnabled(true); };
  h.exitProgram = [] { QCoreApplication::exit(0); };
  h.showProperties = [this] {
    LabelPropertiesWindow_Show(document_, this);
    Focus_GiveUnlessMoving(canvas_);
  };
  h.showNewLabel = [this] { NewLabelWindow_Show(document_, this); };
  // The position boxes are found by object name at each call, so renaming one of them stops its
  // display without an error.
  h.showPosition = [this](const std::string& x, const std::string& y) {
    if (auto* box = findChild<QLineEdit*>(QStringLiteral("状左边框"))) box->setText(QString::fromStdString(x));
    if (auto* box = findChild<QLineEdit*>(QStringLiteral("状顶边框"))) box->setText(QString::fromStdString(y));
  };
  LayerListHooks& layers = LayerList_Hooks();
  layers.changed = [this](const LayerList&) { ShowLayerList(); };
  layers.canvasEnabled = [this] { return canvas_->isEnabled(); };
  layers.clearSelection = [this] { LabelEditor::ClearSelection(document_); };
  // Every selection change shows the current object's page; the label page shows the size area too.
  layers.showObjectProperties = [this](int kind) { properties_->ShowObjectProperties(kind); };
  layers.showPropertyPanel = [this] { properties_->SetVisible("属性_总底", true); };
  SourcePanelActions& sources = SourcePanel_Actions();
  sources.clearSelection = [this] { LabelEditor::ClearSelection(document_); };
  sources.drawSelectionMarks = [this](int index) {
    LabelEditor::DrawSelectionMarks(document_, index);
    canvas_->update();
  };
  sources.canvasEnabled = [this] { return canvas_->isEnabled(); };
  sources.syncLayerCombo = [this] {
    // The object box and the position boxes show the object the tree made current.
    LabelEditor::SelectLayerComboEntry(document_.currentObjectIndex);
    ShowLayerList();
    LabelEditor::ShowPosition(document_);
    canvas_->update();
  };
  sources.openSourceWindow = [this](int kind) { DataSourceWindow_Open(document_, kind, false, this); };
  sources.openWizard = [this] { SourceWizard_Open(document_, this); };
  sources.deleteCurrent = [this] { Edit_Delete(document_); };
  // A redraw after the bindings changed reaches the screen.
  DataBind_Hooks().redraw = [this] { Interaction_RedrawCanvas(document_); };
  AppServiceHooks& app = App_Hooks();
  app.recentFilesChanged = [this] { RebuildRecentMenu(); };
  app.setCanvasCursor = [this](CursorShape shape) { canvas_->setCursor(QtUi_Cursor(shape)); };
  app.toolbarLooksChanged = [this](const ToolbarLooks& looks) {
    // The pictures tell whether a step can be taken; the buttons stay clickable.
    undoButton_->setIcon(QtUi_UndoRedoIcon(false, !looks.undoGrey));
    redoButton_->setIcon(QtUi_UndoRedoIcon(true, !looks.redoGrey));
    pasteButton_->setIcon(QtUi_PasteIcon(!looks.pasteGrey));
  };
  // Button 0 is the pointer. Its tool is stored first, so that the button drawing and
  // DrawToolbar_OnButton below already find it as the current tool.
  app.drawToolbarButton = [this](int button) {
    if (button == 0) state().currentTool = kToolPointer;
    // The drawing toolbar's own button goes down with it.
    canvasHost_->PressToolButton(button);
    DrawToolbar_OnButton(document_, button);
  };
  // A refit of the label's barcodes after a changed printer resolution
  // shows and records itself.
  PrintRes_Hooks().refitAsEdit = [this](const std::function<void()>& refit) {
    EditStep_Label(document_, 
        [&] {
          refit();
          return true;
        },
        {.focusCanvas = false});
    // The current object is fetched after the step, not before, so no pointer from before the
    // refit is used. Only barcode pages are shown again, since the refit works on barcodes; with a
    // text object current the panel stays as it is.
    const LabelObject* current = Objects_At(document_, document_.currentObjectIndex);
    if (current && (current->body.kind == kKindBarcode || current->body.kind == kKindBarcode2D))
      properties_->ShowObjectProperties(current->body.kind);
  };
  EditingHooks& e = Editing_Hooks();
  e.showSizePanel = [this](bool shown) { properties_->SetVisible("属性_总底", shown); };
  e.showPropertyPage = [this](int page) { properties_->ShowPageOf("选择夹2", page); };
  Interaction_SetPanel(&properties_->Defaults());
  // The commands are completed before the menus get them. Moving the unique_ptr into menuCommands_
  // keeps the object's address, so the plain pointer handed over stays good.
  auto commands = std::make_unique<EditingMenuCommands>(document_);
  commands->openBarcodeHelper = [this] { HelperWindow_Open(document_, *properties_); };
  commands->window = this;
  commands->panel = properties_;
  CanvasMenus_SetCommands(commands.get());
  menuCommands_ = std::move(commands);
  // The redraw's page-view services.
  PageView_InstallRedrawServices(document_);
  // Undo and redo replace the records: bring the views in line without re-centring.
  LabelStore::SetRefreshDesignerHook([this] { LabelStore_RefreshDesigner(document_, 0); });
}

void MainWindow::LayerCombo_OnSelect(int index) {
  // A locked designer refuses the pick: index -1 leaves the box showing no entry, and the document
  // is not touched.
  if (Locked()) {
    layerBox_->setCurrentIndex(-1);
    return;
  }
  if (!document_.labelOpen) return;
  // A paragraph typed in place is taken in and drawn anew; else only the marks change.
  if (canvasHost_->ParagraphEditorVisible() && canvasHost_->ParagraphEditorHasText()) {
    canvasHost_->CommitParagraphEditor();
    canvasHost_->HideParagraphEditor();
    LabelEditor::ClearSelection(document_);
  } else {
    LabelEditor::Deselect(document_);
  }
  // The last entry stands for the label page, the others for objects. With four entries, picking
  // index 3 shows the label page, while indexes 0 to 2 take the object index that ShowLayerList
  // stored as item data. The position in the list is not used as the object index, so the list may
  // be in another order.
  const bool labelPage = index == layerBox_->count() - 1;
  if (!labelPage) {
    document_.currentObjectIndex = layerBox_->itemData(index).toInt();
    LabelEditor::DrawSelectionMarks(document_, document_.currentObjectIndex);
  }
  LabelEditor::SyncLayerCombo(document_);
  LabelEditor::ShowPosition(document_);
  Toolbar_SelectPointerTool();
  if (labelPage) properties_->ShowPageOf("选择夹2", 1);
  canvas_->update();
}

// The menu entries are made once and only shown or hidden here. With three captions, entries 0 to
// 2 get texts and the rest are hidden without reading past the captions. kRecentFilesMax must not
// exceed the eight slots of recentActions_.
void MainWindow::RebuildRecentMenu() {
  std::vector<std::string> captions = RecentFiles_MenuCaptions();
  for (int i = 0; i < kRecentFilesMax; ++i) {
    bool used = i < static_cast<int>(captions.size());
    recentActions_[i]->setVisible(used);
    if (used) recentActions_[i]->setText(QString::fromStdString(captions[i]));
  }
  recentSeparator_->setVisible(!captions.empty());
}

void MainWindow::ShowLayerList() {
  const LayerList& list = state().layerList;
  // A selection change changes only the chosen entry: the entries are put in
  // again only when they differ from those shown.
  if (list.entries != shownLayers_) {
    layerBox_->clear();
    for (const LayerEntry& e : list.entries) layerBox_->addItem(FromGbk(e.text), e.objectIndex);
    shownLayers_ = list.entries;
  }
  // clear() also drops the chosen entry, so the choice is set on every call and not only when it
  // changed. With five entries a selected value of 5 or -1 falls back to entry 0, and an empty box
  // gets -1.
  if (list.selected >= 0 && list.selected < layerBox_->count()) layerBox_->setCurrentIndex(list.selected);
  else layerBox_->setCurrentIndex(layerBox_->count() > 0 ? 0 : -1);  // as a box filled anew shows
  layerBox_->setEnabled(list.enabled);
}

void MainWindow::ZoomBoxEntered() {
  // Both values come from the same field, so comparing the doubles exactly is right here. When the
  // zoom stays as it was, the focus stays in the box and the user can go on typing.
  double before = document_.viewZoom;
  ZoomBox_Apply(document_, zoomBox_->currentText().toStdString());
  if (document_.viewZoom != before) Focus_GiveUnlessMoving(canvas_);
}

void MainWindow::Relayout() {
  if (state().mainWindowClosing) return;
  const int W = client_->width();
  const int H = client_->height();
  const int standardH = PlaceToolbarRows(standardArea_, standardBar_, standardBar2_, 0, W);
  alignBarHeight_ = PlaceToolbarRows(alignArea_, alignBar_, alignBar2_, standardH, W);
  // A nonzero saved size means the part is hidden, so it takes no room. The alignment toolbar's
  // height is measured even while hidden, so that it comes back with the right number of rows
  // after the window's width has changed.
  const int alignH = savedAlignToolbarHeight_ ? 0 : alignBarHeight_;
  const int drawW = savedDrawingToolbarWidth_ ? 0 : drawBarWidth_;
  // A collapsed panel keeps a strip as wide as its button plus one pixel, because the button is
  // the way to open it again.
  const int panelW = savedPropertyPanelWidth_ ? panelButton_->width() + 1 : panelWidth_;
  const int statusH = savedStatusBarHeight_ ? 0 : statusHeight_;
  alignArea_->setVisible(alignH > 0);
  const int areaTop = standardH + alignH + 1;
  const int areaHeight = H - standardH - alignH - statusH + 2;
  panel_->setGeometry(W - panelW - 1, standardH + alignH - 1, panelW, areaHeight);
  panelButton_->move(0, (areaHeight - panelButton_->height()) / 2 - 10);
  drawBar_->setGeometry(2, standardH + alignH + 18, drawW, std::max(0, areaHeight - 20));
  drawBar_->setVisible(drawW > 0);
  statusBar_->setGeometry(0, H - statusH, W, statusH);
  statusBar_->setVisible(statusH > 0);
  // With a client area of 1000 by 700, one row per toolbar and the default sizes, left is
  // 2+37+23+1 = 63 and top is 61+24 = 85. The width is 1000-256-37-23-16-4 = 664, so the vertical
  // bar runs from 727 to 743, where the panel begins. The height is 700-30-30-34-16-23 = 567. A
  // window too small for this still gives the canvas one pixel.
  const int left = 2 + drawW + kRuler + 1;
  const int top = areaTop + 24;
  const int width = std::max(1, W - panelW - drawW - kRuler - kBar - 4);
  const int height = std::max(1, H - standardH - alignH - statusH - kBar - kRuler);
  canvas_->setGeometry(left, top, width, height);
  hRuler_->setGeometry(left, top - kRuler, width, kRuler);
  vRuler_->setGeometry(left - kRuler, top, kRuler, height);
  rulerCorner_->setGeometry(left - kRuler, top - kRuler, kRuler, kRuler);
  vBar_->setGeometry(left + width, areaTop + 1, kBar, height + kRuler);
  hBar_->setGeometry(left - kRuler, top + height, width + kRuler, kBar);
  barCorner_->setGeometry(left + width, top + height, kBar, kBar);

  // The scale must be brought up to date before the origin, which is the bar's value divided by
  // it, negated because scrolling right moves the label left. A value of 200 at scale 2 gives
  // -100. A scale of 0 is replaced by 1 to avoid dividing by zero.
  PageView::UpdateScrollScale(document_);
  PageView::SetScrollOrigin(document_, -hBar_->value() / (PageView::GetScrollScaleX() ? PageView::GetScrollScaleX() : 1), true,
                            -vBar_->value() / (PageView::GetScrollScaleY() ? PageView::GetScrollScaleY() : 1), true);
  PageView::DrawRulers(document_);
  // Layout can run before a label is open or before the page view is made, and then there is
  // nothing to redraw.
  if (document_.labelOpen && pageView_) pageView_->Redraw();
}

void MainWindow::View_ToggleDrawingToolbar() {
  // The check mark still tells the state before the command: checked means shown, so the width is
  // saved and the bar hides. The mark is turned over only after the layout. The saved size must
  // not be 0, as 0 means shown.
  if (showDrawBar_->isChecked()) {
    savedDrawingToolbarWidth_ = drawBarWidth_;
  } else {
    savedDrawingToolbarWidth_ = 0;
  }
  Relayout();
  showDrawBar_->setChecked(!showDrawBar_->isChecked());
}

void MainWindow::View_ToggleAlignToolbar() {
  // Only zero or nonzero matters in the saved height. When the toolbar is shown again, Relayout
  // uses the height it has just measured, not this one.
  savedAlignToolbarHeight_ = showAlignBar_->isChecked() ? alignBarHeight_ : 0;
  Relayout();
  showAlignBar_->setChecked(!showAlignBar_->isChecked());
}

void MainWindow::View_TogglePropertyPanel() {
  bool collapse = showPanel_->isChecked();
  savedPropertyPanelWidth_ = collapse ? panelWidth_ : 0;
  panel_->tabBar()->setVisible(!collapse);
  // panelButton_ is declared as a plain QWidget, and this unchecked cast needs it to be a
  // QToolButton. The arrow points the way the panel will move on the next click.
  static_cast<QToolButton*>(panelButton_)->setArrowType(collapse ? Qt::LeftArrow : Qt::RightArrow);
  Relayout();
  showPanel_->setChecked(!collapse);
}

void MainWindow::View_ToggleStatusBar() {
  savedStatusBarHeight_ = showStatusBar_->isChecked() ? statusHeight_ : 0;
  Relayout();
  showStatusBar_->setChecked(!showStatusBar_->isChecked());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Relayout();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A value still being typed must reach the document before the question whether it can close, or
  // the change would be missed there. With mainWindowClosing set, the question is not asked again.
  ApplyTypedEdits();
  if (state().mainWindowClosing || MainWindow_OnCanClose(document_)) {
    // The next start opens at this size and place.
    Settings_Set("MainWindow", "Geometry", saveGeometry().toBase64().toStdString());
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // A single file is passed as its bare path. When several items are dropped, each local path is
  // followed by a line end, so a and b become a\r\nb\r\n. The count includes items that are not
  // local files: one file beside one web link still gets its line end.
  const QList<QUrl> urls = event->mimeData()->urls();
  std::string text;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    text += url.toLocalFile().toStdString();
    if (urls.size() > 1) text += "\r\n";
  }
  if (text.empty()) return;
  event->acceptProposedAction();
  Document_OpenDropped(document_, text);
}

void MainWindow::ShowAtLastPlace() {
  const std::string saved = Settings_Get("MainWindow", "Geometry", "");
  // restoreGeometry returns false for data it cannot use, so a damaged setting is treated like a
  // first start and the window opens maximised.
  if (!saved.empty() && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)))) {
    show();
  } else {
    // Without a window manager maximising does nothing: take the screen's space first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
  }
  Relayout();
}

int MainWindow::PlaceToolbarRows(QWidget* area, QToolBar* first, QToolBar* second, int top, int width) {
  // With halves of 500 and 400 pixels, a width of 1000 gives one row of 30 in which the second
  // half stretches over the remaining 500. A width of 800 gives two rows and 60. An exact fit
  // still counts as one row.
  const int w1 = first->sizeHint().width();
  const int w2 = second->sizeHint().width();
  const bool oneRow = w1 + w2 <= width;
  const int height = oneRow ? kToolbarRow : 2 * kToolbarRow;
  area->setGeometry(0, top, width, height);
  if (oneRow) {
    first->setGeometry(0, 0, w1, kToolbarRow);
    second->setGeometry(w1, 0, width - w1, kToolbarRow);
  } else {
    first->setGeometry(0, 0, width, kToolbarRow);
    second->setGeometry(0, kToolbarRow, width, kToolbarRow);
  }
  return height;
}

void MainWindow::RunCommand(const std::function<void()>& command) {
  // The order matters: a command such as saving or printing reads the document, so text still in a
  // focused box has to be applied before it runs.
  ApplyTypedEdits();
  command();
  FocusCanvasAfterCommand();
}

void MainWindow::ApplyTypedEdits() {
  QWidget* box = QApplication::focusWidget();
  // The canvas and the paragraph typed on it keep their own rules.
  if (!box || box->window() != this || box == canvas_ || canvas_->isAncestorOf(box)) return;
  // The apply may move the focus itself, and the test below then leaves it there. Otherwise giving
  // the focus to the canvas raises focusChanged, whose handler applies the same box once more, so
  // applying twice has to be harmless.
  BoxRules_ApplyTyped(box);
  // The boxes that apply as they lose the focus do so now.
  if (QApplication::focusWidget() != box) return;
  // A disabled canvas cannot take the focus, so while the designer is locked the box simply gives
  // it up.
  if (canvas_->isEnabled()) canvas_->setFocus(Qt::OtherFocusReason);
  else box->clearFocus();
}

void MainWindow::FocusCanvasAfterCommand() {
  // A paragraph still typed in place is placed again and keeps the focus.
  if (!canvasHost_->paragraphBox()->Reposition()) Focus_GiveUnlessMoving(canvas_);
}

void MainWindow::ApplyRulerMarkerColour(Colour colour) {
  for (const char* name : {"光标上", "光标左"}) {
    if (auto* marker = findChild<QWidget*>(QString::fromUtf8(name))) {
      QPalette p = marker->palette();
      // The colour holds red in its lowest byte, then green, then blue. 0xFF8040 gives red 64,
      // green 128 and blue 255; QColor's own packed form has red and blue the other way round.
      p.setColor(QPalette::Window, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
      marker->setPalette(p);
    }
  }
}

void MainWindow::PrintCommand(PrintMode mode) {
  // The lock is not tested, because printing stays allowed while locked. An open paragraph editor
  // refuses the command, since its text is not yet part of the label the job is made from.
  if (!document_.labelOpen || canvasHost_->ParagraphEditorVisible()) return;
  // The command owns the job's run; the windows it opens work on it.
  PrintRun run;
  Print_Launch(run, document_, OpenLabelJob(document_), mode);
}

void MainWindow::Layer_EditAlias() {
  if (document_.currentObjectIndex == 0) return;
  LayerAliasWindow_Open(document_, this);
}

void MainWindow::Tools_OpenSettings() {
  if (Locked() || canvasHost_->ParagraphEditorVisible()) return;
  SettingsWindowHooks hooks;
  hooks.setRulerMarkerColour = [this](Colour c) { ApplyRulerMarkerColour(c); };
  hooks.setPictureLinked = [this](bool linked) {
    // All three buttons are put off before one is put on, so the third does not stay chosen
    // whichever way linked goes, even if the buttons do not share one exclusive group.
    for (const char* name : {"图片嵌入单选框", "图片链接单选框", "图片数据库单选框"}) {
      if (auto* radio = findChild<QRadioButton*>(QString::fromUtf8(name))) radio->setChecked(false);
    }
    if (auto* radio = findChild<QRadioButton*>(linked ? QStringLiteral("图片链接单选框") : QStringLiteral("图片嵌入单选框")))
      radio->setChecked(true);
  };
  SettingsWindow_Show(document_, this, hooks);
  canvas_->update();
}

void MainWindow::Login_CheckAtStart() {
  // A store that cannot be read locks just as a stored password does, so damaging the file does
  // not open the designer. The lock comes before the message box, whose event loop would otherwise
  // run with the window still open for editing. With no password the window keeps its unlocked
  // start state.
  switch (Login_ReadStore()) {
    case LoginStore::kPassword:
      Login_LockUi();
      loginAction_->setEnabled(true);
      break;
    case LoginStore::kUnreadable:
      Login_LockUi();
      loginAction_->setEnabled(true);
      Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("登录密码文件无法读取，设计器保持锁定。")),
                    kMbOk | kMbIconError);
      break;
    default: loginAction_->setEnabled(false); break;
  }
}

void MainWindow::Login_LockUi() {
  SetLockedParts(true);
  properties_->ShowPageOf("选择夹2", 0);
}

void MainWindow::Login_UnlockUi() {
  SetLockedParts(false);
  // Page 1 belongs to an open label; without one the panel goes to page 0, as it does when
  // locking. The recent list is rebuilt last because unlocking shows actions without asking
  // whether they are in use.
  properties_->ShowPageOf("选择夹2", document_.labelOpen ? 1 : 0);
  RebuildRecentMenu();
}

void MainWindow::SetLockedParts(bool locked) {
  locked_ = locked;
  rulerMarkers_->ShowMarkers(!locked);
  // The canvas, the rulers, the whole panel, the palette and the two toolbars of the objects edit the label.
  QWidget* palette = statusBar_->findChild<QWidget*>(QStringLiteral("颜色调色板"));
  for (QWidget* w : {static_cast<QWidget*>(canvas_), static_cast<QWidget*>(hRuler_), static_cast<QWidget*>(vRuler_),
                     static_cast<QWidget*>(panel_), static_cast<QWidget*>(drawBar_), alignArea_, palette}) {
    if (w) w->setEnabled(!locked);
  }
  // Disabling an action also silences its keyboard shortcut, which is why these entries are both
  // hidden and disabled. Unlocking enables everything in the lists, so an entry that should stay
  // grey for another reason has to be set again afterwards.
  for (QAction* a : lockedActions_) {
    a->setVisible(!locked);
    a->setEnabled(!locked);
  }
  for (QMenu* m : lockedMenus_) {
    m->menuAction()->setVisible(!locked);
    for (QAction* a : m->actions()) a->setEnabled(!locked);
  }
  for (QAction* a : lockedButtons_) a->setEnabled(!locked);
}

void MainWindow::Login_Run() {
  int result;
  // Results 1, 1, 0 mean two wrong tries and then the right password, which goes on to unlock. A
  // cancel gives -1 and returns with the lock still on.
  while ((result = Login_CheckPassword()) == 1) {
  }
  if (result != 0) return;
  loginAction_->setEnabled(false);
  Login_UnlockUi();
  // Files can be opened while locked, so a new label is made only when none is open; otherwise the
  // user's open label would be replaced.
  if (!document_.labelOpen) Document_New(document_);
}

void MainWindow::Login_OpenPasswordWindow() {
  if (Locked()) return;
  bool cleared = false;
  // Setting a password does not lock the running session; the lock is decided at start. Only
  // clearing it changes something here, as there is then nothing to log in to.
  if (PasswordWindow_Show(this, cleared) && cleared) loginAction_->setEnabled(false);
}

DesignerApplication::DesignerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool App_DeliverGuarded(LabelDocument* doc, const std::function<bool()>& deliver) {
  // The exception is caught around a single delivery, so it does not travel through Qt's event
  // loop, which does not support that. With no document the error is not reported, but the program
  // still ends with code 70. exit() only asks the loop to stop and returns, hence the false result
  // for this event.
  try {
    return deliver();
  } catch (const std::exception& e) {
    if (doc) App_OnRuntimeError(*doc, e.what());
  } catch (...) {
    if (doc) App_OnRuntimeError(*doc, std::string());
  }
  // The handler has offered to save; the designer cannot go on.
  QCoreApplication::exit(70);
  return false;
}

bool DesignerApplication::notify(QObject* receiver, QEvent* event) {
  // Events of nested loops, such as those of modal dialogs, come through here too, so an exception
  // is caught at the innermost delivery.
  return App_DeliverGuarded(guarded_, [&] { return QApplication::notify(receiver, event); });
}

}  // namespace kv
