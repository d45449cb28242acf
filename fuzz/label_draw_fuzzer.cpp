// Loads arbitrary bytes as a label file and draws the label as the design
// canvas does, barcodes through the real encoders and drawers.
// Whatever a label holds, drawing must finish in bounded time and memory.
#include <cstdint>

#include "fuzz_common.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "model/label_document.h"
#include "platform/gdi/canvas.h"
#include "storage/label_store.h"
#include "model/design_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::fuzz::StartGui();
  kv::fuzz::UseQuietUi();
  kv::GlobalState_InitialiseAll();
  std::string path = kv::fuzz::WriteScratch(data, size, "kvz");
  std::int32_t flag = 0;
  kv::LabelStore store;
  kv::LabelDocument doc;
  if (store.Load(doc, path, flag, 0) == 1) kv::LabelEditor::Redraw(kv::DesignView_Of(doc));
  kv::GlobalState_ReleaseAll();
  return 0;
}
