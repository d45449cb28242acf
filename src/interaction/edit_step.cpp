#include "interaction/edit_step.h"

#include "interaction/position_boxes.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "undo/undo_history.h"
#include "model/design_view.h"

namespace kv {

namespace {

// After a stored change: the redraw (of the part of the canvas one changed
// object touches when damage is given, else of the whole label), the position
// and size boxes as the object is now (the change, or the redraw's layout of
// a text, may have moved or resized it), one undo snapshot (which also marks
// the label modified), the keyboard focus.
void Finish(LabelDocument& doc, const EditStepOptions& options, const ObjectsDamage* damage = nullptr) {
  if (options.redraw) {
    if (damage) LabelEditor::RepaintChanged(DesignView_Of(doc), *damage);
    else LabelEditor::Redraw(DesignView_Of(doc));
  }
  InteractionHost& host = Interaction_Host();
  host.CanvasChanged();
  host.LoadCurrentBounds();
  LabelEditor::ShowPosition(doc);
  UndoHistory::RecordSnapshot(doc);
  if (options.focusCanvas) host.FocusCanvas();
}

}  // namespace

LabelObject* EditStep_Target(LabelDocument& doc, int index, EditPath path) {
  LabelObject* o = Objects_At(doc, index);
  return o && PropertyEdit_Allowed(*o, path) ? o : nullptr;
}

int EditStep_InPlace(LabelDocument& doc, int index, EditPath path, const std::function<bool(int)>& change,
                     const EditStepOptions& options) {
  if (!EditStep_Target(doc, index, path)) return 0;
  // Only this object changes: the canvas repaints what it covered and covers.
  const ObjectsDamage damage = LabelEditor::DamageOf(DesignView_Of(doc), {index});
  if (!change(index)) return 0;
  if (options.settle) options.settle(index);
  Finish(doc, options, &damage);
  return 1;
}

int EditStep_Object(LabelDocument& doc, int index, EditPath path, const std::function<bool(LabelObject&)>& change,
                    const EditStepOptions& options) {
  return EditStep_InPlace(
      doc, index, path,
      [&](int i) {
        LabelObject* o = Objects_At(doc, i);
        LabelObject copy = *o;
        if (!change(copy)) return false;
        *o = std::move(copy);
        return true;
      },
      options);
}

int EditStep_Current(LabelDocument& doc, EditPath path, const std::function<bool(LabelObject&)>& change,
                     const EditStepOptions& options) {
  return EditStep_Object(doc, doc.currentObjectIndex, path, change, options);
}

int EditStep_Label(LabelDocument& doc, const std::function<bool()>& change, const EditStepOptions& options) {
  if (!change()) return 0;
  if (options.settle) options.settle(doc.currentObjectIndex);
  Finish(doc, options);
  return 1;
}

int EditStep_Command(LabelDocument& doc, const std::function<bool()>& change) {
  if (!change()) return 0;
  UndoHistory::RecordSnapshot(doc);
  return 1;
}

}  // namespace kv
