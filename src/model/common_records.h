// Small records shared by the object kinds, the barcode records and the
// print settings. Every record is a plain value: default construction gives
// its empty state, a copy is independent of its original, destruction
// releases what it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/list.h"

namespace kv {

// GBK byte string, as the label file stores it.
using Text = std::string;
// Owned block of bytes.
using Bytes = std::string;

// A block of bytes its copies share. It is replaced, never changed in place,
// so a copy is a value of its own that costs a count, not the bytes: a
// picture every object, copy and undo snapshot of a label holds is there once.
class SharedBytes {
 public:
  SharedBytes() = default;
  SharedBytes(Bytes bytes)  // NOLINT(google-explicit-constructor): bytes are assigned as they are
      : bytes_(bytes.empty() ? nullptr : std::make_shared<const Bytes>(std::move(bytes))) {}
  SharedBytes(const char* bytes) : SharedBytes(Bytes(bytes)) {}  // NOLINT(google-explicit-constructor)
  operator const Bytes&() const { return bytes(); }  // NOLINT(google-explicit-constructor)
  const Bytes& bytes() const { return bytes_ ? *bytes_ : Empty(); }
  bool empty() const { return !bytes_; }
  std::size_t size() const { return bytes_ ? bytes_->size() : 0; }
  const char* data() const { return bytes().data(); }
  void clear() { bytes_.reset(); }
  // Whether both hold the same block, not only equal bytes.
  bool SharesWith(const SharedBytes& other) const { return bytes_ == other.bytes_; }
  friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
    return a.bytes_ == b.bytes_ || a.bytes() == b.bytes();
  }
  friend bool operator==(const SharedBytes& a, const Bytes& b) { return a.bytes() == b; }
  friend bool operator==(const SharedBytes& a, const char* b) { return a.bytes() == b; }

 private:
  static const Bytes& Empty() {
    static const Bytes none;
    return none;
  }
  std::shared_ptr<const Bytes> bytes_;
};
// COLORREF order 0x00BBGGRR; kNoColour means no colour at all.
using Colour = std::uint32_t;
inline constexpr Colour kNoColour = 0xFF000000u;

// A position on the label page in hundredths of a millimetre.
struct LabelPoint {
  float x = 0;
  float y = 0;
  bool operator==(const LabelPoint&) const = default;
};

struct FontSpec {
  std::int32_t escapement = 0;  // tenths of a degree
  bool bold = false;
  bool italic = false;
  bool strikeout = false;
  bool underline = false;
  std::int32_t size = 9;  // points
  Text face = "\xCB\xCE\xCC\xE5";  // "宋体" in GBK
  bool operator==(const FontSpec&) const = default;
};

// The LOGFONT members of the installed font that matches a FontSpec.
struct FontDetails {
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  Bytes faceBytes = Bytes(33, '\0');
  bool operator==(const FontDetails&) const = default;
};

// Link of a paragraph, text, barcode or picture to a data source field.
struct DataLink {
  Text sourceName;
  Text fieldName;
  std::int32_t fieldIndex = 0;
  bool segmented = false;
  Text separator;
  Text rule;
  bool operator==(const DataLink&) const = default;
};

// A value typed at print time.
struct PrintInputSpec {
  Text prompt;
  std::int32_t maxLength = 0;
  Text value;  // the running job's value; never saved
  bool operator==(const PrintInputSpec&) const = default;
};

// Serial number settings.
struct SerialSpec {
  std::int32_t style = 0;      // 0 decimal, 1 hex, 2 letters, 3 base 36, 4/5 the two base-32 sets
  std::int32_t direction = 0;  // 0 up, 1 down
  std::int32_t step = 0;
  bool segmented = false;
  Text separator;
  Text rule;
  bool thresholdOn = false;
  std::int32_t threshold = 0;
  std::int32_t jobOffset = 0;  // working value of a running job; never saved
  bool operator==(const SerialSpec&) const = default;
};

struct DateSpec {
  std::int32_t code = 0;       // date format code 0..40
  std::int32_t dayOffset = 0;  // days added to today
  bool operator==(const DateSpec&) const = default;
};

struct TimeSpec {
  std::int32_t code = 0;          // time format code 0..9
  std::int32_t minuteOffset = 0;  // minutes added to now
  bool operator==(const TimeSpec&) const = default;
};

// Data processing applied to a shown text.
struct DataFormat {
  std::int32_t code = 0;  // 0 unchanged .. 8 Chinese money (capital)
  std::int32_t decimals = 0;
  bool thousands = false;
  bool rounding = false;
  std::int32_t keepLength = 0;
  bool operator==(const DataFormat&) const = default;
};

// A guide line: orientation 1 vertical (position is an x), 0 horizontal.
struct GuideLine {
  std::int32_t orientation = 0;
  float position = 0;
  bool operator==(const GuideLine&) const = default;
};

// Make / Copy / Release for any record: the empty state, a deep copy, and
// back to nothing owned.
template <typename T>
T Record_Make() {
  return T{};
}
template <typename T>
T Record_Copy(const T& record) {
  return record;
}
template <typename T>
void Record_Release(T& record) {
  record = T{};
}

}  // namespace kv
