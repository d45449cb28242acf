/*
 * Opens a label file for the user: checks the frame, asks for the password and reads the contents
 * into a stored label. The magic, trailer and version are tested before any field is trusted, and
 * the password is settled between header and body, so a protected label's objects are not read
 * until it is given. Rules from the caller choose the refusal text and whether to ask for
 * passwords or refuse newer files.
 */
#include "storage/label_open.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/global_state.h"
#include "model/label_page.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "storage/label_file_io.h"
#include "storage/label_password.h"
#include "storage/tr.h"

namespace kv {

namespace {

constexpr const char* kOpenRefused = "文件打开失败！";

void Refuse(const char* utf8) {
  Ui_MessageBox(Tr(Text_Utf8ToGbk(utf8)), kMbOk | kMbIconError);
}

// The version as decimal text, with one decimal place when it has none.
std::string VersionText(float version) {
  char buf[64];
  // to_chars gives the shortest text that reads back as the same float, so 3.6f shows as 3.6; a
  // bare 4 becomes 4.0 below.
  auto res = std::to_chars(buf, buf + sizeof buf, version);
  std::string text(buf, res.ptr);
  if (text.find('.') == std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(version));
    text = buf;
  }
  return text;
}

}  // namespace

// Allows three tries, and cancelling the box ends them at once with false. After a wrong try the
// title tells how many remain; later[0] is never used, as the first try has its own title.
bool LabelPassword_Ask(const Text& stored) {
  const char* later[] = {nullptr, "您还有2次输入机会！", "您还有1次输入机会！"};
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Text title = attempt == 0 ? Ui_AppTitle() + Tr(Text_Utf8ToGbk("(请输入密码)"))
                                    : Tr(Text_Utf8ToGbk(later[attempt]));
    Text typed;
    if (Ui_InputBox(Text(), Text(), typed, title, kInputPassword) == 0) return false;
    if (Password_Matches(stored, typed)) return true;
  }
  return false;
}

LabelOpenResult LabelFile_Open(const Bytes& buffer, StoredLabel& doc, const LabelOpenRules& rules,
                               std::int64_t& bodyEnd) {
  if (buffer.size() < 11 || buffer.compare(0, 7, kLabelFileMagic) != 0) {
    Refuse(rules.refusal);
    return LabelOpenResult::kRefused;
  }
  // The last four bytes start at size - 3, counted from 1: position 97 in a file of 100 bytes.
  LabelReader trailerReader(buffer, static_cast<std::int64_t>(buffer.size()) - 3);
  const std::int32_t trailer = trailerReader.Int();
  if (trailer != kLabelFileTrailer) {
    Refuse(rules.refusal);
    return LabelOpenResult::kRefused;
  }
  doc.info.magic = kLabelFileMagic;
  doc.info.trailer = trailer;

  LabelReader r(buffer, 8);
  const float version = r.Float();
  // The version was only peeked at; LabelFile_ReadHeader reads it again and sets it on the reader.
  r.set_position(8);
  if (!std::isfinite(version)) {
    Refuse(rules.refusal);
    return LabelOpenResult::kRefused;
  }
  if (rules.refuseNewer && version > kLabelFileVersion) {
    const Text text = Text_Utf8ToGbk("您打开的标签文件是Korvant ") + VersionText(version) +
                      Text_Utf8ToGbk(" 高版本保存的，请升级程序到最新版本！");
    Ui_MessageBox(Tr(text), kMbOk | kMbIconError);
    return LabelOpenResult::kRefused;
  }
  LabelFile_ReadHeader(r, doc.info);

  if (!doc.info.password.empty()) {
    // Returns without a message, with the header filled and the password still encoded.
    if (!rules.askPassword) return LabelOpenResult::kProtected;
    // A field that does not decode must not open the label unprotected.
    const Bytes plain = LabelFile_DecodePassword(doc.info.password);
    doc.info.password = Password_FromStored(plain.substr(0, plain.find('\0')));
    if (doc.info.password.empty() || !LabelPassword_Ask(doc.info.password)) {
      Refuse(kOpenRefused);
      return LabelOpenResult::kRefused;
    }
  }

  LabelReadOptions options;
  options.printerResolution = state().printerResolution;
  options.dropEchoAliases = rules.dropEchoAliases;
  if (!LabelFile_ReadBody(r, doc, options)) {
    Refuse(rules.refusal);
    return LabelOpenResult::kRefused;
  }
  // Set only on success. In a file LabelFile_WriteDocument wrote, this is the 1-based position of
  // the trailer.
  bodyEnd = r.position();
  return LabelOpenResult::kRead;
}

}  // namespace kv
