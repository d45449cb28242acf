#include "model/app_services.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/hook_tables.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kv {

namespace {

constexpr std::string_view kRecentSection = "Recent File List";

std::size_t LastSeparator(std::string_view path) {
  std::size_t at = path.rfind('\\');
  return at != std::string_view::npos ? at : path.rfind('/');
}

bool HoldsLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

}  // namespace

std::string Path_Directory(std::string_view path, int omitSeparator) {
  std::size_t at = LastSeparator(path);
  if (at == std::string_view::npos) return std::string(path);
  return std::string(path.substr(0, omitSeparator == 1 ? at : at + 1));
}

std::string Path_FileName(std::string_view path, int keepExtension) {
  std::size_t at = LastSeparator(path);
  if (at == std::string_view::npos) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return "";
    return std::string(keepExtension == 1 ? path : path.substr(0, dot));
  }
  std::string_view component = path.substr(at + 1);
  if (keepExtension == 1) return std::string(component);
  std::size_t dot = component.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(component.substr(0, dot));
}

Text File_WriteFailureCause(const std::string& path) {
  const int failed = errno;
  const auto cause = [](const char* utf8) { return Tr("（") + Tr(utf8) + Tr("）"); };
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return cause("已有同名的文件夹");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return cause("文件是只读的");
  }
  const std::size_t at = path.rfind('/');
  const std::string folder = at == std::string::npos ? std::string(".") : at == 0 ? std::string("/") : path.substr(0, at);
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return cause("文件夹不存在");
  // Less than a megabyte left: the write that failed most likely filled it.
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0 && std::uint64_t(disk.f_bavail) * disk.f_frsize < (std::uint64_t(1) << 20))
    return cause("磁盘空间不足");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return cause("没有写入权限");
  // None of those: the system's own reason, from a try at opening the file
  // for writing (a file the try made is removed again) or, where that
  // succeeds, from the failed write's errno.
  int error = failed;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(path.c_str());
  } else if (errno != EEXIST) {
    error = errno;
  } else if ((fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)) >= 0) {
    ::close(fd);
  } else {
    error = errno;
  }
  if (error == 0) return cause("文件无法写入");
  return Tr("（") + Text_Utf8ToGbk(std::strerror(error)) + Tr("）");
}

std::string Path_Extension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

int File_Exists(const std::string& path) { return File_IsRegular(path) ? 1 : 0; }

AppServiceHooks& App_Hooks() { return HookTable<AppServiceHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kAppHooksListed = (App_Hooks(), true);

int Units_Convert(int value, int mode) {
  // One design pixel is 2540 / 96 hundredths of a millimetre, whatever the screen.
  switch (mode) {
    case 1:
    case 2: return static_cast<int>(std::llround(value * 96.0 / 2540.0));
    case 3:
    case 4: return static_cast<int>(std::llround(value * 2540.0 / 96.0));
    default: return 0;
  }
}

CursorShape Cursor_ShapeOf(int code) {
  if (code < 0 || code > kCursorZoomBox) return CursorShape::kDefault;
  return static_cast<CursorShape>(code);
}

void Canvas_SetCursor(int code) {
  if (code < 0 || code > kCursorGuideLine) return;
  GlobalState& s = state();
  CanvasCursorState& cursor = s.canvasCursor;
  CursorShape shape;
  if (code != kCursorGuideLine) {
    cursor.horizontalGuide = false;
    cursor.verticalGuide = false;
    if (code < kCursorDrawing && cursor.code == code) return;
    shape = Cursor_ShapeOf(code);
  } else {
    const bool vertical = s.guideLineInProgress.orientation == 1;
    bool& shown = vertical ? cursor.verticalGuide : cursor.horizontalGuide;
    if (shown) return;
    shown = true;
    shape = vertical ? CursorShape::kGuideVertical : CursorShape::kGuideHorizontal;
  }
  cursor.code = code;
  if (App_Hooks().setCanvasCursor) App_Hooks().setCanvasCursor(shape);
}

namespace {
void NotifyToolbarLooks() {
  GlobalState& s = state();
  if (App_Hooks().toolbarLooksChanged) App_Hooks().toolbarLooksChanged(s.toolbarLooks);
}
}  // namespace

void Toolbar_DisableUndo() {
  state().toolbarLooks.undoGrey = true;
  NotifyToolbarLooks();
}

void Toolbar_DisableRedo() {
  state().toolbarLooks.redoGrey = true;
  NotifyToolbarLooks();
}

void Toolbar_EnableUndo() {
  state().toolbarLooks.undoGrey = false;
  NotifyToolbarLooks();
}

void Toolbar_EnableRedo() {
  state().toolbarLooks.redoGrey = false;
  NotifyToolbarLooks();
}

void Toolbar_EnablePaste() {
  state().toolbarLooks.pasteGrey = false;
  NotifyToolbarLooks();
}

void Toolbar_DisablePaste() {
  state().toolbarLooks.pasteGrey = true;
  NotifyToolbarLooks();
}

void Toolbar_SelectPointerTool() {
  if (App_Hooks().drawToolbarButton) {
    App_Hooks().drawToolbarButton(0);
  } else {
    state().currentTool = kToolPointer;
  }
}

int RecentFiles_Add(const std::string& path) {
  // A line break would end the value early and start a new key in the file.
  if (path.empty() || HoldsLineBreakOrNul(path)) return 0;
  List<Text>& list = state().recentFiles;
  for (int i = 1; i <= list.Count(); ++i) {
    if (*list.At(i) == path) {
      list.Remove(i);
      break;
    }
  }
  list.Insert(1, path);
  RecentFiles_Save();
  RecentFiles_Load();
  return 1;
}

void RecentFiles_Save() {
  const std::string file = Paths_SettingsFile();
  IniFile ini;
  ini.Load(file);
  const List<Text>& list = state().recentFiles;
  for (int n = 1; n <= kRecentFilesMax; ++n) {
    const Text* entry = list.At(n);
    const std::string key = std::to_string(n);
    if (!entry || !ini.Set(kRecentSection, key, *entry)) ini.Set(kRecentSection, key, "");
  }
  ini.Save(file);  // a failed write is not reported; the next load shows what the file holds
}

void RecentFiles_Load() {
  GlobalState& s = state();
  s.recentFiles.Clear();
  IniFile ini;
  ini.Load(Paths_SettingsFile());
  for (int n = 1; n <= kRecentFilesMax; ++n) {
    std::string value = ini.Get(kRecentSection, std::to_string(n), "");
    if (!value.empty()) s.recentFiles.Append(value);
  }
  if (App_Hooks().recentFilesChanged) App_Hooks().recentFilesChanged();
}

std::vector<std::string> RecentFiles_MenuCaptions() {
  std::vector<std::string> captions;
  int n = 0;
  for (const Text& entry : state().recentFiles) {
    if (++n > kRecentFilesMax) break;
    // The name without its extension; a name without one whole.
    std::string name = Path_FileName(entry, 0);
    if (name.empty()) name = Path_FileName(entry, 1);
    std::string caption = "&";
    caption.append(std::to_string(n)).append(" ").append(name);
    captions.push_back(std::move(caption));
  }
  return captions;
}

int Text_CountWidthUnits(std::string_view text, int units) {
  int count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::uint8_t b = Gbk_ByteAt(text, pos);
    const std::size_t len = Gbk_CharLength(text, pos);
    if (b == 13) {
      ++count;
    } else if (b == 10) {
      return count + 1;
    } else if (len == 2) {
      if (count + 2 > units) break;
      count += 2;
    } else {
      if (count + 1 > units) break;
      ++count;
    }
    pos += len;
  }
  return count;
}

