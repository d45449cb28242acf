// Feeds arbitrary bytes to the page-header reader as a header label file,
// merges what it read into a label and removes it again: the label must come
// back exactly as it was.
#include <cstdint>
#include <cstdlib>

#include "fuzz_common.h"
#include "headers/header_merge.h"
#include "headers/header_reader.h"
#include "model/global_state.h"
#include "model/label_document.h"
#include "model/label_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::fuzz::UseQuietUi();
  kv::GlobalState_InitialiseAll();
  kv::LabelDocument doc;
  kv::LabelObject own;
  own.caption = "\xA1\xF5\xBE\xD8\xD0\xCE" "3";
  own.body.kind = kv::kKindRectangle;
  doc.labelObjects.Append(own);
  const kv::List<kv::LabelObject> before = doc.labelObjects;
  doc.printSettings.pageHeaderOn = 1;
  doc.printSettings.pageHeader.source = kv::kHeaderFromLabelFile;
  doc.printSettings.pageHeader.headerFilePath = kv::fuzz::WriteScratch(data, size, "kvz");
  kv::PageHeader_LoadFromFile(doc);
  kv::Header_RemoveMergedObjects(doc);
  if (!(doc.labelObjects == before) || doc.mergedHeader.firstObject != 0) std::abort();
  kv::GlobalState_ReleaseAll();
  return 0;
}
