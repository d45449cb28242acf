// Building label objects for the redraw and preview tests.
#pragma once

#include "../support/test_document.h"

namespace kv::test {

// Appends an object of a kind with its two points and returns it (valid
// until the next object is appended).
inline LabelObject& AddObject(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  TestDoc().labelObjects.Append(o);
  return *Objects_At(TestDoc(), TestDoc().labelObjects.Count());
}

}  // namespace kv::test
