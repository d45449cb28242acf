// The open sequence of a label file, shared by the label store and the page
// header: the magic and the trailer checked, the version, the information
// words, the password asked for (up to three boxes) and the objects read.
#pragma once

#include <cstdint>

#include "model/common_records.h"
#include "storage/stored_label.h"

namespace kv {

struct LabelOpenRules {
  // The message (UTF-8) shown for bytes that are not a readable label.
  const char* refusal = "文件打开失败！";
  // A file of a newer version: refused with the upgrade message; otherwise
  // read with the current layout.
  bool refuseNewer = true;
  // False: a protected file ends the sequence as kProtected, nothing asked.
  bool askPassword = true;
  // True: aliases that only repeat their captions are read as none.
  bool dropEchoAliases = false;
};

enum class LabelOpenResult { kRefused, kProtected, kRead };

// Runs the sequence over the bytes of a file into doc, showing each refusal
// (a wrong or cancelled password: "文件打开失败！"). doc.info.password holds
// the decoded password of a protected file. bodyEnd is the position after
// the objects when the result is kRead.
LabelOpenResult LabelFile_Open(const Bytes& buffer, StoredLabel& doc, const LabelOpenRules& rules,
                               std::int64_t& bodyEnd);

// Asks for the password of stored (its hashed or plain form) up to three
// times; true when one answer matched, false at the third wrong answer or a
// cancelled box.
bool LabelPassword_Ask(const Text& stored);

}  // namespace kv
