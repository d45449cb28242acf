// An exported .xls read back by two readers that share nothing with the
// writer: the program's own (the file reader child through AdoConnection)
// and python3's xlrd (read_xls.py). Both give the same text: the first
// sheet's name, then one line per row (the title row first), cells joined
// by tabs, UTF-8, tab, newline and backslash escaped.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "platform/text.h"
#include "build_paths.h"

namespace kv::test {

inline std::string XlsEscaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Through xlrd; "xlrd failed" when the script refuses the file.
inline std::string XlsReadByXlrd(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 '" + kv::test::Source("tests/batch/read_xls.py") + "' '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "xlrd failed";
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "xlrd failed";
}

// Through the data access layer; the field names are the title row.
inline std::string XlsReadByDataLayer(const std::string& path) {
  AdoConnection c;
  if (!c.OpenExcel(Text_Utf8ToGbk(path))) return "open failed: " + c.LastError();
  std::vector<std::string> sheets;
  c.ListTables(sheets, true);
  if (sheets.empty()) return "no sheet";
  AdoRecordset rs;
  rs.SetConnection(c);
  if (!rs.Open("select * from [" + sheets.front() + "]")) return "select failed: " + rs.LastError();
  std::string name = Text_GbkToUtf8(sheets.front());
  if (!name.empty() && name.back() == '$') name.pop_back();
  std::string out = name + "\n";
  const auto row = [&](auto cell) {
    for (int i = 0; i < rs.FieldCount(); ++i) out += (i ? "\t" : "") + XlsEscaped(Text_GbkToUtf8(cell(i)));
    out += "\n";
  };
  row([&](int i) { return rs.FieldName(i); });
  for (; !rs.Eof(); rs.MoveNext()) row([&](int i) { return rs.GetFieldText(i); });
  return out;
}

}  // namespace kv::test
