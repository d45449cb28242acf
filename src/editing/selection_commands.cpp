#include "editing/selection_commands.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "interaction/selection.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "model/layer_list.h"

namespace kv::LabelEditor {

namespace {

bool Matches(const LabelObject& o, int kind) {
  if (kind == kSelectHidden) return o.hidden;
  if (kind == kSelectLocked) return o.locked;
  return kind < 15 && o.body.kind == kind;
}

bool TypingCurrent() {
  const LabelObject* o = Objects_At(state().document.currentObjectIndex);
  return o && Paragraph_BeingTyped(*o);
}

bool SelectionFull() { return state().document.selectedObjects.Count() == state().document.labelObjects.Count(); }

// Nothing selected, not yet drawn.
void EmptySelection() {
  state().document.currentObjectIndex = 0;
  state().document.selectedObjects.Clear();
}

// The marks of the new selection over the kept picture of the objects.
int ShowSelection(int result) {
  RedrawMarks(DesignView_Of(state().document));
  Interaction_Host().CanvasChanged();
  return result;
}

}  // namespace

int SelectByKind(int kind) {
  GlobalState& s = state();
  if (!s.document.labelOpen || s.document.labelObjects.Empty()) return 0;
  EmptySelection();
  std::vector<std::int32_t> found;
  for (int i = 1; i <= s.document.labelObjects.Count(); ++i)
    if (Matches(*Objects_At(i), kind)) found.push_back(i);
  if (found.empty()) return ShowSelection(0);
  if (found.size() == 1) {
    s.document.currentObjectIndex = found.front();
  } else {
    for (std::int32_t index : found) s.document.selectedObjects.Append(index);
  }
  return ShowSelection(1);
}

int SelectAll() {
  GlobalState& s = state();
  if (!s.document.labelOpen || s.document.labelObjects.Empty() || SelectionFull()) return 0;
  if (TypingCurrent()) return 0;
  EmptySelection();
  for (int i = s.document.labelObjects.Count(); i >= 1; --i) {
    const LabelObject& o = *Objects_At(i);
    if (o.hidden || o.locked) continue;
    s.document.selectedObjects.Append(i);
  }
  if (s.document.selectedObjects.Count() == 1) {
    s.document.currentObjectIndex = *s.document.selectedObjects.At(1);
    s.document.selectedObjects.Clear();
    kv::LabelEditor::SelectLayerComboEntry(s.document.currentObjectIndex);
    if (LayerList_Hooks().changed) LayerList_Hooks().changed(s.layerList);
  }
  return ShowSelection(1);
}

int InvertSelection() {
  GlobalState& s = state();
  if (!s.document.labelOpen || s.document.labelObjects.Empty() || SelectionFull()) return 0;
  const int count = s.document.labelObjects.Count();
  if (s.document.currentObjectIndex != 0) {
    if (TypingCurrent()) return 0;
    const int current = s.document.currentObjectIndex;
    EmptySelection();
    for (int i = count; i >= 1; --i)
      if (i != current) s.document.selectedObjects.Append(i);
    return ShowSelection(1);
  }
  if (s.document.selectedObjects.Empty()) return 0;
  std::vector<std::int32_t> old(s.document.selectedObjects.begin(), s.document.selectedObjects.end());
  EmptySelection();
  for (int i = 1; i <= count; ++i) s.document.selectedObjects.Append(i);
  std::sort(old.begin(), old.end(), std::greater<>());
  for (std::int32_t p : old) s.document.selectedObjects.Remove(p);
  return ShowSelection(1);
}

}  // namespace kv::LabelEditor
