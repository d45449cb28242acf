// The byte reader every encoder uses: a text's bytes as character codes and digits.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

// Character code of the byte at index (0-based) read as a signed 8-bit number,
// so bytes 0x80..0xFF are negative and fall outside every character class;
// 0 at or past the end.
inline int Barcode_CharCode(const std::string& text, std::size_t index) {
  return index < text.size() ? static_cast<int>(static_cast<signed char>(text[index])) : 0;
}

// Digit value of the byte at index; a non-digit or a position past the end is 0.
inline int Barcode_DigitAt(const std::string& text, std::size_t index) {
  const int c = Barcode_CharCode(text, index);
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

inline bool Barcode_IsDigitCode(int c) { return c >= '0' && c <= '9'; }

}  // namespace kv
