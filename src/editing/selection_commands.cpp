/*
 * Each command replaces the document's selection, which is held either as one current index or as
 * a list of positions counted from 1. The guards come first and leave the old selection alone;
 * after them both forms are cleared, the new one is filled in, and only the marks are redrawn. The
 * order of the list depends on the command, so code that needs a certain order must sort it.
 */
#include "editing/selection_commands.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "interaction/selection.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/design_view.h"

namespace kv::LabelEditor {

namespace {

// The two special codes are tested before the kind comparison. Any other value from 15 up matches
// nothing.
bool Matches(const LabelObject& o, int kind) {
  if (kind == kSelectHidden) return o.hidden;
  if (kind == kSelectLocked) return o.locked;
  return kind < 15 && o.body.kind == kind;
}

// Having no current object counts as not typing.
bool TypingCurrent(LabelDocument& doc) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  return o && Paragraph_BeingTyped(*o);
}

// Compares lengths only. A lone current object leaves the list empty, so it does not count as full
// even in a label with one object.
bool SelectionFull(LabelDocument& doc) { return doc.selectedObjects.Count() == doc.labelObjects.Count(); }

// Nothing selected, not yet drawn.
void EmptySelection(LabelDocument& doc) {
  doc.currentObjectIndex = 0;
  doc.selectedObjects.Clear();
}

// The marks of the new selection over the kept picture of the objects.
int ShowSelection(LabelDocument& doc, int result) {
  RedrawMarks(DesignView_Of(doc));
  Interaction_Host().CanvasChanged();
  return result;
}

}  // namespace

int SelectByKind(LabelDocument& doc, int kind) {
  if (!doc.labelOpen || doc.labelObjects.Empty()) return 0;
  EmptySelection(doc);
  std::vector<std::int32_t> found;
  for (int i = 1; i <= doc.labelObjects.Count(); ++i)
    if (Matches(*Objects_At(doc, i), kind)) found.push_back(i);
  // The marks are redrawn even without a match, because the earlier selection has already been
  // cleared.
  if (found.empty()) return ShowSelection(doc, 0);
  // A single match is held as the current object with the list left empty; matches at 2 and 5 go
  // into the list instead.
  if (found.size() == 1) {
    doc.currentObjectIndex = found.front();
  } else {
    for (std::int32_t index : found) doc.selectedObjects.Append(index);
  }
  return ShowSelection(doc, 1);
}

int SelectAll(LabelDocument& doc) {
  GlobalState& s = state();
  if (!doc.labelOpen || doc.labelObjects.Empty() || SelectionFull(doc)) return 0;
  if (TypingCurrent(doc)) return 0;
  EmptySelection(doc);
  for (int i = doc.labelObjects.Count(); i >= 1; --i) {
    const LabelObject& o = *Objects_At(doc, i);
    if (o.hidden || o.locked) continue;
    doc.selectedObjects.Append(i);
  }
  if (doc.selectedObjects.Count() == 1) {
    // Must be read before the Clear on the next line, which empties the list it comes from.
    doc.currentObjectIndex = *doc.selectedObjects.At(1);
    doc.selectedObjects.Clear();
    kv::LabelEditor::SelectLayerComboEntry(doc.currentObjectIndex);
    if (LayerList_Hooks().changed) LayerList_Hooks().changed(s.layerList);
  }
  // If every object is hidden or locked, this point is reached with nothing selected, and the
  // result is still 1.
  return ShowSelection(doc, 1);
}

// Hidden and locked objects are not filtered out here, unlike in SelectAll. With object 2 of 4
// current, the list becomes 4, 3, 1; with 2 and 4 of 5 selected, it becomes 1, 3, 5. Having
// nothing selected gives 0 and does not select everything.
int InvertSelection(LabelDocument& doc) {
  if (!doc.labelOpen || doc.labelObjects.Empty() || SelectionFull(doc)) return 0;
  const int count = doc.labelObjects.Count();
  if (doc.currentObjectIndex != 0) {
    if (TypingCurrent(doc)) return 0;
    const int current = doc.currentObjectIndex;
    EmptySelection(doc);
    for (int i = count; i >= 1; --i)
      if (i != current) doc.selectedObjects.Append(i);
    return ShowSelection(doc, 1);
  }
  if (doc.selectedObjects.Empty()) return 0;
  // The marks are taken before EmptySelection clears the list they are built from.
  const std::vector<bool> old = Positions_Marks(doc.selectedObjects, count);
  EmptySelection(doc);
  for (int i = 1; i <= count; ++i)
    if (!old[std::size_t(i)]) doc.selectedObjects.Append(i);
  return ShowSelection(doc, 1);
}

}  // namespace kv::LabelEditor
