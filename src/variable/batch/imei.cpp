#include "variable/batch/imei.h"

#include <algorithm>
#include <climits>

#include "variable/serial.h"

namespace kv {

Text Imei_CheckDigit(const Text& body) {
  int sum = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    const int v = c >= '0' && c <= '9' ? c - '0' : 0;
    if (i % 2 == 0) {
      sum += v;
    } else {
      sum += 2 * v < 10 ? 2 * v : 2 * v - 9;
    }
  }
  const int r = sum % 10;
  return Text(1, static_cast<char>('0' + (r == 0 ? 0 : 10 - r)));
}

bool ImeiGen_BuildList(const ImeiRules& rules, std::vector<Text>& entries) {
  entries.clear();
  const std::int64_t copies = std::max<std::int64_t>(rules.copies, 1);
  const auto quantity = static_cast<std::size_t>(std::max<std::int64_t>(rules.quantity, 0));
  Text value = rules.start;
  while (entries.size() < quantity) {
    if (!entries.empty()) {
      const std::int64_t step = std::max<std::int64_t>(rules.step, -INT64_MAX);
      value = Serial_Add(value, kRadix10, rules.up ? step : -step);
      // Below zero there is no number to write.
      if (value == "-1") return false;
    }
    const Text entry = value + Imei_CheckDigit(value);
    for (std::int64_t i = 0; i < copies && entries.size() < quantity; ++i) entries.push_back(entry);
  }
  return true;
}

std::string ImeiGen_FileText(const std::vector<Text>& entries, std::int64_t columns) {
  const auto perLine = static_cast<std::size_t>(std::max<std::int64_t>(columns, 1));
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += entries[i];
    const bool lastColumn = (i + 1) % perLine == 0;
    if (!lastColumn) out += ' ';
    if (lastColumn || i + 1 == entries.size()) out += "\r\n";
  }
  return out;
}

}  // namespace kv
