#include "newlabel/label_properties.h"

#include "model/global_state.h"
#include "newlabel/new_label.h"
#include "storage/label_file_info.h"
#include "undo/undo_history.h"

namespace kv {

LabelPropertiesEdit LabelProperties_FromLabel() {
  const LabelFileInfo& info = state().labelFileInfo;
  LabelPropertiesEdit edit;
  edit.workName = info.workName;
  edit.workDescription = info.workDescription;
  edit.author = info.author;
  edit.postalCode = info.postalCode;
  edit.address = info.address;
  edit.telephone = info.telephone;
  edit.fax = info.fax;
  edit.email = info.email;
  edit.homePage = info.homePage;
  edit.showTipOnOpen = info.showTipOnOpen == 1;
  return edit;
}

int LabelProperties_Apply(const LabelPropertiesEdit& edit) {
  using Password = LabelPropertiesEdit::Password;
  if (edit.password == Password::kSet && !NewLabel_PasswordsAgree(edit.password1, edit.password2)) return 0;
  LabelFileInfoFields fields;
  fields.workName = edit.workName;
  fields.workDescription = edit.workDescription;
  fields.author = edit.author;
  fields.postalCode = edit.postalCode;
  fields.address = edit.address;
  fields.telephone = edit.telephone;
  fields.fax = edit.fax;
  fields.email = edit.email;
  fields.homePage = edit.homePage;
  fields.showTipOnOpen = edit.showTipOnOpen ? 1 : 0;
  if (edit.password == Password::kSet) fields.password = Password_TrimBlanks(edit.password1);
  if (edit.password == Password::kClear) fields.password = Text();
  LabelFileInfo_SetFields(fields);
  UndoHistory::RecordSnapshot();
  return 1;
}

}  // namespace kv
