#include "render/text_chars.h"

#include "platform/text.h"

namespace kv {

std::vector<Text> Chars_Split(const Text& text) {
  std::vector<Text> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Gbk_CharLength(text, i);
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

std::vector<Text> Text_SplitCrLf(const Text& text) {
  std::vector<Text> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(text.substr(start, i - start));
      i += 2;
      start = i;
    } else {
      i += Gbk_CharLength(text, i);
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace kv
