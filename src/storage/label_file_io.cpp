/*
 * Stores and fetches the basic values of the label file, least significant byte first, and numbers
 * the pictures of undo snapshots. On the reading side everything rests on Take and Remaining,
 * which limit copying to the buffer while the position moves on by the claimed width. A truncated
 * file thus yields zeros and empty texts instead of an error, and callers that care must check the
 * end themselves.
 */
#include "storage/label_file_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kv {

// Shifting the unsigned value gives the same bytes on any machine: 0x01020304 is stored as 04 03
// 02 01.
void LabelWriter::Int(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                         static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  out_.append(bytes, 4);
}

void LabelWriter::Float(float value) {
  std::uint32_t u = 0;
  std::memcpy(&u, &value, 4);
  Int(static_cast<std::int32_t>(u));
}

void LabelWriter::Count(std::size_t count) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  Int(static_cast<std::int32_t>(count > kMax ? kMax : count));
}

void LabelWriter::Text(std::string_view text) {
  // A stored text ends at its first zero byte, as the texts it came from did.
  text = text.substr(0, text.find('\0'));
  Count(text.size());
  out_.append(text);
}

void LabelWriter::Bytes(std::string_view bytes) {
  Count(bytes.size());
  out_.append(bytes);
}

// The position is 1-based: in a 10-byte buffer, position 8 leaves 3 bytes and position 11 leaves
// none.
std::size_t LabelReader::Remaining() const {
  const auto size = static_cast<std::int64_t>(buffer_.size());
  const std::int64_t start = position_ < 1 ? 1 : position_;
  return start > size ? 0 : static_cast<std::size_t>(size - start + 1);
}

// Bytes that are missing are not written to out, so callers pass a zeroed buffer. With 2 bytes
// left and a width of 4, two are copied and the position still moves by 4.
std::size_t LabelReader::Take(std::int64_t width, unsigned char* out) {
  if (width < 0) width = 0;
  const std::size_t avail = Remaining();
  const std::size_t n = static_cast<std::size_t>(width) < avail ? static_cast<std::size_t>(width) : avail;
  const std::int64_t start = position_ < 1 ? 1 : position_;
  if (n > 0 && out != nullptr) std::memcpy(out, buffer_.data() + (start - 1), n);
  // Saturate rather than overflow on absurd widths.
  if (position_ > std::numeric_limits<std::int64_t>::max() - width) {
    position_ = std::numeric_limits<std::int64_t>::max();
  } else {
    position_ += width;
  }
  return n;
}

std::int32_t LabelReader::Int() {
  unsigned char b[4] = {0, 0, 0, 0};
  if (position_ >= 1 && position_ + 3 <= static_cast<std::int64_t>(buffer_.size())) {
    // The whole word is there: one load, not four byte stores read back as one word.
    std::memcpy(b, buffer_.data() + (position_ - 1), 4);
    position_ += 4;
  } else {
    Take(4, b);
  }
  const std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                          (std::uint32_t(b[3]) << 24);
  return static_cast<std::int32_t>(u);
}

float LabelReader::Float() {
  const auto u = static_cast<std::uint32_t>(Int());
  float f = 0;
  std::memcpy(&f, &u, 4);
  return f;
}

std::uint8_t LabelReader::Byte() {
  unsigned char b = 0;
  Take(1, &b);
  return b;
}

void LabelReader::BytesInto(kv::Bytes& into) {
  const std::int32_t n = Int();
  // Only what the buffer holds, whatever the count claims.
  const std::size_t avail = Remaining();
  const std::size_t found = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), avail);
  const std::int64_t start = position_ < 1 ? 1 : position_;
  into.assign(found > 0 ? buffer_.data() + (start - 1) : "", found);
  // The full claimed count is skipped: a count of 100 with 5 bytes left yields those 5 and puts
  // the position past the end, so later reads return zeros.
  Take(n < 0 ? 0 : n, nullptr);
}

void LabelReader::TextInto(kv::Text& into) {
  BytesInto(into);
  const auto zero = into.find('\0');
  // Cut only after the whole count was consumed, so the next field still starts at the right
  // place.
  if (zero != kv::Text::npos) into.resize(zero);
}

std::int32_t LabelReader::Count(std::size_t minItemBytes) {
  const std::int32_t n = Int();
  if (n <= 0) return 0;
  if (minItemBytes == 0) minItemBytes = 1;
  // With 20 bytes left and items of 8 bytes, a count of 1000 becomes 2. The cast below cannot
  // overflow, since fit is used only when it is smaller than n.
  const std::size_t fit = Remaining() / minItemBytes;
  return static_cast<std::size_t>(n) > fit ? static_cast<std::int32_t>(fit) : n;
}

// Call it only on an archive made with a pool. Numbers are 1-based: with two entries, bytes equal
// to the second give 2, and new bytes are appended as 3.
std::int32_t LabelSaving::PoolIndex(const kv::SharedBytes& bytes) {
  // Bytes read from the pool share its entry, which compares equal without
  // reading the bytes.
  for (int i = 1; i <= pool_->Count(); ++i) {
    const kv::SharedBytes& entry = *pool_->At(i);
    if (entry.size() == bytes.size() && (bytes.empty() || entry == bytes)) return i;
  }
  if (bytes.empty()) return 0;
  pool_->Append(bytes);
  return pool_->Count();
}

}  // namespace kv
