#include "editing/edit_commands.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>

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
#include "model/data_links.h"
#include "model/design_view.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "storage/stored_label.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

InteractionHost& Host() { return Interaction_Host(); }

// The menu and toolbar commands do nothing while the design canvas is
// disabled (the login lock) or no label is open.
bool Ready(LabelDocument& doc) { return Host().CanvasEnabled() && doc.labelOpen; }

// After objects came or went: the source lists and the tree show the
// label's sources again, and bindings to a source or field that is gone are
// dropped. redraw: the canvas is drawn again and shown, since an object that
// lost its binding may look different.
void RefreshDataSources(LabelDocument& doc, bool redraw) {
  DataBind_FillCombos(doc, 1);
  DataBind_Revalidate(doc);
  if (redraw) Interaction_RedrawCanvas(doc);
}

// A command that adds or removes objects, with the data sources refreshed
// after it, as one undo step; 1 when the command changed the label.
int ObjectsStep(LabelDocument& doc, const std::function<bool()>& command, bool redraw) {
  return EditStep_Command(doc, [&] {
    if (!command()) return false;
    RefreshDataSources(doc, redraw);
    return true;
  });
}

int RunLayerCommand(LabelDocument& doc, int command) {
  using namespace LabelEditor;
  LabelDocument& stored = doc;
  switch (command) {
    case kLayerUp: return MoveSelectionUp(stored);
    case kLayerDown: return MoveSelectionDown(stored);
    case kLayerToTop: return MoveSelectionToTop(stored);
    case kLayerToBottom: return MoveSelectionToBottom(stored);
    case kLayerLock: return LockSelection(doc);
    case kLayerPasswordLock: return PasswordLockSelection(doc);
    case kLayerUnlock: return UnlockSelection(doc);
    case kLayerHide: return HideSelection(doc);
    case kLayerShow: return UnhideSelection(doc);
    case kLayerNoPrint: return SetSelectionPrintable(doc, 1);
    case kLayerPrintable: return SetSelectionPrintable(doc, 0);
    default: return 0;
  }
}

}  // namespace

void Edit_Delete(LabelDocument& doc) {
  if (!doc.labelOpen) return;
  if (!ObjectsStep(doc, [&doc] { return LabelEditor::DeleteSelection(doc) == 1; }, true)) return;
  if (doc.labelObjects.Empty() && Editing_Hooks().showPropertyPage) Editing_Hooks().showPropertyPage(1);
  Host().ShowPosition("0.00 mm", true, "0.00 mm", true);
  Host().ShowLabelPagePanel();
}

void Edit_Cut(LabelDocument& doc) {
  if (!Ready(doc)) return;
  if (!ObjectsStep(doc, [&doc] { return LabelEditor::CutSelection(doc) == 1; }, true)) return;
  Toolbar_SelectPointerTool();
  Toolbar_EnablePaste();
}

void Edit_Copy(LabelDocument& doc) {
  if (!Ready(doc) || LabelEditor::CopySelection(doc) != 1) return;
  Toolbar_EnablePaste();
  Toolbar_SelectPointerTool();
}

void Edit_Paste(LabelDocument& doc) {
  if (!Ready(doc)) return;
  if (!ObjectsStep(doc, [&doc] { return LabelEditor::PasteClipboard(doc) == 1; }, true)) return;
  Toolbar_SelectPointerTool();
}

void Edit_Duplicate(LabelDocument& doc) {
  if (!Ready(doc)) return;
  const bool several = doc.currentObjectIndex == 0 && !doc.selectedObjects.Empty();
  const int made = ObjectsStep(
      doc,
      [several, &doc] {
        using namespace LabelEditor;
        return several ? DuplicateSelectedObjects(doc) != 0 : DuplicateCurrentObject(doc, nullptr) == 1;
      },
      false);
  if (made && !several) LabelEditor::ShowPosition(doc);
  Toolbar_SelectPointerTool();
}

void Edit_SelectAll(LabelDocument& doc) {
  if (!Ready(doc)) return;
  EditStep_Command(doc, [&doc] { return LabelEditor::SelectAll(doc) == 1; });
  Toolbar_SelectPointerTool();
  Host().CanvasChanged();
}

void Edit_InvertSelection(LabelDocument& doc) {
  if (!Ready(doc)) return;
  EditStep_Command(doc, [&doc] { return LabelEditor::InvertSelection(doc) == 1; });
  Toolbar_SelectPointerTool();
  Host().CanvasChanged();
}

void SelectByKindMenu_On(LabelDocument& doc, int kind) {
  LabelEditor::SelectByKind(doc, kind);
  CanvasInteractionState& st = state().canvas;
  st.pendingTool = 0;
  st.pendingMode = kModeSelect;
  Toolbar_SelectPointerTool();
  Host().CanvasChanged();
}

