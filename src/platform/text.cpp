#include "platform/text.h"

#include <cerrno>
#include <iconv.h>

namespace kv {

bool Gbk_IsLeadByte(std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }

std::uint8_t Gbk_ByteAt(std::string_view text, std::size_t pos) {
  return pos < text.size() ? static_cast<std::uint8_t>(text[pos]) : 0;
}

std::size_t Gbk_CharLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  return (Gbk_IsLeadByte(Gbk_ByteAt(text, pos)) && pos + 1 < text.size()) ? 2 : 1;
}

std::size_t Gbk_CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += Gbk_CharLength(text, pos)) ++count;
  return count;
}

namespace {

// RAII iconv descriptor.
class Converter {
 public:
  Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one unit (a character of the source encoding). Returns false when
  // the unit is not convertible.
  bool Unit(std::string_view unit, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(unit.data());
    std::size_t inLeft = unit.size();
    char buffer[16];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    // Flush any shift state.
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return true;
  }

  // Converts a whole buffer; stops at the first bad sequence and reports how
  // many input bytes were consumed.
  std::size_t Run(std::string_view input, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return input.size() - inLeft;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string Text_GbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  // One descriptor per thread: opening one costs more than converting a text.
  thread_local Converter conv("GBK", "UTF-8");
  if (!conv.ok()) return std::string(gbk);
  for (std::size_t pos = 0; pos < gbk.size();) {
    std::uint8_t b = Gbk_ByteAt(gbk, pos);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++pos;
    } else if (Gbk_CharLength(gbk, pos) == 2 && conv.Unit(gbk.substr(pos, 2), out)) {
      pos += 2;
    } else {
      // 0x80, 0xFF, a lone lead byte or an invalid pair: '?' for the byte,
      // and the next byte is read on its own.
      out.push_back('?');
      ++pos;
    }
  }
  return out;
}

std::string Text_Utf8ToGbk(std::string_view utf8, bool* lossy) {
  std::string out;
  out.reserve(utf8.size());
  bool lost = false;
  thread_local Converter conv("UTF-8", "GBK");
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::uint8_t b = static_cast<std::uint8_t>(utf8[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    std::size_t len = Utf8SequenceLength(b);
    if (pos + len > utf8.size()) len = utf8.size() - pos;
    if (!conv.ok() || !conv.Unit(utf8.substr(pos, len), out)) {
      out.push_back('?');
      lost = true;
    }
    pos += len;
  }
  if (lossy) *lossy = lost;
  return out;
}

bool Text_Convert(std::string_view input, const char* from, const char* to, std::string& output) {
  Converter conv(from, to);
  if (!conv.ok()) return false;
  output.clear();
  std::string question;
  std::string_view rest = input;
  while (!rest.empty()) {
    std::size_t used = conv.Run(rest, output);
    rest.remove_prefix(used);
    if (rest.empty()) break;
    // The next source unit cannot be converted: write '?' and skip it. Only
    // GBK sources are split by character; others skip one byte.
    std::size_t skip = 1;
    if (Text_EqualsNoCase(from, "GBK") || Text_EqualsNoCase(from, "CP936")) {
      skip = Gbk_CharLength(rest, 0);
    }
    // The '?' in the target encoding (two bytes in UTF-16).
    if (question.empty() && !conv.Unit("?", question)) question.assign(1, '?');
    output += question;
    rest.remove_prefix(skip);
  }
  return true;
}

std::string Text_AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Text_EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace kv
