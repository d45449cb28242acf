// What the shared state keeps of the window's looks: the design canvas's
// cursor as last set and the toolbar buttons' grey pictures
// (app_services.h sets them).
#pragma once

namespace kv {

// The canvas cursor last set (Canvas_SetCursor).
struct CanvasCursorState {
  int code = -1;  // code last set for codes 0..14; -1 none yet
  bool horizontalGuide = false;
  bool verticalGuide = false;
};

// The toolbar buttons' pictures (Toolbar_EnableUndo and the others).
struct ToolbarLooks {
  // Set here; the undo history clears them when it gives a button its available pair.
  bool undoGrey = false;  // the undo button shows its unavailable pair
  bool redoGrey = false;
  bool pasteGrey = true;  // the paste button: grey until a copy or cut
};

}  // namespace kv
