// Feeds arbitrary bytes to LabelStore::Load as a label file. Questions are
// answered with a fixed password, so protected labels get past the prompt.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "model/global_state.h"
#include "model/label_document.h"
#include "model/ui_service.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"

namespace {

class QuietUi : public kv::UiService {
 public:
  int MessageBox(const kv::Text&, const kv::Text&, std::int32_t) override { return kv::kIdOk; }
  bool InputBox(const kv::Text&, const kv::Text&, const kv::Text&, std::int32_t, kv::Text& result) override {
    result = "pw";
    return true;
  }
  std::string ChooseOpenFile(const kv::Text&, const kv::Text&, const std::string&) override { return {}; }
  std::string ChooseSaveFile(const kv::Text&, const kv::Text&, const std::string&) override { return {}; }
};

std::string& InputPath() {
  static std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/kv_fuzz_" + std::to_string(getpid()) + ".kvz";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietUi ui;
  static const bool ready = [] {
    kv::Ui_SetService(&ui);
    return true;
  }();
  (void)ready;
  kv::GlobalState_InitialiseAll();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
  }
  std::string path = InputPath();
  std::int32_t flag = 0;
  kv::LabelStore store;
  kv::LabelDocument loaded;
  if (store.Load(loaded, path, flag, 0) == 1) {
    // Whatever was read must serialise and read back without fault (the
    // store's Save adds only hashing and the file write to this).
    // Conversions settle after one more pass; from then on a write of a read
    // gives the same bytes.
    const auto pass = [](const kv::Bytes& bytes) {
      kv::StoredLabel doc;
      if (!kv::LabelFile_ReadDocument(bytes, doc, {})) std::abort();
      return kv::LabelFile_WriteDocument(doc, "");
    };
    const kv::Bytes first = kv::LabelFile_WriteDocument(kv::StoredLabel_Of(loaded), "");
    if (!first.empty()) {
      const kv::Bytes settled = pass(pass(first));
      if (pass(settled) != settled) std::abort();
    }
  }
  std::int32_t previewFlag = 0;
  path = InputPath();
  store.Load(loaded, path, previewFlag, 1);
  kv::GlobalState_ReleaseAll();
  return 0;
}
