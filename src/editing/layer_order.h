// The four moves in the drawing order (position 1 at the bottom, the last
// on top) of the current object or the multi-selection. An object moves
// whole; nothing is renumbered. Each returns 1 when it rewrote the order,
// redrawn and with the layer list rebuilt, or 0 having changed nothing.
#pragma once

namespace kv::LabelEditor {

int MoveSelectionUp();
int MoveSelectionDown();
int MoveSelectionToTop();
int MoveSelectionToBottom();

}  // namespace kv::LabelEditor
