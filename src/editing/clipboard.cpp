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
bool MayTake() {
  GlobalState& s = state();
  if (s.document.currentObjectIndex != 0) {
    const LabelObject* o = Objects_At(s.document.currentObjectIndex);
    return o && !Paragraph_BeingTyped(*o) && !o->hidden && !o->locked;
  }
  if (s.document.selectedObjects.Empty()) return false;
  for (std::int32_t index : s.document.selectedObjects) {
    const LabelObject* o = Objects_At(index);
    if (o && o->locked) return false;
  }
  return true;
}

}  // namespace

int CopySelection() {
  GlobalState& s = state();
  if (!MayTake()) return 0;
  LabelEditorState& e = Editor();
  if (s.document.currentObjectIndex != 0) {
    e.clipboardObject = *Objects_At(s.document.currentObjectIndex);
    e.clipboardObjects.Clear();
  } else {
    e.clipboardObjects.Clear();
    for (std::int32_t index : s.document.selectedObjects)
      if (const LabelObject* o = Objects_At(index)) e.clipboardObjects.Append(*o);
    e.clipboardObject.body.kind = kKindNone;
  }
  return 1;
}

int CutSelection() {
  GlobalState& s = state();
  // A refused cut leaves the clipboard as it was.
  if (!MayTake()) return 0;
  LabelEditorState& e = Editor();
  e.clipboardObjects.Clear();
  if (s.document.currentObjectIndex != 0) {
    e.clipboardObject = *Objects_At(s.document.currentObjectIndex);
    s.document.labelObjects.Remove(s.document.currentObjectIndex);
    s.document.currentObjectIndex = 0;
  } else {
    auto& sel = s.document.selectedObjects.Items();
    std::sort(sel.begin(), sel.end());
    for (std::int32_t index : sel)
      if (const LabelObject* o = Objects_At(index)) e.clipboardObjects.Append(*o);
    std::sort(sel.rbegin(), sel.rend());
    for (std::int32_t index : sel) s.document.labelObjects.Remove(index);  // out of range: skipped
    e.clipboardObject.body.kind = kKindNone;
  }
  s.document.selectedObjects.Clear();
  Interaction_RedrawCanvas();
  RenumberCaptionsKeepingLinks();
  LayerList& list = s.layerList;
  list.selected = static_cast<int>(list.entries.size()) - 1;
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(list);
  return 1;
}

int ClipboardHasContent() {
  // The test paste makes: a list, or one object of a kind.
  const LabelEditorState& e = Editor();
  return !e.clipboardObjects.Empty() || e.clipboardObject.body.kind != kKindNone ? 1 : 0;
}

int PasteClipboard() {
  GlobalState& s = state();
  const LabelObject* current = Objects_At(s.document.currentObjectIndex);
  if (current && Paragraph_BeingTyped(*current)) return 0;
  const LabelEditorState& e = Editor();
  if (!e.clipboardObjects.Empty()) {
    s.document.selectedObjects.Clear();
    s.document.currentObjectIndex = 0;
    for (const LabelObject& o : e.clipboardObjects) {
      s.document.labelObjects.Append(o);
      s.document.selectedObjects.Append(s.document.labelObjects.Count());
    }
  } else if (e.clipboardObject.body.kind != kKindNone) {
    s.document.labelObjects.Append(e.clipboardObject);
    s.document.currentObjectIndex = s.document.labelObjects.Count();
    s.document.selectedObjects.Clear();
  } else {
    return 0;
  }
  Interaction_RedrawCanvas();
  RenumberCaptionsKeepingLinks();
  return 1;
}

void ClearClipboard() {
  GlobalState& s = state();
  if (!s.clearClipboardOnNew) return;
  s.editor.clipboardObjects.Clear();
  s.editor.clipboardObject = LabelObject{};
  Toolbar_DisablePaste();
}

}  // namespace kv::LabelEditor
