#include "editing/layer_order.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "interaction/services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "render/label_redraw.h"

namespace kv::LabelEditor {

namespace {

int Finish() {
  Redraw(DesignView_Of(state().document));
  RebuildLayerCombo();
  Interaction_Host().CanvasChanged();
  return 1;
}

void MoveObject(int from, int to) {
  List<LabelObject>& objects = state().document.labelObjects;
  LabelObject o = std::move(*objects.At(from));
  objects.Remove(from);
  objects.Insert(to, std::move(o));
}

// A locked member refuses the whole selection; so does a stale index or a
// repeated one, which no move could place.
bool SelectionRefused() {
  std::vector<std::int32_t> seen;
  for (std::int32_t index : state().document.selectedObjects) {
    const LabelObject* o = Objects_At(index);
    if (!o || o->locked || std::find(seen.begin(), seen.end(), index) != seen.end()) return true;
    seen.push_back(index);
  }
  return false;
}

void SortSelectionDescending() {
  auto& items = state().document.selectedObjects.Items();
  std::sort(items.begin(), items.end(), std::greater<>());
}

// The current object: refused when typed in place (step moves only),
// hidden, locked or already at the end; else moved and followed.
int MoveCurrent(bool typingTest, int end, int target) {
  GlobalState& s = state();
  const LabelObject* o = Objects_At(s.document.currentObjectIndex);
  if (!o) return 0;
  if (typingTest && Paragraph_BeingTyped(*o)) return 0;
  if (o->hidden || o->locked || s.document.currentObjectIndex == end) return 0;
  MoveObject(s.document.currentObjectIndex, target);
  s.document.currentObjectIndex = target;
  return Finish();
}

// One step up (dir 1) or down (dir -1) for the selection: members already
// packed against the end stay; every other member swaps with its neighbour.
int StepSelection(int dir) {
  GlobalState& s = state();
  if (s.document.selectedObjects.Empty() || SelectionRefused()) return 0;
  SortSelectionDescending();
  const int n = s.document.selectedObjects.Count();
  const int count = s.document.labelObjects.Count();
  std::vector<std::int32_t> sorted(s.document.selectedObjects.begin(), s.document.selectedObjects.end());  // descending
  if (dir > 0 ? sorted.back() + n - 1 == count : sorted.front() == n) return 0;
  if (dir < 0) std::reverse(sorted.begin(), sorted.end());  // lowest first
  int edge = dir > 0 ? count : 1;
  List<std::int32_t> moved;
  for (std::int32_t index : sorted) {
    if (index == edge) {
      moved.Append(index);
      edge -= dir;
    } else {
      MoveObject(index, index + dir);
      moved.Append(index + dir);
    }
  }
  s.document.selectedObjects = std::move(moved);
  SortSelectionDescending();
  return Finish();
}

}  // namespace

int MoveSelectionUp() {
  GlobalState& s = state();
  if (s.document.currentObjectIndex != 0) return MoveCurrent(true, s.document.labelObjects.Count(), s.document.currentObjectIndex + 1);
  return StepSelection(1);
}

int MoveSelectionDown() {
  GlobalState& s = state();
  if (s.document.currentObjectIndex != 0) return MoveCurrent(true, 1, s.document.currentObjectIndex - 1);
  return StepSelection(-1);
}

int MoveSelectionToTop() {
  GlobalState& s = state();
  const int count = s.document.labelObjects.Count();
  if (s.document.currentObjectIndex != 0) return MoveCurrent(false, count, count);
  if (s.document.selectedObjects.Empty() || SelectionRefused()) return 0;
  SortSelectionDescending();
  List<std::int32_t> moved;
  int j = 0;
  for (std::int32_t index : std::vector<std::int32_t>(s.document.selectedObjects.begin(), s.document.selectedObjects.end())) {
    ++j;
    MoveObject(index, count - j + 1);
    moved.Append(count - j + 1);
  }
  s.document.selectedObjects = std::move(moved);
  return Finish();
}

int MoveSelectionToBottom() {
  GlobalState& s = state();
  if (s.document.currentObjectIndex != 0) return MoveCurrent(false, 1, 1);
  if (s.document.selectedObjects.Empty() || SelectionRefused()) return 0;
  SortSelectionDescending();
  std::vector<std::int32_t> lowestFirst(s.document.selectedObjects.begin(), s.document.selectedObjects.end());
  std::reverse(lowestFirst.begin(), lowestFirst.end());
  const int n = static_cast<int>(lowestFirst.size());
  int j = 0;
  for (std::int32_t index : lowestFirst) MoveObject(index, ++j);
  List<std::int32_t> moved;
  for (int k = n; k >= 1; --k) moved.Append(k);
  s.document.selectedObjects = std::move(moved);
  return Finish();
}

}  // namespace kv::LabelEditor
