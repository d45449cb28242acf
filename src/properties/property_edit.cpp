#include "properties/property_edit.h"

#include "interaction/arrange.h"
#include "interaction/services.h"
#include "render/label_redraw.h"

namespace kv {

LabelObject* PropertyEdit_Target(int index, EditPath path) {
  LabelObject* o = Objects_At(index);
  return o && PropertyEdit_Allowed(*o, path) ? o : nullptr;
}

int PropertyEdit_Apply(int index, EditPath path, const std::function<bool(LabelObject&)>& change,
                       bool focusCanvas) {
  LabelObject* o = PropertyEdit_Target(index, path);
  if (!o) return 0;
  LabelObject copy = *o;
  if (!change(copy)) return 0;
  // Only this object changed: the canvas repaints what it covered and covers.
  const ObjectsDamage damage = LabelEditor::DamageOf({index});
  *o = std::move(copy);
  PropertyEdit_Finish(damage, focusCanvas);
  return 1;
}

int PropertyEdit_ApplyToCurrent(EditPath path, const std::function<bool(LabelObject&)>& change,
                                bool focusCanvas) {
  return PropertyEdit_Apply(state().currentObjectIndex, path, change, focusCanvas);
}

void PropertyEdit_Finish(bool focusCanvas) { PropertyEdit_Finish(ObjectsDamage{}, focusCanvas); }

void PropertyEdit_Finish(const ObjectsDamage& damage, bool focusCanvas) {
  LabelEditor::RepaintChanged(damage);
  InteractionHost& host = Interaction_Host();
  host.CanvasChanged();
  // The edit (and the redraw's layout of a text) may have moved or resized
  // the box: the position and size boxes show it as it is now.
  host.LoadCurrentBounds();
  LabelEditor::ShowPosition();
  LabelStore_RecordSnapshot();
  if (focusCanvas) host.FocusCanvas();
}

void Box_TurnQuarter(LabelPoint& first, LabelPoint& second) {
  const float d = float(((double(second.y) - first.y) - (double(second.x) - first.x)) / 2);
  first.x = float(double(first.x) - d);
  first.y = float(double(first.y) + d);
  second.x = float(double(second.x) + d);
  second.y = float(double(second.y) - d);
}

}  // namespace kv
