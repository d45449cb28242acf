#include "editing/selection_commands.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "interaction/selection.h"
#include "interaction/services.h"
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
  const LabelObject* o = Objects_At(state().currentObjectIndex);
  return o && Paragraph_BeingTyped(*o);
}

bool SelectionFull() { return state().selectedObjects.Count() == state().labelObjects.Count(); }

}  // namespace

int SelectByKind(int kind) {
  GlobalState& s = state();
  if (!s.labelOpen || s.labelObjects.Empty()) return 0;
  ClearSelection();
  std::vector<std::int32_t> found;
  for (int i = 1; i <= s.labelObjects.Count(); ++i)
    if (Matches(*Objects_At(i), kind)) found.push_back(i);
  if (found.empty()) return 0;
  if (found.size() == 1) {
    s.currentObjectIndex = found.front();
    DrawSelectionMarks(found.front());
  } else {
    for (std::int32_t index : found) {
      s.selectedObjects.Append(index);
      DrawSelectionMarks(index);
    }
  }
  return 1;
}

int SelectAll() {
  GlobalState& s = state();
  if (!s.labelOpen || s.labelObjects.Empty() || SelectionFull()) return 0;
  if (TypingCurrent()) return 0;
  ClearSelection();
  for (int i = s.labelObjects.Count(); i >= 1; --i) {
    const LabelObject& o = *Objects_At(i);
    if (o.hidden || o.locked) continue;
    DrawSelectionMarks(i);
    s.selectedObjects.Append(i);
  }
  if (s.selectedObjects.Count() == 1) {
    s.currentObjectIndex = *s.selectedObjects.At(1);
    s.selectedObjects.Clear();
    kv::LabelEditor::SelectLayerComboEntry(s.currentObjectIndex);
    if (LayerList_Hooks().changed) LayerList_Hooks().changed(s.layerList);
  }
  return 1;
}

int InvertSelection() {
  GlobalState& s = state();
  if (!s.labelOpen || s.labelObjects.Empty() || SelectionFull()) return 0;
  const int count = s.labelObjects.Count();
  if (s.currentObjectIndex != 0) {
    if (TypingCurrent()) return 0;
    const int current = s.currentObjectIndex;
    ClearSelection();
    for (int i = count; i >= 1; --i) {
      if (i == current) continue;
      DrawSelectionMarks(i);
      s.selectedObjects.Append(i);
    }
    return 1;
  }
  if (s.selectedObjects.Empty()) return 0;
  std::vector<std::int32_t> old(s.selectedObjects.begin(), s.selectedObjects.end());
  ClearSelection();
  for (int i = 1; i <= count; ++i) s.selectedObjects.Append(i);
  std::sort(old.begin(), old.end(), std::greater<>());
  for (std::int32_t p : old) s.selectedObjects.Remove(p);
  for (std::int32_t index : s.selectedObjects) DrawSelectionMarks(index);
  return 1;
}

}  // namespace kv::LabelEditor
