// The one guard and the one store step of every property edit (the pages,
// the palette, the position and size boxes): an edit works on a copy of the
// current object, and a stored edit is redrawn and recorded as exactly one
// undo snapshot, which also marks the label modified.
#pragma once

#include <functional>

#include "model/edit_guard.h"
#include "model/global_state.h"

namespace kv {

struct ObjectsDamage;  // render/label_redraw.h

// Held while a page fills its controls: state().updatingControls is set, so
// the controls' change signals store nothing; the value before comes back
// when it goes.
struct UpdatingControls {
  bool was = state().updatingControls;
  UpdatingControls() { state().updatingControls = true; }
  ~UpdatingControls() { state().updatingControls = was; }
  UpdatingControls(const UpdatingControls&) = delete;
  UpdatingControls& operator=(const UpdatingControls&) = delete;
};

// The object at index (1-based) when the guard lets the path change it, else nullptr.
LabelObject* PropertyEdit_Target(int index, EditPath path);

// Runs change on a copy of the object at index when the guard allows it;
// a change that returns true is stored, then redrawn and recorded
// (PropertyEdit_Finish). 1 when stored, 0 when refused or declined. An edit
// typed into a box of a page keeps the keyboard focus (focusCanvas false).
int PropertyEdit_Apply(int index, EditPath path, const std::function<bool(LabelObject&)>& change,
                       bool focusCanvas = true);
// The same on the current object.
int PropertyEdit_ApplyToCurrent(EditPath path, const std::function<bool(LabelObject&)>& change,
                                bool focusCanvas = true);

// After an edit has been stored: redraw the design canvas, show the current
// object's position and size again, record one undo snapshot, give the
// keyboard focus back to the canvas.
void PropertyEdit_Finish(bool focusCanvas = true);
// The same after only the objects of damage (taken before the edit) changed:
// the canvas repaints their part alone.
void PropertyEdit_Finish(const ObjectsDamage& damage, bool focusCanvas = true);

// Turns a box a quarter about its centre: width and height swap, the centre
// stays (a corner may come to lie outside the label).
void Box_TurnQuarter(LabelPoint& first, LabelPoint& second);

}  // namespace kv
