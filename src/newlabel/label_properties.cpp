/*
 * Copies a label's descriptive words into an editable record and writes them back. One table of
 * member pointers drives both directions, so the two cannot cover different words. Applying goes
 * through a set of optional fields and a single edit step, which is not entered when a newly typed
 * password and its repetition differ.
 */
#include "newlabel/label_properties.h"

#include "newlabel/new_label.h"
#include "storage/label_file_info.h"
#include "interaction/edit_step.h"

namespace kv {

namespace {

// The descriptive words: the edit's, the record's and the setter's member.
struct Word {
  Text LabelPropertiesEdit::*edit;
  Text LabelFileInfo::*info;
  std::optional<Text> LabelFileInfoFields::*field;
};
// A word joins both directions by gaining one row here; the loops below need no change.
constexpr Word kWords[] = {
    {&LabelPropertiesEdit::workName, &LabelFileInfo::workName, &LabelFileInfoFields::workName},
    {&LabelPropertiesEdit::workDescription, &LabelFileInfo::workDescription, &LabelFileInfoFields::workDescription},
    {&LabelPropertiesEdit::author, &LabelFileInfo::author, &LabelFileInfoFields::author},
    {&LabelPropertiesEdit::postalCode, &LabelFileInfo::postalCode, &LabelFileInfoFields::postalCode},
    {&LabelPropertiesEdit::address, &LabelFileInfo::address, &LabelFileInfoFields::address},
    {&LabelPropertiesEdit::telephone, &LabelFileInfo::telephone, &LabelFileInfoFields::telephone},
    {&LabelPropertiesEdit::fax, &LabelFileInfo::fax, &LabelFileInfoFields::fax},
    {&LabelPropertiesEdit::email, &LabelFileInfo::email, &LabelFileInfoFields::email},
    {&LabelPropertiesEdit::homePage, &LabelFileInfo::homePage, &LabelFileInfoFields::homePage},
};

}  // namespace

LabelPropertiesEdit LabelProperties_FromLabel(LabelDocument& doc) {
  const LabelFileInfo& info = doc.labelFileInfo;
  LabelPropertiesEdit edit;
  for (const Word& w : kWords) edit.*w.edit = info.*w.info;
  // Only a stored 1 counts as on; another value shows as off, and applying then writes 0.
  edit.showTipOnOpen = info.showTipOnOpen == 1;
  return edit;
}

int LabelProperties_Apply(LabelDocument& doc, const LabelPropertiesEdit& edit) {
  using Password = LabelPropertiesEdit::Password;
  if (edit.password == Password::kSet && !NewLabel_PasswordsAgree(edit.password1, edit.password2)) return 0;
  LabelFileInfoFields fields;
  for (const Word& w : kWords) fields.*w.field = edit.*w.edit;
  fields.showTipOnOpen = edit.showTipOnOpen ? 1 : 0;
  // Under kKeep neither line assigns the password field, which is how keeping differs from
  // kClear's assigned empty text.
  if (edit.password == Password::kSet) fields.password = Password_TrimBlanks(edit.password1);
  if (edit.password == Password::kClear) fields.password = Text();
  EditStep_Label(doc, [&] {
    LabelFileInfo_SetFields(doc.labelFileInfo, fields);
    return true;
  });
  return 1;
}

}  // namespace kv
