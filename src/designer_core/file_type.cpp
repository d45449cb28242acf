/*
 * Registers a label file extension for the current user on a freedesktop desktop by writing two
 * files under the user's data folder. A MIME package maps the extension's glob to a type, and a
 * desktop entry names the program that opens that type. Both take the type from the same function,
 * which is what links them. The registration checks its names first, writes both files, then runs
 * the database tool for each file that was written.
 */
#include "designer_core/file_type.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace kv {

namespace {

// The accepted text becomes part of file names and of the MIME type, so a slash, a space or a
// leading point or hyphen is refused. The unsigned char keeps bytes above 127 within the range
// isalnum accepts.
bool PlainIdentifier(const std::string& text) {
  if (text.empty() || text[0] == '.' || text[0] == '-') return false;
  for (unsigned char c : text) {
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// One line of a desktop entry value: no line breaks.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

// Starts a tool with an argument vector and waits; a missing tool is no error.
void RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which outlive the spawn and the wait.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  waitpid(pid, &status, 0);
}

bool WriteFile(const std::string& path, const std::string& content) {
  std::error_code ec;
  // An error here is not reported by itself; the result comes from the write that follows.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return File_WriteAtomically(path, content);
}

}  // namespace

std::string FileType_DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is ignored, as the base directory specification requires an
  // absolute path.
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

std::string FileType_MimeType(const std::string& typeName) { return "application/x-" + typeName; }

std::string FileType_MimeXml(const std::string& extension, const std::string& typeName,
                             const std::string& description) {
  std::string ext = extension[0] == '.' ? extension.substr(1) : extension;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + XmlEscape(FileType_MimeType(typeName)) + "\">\n"
         "    <comment>" + XmlEscape(description) + "</comment>\n"
         "    <glob pattern=\"*." + XmlEscape(ext) + "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string FileType_ExecArgument(const std::string& program) {
  // Quoted as the desktop entry format quotes an argument, then with the
  // value escapes of the file format: the program path stays one argument
  // whatever characters it holds.
  std::string quoted = "\"";
  // The two passes must stay in this order: /opt/a$b becomes "/opt/a\$b" here and "/opt/a\\$b" in
  // the second pass. One backslash in the path ends up as four. A percent sign is doubled so that
  // it isn't read as a field code such as %f.
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string FileType_DesktopEntry(const std::string& program, const std::string& icon,
                                  const std::string& typeName, const std::string& description) {
  // Line breaks are flattened because one inside a value would start a new key line.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Korvant\n"
         "Comment=" + OneLine(description) + "\n"
         "Exec=" + FileType_ExecArgument(OneLine(program)) + " %f\n"
         "Icon=" + OneLine(icon) + "\n"
         "MimeType=" + FileType_MimeType(typeName) + ";\n"
         "Terminal=false\n"
         "Categories=Office;Graphics;\n";
}

int LabelStore_RegisterFileType(const std::string& extension, const std::string& program,
                                const std::string& icon, const std::string& typeName,
                                const std::string& description) {
  if (extension.empty() || extension == "." || program.empty() || icon.empty() || !PlainIdentifier(typeName))
    return 0;
  std::string ext = extension[0] == '.' ? extension : "." + extension;
  // The point is put in front first, so kvz and .kvz both pass as kvz, while ..kvz is refused.
  if (!PlainIdentifier(ext.substr(1))) return 0;
  const std::string home = FileType_DataHome();
  bool mime = WriteFile(home + "/mime/packages/" + typeName + ".xml", FileType_MimeXml(ext, typeName, description));
  bool desktop =
      WriteFile(home + "/applications/" + typeName + ".desktop", FileType_DesktopEntry(program, icon, typeName, description));
  if (mime) RunTool({"update-mime-database", home + "/mime"});
  if (desktop) RunTool({"update-desktop-database", home + "/applications"});
  // Success depends on the two writes alone; a missing or failing database tool doesn't change it.
  return mime && desktop ? 1 : 0;
}

}  // namespace kv
