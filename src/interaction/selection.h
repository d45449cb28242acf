// The selection: marks and handles of a selected object on the design
// canvas, selecting by click (with the Shift rules) and by rubber band,
// and clearing it.
#pragma once

#include <vector>

#include "label_draw/label_redraw.h"
#include "platform/gdi/canvas.h"

namespace kv {

// Mark colours (0x00BBGGRR).
inline constexpr Colour kMarkNoPrint = 0x0000FF;
inline constexpr Colour kMarkHidden = 0xC0C0C0;
inline constexpr Colour kMarkBarcode = 0x008000;
inline constexpr Colour kMarkOther = 0x800000;
Colour Mark_Colour(const ObjectMarkFacts& object);
inline Colour Mark_Colour(const LabelObject& object) { return Mark_Colour(ObjectMarkFacts_Of(object)); }

// The inverting dotted pen of every tracking outline.
void Canvas_ApplyTrackingPen(gdi::Canvas& canvas);

// An object the arrange and move commands may work on: shown and not locked.
bool Object_IsFree(const LabelObject& object);

namespace LabelEditor {

// Marks one object (1-based) on the design canvas and records its frame.
void DrawSelectionMarks(LabelDocument& doc, int index);
// The marks of several objects in turn, as DrawSelectionMarks of each, from
// the facts of the view's objects by position; an assistance line that
// several of them share is drawn once, at its last turn.
void DrawSelectionMarksOf(LabelDocument& doc, const std::vector<int>& indices, const std::vector<ObjectMarkFacts>& facts);
// Empties the selection and redraws.
void ClearSelection(LabelDocument& doc);
// Empties the selection where nothing else changed since the canvas was
// last drawn: only the marks go, the kept picture of the objects stays.
void Deselect(LabelDocument& doc);
// The click: 1 when an object was hit or the press was on the centre square.
int SelectAtPoint(LabelDocument& doc, int x, int y, int keyState);
void TrackRubberBand(const LabelPoint& press, const LabelPoint& mouse);
// Erases the band and selects what lies inside; 1 when something was taken.
int SelectInRubberBand(LabelDocument& doc);
// Erases a band left on the canvas without selecting (a release on the
// press point's row or column).
void EraseRubberBand();
// Shows the current object (or the label page) in the layer list.
void SelectLayerComboEntry(LabelDocument& doc);

}  // namespace LabelEditor

}  // namespace kv
