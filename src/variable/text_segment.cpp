#include "variable/text_segment.h"

#include <vector>

#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

// The list's items: half-width, blanks removed, split at ",". Empty items at
// the start and in the middle are kept; a trailing comma adds none.
std::vector<Text> GroupItems(const Text& groupSizes) {
  Text list;
  for (char c : Text_ToHalfWidth(groupSizes))
    if (c != ' ') list.push_back(c);
  std::vector<Text> items;
  if (list.empty()) return items;
  std::size_t start = 0;
  for (std::size_t comma = list.find(','); comma != Text::npos; comma = list.find(',', start)) {
    items.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  if (start < list.size()) items.push_back(list.substr(start));
  return items;
}

}  // namespace

Text Text_Segment(const Text& text, const Text& groupSizes, Text& separator) {
  const std::vector<Text> items = GroupItems(groupSizes);
  if (separator.empty()) separator.assign(1, ' ');
  const Text& sep = separator;
  std::size_t rest = 0;  // start of the characters not yet taken
  Text result;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool last = i + 1 == items.size();
    if (items[i].empty()) {
      result += sep;
      continue;
    }
    std::int64_t count = Number_ReadLeadingInteger(items[i]);
    const std::size_t from = rest;
    for (; count > 0 && rest < text.size(); --count) rest += Gbk_CharLength(text, rest);
    result.append(text, from, rest - from);
    if (!last) result += sep;
  }
  if (result.empty()) return text;
  if (rest < text.size()) result += sep + text.substr(rest);
  return result;
}

}  // namespace kv
