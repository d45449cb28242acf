#include "platform/paths.h"

#include "platform/text.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

std::string g_resourceOverride;
std::string g_stateOverride;

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string Join(std::string_view dir, std::string_view rel) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  while (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
  out += rel;
  return out;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

void MakeDirs(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
  }
}

}  // namespace

std::string Paths_Directory(std::string_view path) {
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string Paths_ExecutableDir() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  return Paths_Directory(std::string_view(buffer, static_cast<std::size_t>(n)));
}

std::string Paths_ResourceDir() {
  std::string overridden = EnvOr("KORVANT_RESOURCE_DIR", g_resourceOverride);
  if (!overridden.empty()) return overridden;
  std::string exe = Paths_ExecutableDir();
  for (const char* marker : {"Template", "Picture Library", "LANGUAGE"}) {
    if (IsDirectory(Join(exe, marker))) return exe;
  }
  std::string share = Join(Paths_Directory(exe), "share/korvant");
  return IsDirectory(share) ? share : exe;
}

std::string Paths_Resource(std::string_view relative) { return Join(Paths_ResourceDir(), relative); }

std::string Paths_Helper(std::string_view name) {
  std::string overridden = EnvOr("KORVANT_HELPER_DIR", "");
  if (!overridden.empty()) return Join(overridden, name);
  std::string exe = Paths_ExecutableDir();
  std::string beside = Join(exe, name);
  if (Exists(beside)) return beside;
  std::string installed = Join(Join(Paths_Directory(exe), "libexec/korvant"), name);
  return Exists(installed) ? installed : beside;
}

std::string Paths_StateDir() {
  std::string overridden = EnvOr("KORVANT_STATE_DIR", g_stateOverride);
  if (!overridden.empty()) return overridden;
  std::string exe = Paths_ExecutableDir();
  if (::access(exe.c_str(), W_OK) == 0) return exe;
  std::string home = EnvOr("HOME", "/tmp");
  std::string config = EnvOr("XDG_CONFIG_HOME", Join(home, ".config"));
  std::string dir = Join(config, "korvant");
  if (!Exists(dir)) MakeDirs(dir);
  return dir;
}

std::string Paths_UserTemplateDir() {
  std::string overridden = EnvOr("KORVANT_STATE_DIR", g_stateOverride);
  if (!overridden.empty()) return Join(overridden, "templates");
  std::string data = EnvOr("XDG_DATA_HOME", Join(EnvOr("HOME", "/tmp"), ".local/share"));
  return Join(Join(data, "korvant"), "templates");
}

void Paths_MakeFolders(const std::string& path) { MakeDirs(path); }

bool Paths_InShippedTemplates(std::string_view path) {
  struct stat library {};
  if (path.empty() || ::stat(Join(Paths_ResourceDir(), "Template").c_str(), &library) != 0) return false;
  // The file as the system finds it (links and "." or ".." resolved; a file
  // not written yet by its folder), then each folder above it, compared with
  // the library folder by device and inode: the path's text proves nothing.
  const std::string text(path);
  char resolved[PATH_MAX];
  std::string at;
  if (::realpath(text.c_str(), resolved)) {
    at = Paths_Directory(resolved);
  } else {
    const std::string folder = Paths_Directory(text);
    if (!::realpath(folder.empty() ? "." : folder.c_str(), resolved)) return false;
    at = resolved;
  }
  for (;; at = Paths_Directory(at)) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0 && st.st_dev == library.st_dev && st.st_ino == library.st_ino) return true;
    if (at.empty() || at == "/") return false;
  }
}

std::string Paths_SettingsFile() { return Join(Paths_StateDir(), "Ksystem.ini"); }

void Paths_SetOverrides(std::string resourceDir, std::string stateDir) {
  g_resourceOverride = std::move(resourceDir);
  g_stateOverride = std::move(stateDir);
}

std::string Paths_ResolveStored(std::string_view storedGbk, std::string_view labelDirUtf8) {
  std::string path = Text_GbkToUtf8(storedGbk);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty()) return path;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (path.front() == '/' || drive) return path;
  return Join(labelDirUtf8.empty() ? std::string_view(".") : labelDirUtf8, path);
}

}  // namespace kv
