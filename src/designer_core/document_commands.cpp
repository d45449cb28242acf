#include "designer_core/document_commands.h"

#include "platform/paths.h"

#include "editing/clipboard.h"
#include "undo/undo_history.h"

#include <cstdio>

#include "data/binding/binding_lists.h"
#include "designer_core/page_view.h"
#include "designer_core/start_up.h"
#include "editing/clipboard.h"
#include "interaction/arrange.h"
#include "interaction/services.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/hook_tables.h"
#include "platform/text.h"
#include "printjob/printer_services.h"
#include "render/picture.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

void ShowStop(const char* utf8) { Ui_MessageBox(Tr(utf8), state().appTitle, kMbOk | kMbIconError); }

// The label files themselves.
class StoreStorage : public LabelStorage {
 public:
  int Load(std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode) override {
    return LabelStore().Load(state().document, path, protectedFlag, previewMode);
  }
  int Save(const std::string& path) override { return LabelStore().Save(state().document, path); }
};

StoreStorage storeStorage;
LabelStorage* currentStorage = nullptr;
DocumentHooks& hooks = HookTable<DocumentHooks>();

template <typename... Args>
void Call(const std::function<void(Args...)>& f, Args... args) {
  if (f) f(args...);
}

bool Locked() { return hooks.designerLocked && hooks.designerLocked(); }

void WriteCaption() {
  if (hooks.setCaption) hooks.setCaption(Document_CaptionText());
}

void FocusCanvas() { Call(hooks.focusCanvas); }

// Resets the scroll bars' redraw suspension on every way out.
struct RedrawSuspended {
  RedrawSuspended() { Call(hooks.suspendRedraw); }
  ~RedrawSuspended() { Call(hooks.resumeRedraw); }
};

struct OpeningFlag {
  OpeningFlag() { state().labelOpening = true; }
  ~OpeningFlag() { state().labelOpening = false; }
};

// Where a save of the open label writes: its own file; for an unnamed label
// or a shipped template (never written over, however its path reaches it) a
// file the user chooses, chosen set, offered for a shipped one in the user's
// template folder under its name. "" when the choice was cancelled.
std::string SaveTarget(bool& chosen) {
  const std::string& own = state().document.labelFilePath;
  const bool shipped = Paths_InShippedTemplates(own);
  chosen = own.empty() || shipped;
  if (!chosen) return own;
  std::string start;
  if (shipped) {
    Paths_MakeFolders(Paths_UserTemplateDir());
    start = Paths_UserTemplateDir() + own.substr(own.rfind('/'));
  }
  return Ui_Service().ChooseSaveFile(Text(), Text_Utf8ToGbk(kLabelFileFilter), start);
}

// The steps after a successful load.
void AfterLoad(const std::string& path, bool addRecent) {
  GlobalState& s = state();
  s.document.labelFilePath = path;
  s.document.labelOpen = true;
  LabelStore_AfterOpen(state().document, path);
  if (s.document.currentObjectIndex > 0) s.document.selectedObjects.Clear();
  PrintRes_ApplyPrinter(3);
  LabelStore_RefreshDesigner(1);
  // The picture pool rebuilt from the label's pictures; its folder resolves linked ones.
  Picture_PoolEmbedded(s.document.labelObjects, s.picturePool, Path_Directory(path, 1));
  // The loaded label is the whole history, unmodified.
  UndoHistory::ResetHistoryClean();
  if (addRecent) RecentFiles_Add(path);
  FocusCanvas();
  LabelStore_ShowLabelTip();
}

// Loads a file the command has accepted; 1 when it opened.
int LoadAndShow(std::string path, bool addRecent) {
  std::int32_t protectedFlag = 0;
  // Every open starts without guide lines and without a grab: a file of a
  // version without guide lines must not keep the previous label's. A
  // refused file leaves the open label's lines as they were.
  GlobalState& s = state();
  List<GuideLine> previous = std::move(s.document.guideLines);
  s.document.guideLines.Clear();
  if (!Document_Storage().Load(path, protectedFlag, 0)) {
    s.document.guideLines = std::move(previous);
    return 0;
  }
  s.document.grabbedGuide = 0;
  AfterLoad(path, addRecent);
  return 1;
}

bool EndsWithKvz(const std::string& path) {
  auto dot = path.rfind('.');
  return dot != std::string::npos && path.substr(dot + 1) == "kvz";
}

}  // namespace

void Document_SetStorage(LabelStorage* storage) { currentStorage = storage; }
LabelStorage& Document_Storage() { return currentStorage ? *currentStorage : storeStorage; }
DocumentHooks& Document_Hooks() { return hooks; }

std::string Document_CaptionText() {
  std::string caption = Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk("条码标签设计与打印系统 (Korvant)")));
  if (!state().document.labelFilePath.empty()) caption += " - " + state().document.labelFilePath;
  return caption;
}

