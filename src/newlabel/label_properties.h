// The label properties window without its widgets: the descriptive words
// of the open label's information record and its password, applied as one
// undoable edit. The stored password is never shown: the window offers to
// keep it, set a new one or clear it.
#pragma once

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

struct LabelPropertiesEdit {
  Text workName, workDescription, author, postalCode, address, telephone, fax, email, homePage;
  bool showTipOnOpen = false;
  enum class Password { kKeep, kSet, kClear } password = Password::kKeep;
  Text password1, password2;  // as typed, for kSet
};

// The window's starting values from the open label (the password boxes empty).
LabelPropertiesEdit LabelProperties_FromLabel(LabelDocument& doc);
// Applies the edit and records an undo step; 0 (after "重复输入的密码不相同！")
// when the two passwords differ once trimmed, with nothing changed.
int LabelProperties_Apply(LabelDocument& doc, const LabelPropertiesEdit& edit);

}  // namespace kv
