// Pictures of the undo and redo buttons: 24 x 23 pixels, 32 bits per pixel,
// a normal and a hot (mouse-over) picture each, in an available and a grey
// (unavailable) pair.
#pragma once

#include <QIcon>
#include <QImage>

class QToolBar;

namespace kv {

// One picture: redo points right, undo left; hot is the mouse-over picture.
QImage QtUi_UndoRedoPicture(bool redo, bool available, bool hot);
// The button's icon: the normal picture, and the hot one in QIcon::Active mode.
QIcon QtUi_UndoRedoIcon(bool redo, bool available);
// The paste button: a clipboard, in colour or grey; the hot picture inside a
// framed light-green square.
QImage QtUi_PastePicture(bool available, bool hot);
QIcon QtUi_PasteIcon(bool available);

// The buttons of a small tool bar inside a page or window framed as push
// buttons (a checked one pressed in), so that they do not read as labels.
// With style texts, the buttons B, I and U show their texts bold, italic and
// underlined.
void QtUi_FrameButtons(QToolBar* bar, bool styleTexts = false);

}  // namespace kv