int Document_AskToSave() {
  GlobalState& s = state();
  if (!s.document.labelModified || Locked()) return 1;
  int answer = Ui_MessageBox(Tr("当前标签已经被修改，请问是否保存？"), s.appTitle, kMbYesNoCancel | kMbIconQuestion);
  if (answer == kIdNo) return 1;
  if (answer != kIdYes) return 0;
  bool chosen = false;
  const std::string path = SaveTarget(chosen);
  if (path.empty()) return 0;
  s.document.labelFilePath = path;
  if (Document_Storage().Save(s.document.labelFilePath)) return 1;
  ShowStop("文件保存失败！");
  return 0;
}

void Document_New() {
  if (Locked()) return;
  if (!Document_AskToSave()) return;
  if (hooks.showNewLabel) {
    hooks.showNewLabel();
    return;
  }
  // Without the new label window a new label takes the defaults of [Newsice].
  Label_NewFromIniDefaults();
}

void Document_StartEmpty(StoredLabel&& doc) {
  GlobalState& s = state();
  LabelEditor::ClearClipboard();
  const double zoom = s.document.viewZoom;
  doc.objects.Clear();
  doc.selectedObjects.Clear();
  doc.currentObjectIndex = 0;
  doc.guideLines.Clear();
  doc.labelFilePath.clear();
  StoredLabel_Into(std::move(doc), state().document);
  s.document.viewZoom = zoom > 0 ? zoom : 1.0;
  s.document.labelOpen = true;
  PrintRes_ApplyPrinter(3);
  PageView::SetPaperSize(s.document.printSettings.paperWidth, s.document.printSettings.paperHeight);
  PageView::UpdateWorkspace();
  PageView::UpdateScrollScale();
  PageView::ScrollFromBars();
  LabelEditor::RebuildLayerCombo();
  Call(hooks.showLabelPagePanel);
  WriteCaption();
  UndoHistory::ResetHistoryClean();
  FocusCanvas();
}

void Document_Open() {
  if (!Document_AskToSave()) return;
  OpeningFlag opening;
  std::string path = Ui_Service().ChooseOpenFile(Text(), Text_Utf8ToGbk(kLabelFileFilter), std::string());
  if (path.empty()) return;
  if (path == state().document.labelFilePath) return;
  LoadAndShow(path, true);
}

void Document_Save() {
  GlobalState& s = state();
  if (Locked() || !s.document.labelOpen) return;
  bool chosen = false;
  const std::string path = SaveTarget(chosen);
  if (path.empty()) return;
  if (!chosen) {
    if (!Document_Storage().Save(s.document.labelFilePath)) {
      ShowStop("文件保存失败！");
      return;
    }
  } else {
    s.document.labelFilePath = path;
    if (!Document_Storage().Save(path)) {
      ShowStop("文件保存失败！");
      return;
    }
    WriteCaption();
    RecentFiles_Add(path);
  }
  UndoHistory::ResetHistoryClean();
  FocusCanvas();
}

void Document_SaveAs() {
  GlobalState& s = state();
  // Without an open label there is nothing to write: the records still hold
  // the information and password of the label closed before.
  if (!s.document.labelOpen) {
    FocusCanvas();
    return;
  }
  std::string path = Ui_Service().ChooseSaveFile(Text(), Text_Utf8ToGbk(kLabelFileFilter), std::string());
  if (path.empty()) {
    FocusCanvas();
    return;
  }
  s.document.labelFilePath = path;
  if (Document_Storage().Save(path)) {
    WriteCaption();
    RecentFiles_Add(path);
  } else {
    ShowStop("文件保存失败！");
  }
  FocusCanvas();
}

void Document_Close() {
  if (!Document_AskToSave()) return;
  GlobalState& s = state();
  s.document.labelFilePath.clear();
  WriteCaption();
  s.document.currentObjectIndex = 0;
  s.document.grabbedGuide = 0;
  s.document.selectedObjects.Clear();
  s.document.labelObjects.Clear();
  s.document.guideLines.Clear();
  Toolbar_SelectPointerTool();
  s.document.labelPage = LabelPage{};
  s.document.printSettings = PrintSettings{};
  s.document.printSettings.pageNumbers.font.size = 9;
  s.document.printSettings.pageNumbers.font.face = Text_Utf8ToGbk("宋体");
  s.document.printSettings.pageHeader.font.size = 9;
  s.document.printSettings.pageHeader.font.face = Text_Utf8ToGbk("宋体");
  s.document.labelOpen = false;
  s.document.labelModified = false;
  PageViewWindow& w = PageView_Window();
  w.SetScrollPositions(0, 0);
  s.labelOrigin = {0, 0};
  PageView::SetScrollOrigin(0, true, 0, true);
  w.Redraw();
  PageView::DrawRulers();
  LayerList& list = s.layerList;
  list.entries.clear();
  list.entries.push_back({Lang_Translate(Text_Utf8ToGbk("---------无对应属性---------")), 0});
  list.selected = 0;
  list.enabled = false;
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  Call(hooks.labelClosed);
  if (hooks.showPosition) hooks.showPosition("0.00 mm", "0.00 mm");
  // The clipboard outlives the label unless the [Clipboard] setting says otherwise.
  LabelEditor::ClearClipboard();
  Toolbar_DisableRedo();
  Toolbar_DisableUndo();
}

