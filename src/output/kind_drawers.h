// The object frame's kind drawers, shared by the three output drawers: each
// gets the frame (target, working copy, index, box in target units, the
// object's content on this label) and draws the object.
#pragma once

#include <array>

#include "output/label_context.h"
#include "output/object_content.h"
#include "output/output_target.h"
#include "output/print_data.h"
#include "output/print_units.h"

namespace kv {

// Which drawer runs the object: the whole label on the printer or the
// preview canvas, one object (the page header) on a canvas or the printer,
// or the header label merged from another file on a canvas or the printer.
enum class OutputDrawer {
  kLabelPrinter,
  kLabelCanvas,
  kObjectCanvas,
  kObjectPrinter,
  kHeaderLabelCanvas,
  kHeaderLabelPrinter
};

// Whether the drawer draws on the printer (printer units, typed values).
inline bool OutputDrawer_IsPrinter(OutputDrawer drawer) {
  return drawer == OutputDrawer::kLabelPrinter || drawer == OutputDrawer::kObjectPrinter ||
         drawer == OutputDrawer::kHeaderLabelPrinter;
}

struct OutputFrame {
  const LabelContext& label;  // the label, the cell, the record and its values
  OutputTarget& target;       // label.target
  PrintUnits units;           // the printer units of the label's job
  OutputDrawer drawer;
  LabelObjectBody& copy;
  const ObjectContent& content;  // what the object shows on this label (object_content.h)
  int index = 0;
  std::array<float, 4> box{};  // x1, y1, x2, y2
  // The origin a one-object drawer was given (target units), for point lists.
  float originX = 0, originY = 0;
  bool IsPrinter() const { return OutputDrawer_IsPrinter(drawer); }
  // The page header's one object, placed by the header's alignment.
  bool IsOneObject() const { return drawer == OutputDrawer::kObjectCanvas || drawer == OutputDrawer::kObjectPrinter; }
  // The whole label: values of the current record, objects left out rather
  // than stopping the drawer, page marks captured.
  bool IsWholeLabel() const { return drawer == OutputDrawer::kLabelPrinter || drawer == OutputDrawer::kLabelCanvas; }
};

// Runs the kind drawer of the copy's kind with the frame's content (whose
// step is kDraw); kinds without output draw nothing. kSkip: the drawer left
// the object out by its own rule (a linked picture that is missing).
ValueStep Output_DrawObject(OutputFrame& frame);

}  // namespace kv
