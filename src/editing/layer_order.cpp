#include "editing/layer_order.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "model/layer_list.h"

namespace kv::LabelEditor {

namespace {

int Finish(LabelDocument& doc) {
  Redraw(DesignView_Of(doc));
  RebuildLayerCombo(doc);
  Interaction_Host().CanvasChanged();
  return 1;
}

void MoveObject(List<LabelObject>& objects, int from, int to) {
  LabelObject o = std::move(*objects.At(from));
  objects.Remove(from);
  objects.Insert(to, std::move(o));
}

// A locked member refuses the whole selection; so does a stale index or a
// repeated one, which no move could place.
bool SelectionRefused(LabelDocument& doc) {
  std::vector<std::int32_t> seen;
  for (std::int32_t index : doc.selectedObjects) {
    const LabelObject* o = doc.labelObjects.At(index);
    if (!o || o->locked || std::find(seen.begin(), seen.end(), index) != seen.end()) return true;
    seen.push_back(index);
  }
  return false;
}

void SortSelectionDescending(List<std::int32_t>& selected) {
  auto& items = selected.Items();
  std::sort(items.begin(), items.end(), std::greater<>());
}

// The current object: refused when typed in place (step moves only),
// hidden, locked or already at the end; else moved and followed.
int MoveCurrent(LabelDocument& doc, bool typingTest, int end, int target) {
  const LabelObject* o = doc.labelObjects.At(doc.currentObjectIndex);
  if (!o) return 0;
  if (typingTest && Paragraph_BeingTyped(*o)) return 0;
  if (o->hidden || o->locked || doc.currentObjectIndex == end) return 0;
  MoveObject(doc.labelObjects, doc.currentObjectIndex, target);
  doc.currentObjectIndex = target;
  return Finish(doc);
}

// One step up (dir 1) or down (dir -1) for the selection: members already
// packed against the end stay; every other member swaps with its neighbour.
int StepSelection(LabelDocument& doc, int dir) {
  if (doc.selectedObjects.Empty() || SelectionRefused(doc)) return 0;
  SortSelectionDescending(doc.selectedObjects);
  const int n = doc.selectedObjects.Count();
  const int count = doc.labelObjects.Count();
  std::vector<std::int32_t> sorted(doc.selectedObjects.begin(), doc.selectedObjects.end());  // descending
  if (dir > 0 ? sorted.back() + n - 1 == count : sorted.front() == n) return 0;
  if (dir < 0) std::reverse(sorted.begin(), sorted.end());  // lowest first
  int edge = dir > 0 ? count : 1;
  List<std::int32_t> moved;
  for (std::int32_t index : sorted) {
    if (index == edge) {
      moved.Append(index);
      edge -= dir;
    } else {
      MoveObject(doc.labelObjects, index, index + dir);
      moved.Append(index + dir);
    }
  }
  doc.selectedObjects = std::move(moved);
  SortSelectionDescending(doc.selectedObjects);
  return Finish(doc);
}

}  // namespace

int MoveSelectionUp(LabelDocument& doc) {
  if (doc.currentObjectIndex != 0) return MoveCurrent(doc, true, doc.labelObjects.Count(), doc.currentObjectIndex + 1);
  return StepSelection(doc, 1);
}

int MoveSelectionDown(LabelDocument& doc) {
  if (doc.currentObjectIndex != 0) return MoveCurrent(doc, true, 1, doc.currentObjectIndex - 1);
  return StepSelection(doc, -1);
}

int MoveSelectionToTop(LabelDocument& doc) {
  const int count = doc.labelObjects.Count();
  if (doc.currentObjectIndex != 0) return MoveCurrent(doc, false, count, count);
  if (doc.selectedObjects.Empty() || SelectionRefused(doc)) return 0;
  SortSelectionDescending(doc.selectedObjects);
  List<std::int32_t> moved;
  int j = 0;
  for (std::int32_t index : std::vector<std::int32_t>(doc.selectedObjects.begin(), doc.selectedObjects.end())) {
    ++j;
    MoveObject(doc.labelObjects, index, count - j + 1);
    moved.Append(count - j + 1);
  }
  doc.selectedObjects = std::move(moved);
  return Finish(doc);
}

int MoveSelectionToBottom(LabelDocument& doc) {
  if (doc.currentObjectIndex != 0) return MoveCurrent(doc, false, 1, 1);
  if (doc.selectedObjects.Empty() || SelectionRefused(doc)) return 0;
  SortSelectionDescending(doc.selectedObjects);
  std::vector<std::int32_t> lowestFirst(doc.selectedObjects.begin(), doc.selectedObjects.end());
  std::reverse(lowestFirst.begin(), lowestFirst.end());
  const int n = static_cast<int>(lowestFirst.size());
  int j = 0;
  for (std::int32_t index : lowestFirst) MoveObject(doc.labelObjects, index, ++j);
  List<std::int32_t> moved;
  for (int k = n; k >= 1; --k) moved.Append(k);
  doc.selectedObjects = std::move(moved);
  return Finish(doc);
}

}  // namespace kv::LabelEditor