void Document_ShowProperties() {
  if (state().document.labelOpen) Call(hooks.showProperties);
}

void Document_OpenRecent(int n) {
  GlobalState& s = state();
  const Text* entry = s.recentFiles.At(n);
  if (!entry) return;
  std::string path = *entry;
  if (path == s.document.labelFilePath) return;
  if (!File_Exists(path)) {
    Text message = Tr("打开标签") + Tr("“") + Text_Utf8ToGbk(path) + Tr("”") + Tr("失败！");
    Ui_MessageBox(message, s.appTitle, kMbOk | kMbIconError);
    s.recentFiles.Remove(n);
    RecentFiles_Save();
    RecentFiles_Load();
    return;
  }
  if (!Document_AskToSave()) return;
  s.recentFiles.Remove(n);
  RecentFiles_Add(path);
  RedrawSuspended suspended;
  OpeningFlag opening;
  LoadAndShow(path, false);
}

int Document_OpenDropped(const std::string& text) {
  GlobalState& s = state();
  // Nothing is replaced under an open dialog or data-source window.
  if (hooks.modalWindowOpen && hooks.modalWindowOpen()) return 0;
  if (text.find("\r\n") != std::string::npos || !EndsWithKvz(text)) return 0;
  if (text == s.document.labelFilePath) return 0;
  // A modified label is not replaced unsaved: the drop asks first, as open does.
  if (!Document_AskToSave()) return 0;
  OpeningFlag opening;
  RedrawSuspended suspended;
  return LoadAndShow(text, true);
}

void App_Exit() {
  if (!Document_AskToSave()) return;
  state().mainWindowClosing = true;
  Call(hooks.exitProgram);
}

void Document_StartFromTemplate(StoredLabel&& doc, const std::string& templatePath) {
  GlobalState& s = state();
  StoredLabel_DropEchoAliases(doc);
  StoredLabel_Into(std::move(doc), state().document);
  s.document.grabbedGuide = 0;
  s.document.labelFilePath.clear();
  s.document.labelOpen = true;
  if (s.document.currentObjectIndex > 0) s.document.selectedObjects.Clear();
  PrintRes_ApplyPrinter(3);
  LabelStore_RefreshDesigner(1);
  // Linked pictures resolve against the template's folder, as in its preview.
  Picture_PoolEmbedded(s.document.labelObjects, s.picturePool, Path_Directory(templatePath, 1));
  UndoHistory::ResetHistoryClean();
  FocusCanvas();
  LabelStore_ShowLabelTip();
}

int Document_OpenFromCommandLine(const std::string& path) {
  std::int32_t protectedFlag = 0;
  std::string p = path;
  if (!Document_Storage().Load(p, protectedFlag, 0)) return 0;
  RecentFiles_Add(p);
  AfterLoad(p, false);
  return 1;
}

void LabelStore_RefreshDesigner(int redrawMode) {
  GlobalState& s = state();
  if (s.document.currentObjectIndex > s.document.labelObjects.Count()) return;
  s.document.undo.snapshotsSuspended = true;
  s.updatingControls = true;
  PageView::SetPaperSize(s.document.printSettings.paperWidth, s.document.printSettings.paperHeight);
  PageView::UpdateWorkspace();
  PageView::UpdateScrollScale();
  // The source lists and the tree show the new records' sources, and
  // bindings to a source or field they lack are dropped before the drawing.
  DataBind_FillCombos(1);
  DataBind_Revalidate();
  if (redrawMode != 0) {
    PageView::ScrollFromBars();
  } else {
    PageView_Window().Redraw();
  }
  Call(hooks.showLabelPagePanel);
  // A stored (or restored) current object shows its page, as its handles show.
  if (const LabelObject* o = Objects_At(s.document.currentObjectIndex); o && LayerList_Hooks().showObjectProperties)
    LayerList_Hooks().showObjectProperties(o->body.kind);
  // Entries carry their object's index, so the current object's own entry is
  // chosen even when another caption begins with the same characters.
  LabelEditor::RebuildLayerCombo();
  if (s.document.currentObjectIndex == 0) {
    // No current object: the label-page entry, the last of the list.
    LayerList& list = s.layerList;
    if (!list.entries.empty()) list.selected = static_cast<int>(list.entries.size()) - 1;
    if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  }
  WriteCaption();
  if (s.document.currentObjectIndex == 0 && s.document.selectedObjects.Empty() && !s.document.guideLines.At(s.document.grabbedGuide)) {
    // The label page: no object's place, not the one shown before.
    Interaction_Host().ShowPosition("0.00 mm", true, "0.00 mm", true);
  } else {
    LabelEditor::ShowPosition();
  }
  FocusCanvas();
  s.updatingControls = false;
  s.document.undo.snapshotsSuspended = false;
}

namespace LabelEditor {

}  // namespace LabelEditor

void LabelStore_ShowLabelTip() {
  if (state().document.labelFileInfo.showTipOnOpen == 1) Call(hooks.showLabelTip);
}

}  // namespace kv
