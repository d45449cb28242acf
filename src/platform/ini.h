// Settings files in the classic ini form, read and written with the
// semantics of the Windows profile functions: sections and keys match
// without regard to ASCII case, every read names its own default, a write
// rewrites the key in place (or appends it to its section, or appends the
// section), and every other line, comments included, is kept as it was.
// Values are GBK bytes, passed through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

class IniFile {
 public:
  // Reads a file; a missing or unreadable file gives an empty document and false.
  bool Load(const std::string& path);
  void Parse(std::string_view content);
  std::string Serialise() const;
  // Writes the document over the file through a temporary file.
  bool Save(const std::string& path) const;

  // The value (trimmed, one pair of surrounding quotes removed), or the
  // default when the section or key is absent.
  std::string Get(std::string_view section, std::string_view key, std::string_view def) const;
  // Sets a key; refuses (false, nothing changed) a section, key or value that
  // holds CR, LF or NUL, an empty key, a key holding '=' or starting with ';',
  // '#' or '[', or a section holding ']'.
  bool Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  // Index of the section header line, or -1.
  long FindSection(std::string_view section) const;
  // Index of the key line inside the section starting at header, or -1.
  long FindKey(long header, std::string_view key) const;
  // One past the last line of the section that starts at header.
  long SectionEnd(long header) const;

  std::vector<std::string> lines_;
  bool crlf_ = false;
};

// One-call forms: each opens the file anew, as the profile functions do.
std::string Ini_ReadString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view def);
// Writes one key. When the file cannot be written (or exists and cannot be
// read), the value is kept in memory for this process and returned by
// Ini_ReadString of that path until a later write succeeds; the result is false.
bool Ini_WriteString(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value);
// Several keys in one replacement of the file, as Ini_WriteString writes one.
struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};
bool Ini_WriteStrings(const std::string& path, const std::vector<IniEntry>& entries);

}  // namespace kv
