// The IMEI list: numbers counted from a start number, each followed by its
// Luhn check digit, written as blank-separated columns of CR LF lines.
#pragma once

#include <cstdint>
#include <string>

#include "model/common_records.h"
#include "batch/batch_generate.h"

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
  std::int64_t quantity = 1; // entries written; a whole number of 32 bits, as the batch generator reads its counts
};

// The file's text for the first quantity entries (number + check digit,
// each copies times): up to columns entries a line, a blank after every
// entry that is not in the last column, CR LF after every line.
// kCannotGenerate when counting down went below zero (the entries before it
// are kept), kStopped when progress said stop.
BatchOutcome ImeiGen_FileText(const ImeiRules& rules, std::string& out, const BatchProgress& progress = {});

}  // namespace kv
