// What the property pages share around the one edit step
// (interaction/edit_step.h): the guard against storing while a page fills its
// controls, and the quarter turn of a box.
#pragma once

#include <functional>

#include "interaction/edit_step.h"
#include "model/global_state.h"

namespace kv {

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

// Turns a box a quarter about its centre: width and height swap, the centre
// stays (a corner may come to lie outside the label).
void Box_TurnQuarter(LabelPoint& first, LabelPoint& second);

}  // namespace kv
