// The label output engine: one label on the printer or a canvas at the cell
// its context gives, and one object at a given place on a canvas or on the
// printer (the page header). Target, cell, record and values come with the
// call (label_context.h), and so does the label itself (LabelContext::job).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "headers/header_merge.h"
#include "output/draw_style.h"
#include "output/label_context.h"
#include "output/output_target.h"
#include "output/print_units.h"
#include "render/canvas_style.h"

namespace kv {

namespace PrintEngine {

// Draws every printable object of the label on label.target, the printer,
// at the cell, clipped to the label shape, then the cell mark. 1 drawn; 0 the
// job must stop (an abort value, the printer's job failed, or no target or
// label).
int PrintLabel(const LabelContext& label);

// The label on label.target, a canvas in hundredths of a millimetre, at the
// cell: background, objects, shape, cell mark. 0 when a value is an abort
// marker (or there is no target).
int DrawLabelOnCanvas(const LabelContext& label);

// One object (1-based index) with its first point at (x, y) on header.target:
// hundredths of a millimetre on a canvas, printer units on the printer; its
// value is header's for the index. 1 drawn (or of a kind that draws nothing);
// -1 its value was the abort marker (the job must stop); 0 hidden, not
// printing, no record, or left out by its own rule.
int DrawObjectOnCanvas(const LabelContext& header, int index, float x, float y);
int PrintObject(const LabelContext& header, int index, float x, float y);

// The header label merged from another label file (from the job label's headerObjectIndex
// to the end of the list), its box's top-left corner at (x, y) on
// header.target: hundredths of a millimetre on a canvas, printer units on the
// printer. A hidden or not-printing object is left out. 1 every object drawn
// (also when none is merged); -1 the walk stopped at an abort value; 0 it
// stopped at another object that did not draw.
int DrawHeaderLabelOnCanvas(const LabelContext& header, float x, float y);
int PrintHeaderLabel(const LabelContext& header, float x, float y);

// Clips the printer to the whole paper (half a design pixel beyond it).
void ClipPrinterToPage(OutputTarget& printer);

}  // namespace PrintEngine

}  // namespace kv