namespace {

// Whether the character at pos closes what comes before it, so that no line
// may start with it: the full-width and ASCII closing punctuation.
bool ClosesBefore(std::string_view text, std::size_t pos) {
  static constexpr std::string_view kDoubleByte[] = {
      "\xA3\xAC", "\xA1\xA3", "\xA1\xA2", "\xA3\xBB", "\xA3\xBA", "\xA3\xBF", "\xA3\xA1", "\xA3\xA9",
      "\xA1\xBF", "\xA1\xB7", "\xA1\xB9", "\xA1\xBB", "\xA1\xB1", "\xA1\xAF", "\xA1\xAD", "\xA3\xAE"};
  if (pos >= text.size()) return false;
  if (Gbk_CharLength(text, pos) == 1) return std::string_view(",.;:?!)]}%").find(text[pos]) != std::string_view::npos;
  const std::string_view ch = text.substr(pos, 2);
  for (std::string_view mark : kDoubleByte)
    if (ch == mark) return true;
  return false;
}

// The bytes of a line of `units` width units taken from the front of rest:
// a character that does not fit goes whole to the next line, and so do the
// closing marks that would start it with the character before them, while
// the line keeps a character of its own.
std::size_t LineTake(std::string_view rest, int units) {
  std::size_t take = static_cast<std::size_t>(Text_CountWidthUnits(rest, units));
  // A character wider than a line still takes a line of its own, so a
  // text never turns into empty lines.
  if (take == 0) return Gbk_CharLength(rest, 0);
  if (take >= rest.size() || rest[take - 1] == '\n') return take;
  // Back to the last place before the marks that a mark does not follow.
  std::size_t at = take;
  while (at > 0 && ClosesBefore(rest, at)) {
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < at; pos += Gbk_CharLength(rest, pos)) last = pos;
    at = last;
  }
  return at > 0 ? at : take;
}

}  // namespace

Text Print_FitTextWidth(std::string_view text, int width, int widthOfB) {
  if (widthOfB <= 0) return Text();
  int units = width / widthOfB;
  if (units <= 0) units = 1;
  std::size_t lines = (text.size() + static_cast<std::size_t>(units) - 1) / static_cast<std::size_t>(units);
  std::size_t parts = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++parts;
  if (parts > lines) lines = parts;

  Text out;
  std::string_view rest = text;
  for (std::size_t i = 1; !rest.empty(); ++i) {
    // What the counted lines leave is broken on, so no line is wider than
    // the box.
    if (i > lines) out += "\r\n";
    const std::size_t take = LineTake(rest, units);
    out.append(rest.substr(0, take));
    rest.remove_prefix(take);
    if (i < lines && !rest.empty()) out += "\r\n";
  }
  return out;
}

}  // namespace kv
