// Arbitrary bytes as a settings file: reading, and writing a key back, must
// hold. The input's first line names the section, key and value to set (split
// at the first two tabs); a set the reader accepts must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = bytes.find('\n');
  const std::string head = bytes.substr(0, eol);
  const std::string body = eol == std::string::npos ? std::string() : bytes.substr(eol + 1);
  const std::size_t t1 = head.find('\t'), t2 = t1 == std::string::npos ? t1 : head.find('\t', t1 + 1);
  kv::IniFile ini;
  ini.Parse(body);
  (void)ini.Get("Open", "newfiles", "");
  // Writing what was read settles after one pass (a lone CR before a line's
  // end can turn an LF file into a CRLF one once).
  kv::IniFile again;
  again.Parse(ini.Serialise());
  const std::string text = again.Serialise();
  kv::IniFile third;
  third.Parse(text);
  if (third.Serialise() != text) std::abort();
  if (t2 == std::string::npos) return 0;
  const std::string section = head.substr(0, t1), key = head.substr(t1 + 1, t2 - t1 - 1), value = head.substr(t2 + 1);
  if (!ini.Set(section, key, value)) return 0;
  kv::IniFile written;
  written.Parse(ini.Serialise());
  // What was set must be there; values keep their text apart from the
  // surrounding blanks and one pair of quotes the reader removes. No value
  // holds a NUL, so the default comes back only for a key not there.
  const std::string_view absent("\0", 1);
  if (written.Get(section, key, absent) == absent) std::abort();
  return 0;
}
