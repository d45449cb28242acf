// The IMEI list: numbers counted from a start number, each followed by its
// Luhn check digit, written as blank-separated columns of CR LF lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/common_records.h"

namespace kv {

// Luhn over the text, positions counted from the left: odd positions add
// their digit, even ones its double with the digits summed; a non-digit
// counts 0. "0".."9".
Text Imei_CheckDigit(const Text& body);

struct ImeiRules {
  Text start;
  std::int64_t step = 1;
  bool up = true;
  std::int64_t copies = 1;   // below 1 counts as 1
  std::int64_t columns = 1;  // below 1 counts as 1
  std::int64_t quantity = 1; // entries written
};

// The first quantity entries (number + check digit, each copies times).
// False when counting down went below zero: the entries before it are kept.
bool ImeiGen_BuildList(const ImeiRules& rules, std::vector<Text>& entries);
// The file's text: up to columns entries a line, a blank after every entry
// that is not in the last column, CR LF after every line.
std::string ImeiGen_FileText(const std::vector<Text>& entries, std::int64_t columns);

}  // namespace kv
