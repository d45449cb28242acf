// The label document a benchmark works on: a window's when it made one
// (BenchDoc_Use), otherwise one of the benchmark's own.
#pragma once

#include "model/label_document.h"

namespace kv::bench {

inline LabelDocument*& BenchDoc_Used() {
  static LabelDocument* used = nullptr;
  return used;
}
inline void BenchDoc_Use(LabelDocument* doc) { BenchDoc_Used() = doc; }
inline LabelDocument& BenchDoc() {
  static LabelDocument own;
  return BenchDoc_Used() ? *BenchDoc_Used() : own;
}

}  // namespace kv::bench
