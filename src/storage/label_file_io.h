// The typed writer and reader of the label file's flat little-endian stream.
// Encodings: I int32, F float32, B boolean as int32, Y one byte, T text (int32
// byte count + GBK bytes, no terminator), D byte array (count + bytes),
// N(x) an int32 item count followed by the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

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
  // A counted text up to its first zero byte, and counted bytes with their
  // zero bytes, read into a text or byte array that keeps its storage.
  void TextInto(kv::Text& into);
  void BytesInto(kv::Bytes& into);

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

// Inputs of the conversions of old files that would otherwise depend on the machine.
struct LabelReadOptions {
  std::int32_t printerResolution = 0;  // design resolution of 3.5 files that chose none
  // An alias that only repeats its object's caption is read as none
  // (LabelObject_DropEchoAlias), as each object is read.
  bool dropEchoAliases = false;
};

// Each block of the file is described once, as a walk over its fields in
// file order that calls the archive once per stored item. LabelSaving
// appends each field; LabelLoading fills it from the stream. Version gates
// are asked of the archive: saving always writes the current version, so
// every gate is open. Conversions of older files are the loading archive's
// alone (`if constexpr (Ar::kLoading)`); a walk is written against the
// record (const when saving) so that one text serves both directions.
//
// An archive made with a picture pool walks an undo snapshot instead of the
// file: pictures are pool numbers, two-dimensional barcodes keep their cached
// rendering, and loading converts nothing (the snapshot is the document as
// this build holds it).
class LabelSaving {
 public:
  static constexpr bool kLoading = false;
  explicit LabelSaving(LabelWriter& w, List<kv::SharedBytes>* pool = nullptr) : w_(w), pool_(pool) {}
  bool Snapshot() const { return pool_ != nullptr; }
  // Snapshots: the number of the first pool entry equal to the bytes; bytes
  // that no entry holds are appended first, so no picture is lost. Empty
  // bytes take the first empty entry, or 0 when there is none.
  std::int32_t PoolIndex(const kv::SharedBytes& bytes);
  void I(std::int32_t v) { w_.Int(v); }
  void I(std::uint32_t v) { w_.Int(static_cast<std::int32_t>(v)); }  // colours
  void F(float v) { w_.Float(v); }
  void B(bool v) { w_.Bool(v); }
  void B(std::int32_t v) { w_.Bool(v != 0); }
  void Y(std::uint8_t v) { w_.Byte(v); }
  void T(const Text& v) { w_.Text(v); }
  void D(const Bytes& v) { w_.Bytes(v); }
  // N(Y): a count and then each byte.
  void NY(const Bytes& v) {
    w_.Count(v.size());
    w_.Raw(v);
  }
  // N(x): a count and then each item through the item's walk.
  template <typename T, typename Item>
  void N(const List<T>& list, std::size_t /*minItemBytes*/, Item&& item) {
    w_.Count(list.Items().size());
    for (const T& v : list) item(v);
  }
  bool Since(float) const { return true; }
  bool Above(float) const { return true; }

 private:
  LabelWriter& w_;
  List<kv::SharedBytes>* pool_;
};

class LabelLoading {
 public:
  static constexpr bool kLoading = true;
  explicit LabelLoading(LabelReader& r, const LabelReadOptions& options = {}, const List<kv::SharedBytes>* pool = nullptr)
      : r_(r), options_(options), pool_(pool) {}
  bool Snapshot() const { return pool_ != nullptr; }
  // Snapshots: the pool entry of a number, shared with the pool; empty bytes
  // for 0, below or beyond.
  void PoolEntry(std::int32_t index, kv::SharedBytes& into) const {
    const kv::SharedBytes* entry = pool_ ? pool_->At(index) : nullptr;
    if (entry) {
      into = *entry;
    } else {
      into.clear();
    }
  }
  // Whether values of older writers are converted (never in a snapshot).
  bool Converts() const { return pool_ == nullptr; }
  void I(std::int32_t& v) { v = r_.Int(); }
  void I(std::uint32_t& v) { v = static_cast<std::uint32_t>(r_.Int()); }
  void F(float& v) { v = r_.Float(); }
  void B(bool& v) { v = r_.Bool(); }
  void B(std::int32_t& v) { v = r_.Bool() ? 1 : 0; }
  void Y(std::uint8_t& v) { v = r_.Byte(); }
  void T(Text& v) { r_.TextInto(v); }
  void D(Bytes& v) { r_.BytesInto(v); }
  void D(SharedBytes& v) {
    Bytes read;
    r_.BytesInto(read);
    v = std::move(read);
  }
  void NY(Bytes& v) {
    const std::int32_t n = r_.Count(1);
    v.clear();
    for (std::int32_t i = 0; i < n; ++i) v.push_back(static_cast<char>(r_.Byte()));
  }
  // The list is replaced by the items read; the count is bounded by the
  // items of at least minItemBytes that the remaining bytes could hold.
  // Each item is read from the empty item; those the list held are emptied
  // and read where they are, keeping their storage.
  template <typename T, typename Item>
  void N(List<T>& list, std::size_t minItemBytes, Item&& item) {
    static const T kEmpty{};
    const std::int32_t n = r_.Count(minItemBytes);
    auto& items = list.Items();
    const std::size_t count = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < count; ++i) {
      if (i < items.size()) {
        items[i] = kEmpty;
      } else {
        items.emplace_back();
      }
      item(items[i]);
    }
    if (items.size() > count) items.erase(items.begin() + static_cast<std::ptrdiff_t>(count), items.end());
  }
  bool Since(float gate) const { return r_.Since(gate); }
  bool Above(float gate) const { return r_.Above(gate); }
  LabelReader& reader() { return r_; }
  const LabelReadOptions& options() const { return options_; }

 private:
  LabelReader& r_;
  LabelReadOptions options_;
  const List<kv::SharedBytes>* pool_;
};

// The item at a 1-based position of a list that a record keeps at a fixed
// length: loading grows the list to hold it; saving a shorter list stores
// the empty item.
template <typename T>
T& List_ItemAt(List<T>& list, int index) {
  while (list.Count() < index) list.Append(T{});
  return *list.At(index);
}
template <typename T>
const T& List_ItemAt(const List<T>& list, int index) {
  static const T kEmpty{};
  const T* item = list.At(index);
  return item ? *item : kEmpty;
}

}  // namespace kv
