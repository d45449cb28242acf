// The object commands of the label editor: deleting the selection (or a
// grabbed guide line) and the lock, password lock, unlock, no-print, hide
// and show flags. Each acts on the current object or the multi-selection,
// redraws when it acted and returns 1, or refuses silently with 0; the undo
// snapshot is the caller's.
#pragma once

#include "model/label_document.h"

namespace kv::LabelEditor {

// 1 when the current object or the multi-selection was deleted; 0 when the
// guard refused, when nothing was selected, and after a grabbed guide line
// was deleted (which the caller records no snapshot for).
int DeleteSelection(LabelDocument& doc);
// Removing a paragraph drawn but never given content belongs to the next
// drawing (interaction/object_creation.h, DiscardEmptyParagraph).

int LockSelection(LabelDocument& doc);
// Asks once for a password (masked) and locks with it; a cancel refuses.
// The password is kept only in its hashed form.
int PasswordLockSelection(LabelDocument& doc);
// Unlocks; a current object locked with a password is unlocked only when
// the typed text matches it ("密码输入错误！" otherwise).
int UnlockSelection(LabelDocument& doc);
// noPrint: the value the no-print flag takes (1 "不打印", 0 "可打印").
int SetSelectionPrintable(LabelDocument& doc, int noPrint);
int HideSelection(LabelDocument& doc);
int UnhideSelection(LabelDocument& doc);

}  // namespace kv::LabelEditor
