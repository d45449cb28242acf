#include "editing/edit_commands.h"

#include <functional>

#include "data/binding/binding_lists.h"
#include "editing/clipboard.h"
#include "editing/editing_hooks.h"
#include "editing/layer_order.h"
#include "editing/object_commands.h"
#include "editing/selection_commands.h"
#include "interaction/arrange.h"
#include "interaction/edit_step.h"
#include "interaction/services.h"
#include "interaction/tracking.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

InteractionHost& Host() { return Interaction_Host(); }

// The menu and toolbar commands do nothing while the design canvas is
// disabled (the login lock) or no label is open.
bool Ready() { return Host().CanvasEnabled() && state().document.labelOpen; }

// After objects came or went: the source lists and the tree show the
// label's sources again, and bindings to a source or field that is gone are
// dropped. redraw: the canvas is drawn again and shown, since an object that
// lost its binding may look different.
void RefreshDataSources(bool redraw) {
  DataBind_FillCombos(1);
  DataBind_Revalidate();
  if (redraw) Interaction_RedrawCanvas();
}

// A command that adds or removes objects, with the data sources refreshed
// after it, as one undo step; 1 when the command changed the label.
int ObjectsStep(const std::function<bool()>& command, bool redraw) {
  return EditStep_Command([&] {
    if (!command()) return false;
    RefreshDataSources(redraw);
    return true;
  });
}

int RunLayerCommand(int command) {
  using namespace LabelEditor;
  LabelDocument& doc = state().document;
  switch (command) {
    case kLayerUp: return MoveSelectionUp(doc);
    case kLayerDown: return MoveSelectionDown(doc);
    case kLayerToTop: return MoveSelectionToTop(doc);
    case kLayerToBottom: return MoveSelectionToBottom(doc);
    case kLayerLock: return LockSelection();
    case kLayerPasswordLock: return PasswordLockSelection();
    case kLayerUnlock: return UnlockSelection();
    case kLayerHide: return HideSelection();
    case kLayerShow: return UnhideSelection();
    case kLayerNoPrint: return SetSelectionPrintable(1);
    case kLayerPrintable: return SetSelectionPrintable(0);
    default: return 0;
  }
}

}  // namespace

void Edit_Delete() {
  GlobalState& s = state();
  if (!s.document.labelOpen) return;
  if (!ObjectsStep([] { return LabelEditor::DeleteSelection() == 1; }, true)) return;
  if (s.document.labelObjects.Empty() && Editing_Hooks().showPropertyPage) Editing_Hooks().showPropertyPage(1);
  Host().ShowPosition("0.00 mm", true, "0.00 mm", true);
  Host().ShowLabelPagePanel();
}

void Edit_Cut() {
  if (!Ready()) return;
  if (!ObjectsStep([] { return LabelEditor::CutSelection() == 1; }, true)) return;
  Toolbar_SelectPointerTool();
  Toolbar_EnablePaste();
}

void Edit_Copy() {
  if (!Ready() || LabelEditor::CopySelection() != 1) return;
  Toolbar_EnablePaste();
  Toolbar_SelectPointerTool();
}

void Edit_Paste() {
  if (!Ready()) return;
  if (!ObjectsStep([] { return LabelEditor::PasteClipboard() == 1; }, true)) return;
  Toolbar_SelectPointerTool();
}

void Edit_Duplicate() {
  if (!Ready()) return;
  GlobalState& s = state();
  const bool several = s.document.currentObjectIndex == 0 && !s.document.selectedObjects.Empty();
  const int made = ObjectsStep(
      [several] {
        using namespace LabelEditor;
        return several ? DuplicateSelectedObjects() != 0 : DuplicateCurrentObject(nullptr) == 1;
      },
      false);
  if (made && !several) LabelEditor::ShowPosition();
  Toolbar_SelectPointerTool();
}

void Edit_SelectAll() {
  if (!Ready()) return;
  EditStep_Command([] { return LabelEditor::SelectAll() == 1; });
  Toolbar_SelectPointerTool();
  Host().CanvasChanged();
}

void Edit_InvertSelection() {
  if (!Ready()) return;
  EditStep_Command([] { return LabelEditor::InvertSelection() == 1; });
  Toolbar_SelectPointerTool();
  Host().CanvasChanged();
}

void SelectByKindMenu_On(int kind) {
  LabelEditor::SelectByKind(kind);
  CanvasInteractionState& st = state().canvas;
  st.pendingTool = 0;
  st.pendingMode = kModeSelect;
  Toolbar_SelectPointerTool();
  Host().CanvasChanged();
}

void Edit_ClearClipboard() {
  GlobalState& s = state();
  const bool setting = s.clearClipboardOnNew;
  s.clearClipboardOnNew = true;
  LabelEditor::ClearClipboard();
  s.clearClipboardOnNew = setting;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
  const bool modified = s.document.labelModified;
  UndoHistory::ResetHistory();
  s.document.labelModified = modified;
  Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("清空剪贴板完毕！")), s.appTitle, kMbOk | kMbIconInformation);
}

void Edit_Undo() {
  if (!Ready() || Host().ParagraphEditorVisible()) return;
  UndoHistory::Undo();
  Host().CanvasChanged();
}

void Edit_Redo() {
  if (!Ready() || Host().ParagraphEditorVisible()) return;
  UndoHistory::Redo();
  Host().CanvasChanged();
}

void Canvas_OnKeypadPlus() {
  GlobalState& s = state();
  if (!s.document.labelOpen || (s.document.currentObjectIndex == 0 && s.document.selectedObjects.Empty())) return;
  // A refused copy (a locked or hidden object) ends the command: pasting
  // would bring back whatever the clipboard held before.
  if (LabelEditor::CopySelection() == 1) {
    Toolbar_EnablePaste();
    EditStep_Command([] { return LabelEditor::PasteClipboard() == 1; });
  }
  Toolbar_SelectPointerTool();
}

void LayerMenu_On(int command) {
  if (!Host().CanvasEnabled()) return;
  // Every entry, the flags included, records what it changed.
  EditStep_Command([command] { return RunLayerCommand(command) == 1; });
}

void LayerToolbar_On(int command) {
  if (!Host().CanvasEnabled()) return;
  EditStep_Command([command] {
    const int result = RunLayerCommand(command);
    LabelEditor::ShowPosition();
    return result == 1;
  });
}

}  // namespace kv
