#include "storage/label_file_info.h"

namespace kv {
namespace {

template <typename T>
void SetIf(T& word, const std::optional<T>& value) {
  if (value) word = *value;
}

}  // namespace

void LabelFileInfo_SetFields(LabelFileInfo& i, const LabelFileInfoFields& f) {
  SetIf(i.magic, f.magic);
  SetIf(i.version, f.version);
  SetIf(i.trailer, f.trailer);
  SetIf(i.workName, f.workName);
  SetIf(i.workDescription, f.workDescription);
  SetIf(i.author, f.author);
  SetIf(i.postalCode, f.postalCode);
  SetIf(i.address, f.address);
  SetIf(i.telephone, f.telephone);
  SetIf(i.fax, f.fax);
  SetIf(i.email, f.email);
  SetIf(i.homePage, f.homePage);
  SetIf(i.showTipOnOpen, f.showTipOnOpen);
  SetIf(i.reserved, f.reserved);
  SetIf(i.password, f.password);
  SetIf(i.createdTime, f.createdTime);
  SetIf(i.modifiedTime, f.modifiedTime);
}

}  // namespace kv
