#include "properties/property_edit.h"

#include "interaction/services.h"
#include "render/label_redraw.h"

namespace kv {

LabelObject* PropertyEdit_Target(int index, EditPath path) {
  LabelObject* o = Objects_At(index);
  return o && PropertyEdit_Allowed(*o, path) ? o : nullptr;
}

int PropertyEdit_Apply(int index, EditPath path, const std::function<bool(LabelObject&)>& change) {
  LabelObject* o = PropertyEdit_Target(index, path);
  if (!o) return 0;
  LabelObject copy = *o;
  if (!change(copy)) return 0;
  *o = std::move(copy);
  PropertyEdit_Finish();
  return 1;
}

int PropertyEdit_ApplyToCurrent(EditPath path, const std::function<bool(LabelObject&)>& change) {
  return PropertyEdit_Apply(state().currentObjectIndex, path, change);
}

void PropertyEdit_Finish() {
  LabelEditor::Redraw();
  InteractionHost& host = Interaction_Host();
  host.CanvasChanged();
  LabelStore_RecordSnapshot();
  host.FocusCanvas();
}

}  // namespace kv
