#include "platform/ini.h"

#include <map>

#include "platform/files.h"
#include "platform/number_read.h"
#include "platform/text.h"

#include <unistd.h>

namespace kv {

namespace {

std::string_view Trim(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool HasControl(std::string_view s) {
  for (char c : s) {
    if (c == '\r' || c == '\n' || c == '\0') return true;
  }
  return false;
}

// The section name of a header line "[name]", or false when the line is none.
bool HeaderName(std::string_view line, std::string_view& name) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  auto close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// Splits "key = value"; false for lines without '=' and for comments.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return false;
  auto eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

}  // namespace

bool IniFile::Load(const std::string& path) {
  auto content = File_ReadAll(path, 16u << 20);
  Parse(content ? *content : std::string());
  return content.has_value();
}

void IniFile::Parse(std::string_view content) {
  lines_.clear();
  crlf_ = content.find("\r\n") != std::string_view::npos;
  std::size_t start = 0;
  while (start < content.size()) {
    auto nl = content.find('\n', start);
    std::string_view line = content.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

std::string IniFile::Serialise() const {
  std::string out;
  const char* eol = crlf_ ? "\r\n" : "\n";
  for (const auto& line : lines_) {
    out += line;
    out += eol;
  }
  return out;
}

bool IniFile::Save(const std::string& path) const { return File_WriteAtomically(path, Serialise()); }

long IniFile::FindSection(std::string_view section) const {
  std::string_view want = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (HeaderName(lines_[i], name) && Text_EqualsNoCase(name, want)) return static_cast<long>(i);
  }
  return -1;
}

long IniFile::SectionEnd(long header) const {
  long i = header + 1;
  for (; i < static_cast<long>(lines_.size()); ++i) {
    std::string_view name;
    if (HeaderName(lines_[static_cast<std::size_t>(i)], name)) break;
  }
  return i;
}

long IniFile::FindKey(long header, std::string_view key) const {
  std::string_view want = Trim(key);
  long end = SectionEnd(header);
  for (long i = header + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyValue(lines_[static_cast<std::size_t>(i)], k, v) && Text_EqualsNoCase(k, want)) return i;
  }
  return -1;
}

std::string IniFile::Get(std::string_view section, std::string_view key, std::string_view def) const {
  long header = FindSection(section);
  if (header < 0) return std::string(def);
  long at = FindKey(header, key);
  if (at < 0) return std::string(def);
  std::string_view k, v;
  KeyValue(lines_[static_cast<std::size_t>(at)], k, v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view s = Trim(section), k = Trim(key);
  if (HasControl(section) || HasControl(key) || HasControl(value)) return false;
  // A key starting like a comment or a section header would not read back
  // as a key.
  if (k.empty() || s.empty() || k.find('=') != std::string_view::npos || s.find(']') != std::string_view::npos ||
      k.front() == ';' || k.front() == '#' || k.front() == '[') {
    return false;
  }
  std::string line = std::string(k) + "=" + std::string(value);
  long header = FindSection(s);
  if (header < 0) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back(std::string("[").append(s).append("]"));
    lines_.push_back(line);
    return true;
  }
  long at = FindKey(header, k);
  if (at >= 0) {
    // Keep the key as it was spelled in the file.
    std::string_view oldKey, oldValue;
    KeyValue(lines_[static_cast<std::size_t>(at)], oldKey, oldValue);
    lines_[static_cast<std::size_t>(at)] = std::string(oldKey) + "=" + std::string(value);
    return true;
  }
  // After the last non-blank line of the section.
  long end = SectionEnd(header);
  long insertAt = end;
  while (insertAt > header + 1 && Trim(lines_[static_cast<std::size_t>(insertAt - 1)]).empty()) --insertAt;
  lines_.insert(lines_.begin() + insertAt, line);
  return true;
}

namespace {

// Values whose write failed (a read-only folder): the running program keeps
// them, so that what was set still applies until the program ends.
using KeptValues = std::map<std::string, std::string>;
KeptValues& Kept() {
  static KeptValues kept;
  return kept;
}

std::string KeptName(const std::string& path, std::string_view section, std::string_view key) {
  std::string name = path + '\0';
  for (char c : section) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  name += '\0';
  for (char c : key) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return name;
}

}  // namespace

std::string Ini_ReadString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view def) {
  if (!Kept().empty()) {
    auto it = Kept().find(KeptName(path, Trim(section), Trim(key)));
    if (it != Kept().end()) return it->second;
  }
  IniFile ini;
  ini.Load(path);
  return ini.Get(section, key, def);
}

bool Ini_WriteString(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value) {
  return Ini_WriteStrings(path, {IniEntry{std::string(section), std::string(key), std::string(value)}});
}

bool Ini_WriteStrings(const std::string& path, const std::vector<IniEntry>& entries) {
  for (const IniEntry& e : entries) {
    if (!IniFile().Set(e.section, e.key, e.value)) return false;
  }
  IniFile ini;
  // A file that exists but cannot be read is not replaced by one holding only
  // these keys; the values are kept in memory instead, as they are when the save fails.
  bool written = ini.Load(path) || ::access(path.c_str(), F_OK) != 0;
  for (const IniEntry& e : entries) written = written && ini.Set(e.section, e.key, e.value);
  written = written && ini.Save(path);
  for (const IniEntry& e : entries) {
    const std::string kept = KeptName(path, Trim(e.section), Trim(e.key));
    if (written) {
      Kept().erase(kept);
    } else {
      Kept()[kept] = e.value;
    }
  }
  return written;
}

}  // namespace kv
