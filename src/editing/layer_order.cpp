#include "editing/layer_order.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/layer_list.h"
#include "model/design_view.h"

namespace kv::LabelEditor {

namespace {

int Finish(LabelDocument& doc) {
  Redraw(DesignView_Of(doc));
  RebuildLayerCombo(doc);
  Interaction_Host().CanvasChanged();
  return 1;
}

// Moves one object to another place; the objects between follow by one.
void MoveObject(List<LabelObject>& objects, int from, int to) {
  auto& items = objects.Items();
  const auto at = [&items](int index) { return items.begin() + (index - 1); };
  if (from < to) std::rotate(at(from), at(from) + 1, at(to) + 1);
  else if (to < from) std::rotate(at(to), at(from), at(from) + 1);
}

// A locked member refuses the whole selection; so does a stale index or a
// repeated one, which no move could place.
bool SelectionRefused(LabelDocument& doc) {
  std::vector<bool> seen(std::size_t(doc.labelObjects.Count()) + 1, false);
  for (std::int32_t index : doc.selectedObjects) {
    const LabelObject* o = doc.labelObjects.At(index);
    if (!o || o->locked || seen[std::size_t(index)]) return true;
    seen[std::size_t(index)] = true;
  }
  return false;
}

// The selected objects, in their own order, after (top) or before (bottom)
// all the others, in one pass.
void GatherSelection(LabelDocument& doc, bool toTop) {
  const std::vector<bool> marked = Positions_Marks(doc.selectedObjects, doc.labelObjects.Count());
  auto& items = doc.labelObjects.Items();
  std::vector<LabelObject> gathered;
  gathered.reserve(items.size());
  for (const bool selectedGroup : {!toTop, toTop})
    for (std::size_t i = 0; i < items.size(); ++i)
      if (marked[i + 1] == selectedGroup) gathered.push_back(std::move(items[i]));
  items.swap(gathered);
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
  const int n = doc.selectedObjects.Count();
  GatherSelection(doc, true);
  List<std::int32_t> moved;
  for (int j = 0; j < n; ++j) moved.Append(count - j);
  doc.selectedObjects = std::move(moved);
  return Finish(doc);
}

int MoveSelectionToBottom(LabelDocument& doc) {
  if (doc.currentObjectIndex != 0) return MoveCurrent(doc, false, 1, 1);
  if (doc.selectedObjects.Empty() || SelectionRefused(doc)) return 0;
  const int n = doc.selectedObjects.Count();
  GatherSelection(doc, false);
  List<std::int32_t> moved;
  for (int k = n; k >= 1; --k) moved.Append(k);
  doc.selectedObjects = std::move(moved);
  return Finish(doc);
}

}  // namespace kv::LabelEditor