void Edit_ClearClipboard(LabelDocument& doc) {
  GlobalState& s = state();
  const bool setting = s.clearClipboardOnNew;
  s.clearClipboardOnNew = true;
  LabelEditor::ClearClipboard();
  s.clearClipboardOnNew = setting;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
  const bool modified = doc.labelModified;
  UndoHistory::ResetHistory(doc);
  doc.labelModified = modified;
  Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("清空剪贴板完毕！")), kMbOk | kMbIconInformation);
}

namespace {

// An undo (-1) or redo (+1) of a step that changed a few objects or the
// selection alone repaints what those objects covered and cover and the
// marks, and shows the current object's boxes and page; any other step (or
// one that changes a data source, which the source lists show) refreshes
// the whole designer.
void StepHistory(LabelDocument& doc, int direction) {
  // More objects than a repaint repairs are redrawn whole anyway.
  constexpr std::size_t kMostRepaired = 32;
  std::optional<SnapshotObjectsStep> step = UndoHistory::ObjectsStep(doc, direction, kMostRepaired);
  const auto touchesSource = [&] {
    for (std::size_t k = 0; k < step->indices.size(); ++k) {
      const LabelObject* now = doc.labelObjects.At(step->indices[k]);
      if (step->objects[k].body.kind == kKindDataSource || (now && now->body.kind == kKindDataSource)) return true;
    }
    return false;
  };
  if (!step || touchesSource()) {
    if (direction < 0) UndoHistory::Undo(doc);
    else UndoHistory::Redo(doc);
    return;
  }
  const bool sameSelection =
      step->currentObjectIndex == doc.currentObjectIndex && step->selectedObjects == doc.selectedObjects;
  const ObjectsDamage damage = LabelEditor::DamageOf(DesignView_Of(doc), step->indices);
  UndoHistory::TakeObjectsStep(doc, direction, std::move(*step));
  const DesignView view = DesignView_Of(doc);
  // A restored binding to a source or field that is gone is dropped, as the
  // whole refresh drops it; an object it changed beyond the step's has the
  // whole label drawn again.
  bool beyond = false;
  for (int i : DataBind_RevalidateObjects(doc.labelObjects))
    beyond = beyond || !std::binary_search(damage.indices.begin(), damage.indices.end(), i);
  if (beyond) {
    LabelEditor::Redraw(view);
  } else {
    LabelEditor::RepaintChanged(view, damage);
    if (!sameSelection) LabelEditor::RedrawMarks(view);
  }
  // The layer list chooses the current object's entry, or the page's.
  LayerList& list = state().layerList;
  if (doc.currentObjectIndex == 0 || !LabelEditor::SelectLayerComboEntry(doc.currentObjectIndex))
    list.selected = doc.currentObjectIndex == 0 ? static_cast<int>(list.entries.size()) - 1 : 0;
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  if (const LabelObject* o = doc.labelObjects.At(doc.currentObjectIndex)) Host().ShowObjectProperties(o->body.kind);
  else Host().ShowLabelPagePanel();
  Host().LoadCurrentBounds();
  LabelEditor::ShowPosition(doc);
  Host().FocusCanvas();
}

}  // namespace

void Edit_Undo(LabelDocument& doc) {
  if (!Ready(doc) || Host().ParagraphEditorVisible()) return;
  StepHistory(doc, -1);
  Host().CanvasChanged();
}

void Edit_Redo(LabelDocument& doc) {
  if (!Ready(doc) || Host().ParagraphEditorVisible()) return;
  StepHistory(doc, 1);
  Host().CanvasChanged();
}

void Canvas_OnKeypadPlus(LabelDocument& doc) {
  if (!doc.labelOpen || (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty())) return;
  // A refused copy (a locked or hidden object) ends the command: pasting
  // would bring back whatever the clipboard held before.
  if (LabelEditor::CopySelection(doc) == 1) {
    Toolbar_EnablePaste();
    EditStep_Command(doc, [&doc] { return LabelEditor::PasteClipboard(doc) == 1; });
  }
  Toolbar_SelectPointerTool();
}

void LayerMenu_On(LabelDocument& doc, int command) {
  if (!Host().CanvasEnabled()) return;
  // Every entry, the flags included, records what it changed.
  EditStep_Command(doc, [command, &doc] { return RunLayerCommand(doc, command) == 1; });
}

void LayerToolbar_On(LabelDocument& doc, int command) {
  if (!Host().CanvasEnabled()) return;
  EditStep_Command(doc, [command, &doc] {
    const int result = RunLayerCommand(doc, command);
    LabelEditor::ShowPosition(doc);
    return result == 1;
  });
}

}  // namespace kv
