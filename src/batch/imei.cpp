/*
 * Builds the text of a number list in memory: a decimal start value is advanced by a signed step,
 * its check digit is appended, and entries are laid out in columns. The value moves on after its
 * copies are used up, and the count of entries written decides blanks, line ends and progress
 * calls.
 */
#include "batch/imei.h"

#include <algorithm>
#include <climits>

#include "variable/serial.h"

namespace kv {

// "12" gives 1 + 2*2 = 5, so the digit is "5"; a sum ending in 0 gives "0".
Text Imei_CheckDigit(const Text& body) {
  int sum = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    const int v = c >= '0' && c <= '9' ? c - '0' : 0;
    if (i % 2 == 0) {
      sum += v;
    } else {
      // Subtracting 9 sums the two digits: 7 doubles to 14, and 14 - 9 = 5 = 1 + 4.
      sum += 2 * v < 10 ? 2 * v : 2 * v - 9;
    }
  }
  const int r = sum % 10;
  return Text(1, static_cast<char>('0' + (r == 0 ? 0 : 10 - r)));
}

BatchOutcome ImeiGen_FileText(const ImeiRules& rules, std::string& out, const BatchProgress& progress) {
  out.clear();
  const std::int64_t copies = std::clamp<std::int64_t>(rules.copies, 1, INT32_MAX);
  const std::int64_t columns = std::clamp<std::int64_t>(rules.columns, 1, INT32_MAX);
  const std::int64_t quantity = std::clamp<std::int64_t>(rules.quantity, 0, INT32_MAX);
  // The lowest 64-bit value has no positive counterpart, so it is raised by one to keep -step
  // defined.
  const std::int64_t step = std::max<std::int64_t>(rules.step, -INT64_MAX);
  Text value = rules.start;
  Text entry = value + Imei_CheckDigit(value);
  std::int64_t written = 0, copiesOfEntry = 0;
  while (written < quantity) {
    // Advancing just before an entry is needed keeps a finished list from failing on a number it
    // would never write.
    if (copiesOfEntry == copies) {
      value = Serial_Add(value, kRadix10, rules.up ? step : -step);
      // Below zero there is no number to write; the last line ends there.
      if (value == "-1") {
        if (written % columns != 0) out += "\r\n";
        return BatchOutcome::kCannotGenerate;
      }
      entry = value + Imei_CheckDigit(value);
      copiesOfEntry = 0;
    }
    out += entry;
    ++copiesOfEntry;
    ++written;
    const bool lastColumn = written % columns == 0;
    if (!lastColumn) out += ' ';
    if (lastColumn || written == quantity) out += "\r\n";
    // Progress is told every few thousand entries, so that it costs nothing.
    if (progress && (written & 0xFFF) == 0 && !progress(written, quantity)) return BatchOutcome::kStopped;
  }
  return BatchOutcome::kComplete;
}

}  // namespace kv
