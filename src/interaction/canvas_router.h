// The design canvas's event handlers, without widgets: the press, move,
// release, right-button, double-click and wheel orders; the rulers; the
// drawing toolbar and the canvas keys; and the
// keyboard handling (Esc and the arrows) that the window's event filter
// passes on. Positions are pixels of the design canvas; the key state is
// 1 Ctrl + 2 Shift + 4 Alt.
#pragma once

#include "model/label_document.h"

#include <array>

namespace kv {

// The drawing tool of each toolbar button (0 the pointer .. 14 data source).
inline constexpr std::array<int, 15> kToolOfButton = {0, 8, 14, 1, 12, 2, 3, 5, 13, 11, 4, 6, 10, 7, 9};
// The button of a tool, -1 for none.
int DrawToolbar_ButtonOfTool(int tool);

void Canvas_OnLeftPress(LabelDocument& doc, int x, int y, int keys);
void Canvas_OnMouseMove(LabelDocument& doc, int x, int y, int keys);
void Canvas_OnLeftRelease(LabelDocument& doc, int x, int y, int keys);
void Canvas_OnRightPress(LabelDocument& doc, int x, int y, int keys);
void Canvas_OnRightRelease(LabelDocument& doc, int x, int y, int keys);
void Canvas_OnDoubleClick(LabelDocument& doc, int x, int y, int keys);
void Canvas_OnWheel(LabelDocument& doc, int delta);

// Presses on the rulers: vertical true for 纵尺子画板 (a vertical guide line).
void Ruler_OnPress(LabelDocument& doc, bool vertical);
void Ruler_OnRelease(LabelDocument& doc);

void DrawToolbar_OnButton(LabelDocument& doc, int button);
// Keys of the design canvas: Space toggles pointer and last tool.
void Canvas_OnKey(int key);

// Esc (27), the arrows (37..40) and Delete (46) wherever the focus is
// (but in an edit box); true when the key was used up.
bool KeyHook_OnKey(LabelDocument& doc, int key, bool shift);

// The cursor of the chosen tool: 1 with the pointer button down, else 15.
int Canvas_ToolCursor();

}  // namespace kv
