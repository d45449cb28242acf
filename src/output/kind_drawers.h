// The object frame's kind drawers, shared by the three output drawers: each
// gets the frame (target, working copy, index, box in target units) and
// ends the object as drawn, left out or stopping the output.
#pragma once

#include <array>

#include "model/global_state.h"
#include "output/label_context.h"
#include "output/output_target.h"
#include "output/print_data.h"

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

struct OutputFrame {
  const LabelContext& label;  // the cell, the record and its values
  OutputTarget& target;       // label.target
  OutputDrawer drawer;
  LabelObjectBody& copy;
  int index = 0;
  std::array<float, 4> box{};  // x1, y1, x2, y2
  // The origin a one-object drawer was given (target units), for point lists.
  float originX = 0, originY = 0;
  bool IsPrinter() const {
    return drawer == OutputDrawer::kLabelPrinter || drawer == OutputDrawer::kObjectPrinter ||
           drawer == OutputDrawer::kHeaderLabelPrinter;
  }
  // The page header's one object, placed by the header's alignment.
  bool IsOneObject() const { return drawer == OutputDrawer::kObjectCanvas || drawer == OutputDrawer::kObjectPrinter; }
  // The whole label: values of the current record, objects left out rather
  // than stopping the drawer, page marks captured.
  bool IsWholeLabel() const { return drawer == OutputDrawer::kLabelPrinter || drawer == OutputDrawer::kLabelCanvas; }
  int Record() const { return label.record; }
};

// The default font of the style setters (宋体 9 in the interface language's face).
FontSpec DefaultFont();

// The value of the frame's object: the label's for the object's index.
PrintValue Frame_FetchValue(const OutputFrame& frame);

// Runs the kind drawer of the copy's kind; kinds without output draw nothing.
ValueStep Output_DrawObject(OutputFrame& frame);

}  // namespace kv
