// What an object shows on one label: the content of a text, paragraph,
// barcode, 2-D barcode or bound picture for the label's record, worked out
// once for every drawer from the label's context (its value, its record for
// the serial number) and the object's own data (dates, typed values, prefix
// and suffix, data format).
#pragma once

#include <optional>
#include <vector>

#include "model/label_object.h"
#include "output/label_context.h"
#include "output/print_data.h"

namespace kv {

struct ObjectContent {
  // kDraw: the object is drawn with the content; kSkip: left out (no record,
  // an empty barcode value, a serial below zero); kStop: an abort value.
  ValueStep step = ValueStep::kDraw;
  // A text's text (head, content and tail, data format applied), a barcode's
  // or 2-D barcode's data (prefix and suffix added), a bound picture's path
  // resolved against the label's folder (UTF-8).
  Text text;
  // A paragraph's lines, data format applied, before they are fitted to the box.
  std::vector<Text> lines;
  // What the page's production-line mark takes from the object; none for a
  // paragraph of several lines and for kinds that give no mark.
  std::optional<Text> mark;
};

// The content of object (the working copy of list entry index) on the label.
// printed: the value typed at print time replaces the stored data (the
// canvas shows the stored data).
ObjectContent Object_Content(const LabelObjectBody& object, int index, const LabelContext& label, bool printed);

// The serial number of a text, barcode or 2-D barcode object for a record:
// the stored start text advanced by step x (record - 1), restarting at
// multiples of the threshold. The restart base is worked out from the record
// alone, so any record prints what a run from record 1 prints. leftOut when
// the count went below zero; stored (the listed object's record) keeps the base.
struct SerialResult {
  Text text;
  bool leftOut = false;
};
SerialResult Serial_ForRecord(const Text& start, const SerialSpec& serial, int record, SerialSpec* stored);

}  // namespace kv
