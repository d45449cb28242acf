// Setting chosen words of a label's information record in one call:
// the save stamps magic, version and trailer; the new label and label
// properties windows set the descriptive words.
#pragma once

#include <cstdint>
#include <optional>

#include "model/common_records.h"
#include "model/label_page.h"

namespace kv {

// Each word that holds a value is set; the others stay as they are.
struct LabelFileInfoFields {
  std::optional<Text> magic;
  std::optional<float> version;
  std::optional<std::int32_t> trailer;
  std::optional<Text> workName, workDescription, author, postalCode, address, telephone, fax, email, homePage;
  std::optional<std::int32_t> showTipOnOpen;
  std::optional<std::int32_t> reserved;
  std::optional<Text> password;
  std::optional<Text> createdTime;
  std::optional<Text> modifiedTime;
};

void LabelFileInfo_SetFields(LabelFileInfo& info, const LabelFileInfoFields& fields);

}  // namespace kv
