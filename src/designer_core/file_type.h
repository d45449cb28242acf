// Registration of a file type with the desktop: a shared-mime-info package
// for the extension and a .desktop entry that opens such files with the
// program, both under $XDG_DATA_HOME (default ~/.local/share), then the
// desktop's update tools, started with an argument vector.
#pragma once

#include <string>

namespace kv {

// extension with or without the leading "."; program the executable's full
// path; icon an icon name or file; typeName the identifier the files are
// named after (letters, digits, ".", "-", "_"); description free text.
// Nothing is written when extension, program, icon or typeName is empty or
// typeName is not a plain identifier. Each write stands alone; a failing
// one does not stop the others. 1 when both files were written.
int LabelStore_RegisterFileType(const std::string& extension, const std::string& program,
                                const std::string& icon, const std::string& typeName,
                                const std::string& description);

// The parts of the registration, for callers and tests.
std::string FileType_MimeType(const std::string& typeName);
std::string FileType_MimeXml(const std::string& extension, const std::string& typeName,
                             const std::string& description);
std::string FileType_DesktopEntry(const std::string& program, const std::string& icon,
                                  const std::string& typeName, const std::string& description);
// The program as one argument of a desktop entry's Exec key.
std::string FileType_ExecArgument(const std::string& program);
// The folder the files go under: $XDG_DATA_HOME or ~/.local/share.
std::string FileType_DataHome();

}  // namespace kv
