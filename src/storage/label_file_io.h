// The typed writer and reader of the label file's flat little-endian stream.
// Encodings: I int32, F float32, B boolean as int32, Y one byte, T text (int32
// byte count + GBK bytes, no terminator), D byte array (count + bytes),
// N(x) an int32 item count followed by the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/common_records.h"

namespace kv {

class LabelWriter {
 public:
  explicit LabelWriter(kv::Bytes& out) : out_(out) {}
  void Int(std::int32_t value);
  void Float(float value);
  void Bool(bool value) { Int(value ? 1 : 0); }
  void Byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void Text(std::string_view text);   // T
  void Bytes(std::string_view bytes);  // D
  void Raw(std::string_view bytes) { out_.append(bytes); }
  // A list count; lists never exceed int32 in practice, larger ones are cut.
  void Count(std::size_t count);

 private:
  kv::Bytes& out_;
};

// Reads at a 1-based position over a byte buffer. Past the end numbers read
// 0, texts and byte arrays empty; the position always advances by the full
// width, so a reader that ran off the end keeps returning zeros.
class LabelReader {
 public:
  LabelReader(const kv::Bytes& buffer, std::int64_t position, float version = 0)
      : buffer_(buffer), position_(position), version_(version) {}

  std::int32_t Int();
  float Float();
  bool Bool() { return Int() != 0; }
  std::uint8_t Byte();
  kv::Text Text();    // up to the first zero byte among the counted bytes
  kv::Bytes Bytes();  // zero bytes included

  // A list count, clamped to 0 below and to the number of items of at least
  // minItemBytes each that the remaining bytes could hold, so a damaged count
  // never makes the caller allocate or loop beyond the data.
  std::int32_t Count(std::size_t minItemBytes);

  std::int64_t position() const { return position_; }
  void set_position(std::int64_t position) { position_ = position; }
  // Bytes left from the position to the end of the buffer (0 when past it).
  std::size_t Remaining() const;
  bool AtEnd() const { return Remaining() == 0; }
  std::size_t size() const { return buffer_.size(); }

  float version() const { return version_; }
  void set_version(float version) { version_ = version; }
  // Version gates, compared as 32-bit floats.
  bool Since(float gate) const { return version_ >= gate; }
  bool Above(float gate) const { return version_ > gate; }

 private:
  // Copies up to width bytes from the position into out (zeros for missing
  // ones) and advances by the full width; returns the bytes found.
  std::size_t Take(std::int64_t width, unsigned char* out);

  const kv::Bytes& buffer_;
  std::int64_t position_;
  float version_;
};

}  // namespace kv
