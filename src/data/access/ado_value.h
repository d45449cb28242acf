// The values that travel between the data backends and the recordset: the
// automation variant of the design, reduced to what the backends deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The longest field value a label can use: the text reader refuses a file
// when it meets a longer field, and a job stops at a longer value.
constexpr std::size_t kMaxFieldValueBytes = std::size_t(1) << 20;

// A date and time, field by field (no time zone).
struct AdoDateTime {
  int year = 100, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const AdoDateTime&) const = default;
};

// Automation date number (days since 1899-12-30, the fraction the time of
// day) to fields and back. Out-of-range numbers give the empty date 100-01-01.
AdoDateTime AdoDate_FromOle(double oleDate);
double AdoDate_ToOle(const AdoDateTime& date);
// "YYYY-MM-DD HH:MM:SS", the form dates take inside the SQL engines.
std::string AdoDate_ToIso(const AdoDateTime& date);
// Reads "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" (also with "T" or "/"); false otherwise.
bool AdoDate_FromIso(const std::string& text, AdoDateTime& out);

// ADO field type numbers the backends report.
enum AdoType : int {
  kAdoEmpty = 0,
  kAdoSmallInt = 2,
  kAdoInteger = 3,
  kAdoSingle = 4,
  kAdoDouble = 5,
  kAdoCurrency = 6,
  kAdoDate = 7,
  kAdoBSTR = 8,
  kAdoBoolean = 11,
  kAdoDecimal = 14,
  kAdoTinyInt = 16,
  kAdoUnsignedTinyInt = 17,
  kAdoUnsignedSmallInt = 18,
  kAdoUnsignedInt = 19,
  kAdoBigInt = 20,
  kAdoUnsignedBigInt = 21,
  kAdoGuid = 72,
  kAdoBinary = 128,
  kAdoChar = 129,
  kAdoWChar = 130,
  kAdoNumeric = 131,
  kAdoDBDate = 133,
  kAdoDBTime = 134,
  kAdoDBTimeStamp = 135,
  kAdoVarChar = 200,
  kAdoLongVarChar = 201,
  kAdoVarWChar = 202,
  kAdoLongVarWChar = 203,
  kAdoVarBinary = 204,
  kAdoLongVarBinary = 205,
};

// One field value.
struct AdoValue {
  enum Kind {
    kEmpty,    // no value at all (a field that does not exist)
    kNull,     // a database NULL
    kInteger,  // whole number (every integer column, counts)
    kDouble,   // double-precision real
    kSingle,   // single-precision real, kept as the float it was
    kDecimal,  // exact number kept as its decimal text (DECIMAL, NUMERIC, unsigned 64-bit)
    kText,     // GBK bytes
    kBoolean,
    kDate,
    kBytes,
  };
  Kind kind = kEmpty;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;  // kText, kDecimal (ASCII digits), kBytes
  AdoDateTime date;
  bool boolean = false;

  static AdoValue Null() { return Make(kNull); }
  static AdoValue Integer(std::int64_t v) { AdoValue x = Make(kInteger); x.integer = v; return x; }
  static AdoValue Double(double v) { AdoValue x = Make(kDouble); x.real = v; return x; }
  static AdoValue Single(float v) { AdoValue x = Make(kSingle); x.real = v; return x; }
  static AdoValue Decimal(std::string digits) { AdoValue x = Make(kDecimal); x.text = std::move(digits); return x; }
  static AdoValue Text(std::string gbk) { AdoValue x = Make(kText); x.text = std::move(gbk); return x; }
  static AdoValue Boolean(bool v) { AdoValue x = Make(kBoolean); x.boolean = v; return x; }
  static AdoValue Date(const AdoDateTime& d) { AdoValue x = Make(kDate); x.date = d; return x; }
  static AdoValue Bytes(std::string b) { AdoValue x = Make(kBytes); x.text = std::move(b); return x; }

  bool IsNullOrEmpty() const { return kind == kEmpty || kind == kNull; }
  bool IsNumber() const { return kind == kInteger || kind == kDouble || kind == kSingle || kind == kDecimal; }

  // Conversions as the automation variant makes them; false when it cannot
  // (a null, a text that is no number).
  bool ToDouble(double& out) const;
  // Plain conversion to text: numbers in their shortest exact form, a date
  // as "YYYY-MM-DD HH:MM:SS" (no time part at midnight), a boolean as
  // "True"/"False", a null as "".
  std::string ToText() const;

  bool operator==(const AdoValue&) const = default;

 private:
  static AdoValue Make(Kind k) { AdoValue x; x.kind = k; return x; }
};

// The system's field text (GBK): numbers with at most thirteen significant
// digits ("%.13g", exponents of three digits), single-precision fields with
// six, whole numbers (doubles too, below 2^53) and exact decimals in full,
// booleans as 真/假, dates as
// 2011年10月20日8时5分; text fields as their text; nulls as "".
std::string AdoValue_FieldText(const AdoValue& value, int fieldType);

// printf "%.Ng" with the exponent written with at least three digits.
std::string AdoValue_FormatG(double value, int significant);

}  // namespace kv
