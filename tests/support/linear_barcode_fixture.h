// A linear barcode object as the barcode tests start from: Code 39 style
// settings (ratio 2, 10 mil, Arial 9, no background) in a 10 x 20 mm box at
// (5, 6) mm.
#pragma once

#include <string>

#include "model/label_object.h"

namespace kv::test {

inline BarcodeSettings LinearSettings(int code, const std::string& data) {
  BarcodeSettings s;
  s.symbology = code;
  s.data = data;
  s.backgroundColour = kNoColour;
  s.options.ratio = 2.0f;
  s.options.narrowModule = 10.0f;
  s.font.face = "Arial";
  s.font.size = 9;
  return s;
}

inline LabelObject LinearObject(const BarcodeSettings& s) {
  LabelObject o;
  o.body.kind = kKindBarcode;
  o.body.barcode() = s;
  o.body.points.At(1)->x = 500;
  o.body.points.At(1)->y = 600;
  o.body.points.At(2)->x = 1500;
  o.body.points.At(2)->y = 2600;
  return o;
}

}  // namespace kv::test
