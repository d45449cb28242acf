// Objects for the property panel's window tests, as a new designer makes
// them: a caption, a box and the built-in defaults of the kind's records.
#pragma once

#include "interaction/services.h"
#include "model/global_state.h"
#include "model/layer_list.h"

namespace kv::test {

inline LabelObject MakeObject(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.caption = LabelEditor::MakeObjectCaption(TestDoc(), kind);
  o.body.kind = kind;
  o.body.points = List<LabelPoint>{{x1, y1}, {x2, y2}};
  DefaultsPanel defaults;
  defaults.ResetDefaults(TestDoc(), kind);
  const NewObjectDefaults& d = state().newObjectDefaults;
  o.body.barcode() = d.barcode;
  o.body.barcode2D() = d.barcode2D;
  o.body.text() = d.text;
  return o;
}

}  // namespace kv::test
