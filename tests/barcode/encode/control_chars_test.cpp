#include <gtest/gtest.h>

#include "barcode/encode/control_chars.h"

namespace kv {
namespace {

TEST(ControlChars, Replacements) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"ABC 123", "ABC 123"},
      {"<GS>", "\x1D"},
      {"<FF>", "\x0C"},
      {"<DEL>", "\x7F"},
      {"<SOH><US>", "\x01\x1F"},
      {"<CR><LF>", "\r\n"},
      {"<<CR>>", "<\r>"},        // the outer brackets stay
      {"<gs>", "<gs>"},          // lower case is not a name
      {"<NUL>", "<NUL>"},        // NUL has no name
      {"GS", "GS"},
      {"01<GS>10ABC", "01\x1D" "10ABC"},
      {"<G<GS>S>", "<G\x1DS>"},  // replaced bytes are not searched again
  };
  for (const auto& c : cases) EXPECT_EQ(BarcodeText_ControlChars(c.in), c.out) << c.in;
  // Every name maps to its code.
  const char* names[] = {"SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",
                         "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN",
                         "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  for (int code = 1; code <= 31; ++code) {
    EXPECT_EQ(BarcodeText_ControlChars(std::string("<") + names[code - 1] + ">"), std::string(1, char(code)));
  }
}

}  // namespace
}  // namespace kv
