// The four moves in the drawing order (position 1 at the bottom, the last
// on top) of the document's current object or its multi-selection. An object moves
// whole; nothing is renumbered. Each returns 1 when it rewrote the order,
// redrawn and with the layer list rebuilt, or 0 having changed nothing.
#pragma once

#include "model/label_document.h"

namespace kv::LabelEditor {

int MoveSelectionUp(LabelDocument& doc);
int MoveSelectionDown(LabelDocument& doc);
int MoveSelectionToTop(LabelDocument& doc);
int MoveSelectionToBottom(LabelDocument& doc);

}  // namespace kv::LabelEditor
