// The alignment toolbar's commands and the arrow-key nudge. Each returns 1
// when it changed the label (the caller then records one undo snapshot and
// shows the position), 0 when it refused, silently.
#pragma once

#include "interaction/position_boxes.h"
#include "model/label_document.h"

#include <string>

namespace kv {

// Toolbar indices of the commands.
enum AlignCommand : int {
  kAlignLeft = 2,
  kAlignRight = 3,
  kAlignTop = 4,
  kAlignBottom = 5,
  kCentreVertically = 7,
  kCentreHorizontally = 8,
  kMiddlesHorizontally = 9,
  kMiddlesVertically = 10,
  kDistributeHorizontally = 11,
  kDistributeVertically = 12,
  kSameWidth = 14,
  kSameHeight = 15,
  kSameSize = 16,
};

// Arrow keys (virtual-key codes).
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;

namespace LabelEditor {

int AlignLeft(LabelDocument& doc);
int AlignRight(LabelDocument& doc);
int AlignTop(LabelDocument& doc);
int AlignBottom(LabelDocument& doc);
int CentreOnPageVertically(LabelDocument& doc);
int CentreOnPageHorizontally(LabelDocument& doc);
int AlignMiddlesHorizontally(LabelDocument& doc);
int AlignMiddlesVertically(LabelDocument& doc);
int DistributeHorizontally(LabelDocument& doc);
int DistributeVertically(LabelDocument& doc);
int SameWidth(LabelDocument& doc);
int SameHeight(LabelDocument& doc);
int SameSize(LabelDocument& doc);

// Moves the grabbed guide line, the current object or the multi-selection
// by the nudge step (five steps with keyState 2). 1 when the label changed;
// a step below one unit changes nothing and gives 0.
int NudgeSelection(LabelDocument& doc, int key, int keyState);

// Moves the grabbed guide line (guide lines present, no current object, at
// most one selected) or else the current object's first point to the typed
// millimetres; both texts are rewritten as "0.00 mm" numbers. 1 when it
// acted (redrawn, one undo snapshot), 0 with the texts left alone: a text
// without a number, or a hidden or locked object (the edit guard).
int ApplyTypedPosition(LabelDocument& doc, std::string& x, std::string& y);

}  // namespace LabelEditor

// A position box's text as millimetres: blanks and every "m" dropped, the
// number at its start; 0 when there is none (or it is no finite number).
double PositionText_Millimetres(const std::string& text);
// The same, false (and 0) when what stays does not start with a number.
bool PositionText_Read(const std::string& text, double& millimetres);

// Enter in 状左边框 or 状顶边框: both boxes applied at once, through the host.
void PositionBox_OnEnter(LabelDocument& doc);

// Enter in 微调框: the step is stored in nudgeStep and [Move_mm] Default;
// returns the box's new text.
std::string NudgeBox_OnEnter(const std::string& text);

// The toolbar dispatch: the command of an index; when it returned 1, one
// undo snapshot. The position boxes are shown in both cases.
int AlignToolbar_Dispatch(LabelDocument& doc, int index);

}  // namespace kv
