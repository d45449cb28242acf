// The object commands of the label editor: deleting the selection (or a
// grabbed guide line) and the lock, password lock, unlock, no-print, hide
// and show flags. Each acts on the current object or the multi-selection,
// redraws when it acted and returns 1, or refuses silently with 0; the undo
// snapshot is the caller's.
#pragma once

namespace kv::LabelEditor {

// 1 when the current object or the multi-selection was deleted; 0 when the
// guard refused, when nothing was selected, and after a grabbed guide line
// was deleted (which the caller records no snapshot for).
int DeleteSelection();
// Removing a paragraph drawn but never given text belongs to the canvas
// press (interaction/object_creation.h, DiscardEmptyParagraph).

int LockSelection();
// Asks once for a password (masked) and locks with it; a cancel refuses.
// The password is kept only in its hashed form.
int PasswordLockSelection();
// Unlocks; a current object locked with a password is unlocked only when
// the typed text matches it ("密码输入错误！" otherwise).
int UnlockSelection();
// noPrint: the value the no-print flag takes (1 "不打印", 0 "可打印").
int SetSelectionPrintable(int noPrint);
int HideSelection();
int UnhideSelection();

}  // namespace kv::LabelEditor
