#include "interaction/edit_step.h"

#include "interaction/arrange.h"
#include "model/global_state.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

// After a stored change: the redraw (of the part of the canvas one changed
// object touches when damage is given, else of the whole label), the position
// and size boxes as the object is now (the change, or the redraw's layout of
// a text, may have moved or resized it), one undo snapshot (which also marks
// the label modified), the keyboard focus.
void Finish(const EditStepOptions& options, const ObjectsDamage* damage = nullptr) {
  if (options.redraw) {
    if (damage) LabelEditor::RepaintChanged(DesignView_Of(state().document), *damage);
    else LabelEditor::Redraw(DesignView_Of(state().document));
  }
  InteractionHost& host = Interaction_Host();
  host.CanvasChanged();
  host.LoadCurrentBounds();
  LabelEditor::ShowPosition();
  UndoHistory::RecordSnapshot();
  if (options.focusCanvas) host.FocusCanvas();
}

}  // namespace

LabelObject* EditStep_Target(int index, EditPath path) {
  LabelObject* o = Objects_At(index);
  return o && PropertyEdit_Allowed(*o, path) ? o : nullptr;
}

int EditStep_InPlace(int index, EditPath path, const std::function<bool(int)>& change,
                     const EditStepOptions& options) {
  if (!EditStep_Target(index, path)) return 0;
  // Only this object changes: the canvas repaints what it covered and covers.
  const ObjectsDamage damage = LabelEditor::DamageOf(DesignView_Of(state().document), {index});
  if (!change(index)) return 0;
  if (options.settle) options.settle(index);
  Finish(options, &damage);
  return 1;
}

int EditStep_Object(int index, EditPath path, const std::function<bool(LabelObject&)>& change,
                    const EditStepOptions& options) {
  return EditStep_InPlace(
      index, path,
      [&](int i) {
        LabelObject* o = Objects_At(i);
        LabelObject copy = *o;
        if (!change(copy)) return false;
        *o = std::move(copy);
        return true;
      },
      options);
}

int EditStep_Current(EditPath path, const std::function<bool(LabelObject&)>& change,
                     const EditStepOptions& options) {
  return EditStep_Object(state().document.currentObjectIndex, path, change, options);
}

int EditStep_Label(const std::function<bool()>& change, const EditStepOptions& options) {
  if (!change()) return 0;
  if (options.settle) options.settle(state().document.currentObjectIndex);
  Finish(options);
  return 1;
}

int EditStep_Command(const std::function<bool()>& change) {
  if (!change()) return 0;
  UndoHistory::RecordSnapshot();
  return 1;
}

}  // namespace kv
