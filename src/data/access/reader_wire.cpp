/*
 * Writes and reads the byte format in which the reader process hands over its records. Wire_Put
 * frames a payload with a tag and a length, and Wire_PutValue and ReadValue are mirror images for
 * a single value. Wire_Decode takes a complete stream and builds a WireResult within a memory
 * budget. WireStream cuts records out of bytes that arrive in pieces, and WireCursor steps through
 * the parts of one payload. Lengths are compared with the bytes that remain before those bytes are
 * read.
 */
#include "data/access/reader_wire.h"

#include <cstring>
#include <new>

namespace kv {

namespace {

// Shifting makes the order independent of the machine: 258 is written as the bytes 2, 1, 0, 0.
void PutU32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& s, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must have made sure of four bytes. The cast to unsigned char keeps a byte such as
// 0xFF from being sign-extended over the higher ones.
std::uint32_t U32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

std::uint64_t U64(const char* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

// Reads a kind byte and then the whole remainder as the value. Fixed-size kinds must match their
// size exactly, so both missing and surplus bytes are refused; text, decimal and bytes take
// whatever is left, even nothing.
bool ReadValue(std::string_view p, AdoValue& v) {
  if (p.empty()) return false;
  const int kind = static_cast<unsigned char>(p[0]);
  std::string_view rest = p.substr(1);
  switch (kind) {
    case AdoValue::kNull: v = AdoValue::Null(); return rest.empty();
    case AdoValue::kInteger:
      if (rest.size() != 8) return false;
      v = AdoValue::Integer(static_cast<std::int64_t>(U64(rest.data())));
      return true;
    case AdoValue::kDouble:
    case AdoValue::kSingle: {
      if (rest.size() != 8) return false;
      double d;
      const std::uint64_t bits = U64(rest.data());
      std::memcpy(&d, &bits, 8);
      // A single travels as a double and is narrowed again here.
      v = kind == AdoValue::kDouble ? AdoValue::Double(d) : AdoValue::Single(static_cast<float>(d));
      return true;
    }
    case AdoValue::kBoolean:
      if (rest.size() != 1) return false;
      v = AdoValue::Boolean(rest[0] != 0);
      return true;
    case AdoValue::kDate: {
      if (rest.size() != 24) return false;
      AdoDateTime d;
      int* parts[] = {&d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second};
      // The cast through int32 brings back negative parts, which were written as unsigned.
      for (int i = 0; i < 6; ++i) *parts[i] = static_cast<std::int32_t>(U32(rest.data() + 4 * i));
      v = AdoValue::Date(d);
      return true;
    }
    case AdoValue::kText: v = AdoValue::Text(std::string(rest)); return true;
    case AdoValue::kDecimal: v = AdoValue::Decimal(std::string(rest)); return true;
    case AdoValue::kBytes: v = AdoValue::Bytes(std::string(rest)); return true;
    default: return false;
  }
}

}  // namespace

bool Wire_ReadValue(std::string_view bytes, AdoValue& v) { return ReadValue(bytes, v); }

void Wire_PutText(std::string& payload, std::string_view text) {
  PutU32(payload, static_cast<std::uint32_t>(text.size()));
  payload.append(text);
}

void Wire_PutU32(std::string& payload, std::uint32_t v) { PutU32(payload, v); }

void Wire_PutI64(std::string& payload, std::int64_t v) { PutU64(payload, static_cast<std::uint64_t>(v)); }

void Wire_PutSizedValue(std::string& payload, const AdoValue& v) {
  const std::size_t at = payload.size();
  // Four bytes are held open, since the size is known only after the value is written. An integer
  // gives 9: the kind byte and 8 bytes of number.
  PutU32(payload, 0);
  Wire_PutValue(payload, v);
  const auto n = static_cast<std::uint32_t>(payload.size() - at - 4);
  for (int i = 0; i < 4; ++i) payload[at + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
}

std::string_view WireCursor::Take(std::size_t n) {
  // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could. A failure is
  // kept: every later read fails too, and callers may read several parts before asking ok().
  if (!ok_ || n > p_.size() - at_) {
    ok_ = false;
    return {};
  }
  std::string_view part = p_.substr(at_, n);
  at_ += n;
  return part;
}

std::string_view WireCursor::Text() {
  // If the length itself is missing, U32 gives 0 and Take still returns nothing because ok_ is
  // already false.
  const std::uint32_t n = U32();
  return Take(n);
}

std::uint32_t WireCursor::U32() {
  std::string_view b = Take(4);
  return ok_ ? kv::U32(b.data()) : 0;
}

std::int64_t WireCursor::I64() {
  std::string_view b = Take(8);
  return ok_ ? static_cast<std::int64_t>(U64(b.data())) : 0;
}

std::uint8_t WireCursor::Byte() {
  std::string_view b = Take(1);
  return ok_ ? static_cast<std::uint8_t>(b[0]) : 0;
}

bool WireCursor::SizedValue(AdoValue& v) {
  std::string_view b = Text();
  if (ok_ && !ReadValue(b, v)) ok_ = false;
  return ok_;
}

void WireStream::Append(const char* data, std::size_t n) {
  // Bytes of records already taken are dropped here and not in Next, which is why a payload view
  // ends with the next Append.
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  buffer_.append(data, n);
}

bool WireStream::Next(char& tag, std::string_view& payload) {
  // A record needs 5 bytes before its length can be read: the tag and four of length.
  if (damaged_ || buffer_.size() - at_ < 5) return false;
  const std::size_t length = U32(buffer_.data() + at_ + 1);
  if (length > maxRecord_) {
    // Damage is final, because after an unbelievable length the start of the next record cannot be
    // found.
    damaged_ = true;
    return false;
  }
  if (buffer_.size() - at_ - 5 < length) {
    // Room for the whole record is made at once, so a large one does not regrow the buffer with
    // each piece.
    if (buffer_.capacity() < at_ + 5 + length) buffer_.reserve(at_ + 5 + length);
    return false;
  }
  tag = buffer_[at_];
  payload = std::string_view(buffer_).substr(at_ + 5, length);
  at_ += 5 + length;
  return true;
}

void Wire_Put(std::string& out, char tag, std::string_view payload) {
  out.push_back(tag);
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
}

void Wire_PutValue(std::string& payload, const AdoValue& v) {
  // An empty value has no form of its own and comes back as null.
  payload.push_back(static_cast<char>(v.kind == AdoValue::kEmpty ? AdoValue::kNull : v.kind));
  switch (v.kind) {
    case AdoValue::kInteger: PutU64(payload, static_cast<std::uint64_t>(v.integer)); break;
    case AdoValue::kDouble:
    case AdoValue::kSingle: {
      std::uint64_t bits;
      std::memcpy(&bits, &v.real, 8);
      PutU64(payload, bits);
      break;
    }
    case AdoValue::kBoolean: payload.push_back(v.boolean ? 1 : 0); break;
    case AdoValue::kDate:
      for (int part : {v.date.year, v.date.month, v.date.day, v.date.hour, v.date.minute, v.date.second}) {
        PutU32(payload, static_cast<std::uint32_t>(part));
      }
      break;
    case AdoValue::kText:
    case AdoValue::kDecimal:
    case AdoValue::kBytes: payload.append(v.text); break;
    default: break;
  }
}

bool Wire_Decode(std::string_view bytes, std::size_t budgetBytes, WireResult& out, std::string& error) {
  out = WireResult();
  std::size_t spent = 0;
  // The sum is not taken back after it passes the budget, so the error text further down can tell
  // a file that is too large from a damaged stream.
  auto charge = [&](std::size_t n) {
    spent += n;
    return spent <= budgetBytes;
  };
  try {
    std::size_t at = 0;
    while (at < bytes.size()) {
      // A cut header or payload leaves the loop and ends as an incomplete stream, not as damage.
      if (bytes.size() - at < 5) break;
      const char tag = bytes[at];
      const std::size_t length = U32(bytes.data() + at + 1);
      at += 5;
      if (length > bytes.size() - at) break;
      const std::string_view p = bytes.substr(at, length);
      at += length;
      bool ok = true;
      switch (tag) {
        case 'S':
          out.sheets.push_back({std::string(p), {}});
          ok = charge(sizeof(WireSheet) + p.size());
          break;
        case 'C': {
          // Nine bytes are the least: row, column and a kind byte. A cell before the first sheet
          // has nowhere to go.
          if (out.sheets.empty() || p.size() < 9) {
            ok = false;
            break;
          }
          SheetCell cell;
          cell.row = U32(p.data());
          cell.col = U32(p.data() + 4);
          ok = ReadValue(p.substr(8), cell.value) && charge(sizeof(SheetCell) + cell.value.text.size());
          if (ok) out.sheets.back().cells.push_back(std::move(cell));
          break;
        }
        case 'T':
          if (p.empty()) {
            ok = false;
            break;
          }
          out.tables.push_back({std::string(p.substr(1)), p[0] ? "SYSTEM TABLE" : "TABLE"});
          ok = charge(sizeof(AdoTableEntry) + p.size());
          break;
        case 'F': {
          // Fields must all come before the first row, since their count is the width each row is
          // checked against.
          if (p.size() < 8 || !out.table.rows.empty()) {
            ok = false;
            break;
          }
          AdoFieldInfo f;
          f.type = static_cast<std::int32_t>(U32(p.data()));
          f.definedSize = static_cast<std::int32_t>(U32(p.data() + 4));
          f.attributes = 0x20;
          f.name = std::string(p.substr(8));
          ok = charge(sizeof(AdoFieldInfo) + f.name.size());
          out.table.fields.push_back(std::move(f));
          break;
        }
        case 'R':
          ok = p.empty() && !out.table.fields.empty() && charge(sizeof(std::vector<AdoValue>));
          if (ok) {
            out.table.rows.emplace_back();
            out.table.rows.back().reserve(out.table.fields.size());
          }
          break;
        case 'V': {
          // A row may stay shorter than the field list but may not exceed it.
          AdoValue v;
          ok = !out.table.rows.empty() && out.table.rows.back().size() < out.table.fields.size() && ReadValue(p, v) &&
               charge(Value_Cost(v));
          if (ok) out.table.rows.back().push_back(std::move(v));
          break;
        }
        // Decoding goes on after a refusal. With a 'Z' behind it the function returns true, so
        // callers must look at refusal as well.
        case 'E': out.refusal = std::string(p.substr(0, 1000)); break;
        case 'Z':
          if (at != bytes.size()) {
            error = "the file reader sent more after its end";
            return false;
          }
          return true;
        default: ok = false;
      }
      if (!ok) {
        error = spent > budgetBytes ? "the file is too large" : "the file reader sent damaged rows";
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    error = "the file is too large";
    return false;
  }
  // Reached only without a 'Z'; a refusal that was sent explains more than the missing end.
  error = out.refusal.empty() ? "the file reader stopped before the end" : out.refusal;
  return false;
}

}  // namespace kv
