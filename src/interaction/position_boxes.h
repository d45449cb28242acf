// The position boxes (状左边框, 状顶边框): the text they show and the
// position of the grabbed guide line or the current object in them, which
// the end of every edit step shows again.
#pragma once

#include <string>

#include "model/label_document.h"

namespace kv {

// Hundredths of a millimetre as the boxes show them ("12.50 mm").
std::string PositionBox_Text(double hundredthMm);

namespace LabelEditor {

// The position of the grabbed guide line or the current object in the
// position boxes (millimetres, two decimals).
void ShowPosition(LabelDocument& doc);

}  // namespace LabelEditor

}  // namespace kv
