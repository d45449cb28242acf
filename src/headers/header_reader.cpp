#include "headers/header_reader.h"

#include <cmath>
#include <new>

#include "headers/header_merge.h"
#include "model/global_state.h"
#include "model/label_page.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/label_document.h"
#include "storage/label_file_io.h"
#include "storage/label_password.h"

namespace kv {

namespace {

void Refuse(const char* utf8) {
  Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk(utf8)), state().appTitle, kMbOk | kMbIconError);
}

constexpr const char* kHeaderOpenFailed = "页眉文件打开失败！";
constexpr const char* kOpenFailed = "文件打开失败！";

// Up to three password boxes; true when one answer matched.
bool AskPassword(const Text& stored) {
  const char* later[] = {nullptr, "您还有2次输入机会！", "您还有1次输入机会！"};
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Text title = attempt == 0 ? state().appTitle + Lang_Translate(Text_Utf8ToGbk("(请输入密码)"))
                                    : Lang_Translate(Text_Utf8ToGbk(later[attempt]));
    Text typed;
    if (Ui_InputBox(Text(), Text(), typed, title, kInputPassword) == 0) return false;
    if (Password_Matches(stored, typed)) return true;
  }
  return false;
}

int ReadFile(const Text& storedPath) {
  const std::string path = PageHeader_FilePath(storedPath);
  const Bytes buffer = File_ReadAll(path).value_or(Bytes());
  if (buffer.size() < 11 || buffer.compare(0, 7, kLabelFileMagic) != 0) {
    Refuse(kHeaderOpenFailed);
    return 0;
  }
  LabelReader trailer(buffer, std::int64_t(buffer.size()) - 3);
  if (trailer.Int() != kLabelFileTrailer) {
    Refuse(kHeaderOpenFailed);
    return 0;
  }

  LabelDocument doc;
  LabelReader r(buffer, 8);
  LabelFile_ReadHeader(r, doc.info);
  // A newer version is read with the current layout (every gate open).
  if (!std::isfinite(doc.info.version)) {
    Refuse(kHeaderOpenFailed);
    return 0;
  }
  if (!doc.info.password.empty()) {
    // A field that does not decode must not let the file through unasked.
    const Bytes plain = LabelFile_DecodePassword(doc.info.password);
    const Text expected = Password_FromStored(plain.substr(0, plain.find('\0')));
    if (expected.empty() || !AskPassword(expected)) {
      Refuse(kOpenFailed);
      return 0;
    }
  }

  LabelReadOptions options;
  options.printerResolution = state().printerResolution;
  // The current object, selection, zoom, path and page are read into the
  // working document and dropped with it, as is everything after the objects.
  if (!LabelFile_ReadBody(r, doc, options)) {
    Refuse(kHeaderOpenFailed);
    return 0;
  }
  for (LabelObject& o : doc.objects) {
    if (o.body.alias == o.caption) o.body.alias.clear();
  }
  state().headerObjects = std::move(doc.objects);
  return 1;
}

}  // namespace

std::string PageHeader_FilePath(const Text& storedPath) {
  Text name = storedPath;
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".kvz") != 0) name += ".kvz";
  const std::string& label = state().labelFilePath;
  return Paths_ResolveStored(name, label.empty() ? std::string() : Paths_Directory(label));
}

int PageHeader_ReadLabelFile(const Text& storedPath) {
  try {
    return ReadFile(storedPath);
  } catch (const std::bad_alloc&) {
    Refuse(kHeaderOpenFailed);
    return 0;
  }
}

void PageHeader_LoadFromFile() {
  GlobalState& s = state();
  const PrintSettings& p = s.printSettings;
  if (p.pageHeaderOn != 1 || p.pageHeader.source != kHeaderFromLabelFile) return;
  if (PageHeader_ReadLabelFile(p.pageHeader.headerFilePath)) {
    PageHeader_NormaliseObjects();
    PageHeader_RenumberObjects();
    PageHeader_MergeObjects();
  } else {
    // Nothing of an earlier header is merged in place of the unreadable one.
    s.printEngine.headerObjectIndex = s.labelObjects.Count() + 1;
  }
}

}  // namespace kv
