// A value fetched for an object at print time: a text, or one of the two
// reserved markers. AbortMarker stops the output (the job, the preview page
// or the page header); NoRecordMarker leaves the object out of this label.
#pragma once

#include <cstdint>
#include <utility>

#include "model/common_records.h"

namespace kv {

enum class PrintValueKind : std::int32_t { kValue = 0, kAbort = 1, kNoRecord = 2 };

struct PrintValue {
  PrintValueKind kind = PrintValueKind::kValue;
  Text text;  // the value; empty for the markers

  static PrintValue Of(Text value) { return {PrintValueKind::kValue, std::move(value)}; }
  static PrintValue AbortMarker() { return {PrintValueKind::kAbort, {}}; }
  static PrintValue NoRecordMarker() { return {PrintValueKind::kNoRecord, {}}; }
  bool IsAbort() const { return kind == PrintValueKind::kAbort; }
  bool IsNoRecord() const { return kind == PrintValueKind::kNoRecord; }
  bool operator==(const PrintValue&) const = default;
};

}  // namespace kv
