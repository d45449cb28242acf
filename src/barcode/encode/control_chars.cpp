#include "barcode/encode/control_chars.h"

#include <boost/regex.hpp>

namespace kv {

namespace {

// One capture group per name: groups 1..31 are codes 1..31, group 32 is DEL.
const char kPattern[] =
    "(<SOH>)|(<STX>)|(<ETX>)|(<EOT>)|(<ENQ>)|(<ACK>)|(<BEL>)|(<BS>)|(<HT>)|(<LF>)|(<VT>)|(<FF>)|"
    "(<CR>)|(<SO>)|(<SI>)|(<DLE>)|(<DC1>)|(<DC2>)|(<DC3>)|(<DC4>)|(<NAK>)|(<SYN>)|(<ETB>)|"
    "(<CAN>)|(<EM>)|(<SUB>)|(<ESC>)|(<FS>)|(<GS>)|(<RS>)|(<US>)|(<DEL>)";

}  // namespace

std::string BarcodeText_ControlChars(const std::string& text) {
  if (text.find('<') == std::string::npos) return text;
  try {
    static const boost::regex pattern(kPattern, boost::regex::perl);  // built once
    std::string out;
    out.reserve(text.size());
    auto last = text.cbegin();
    for (boost::sregex_iterator it(text.cbegin(), text.cend(), pattern), end; it != end; ++it) {
      const boost::smatch& m = *it;
      out.append(last, m[0].first);
      for (std::size_t group = 1; group < m.size(); ++group) {
        if (m[group].matched) {
          out.push_back(static_cast<char>(group == 32 ? 127 : group));
          break;
        }
      }
      last = m[0].second;
    }
    out.append(last, text.cend());
    return out;
  } catch (const std::exception&) {
    return text;  // the pattern is fixed; a regex failure would be an internal fault
  }
}

}  // namespace kv
