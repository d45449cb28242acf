#include "headers/header_reader.h"

#include <cmath>
#include <new>

#include "headers/header_merge.h"
#include "model/label_page.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/stored_label.h"
#include "storage/label_file_io.h"
#include "storage/label_open.h"
#include "storage/label_password.h"
#include "storage/label_store.h"

namespace kv {

namespace {

void Refuse(const char* utf8) {
  Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk(utf8)), kMbOk | kMbIconError);
}

constexpr const char* kHeaderOpenFailed = "页眉文件打开失败！";

int ReadFile(LabelDocument& doc, const Text& storedPath) {
  const std::string path = PageHeader_FilePath(doc, storedPath);
  const Bytes buffer = File_ReadAll(path).value_or(Bytes());
  // The current object, selection, zoom, path and page are read into the
  // working document and dropped with it, as is everything after the objects.
  // A newer version is read with the current layout (every gate open).
  StoredLabel stored;
  LabelOpenRules rules;
  rules.refusal = kHeaderOpenFailed;
  rules.refuseNewer = false;
  rules.dropEchoAliases = true;
  std::int64_t bodyEnd = 0;
  if (LabelFile_Open(buffer, stored, rules, bodyEnd) != LabelOpenResult::kRead) return 0;
  doc.mergedHeader.objects = std::move(stored.objects);
  return 1;
}

}  // namespace

std::string PageHeader_FilePath(LabelDocument& doc, const Text& storedPath) {
  Text name = storedPath;
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".kvz") != 0) name += ".kvz";
  const std::string& label = doc.labelFilePath;
  return Paths_ResolveStored(name, label.empty() ? std::string() : Paths_Directory(label));
}

int PageHeader_ReadLabelFile(LabelDocument& doc, const Text& storedPath) {
  try {
    return ReadFile(doc, storedPath);
  } catch (const std::bad_alloc&) {
    Refuse(kHeaderOpenFailed);
    return 0;
  }
}

void PageHeader_LoadFromFile(LabelDocument& doc) {
  const PrintSettings& p = doc.printSettings;
  if (p.pageHeaderOn != 1 || p.pageHeader.source != kHeaderFromLabelFile) return;
  if (PageHeader_ReadLabelFile(doc, p.pageHeader.headerFilePath)) {
    PageHeader_NormaliseObjects(doc);
    PageHeader_RenumberObjects(doc);
    PageHeader_MergeObjects(doc);
  } else {
    // Nothing of an earlier header is merged in place of the unreadable one.
    doc.mergedHeader.firstObject = doc.labelObjects.Count() + 1;
  }
}

}  // namespace kv
