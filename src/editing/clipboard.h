// The editor's own object clipboard (the system clipboard is not used):
// one object copied alone (singleObject, holding something while its kind
// is not 0) or the objects of a multi-selection (multiObjects, taking
// precedence). It lives in the editor's state, outside the label and the
// undo history. The duplicate commands keep their offset beside it.
#pragma once

#include "model/label_document.h"

namespace kv::LabelEditor {

// 1 when the current object or the multi-selection went into the clipboard.
// A refused cut leaves the clipboard as it was.
int CopySelection(LabelDocument& doc);
int CutSelection(LabelDocument& doc);
// 1 when a paste would put something into the label (the same test paste uses).
int ClipboardHasContent();
// Appends copies of the clipboard's content on top; 1 when pasted.
int PasteClipboard(LabelDocument& doc);
// Empties the clipboard and greys the paste button, while [Clipboard]
// Default is on (clearClipboardOnNew).
void ClearClipboard();

// The duplicates of the current object and of the selection are the
// canvas interaction's (interaction/tracking.h), which its copy-drag uses.

}  // namespace kv::LabelEditor
