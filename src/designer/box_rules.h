// How the boxes of every window take the mouse wheel and hand over what was
// typed, set once for the whole program rather than box by box.
#pragma once

class QWidget;

namespace kv {

// From here on a combo box, spin box or slider turns with the wheel only
// while it has the keyboard focus; otherwise the wheel goes on to what holds
// it, so a scrolled page scrolls instead of changing the value under the
// pointer; a tab bar never switches its tabs under the wheel; a focus the
// user moves stays where it was put (qt_ui/focus_moves.h). Once a run; the
// designer's start-up calls it.
void BoxRules_Install();

// A line box whose typed text was not yet taken applies it as Enter does
// (most boxes of the panel act on Enter alone); then nothing is left to
// apply until the text is typed again.
void BoxRules_ApplyTyped(QWidget* box);

}  // namespace kv
