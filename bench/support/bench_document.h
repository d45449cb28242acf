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
inline LabelDocument& BenchDoc_Own() {
  static LabelDocument own;
  return own;
}
inline LabelDocument& BenchDoc() { return BenchDoc_Used() ? *BenchDoc_Used() : BenchDoc_Own(); }
// An empty document of the benchmark's own, as each fresh shared state gets.
inline void BenchDoc_Reset() {
  BenchDoc_Used() = nullptr;
  BenchDoc_Own() = LabelDocument{};
}

}  // namespace kv::bench
