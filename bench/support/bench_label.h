// The objects the label benchmarks fill their labels with.
#pragma once

#include <string>

#include "model/label_object.h"

namespace kv::bench {

// Object i of a mixed label: a text, a barcode, a paragraph or a rectangle in turn.
inline LabelObject MixedObject(int i) {
  LabelObject o;
  o.caption = "obj" + std::to_string(i + 1);
  o.body.points = {LabelPoint{float(i), 0}, LabelPoint{float(i) + 1000, 500}};
  switch (i % 4) {
    case 0:
      o.body.kind = kKindText;
      o.body.text().content = "Text number " + std::to_string(i);
      break;
    case 1:
      o.body.kind = kKindBarcode;
      o.body.barcode().symbology = 20;
      o.body.barcode().data = "690123456789" + std::to_string(i);
      break;
    case 2:
      o.body.kind = kKindParagraph;
      o.body.paragraph().lines = {"first line", "second line", "third line"};
      o.body.paragraph().typedText = "first line second line third line";
      break;
    default:
      o.body.kind = kKindRectangle;
      o.body.rectangle().penType = 1;
      break;
  }
  return o;
}

}  // namespace kv::bench
