// A measurement aid for the start of the designer: with the environment
// variable KORVANT_REPORT_FIRST_PAINT set, the program writes one line to
// standard error when its canvas first painted ("painted window") and, when
// a label was given, when the canvas first painted that label ("painted
// label"), each with the wall clock (seconds since the epoch) and the
// processor time so far. Set to "exit", the program ends after the last line
// it was to write. Unset, nothing is installed.
#pragma once

class QWidget;

namespace kv {

struct LabelDocument;

void FirstPaintReport_Install(QWidget* canvas, const LabelDocument& doc, bool labelGiven);

}  // namespace kv
