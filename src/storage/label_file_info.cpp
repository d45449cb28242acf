/*
 * Overwrites chosen words of a label's information record from a struct of optionals, one
 * assignment per word.
 */
#include "storage/label_file_info.h"

namespace kv {
namespace {

// Presence decides, not content: an optional holding an empty text or 0 is still written. Setting
// author to an empty text clears it, while leaving author unset keeps the old name.
template <typename T>
void SetIf(T& word, const std::optional<T>& value) {
  if (value) word = *value;
}

}  // namespace

void LabelFileInfo_SetFields(LabelFileInfo& info, const LabelFileInfoFields& fields) {
  SetIf(info.magic, fields.magic);
  SetIf(info.version, fields.version);
  SetIf(info.trailer, fields.trailer);
  SetIf(info.workName, fields.workName);
  SetIf(info.workDescription, fields.workDescription);
  SetIf(info.author, fields.author);
  SetIf(info.postalCode, fields.postalCode);
  SetIf(info.address, fields.address);
  SetIf(info.telephone, fields.telephone);
  SetIf(info.fax, fields.fax);
  SetIf(info.email, fields.email);
  SetIf(info.homePage, fields.homePage);
  SetIf(info.showTipOnOpen, fields.showTipOnOpen);
  SetIf(info.reserved, fields.reserved);
  SetIf(info.password, fields.password);
  SetIf(info.createdTime, fields.createdTime);
  SetIf(info.modifiedTime, fields.modifiedTime);
}

}  // namespace kv
