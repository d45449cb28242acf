// The progress window of a long generation (the batch generator's and the
// IMEI list's): "正在生成数据，请稍候..." with a stop button, shown for
// lists of kProgressFrom values and more; shorter ones run without it.
#pragma once

#include <QProgressDialog>

#include <cstdint>
#include <memory>

#include "batch/batch_generate.h"

namespace kv {

class GenerationProgress {
 public:
  // Lists of this size and more are made under the window.
  static constexpr std::int64_t kProgressFrom = 100000;

  GenerationProgress(QWidget* owner, std::int64_t total);
  // What the generation calls: moves the bar, lets events run (the stop
  // button among them) and returns false once stop was pressed. Empty
  // without a window.
  BatchProgress Report();

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace kv
