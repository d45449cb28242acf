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

}  // namespace kv
