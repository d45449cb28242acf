/*
 * Moves copies of label objects between the label and two slots in the editor state, one for a
 * single object and one for a list. Filling one slot empties the other, and paste looks at the
 * list first. Positions count from 1, and a currentObjectIndex other than 0 takes precedence over
 * the multi-selection. Cut and paste record no undo step themselves; the commands in
 * edit_commands.cpp wrap them in one.
 */
#include "editing/clipboard.h"

#include <algorithm>
#include <vector>

#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "model/caption_links.h"
#include "model/global_state.h"
#include "model/layer_list.h"

namespace kv::LabelEditor {

namespace {

LabelEditorState& Editor() { return state().editor; }

// The tests copy and cut share; true when they may go on.
bool MayTake(LabelDocument& doc) {
  if (doc.currentObjectIndex != 0) {
    const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
    return o && !Paragraph_BeingTyped(*o) && !o->hidden && !o->locked;
  }
  if (doc.selectedObjects.Empty()) return false;
  for (std::int32_t index : doc.selectedObjects) {
    const LabelObject* o = Objects_At(doc, index);
    // One locked member refuses the whole selection; a position without an object is passed over.
    if (o && o->locked) return false;
  }
  return true;
}

}  // namespace

int CopySelection(LabelDocument& doc) {
  if (!MayTake(doc)) return 0;
  LabelEditorState& e = Editor();
  if (doc.currentObjectIndex != 0) {
    // MayTake has already found this object, so the pointer needs no test.
    e.clipboardObject = *Objects_At(doc, doc.currentObjectIndex);
    e.clipboardObjects.Clear();
  } else {
    e.clipboardObjects.Clear();
    for (std::int32_t index : doc.selectedObjects)
      if (const LabelObject* o = Objects_At(doc, index)) e.clipboardObjects.Append(*o);
    // Marks the single slot empty, or an object copied earlier would still count as content.
    e.clipboardObject.body.kind = kKindNone;
  }
  return 1;
}

int CutSelection(LabelDocument& doc) {
  GlobalState& s = state();
  // A refused cut leaves the clipboard as it was.
  if (!MayTake(doc)) return 0;
  LabelEditorState& e = Editor();
  e.clipboardObjects.Clear();
  if (doc.currentObjectIndex != 0) {
    // Copied before the removal, which takes the object out of the list.
    e.clipboardObject = *Objects_At(doc, doc.currentObjectIndex);
    doc.labelObjects.Remove(doc.currentObjectIndex);
    doc.currentObjectIndex = 0;
  } else {
    // The members in drawing order, each once, taken in one pass.
    const std::vector<bool> marked = Positions_Marks(doc.selectedObjects, doc.labelObjects.Count());
    // Starts at 1 because position 0 means no object. A selection of 3, 1 gives objects 1 and 3 in
    // that order.
    for (int index = 1; index < int(marked.size()); ++index)
      if (marked[std::size_t(index)]) e.clipboardObjects.Append(*Objects_At(doc, index));
    // Removing one by one would shift the later positions: with 1 gone, object 3 is at 2.
    doc.labelObjects.RemoveMarked(marked);
    e.clipboardObject.body.kind = kKindNone;
  }
  // Its positions no longer fit the label, so it is emptied before the redraw.
  doc.selectedObjects.Clear();
  Interaction_RedrawCanvas(doc);
  RenumberCaptionsKeepingLinks(doc);
  LayerList& list = s.layerList;
  // Nothing is current after a cut, so the last entry, the page's, is chosen.
  list.selected = static_cast<int>(list.entries.size()) - 1;
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  return 1;
}

int ClipboardHasContent() {
  // The test paste makes: a list, or one object of a kind.
  const LabelEditorState& e = Editor();
  return !e.clipboardObjects.Empty() || e.clipboardObject.body.kind != kKindNone ? 1 : 0;
}

int PasteClipboard(LabelDocument& doc) {
  const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
  if (current && Paragraph_BeingTyped(*current)) return 0;
  const LabelEditorState& e = Editor();
  if (!e.clipboardObjects.Empty()) {
    doc.selectedObjects.Clear();
    doc.currentObjectIndex = 0;
    for (const LabelObject& o : e.clipboardObjects) {
      doc.labelObjects.Append(o);
      // The new object is last, so the count is its position: two objects pasted into a label of
      // five select 6 and 7.
      doc.selectedObjects.Append(doc.labelObjects.Count());
    }
  } else if (e.clipboardObject.body.kind != kKindNone) {
    doc.labelObjects.Append(e.clipboardObject);
    doc.currentObjectIndex = doc.labelObjects.Count();
    doc.selectedObjects.Clear();
  } else {
    return 0;
  }
  Interaction_RedrawCanvas(doc);
  RenumberCaptionsKeepingLinks(doc);
  return 1;
}

void ClearClipboard() {
  GlobalState& s = state();
  // Edit_ClearClipboard turns this flag on around its call to empty the clipboard regardless of
  // the setting.
  if (!s.clearClipboardOnNew) return;
  s.editor.clipboardObjects.Clear();
  s.editor.clipboardObject = LabelObject{};
  Toolbar_DisablePaste();
}

}  // namespace kv::LabelEditor
