// Objects the window tests put on the open label by hand.
#pragma once

#include "../support/test_document.h"

namespace kv::test {

// Appends an object of a kind with its two defining points; returns it.
inline LabelObject& Label_AddObject(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  o.body.points = {LabelPoint{x1, y1}, LabelPoint{x2, y2}};
  TestDoc().labelObjects.Append(o);
  return *Objects_At(TestDoc(), TestDoc().labelObjects.Count());
}

// An EAN-13 symbol showing its digits, without a background.
inline void Barcode_SetEan13(BarcodeSettings& b, float narrowModule) {
  b.symbology = 24;
  b.data = "690123456789";
  b.options.narrowModule = narrowModule;
  b.options.ratio = 2;
  b.showText = true;
  b.backgroundColour = kNoColour;
}

}  // namespace kv::test
