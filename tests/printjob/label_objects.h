// Building the labels the printing scripts print: an object of a kind with
// its box (hundredths of a millimetre) appended to the label.
#pragma once

#include <string>

#include "../support/test_document.h"

namespace kv::test {

inline LabelObject& Label_AddObject(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  o.caption = "obj" + std::to_string(TestDoc().labelObjects.Count() + 1);
  *o.body.points.At(1) = LabelPoint{x1, y1};
  *o.body.points.At(2) = LabelPoint{x2, y2};
  TestDoc().labelObjects.Append(o);
  return *TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
}

}  // namespace kv::test
