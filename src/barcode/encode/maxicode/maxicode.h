// MaxiCode structured carrier messages (modes 2 and 3): field checks,
// primary and secondary messages and their error correction.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

// The MaxiCode message in its field order: postal code, country, service
// class, mode, extra text (postal override or primary message), secondary
// message (with backslash escapes) and special message.
struct MaxiCodeFields {
  std::string postalCode;
  std::string country;
  std::string serviceClass;
  std::string mode;
  std::string extra;
  std::string secondary;
  std::string special;
};

// The secondary text after the backslash escapes: character codes, with a
// numeric-shift block held as 256 + each 6-bit value after the 31.
std::vector<int> MaxiCode_Unescape(const std::string& text);

// Secondary data codewords in code sets A, B and E (no pads); a character of
// none of them is left out.
std::vector<int> MaxiCode_EncodeSecondary(const std::vector<int>& text);

// The message as it is encoded: the postal code as digits (mode 2) or six
// characters (mode 3), country and class as numbers, the secondary text
// after its escapes (or the special message's).
struct MaxiCodeEncoded {
  int mode = 0;
  std::string postalCode;
  int country = 0;
  int serviceClass = 0;
  std::vector<int> secondary;
};

// All 144 codewords, primary first: 10 data + 10 check, then 84 data + 40
// interleaved check (68 and 56 in mode 5). A secondary text of more than 68
// characters (after its escapes), or one whose codewords do not fit, is left
// out and the room padded: the symbol carries the rest of the message.
// nullopt for invalid fields, or when the rest alone does not fit. On
// success the message as encoded goes to resolved when given.
std::optional<std::vector<int>> MaxiCode_Codewords(const MaxiCodeFields& message,
                                                   MaxiCodeEncoded* resolved = nullptr);

// The symbol as 33 cell rows of 30 ("0,1,...#"): the codewords of
// MaxiCode_Codewords placed bit by bit, with the orientation cells; nullopt
// when MaxiCode_Codewords refuses the message.
std::optional<std::string> MaxiCode_ModuleRows(const MaxiCodeFields& message);

// Reed-Solomon check codewords over GF(64) (x^6 + x + 1; roots a^1 .. a^count).
std::vector<int> MaxiCode_ErrorCorrection(const std::vector<int>& data, int count);

}  // namespace kv
