// GBK byte strings: the one place where label text meets UTF-8.
//
// Label texts stay GBK bytes everywhere in the model. Widgets, fonts, file
// names and console output need UTF-8; these functions are the only
// conversions. GBK lead bytes are 0x81..0xFE; a lead byte at the very end of
// a text counts as a one-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv {

// True for an ASCII digit '0'..'9' (no locale).
inline bool Text_IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for a GBK lead byte (0x81..0xFE).
bool Gbk_IsLeadByte(std::uint8_t byte);

// The byte at a 0-based position as an unsigned value; 0 past the end.
std::uint8_t Gbk_ByteAt(std::string_view text, std::size_t pos);

// Length in bytes (1 or 2) of the character that starts at pos: 2 when pos
// holds a lead byte and another byte follows, else 1; 0 at or past the end.
std::size_t Gbk_CharLength(std::string_view text, std::size_t pos);

// Number of characters (a double-byte pair counts once).
std::size_t Gbk_CharCount(std::string_view text);

// Calls each(pos, len) for every character of text in order, cut by
// Gbk_CharLength, without copying anything.
template <class Each>
void Gbk_EachChar(std::string_view text, Each&& each) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = Gbk_CharLength(text, pos);
    each(pos, len);
    pos += len;
  }
}

// The widths of single characters in one font, each measured once, so a text
// walked character by character costs one measurement per distinct character
// (a GBK text has at most some 24,000 of them).
class Gbk_CharWidths {
 public:
  // The width of ch (one character of 1 or 2 bytes) by measure(ch), kept.
  template <class Measure>
  std::int64_t Of(std::string_view ch, Measure&& measure) {
    const std::uint32_t key = Key(ch);
    const auto found = widths_.find(key);
    if (found != widths_.end()) return found->second;
    const std::int64_t width = measure(ch);
    widths_.emplace(key, width);
    return width;
  }
  void Clear() { widths_.clear(); }
  std::size_t Size() const { return widths_.size(); }

 private:
  static std::uint32_t Key(std::string_view ch) {
    std::uint32_t key = std::uint32_t(ch.size()) << 16;
    for (std::size_t i = 0; i < ch.size() && i < 2; ++i) key |= std::uint32_t(std::uint8_t(ch[i])) << (8 * i);
    return key;
  }
  std::unordered_map<std::uint32_t, std::int64_t> widths_;
};

// GBK -> UTF-8. Bytes that are not valid GBK become '?'; never fails.
std::string Text_GbkToUtf8(std::string_view gbk);

// UTF-8 -> GBK. A character GBK cannot hold (or an invalid UTF-8 sequence)
// becomes '?'; *lossy is set when that happened.
std::string Text_Utf8ToGbk(std::string_view utf8, bool* lossy = nullptr);

// Conversion between two iconv encodings (for example "GBK" -> "CP950").
// Unconvertible characters become '?' written in the target encoding. Returns
// false only when iconv does not know one of the encodings.
bool Text_Convert(std::string_view input, const char* from, const char* to, std::string& output);

// ASCII-only case folding, leaving every byte >= 0x80 unchanged.
std::string Text_AsciiLower(std::string_view text);
bool Text_EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace kv
