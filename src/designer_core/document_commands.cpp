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

// "文件保存失败！" with why the file at path was not written.
void ShowSaveFailed(const std::string& path) {
  Ui_MessageBox(Tr("文件保存失败！") + File_WriteFailureCause(path), kMbOk | kMbIconError);
}

// The label files themselves.
class StoreStorage : public LabelStorage {
 public:
  int Load(LabelDocument& doc, std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode) override {
    return LabelStore().Load(doc, path, protectedFlag, previewMode);
  }
  int Save(LabelDocument& doc, const std::string& path) override { return LabelStore().Save(doc, path); }
};

StoreStorage storeStorage;
LabelStorage* currentStorage = nullptr;
DocumentHooks& hooks = HookTable<DocumentHooks>();

template <typename... Args>
void Call(const std::function<void(Args...)>& f, Args... args) {
  if (f) f(args...);
}

bool Locked() { return hooks.designerLocked && hooks.designerLocked(); }

void WriteCaption(LabelDocument& doc) {
  if (hooks.setCaption) hooks.setCaption(Document_CaptionText(doc));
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
std::string SaveTarget(LabelDocument& doc, bool& chosen) {
  const std::string& own = doc.labelFilePath;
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
void AfterLoad(LabelDocument& doc, const std::string& path, bool addRecent) {
  doc.labelFilePath = path;
  doc.labelOpen = true;
  LabelStore_AfterOpen(doc, path);
  if (doc.currentObjectIndex > 0) doc.selectedObjects.Clear();
  PrintRes_ApplyPrinter(doc, 3);
  LabelStore_RefreshDesigner(doc, 1);
  // The picture pool rebuilt from the label's pictures; its folder resolves linked ones.
  Picture_PoolEmbedded(doc.labelObjects, doc.undo.picturePool, Path_Directory(path, 1));
  // The loaded label is the whole history, unmodified.
  UndoHistory::ResetHistoryClean(doc);
  if (addRecent) RecentFiles_Add(path);
  FocusCanvas();
  LabelStore_ShowLabelTip(doc);
}

// Loads a file the command has accepted; 1 when it opened.
int LoadAndShow(LabelDocument& doc, std::string path, bool addRecent) {
  std::int32_t protectedFlag = 0;
  // Every open starts without guide lines and without a grab: a file of a
  // version without guide lines must not keep the previous label's. A
  // refused file leaves the open label's lines as they were.
  List<GuideLine> previous = std::move(doc.guideLines);
  doc.guideLines.Clear();
  if (!Document_Storage().Load(doc, path, protectedFlag, 0)) {
    doc.guideLines = std::move(previous);
    return 0;
  }
  doc.grabbedGuide = 0;
  AfterLoad(doc, path, addRecent);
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

std::string Document_CaptionText(LabelDocument& doc) {
  std::string caption = Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk("条码标签设计与打印系统 (Korvant)")));
  if (!doc.labelFilePath.empty()) caption += " - " + doc.labelFilePath;
  return caption;
}

int Document_AskToSave(LabelDocument& doc) {
  if (!doc.labelModified || Locked()) return 1;
  int answer = Ui_MessageBox(Tr("当前标签已经被修改，请问是否保存？"), kMbYesNoCancel | kMbIconQuestion);
  if (answer == kIdNo) return 1;
  if (answer != kIdYes) return 0;
  bool chosen = false;
  const std::string path = SaveTarget(doc, chosen);
  if (path.empty()) return 0;
  doc.labelFilePath = path;
  if (Document_Storage().Save(doc, doc.labelFilePath)) return 1;
  ShowSaveFailed(path);
  return 0;
}

namespace {

// The label page is current: the position boxes show no object's place,
// not the one shown before.
void ShowLabelPagePosition() { Interaction_Host().ShowPosition("0.00 mm", true, "0.00 mm", true); }

// A label opened, started, restored or closed: the source tree and the
// pages' source and field lists show its sources, none of the one before.
void ShowSourceLists(LabelDocument& doc) {
  DataBind_FillCombos(doc, 1);
  Call(hooks.showBindingCombos);
}

}  // namespace

void Document_New(LabelDocument& doc) {
  if (Locked()) return;
  if (!Document_AskToSave(doc)) return;
  if (hooks.showNewLabel) {
    hooks.showNewLabel();
    return;
  }
  // Without the new label window a new label takes the defaults of [Newsice].
  Label_NewFromIniDefaults(doc);
}

void Document_StartEmpty(LabelDocument& doc, StoredLabel&& stored) {
  LabelEditor::ClearClipboard();
  const double zoom = doc.viewZoom;
  stored.objects.Clear();
  stored.selectedObjects.Clear();
  stored.currentObjectIndex = 0;
  stored.guideLines.Clear();
  stored.labelFilePath.clear();
  StoredLabel_Into(std::move(stored), doc);
  doc.viewZoom = zoom > 0 ? zoom : 1.0;
  doc.labelOpen = true;
  PrintRes_ApplyPrinter(doc, 3);
  PageView::SetPaperSize(doc.printSettings.paperWidth, doc.printSettings.paperHeight);
  PageView::UpdateWorkspace(doc);
  PageView::UpdateScrollScale(doc);
  PageView::ScrollFromBars(doc);
  LabelEditor::RebuildLayerCombo(doc);
  ShowSourceLists(doc);
  Call(hooks.showLabelPagePanel);
  ShowLabelPagePosition();
  WriteCaption(doc);
  UndoHistory::ResetHistoryClean(doc);
  FocusCanvas();
}

void Document_Open(LabelDocument& doc) {
  if (!Document_AskToSave(doc)) return;
  OpeningFlag opening;
  std::string path = Ui_Service().ChooseOpenFile(Text(), Text_Utf8ToGbk(kLabelFileFilter), std::string());
  if (path.empty()) return;
  if (path == doc.labelFilePath) return;
  LoadAndShow(doc, path, true);
}

void Document_Save(LabelDocument& doc) {
  if (Locked() || !doc.labelOpen) return;
  bool chosen = false;
  const std::string path = SaveTarget(doc, chosen);
  if (path.empty()) return;
  if (!chosen) {
    if (!Document_Storage().Save(doc, doc.labelFilePath)) {
      ShowSaveFailed(path);
      return;
    }
  } else {
    doc.labelFilePath = path;
    if (!Document_Storage().Save(doc, path)) {
      ShowSaveFailed(path);
      return;
    }
    WriteCaption(doc);
    RecentFiles_Add(path);
  }
  UndoHistory::ResetHistoryClean(doc);
  FocusCanvas();
}

void Document_SaveAs(LabelDocument& doc) {
  // Without an open label there is nothing to write: the records still hold
  // the information and password of the label closed before.
  if (!doc.labelOpen) {
    FocusCanvas();
    return;
  }
  std::string path = Ui_Service().ChooseSaveFile(Text(), Text_Utf8ToGbk(kLabelFileFilter), std::string());
  if (path.empty()) {
    FocusCanvas();
    return;
  }
  doc.labelFilePath = path;
  if (Document_Storage().Save(doc, path)) {
    WriteCaption(doc);
    RecentFiles_Add(path);
  } else {
    ShowSaveFailed(path);
  }
  FocusCanvas();
}

void Document_Close(LabelDocument& doc) {
  if (!Document_AskToSave(doc)) return;
  GlobalState& s = state();
  doc.labelFilePath.clear();
  WriteCaption(doc);
  doc.currentObjectIndex = 0;
  doc.grabbedGuide = 0;
  doc.selectedObjects.Clear();
  doc.labelObjects.Clear();
  doc.guideLines.Clear();
  Toolbar_SelectPointerTool();
  doc.labelPage = LabelPage{};
  doc.printSettings = PrintSettings{};
  doc.printSettings.pageNumbers.font.size = 9;
  doc.printSettings.pageNumbers.font.face = Text_Utf8ToGbk("宋体");
  doc.printSettings.pageHeader.font.size = 9;
  doc.printSettings.pageHeader.font.face = Text_Utf8ToGbk("宋体");
  doc.labelOpen = false;
  doc.labelModified = false;
  PageViewWindow& w = PageView_Window();
  w.SetScrollPositions(0, 0);
  s.labelOrigin = {0, 0};
  PageView::SetScrollOrigin(doc, 0, true, 0, true);
  w.Redraw();
  PageView::DrawRulers(doc);
  LayerList& list = s.layerList;
  list.entries.clear();
  list.entries.push_back({Lang_Translate(Text_Utf8ToGbk("---------无对应属性---------")), 0});
  list.selected = 0;
  list.enabled = false;
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  ShowSourceLists(doc);
  Call(hooks.labelClosed);
  if (hooks.showPosition) hooks.showPosition("0.00 mm", "0.00 mm");
  // The clipboard outlives the label unless the [Clipboard] setting says otherwise.
  LabelEditor::ClearClipboard();
  Toolbar_DisableRedo();
  Toolbar_DisableUndo();
}

void Document_ShowProperties(LabelDocument& doc) {
  if (doc.labelOpen) Call(hooks.showProperties);
}

void Document_OpenRecent(LabelDocument& doc, int n) {
  GlobalState& s = state();
  const Text* entry = s.recentFiles.At(n);
  if (!entry) return;
  std::string path = *entry;
  if (path == doc.labelFilePath) return;
  if (!File_Exists(path)) {
    Text message = Tr("打开标签") + Tr("“") + Text_Utf8ToGbk(path) + Tr("”") + Tr("失败！");
    Ui_MessageBox(message, kMbOk | kMbIconError);
    s.recentFiles.Remove(n);
    RecentFiles_Save();
    RecentFiles_Load();
    return;
  }
  if (!Document_AskToSave(doc)) return;
  s.recentFiles.Remove(n);
  RecentFiles_Add(path);
  RedrawSuspended suspended;
  OpeningFlag opening;
  LoadAndShow(doc, path, false);
}

int Document_OpenDropped(LabelDocument& doc, const std::string& text) {
  // Nothing is replaced under an open dialog or data-source window.
  if (hooks.modalWindowOpen && hooks.modalWindowOpen()) return 0;
  if (text.find("\r\n") != std::string::npos || !EndsWithKvz(text)) return 0;
  if (text == doc.labelFilePath) return 0;
  // A modified label is not replaced unsaved: the drop asks first, as open does.
  if (!Document_AskToSave(doc)) return 0;
  OpeningFlag opening;
  RedrawSuspended suspended;
  return LoadAndShow(doc, text, true);
}

void App_Exit(LabelDocument& doc) {
  if (!Document_AskToSave(doc)) return;
  state().mainWindowClosing = true;
  Call(hooks.exitProgram);
}

void Document_StartFromTemplate(LabelDocument& doc, StoredLabel&& stored, const std::string& templatePath) {
  StoredLabel_DropEchoAliases(stored);
  StoredLabel_Into(std::move(stored), doc);
  doc.grabbedGuide = 0;
  doc.labelFilePath.clear();
  doc.labelOpen = true;
  if (doc.currentObjectIndex > 0) doc.selectedObjects.Clear();
  PrintRes_ApplyPrinter(doc, 3);
  LabelStore_RefreshDesigner(doc, 1);
  // Linked pictures resolve against the template's folder, as in its preview.
  Picture_PoolEmbedded(doc.labelObjects, doc.undo.picturePool, Path_Directory(templatePath, 1));
  UndoHistory::ResetHistoryClean(doc);
  FocusCanvas();
  LabelStore_ShowLabelTip(doc);
}

int Document_OpenFromCommandLine(LabelDocument& doc, const std::string& path) {
  std::int32_t protectedFlag = 0;
  std::string p = path;
  if (!Document_Storage().Load(doc, p, protectedFlag, 0)) return 0;
  RecentFiles_Add(p);
  AfterLoad(doc, p, false);
  return 1;
}

void LabelStore_RefreshDesigner(LabelDocument& doc, int redrawMode) {
  GlobalState& s = state();
  if (doc.currentObjectIndex > doc.labelObjects.Count()) return;
  doc.undo.snapshotsSuspended = true;
  s.updatingControls = true;
  PageView::SetPaperSize(doc.printSettings.paperWidth, doc.printSettings.paperHeight);
  PageView::UpdateWorkspace(doc);
  PageView::UpdateScrollScale(doc);
  // The source lists and the tree show the new records' sources, and
  // bindings to a source or field they lack are dropped before the drawing.
  ShowSourceLists(doc);
  DataBind_Revalidate(doc);
  if (redrawMode != 0) {
    PageView::ScrollFromBars(doc);
  } else {
    PageView_Window().Redraw();
  }
  Call(hooks.showLabelPagePanel);
  // A stored (or restored) current object shows its page, as its handles show.
  if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex); o && LayerList_Hooks().showObjectProperties)
    LayerList_Hooks().showObjectProperties(o->body.kind);
  // Entries carry their object's index, so the current object's own entry is
  // chosen even when another caption begins with the same characters.
  LabelEditor::RebuildLayerCombo(doc);
  if (doc.currentObjectIndex == 0) {
    // No current object: the label-page entry, the last of the list.
    LayerList& list = s.layerList;
    if (!list.entries.empty()) list.selected = static_cast<int>(list.entries.size()) - 1;
    if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  }
  WriteCaption(doc);
  if (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty() && !doc.guideLines.At(doc.grabbedGuide)) {
    ShowLabelPagePosition();
  } else {
    LabelEditor::ShowPosition(doc);
  }
  FocusCanvas();
  s.updatingControls = false;
  doc.undo.snapshotsSuspended = false;
}

namespace LabelEditor {

}  // namespace LabelEditor

void LabelStore_ShowLabelTip(LabelDocument& doc) {
  if (doc.labelFileInfo.showTipOnOpen == 1) Call(hooks.showLabelTip);
}

}  // namespace kv
