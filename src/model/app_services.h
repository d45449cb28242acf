// Small services that windows and commands call everywhere: path and file
// queries, the message box, unit conversion on the design canvas, the design
// canvas's cursor, the looks of the undo and redo buttons, the recent file
// list and the fitting of text to a printed width.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/window_looks.h"
#include "model/common_records.h"
#include "platform/hook_tables.h"

namespace kv {

// ---- Paths and files (byte strings; "\" is the separator first, then "/")

// The path up to its last separator, with it (omitSeparator 0) or without
// it (1); a path without a separator whole.
std::string Path_Directory(std::string_view path, int omitSeparator);
// The last component, with its extension (keepExtension 1) or up to its
// last "." (0; "" when it has none). A path without a separator is "" when
// it holds no ".", else itself (1) or itself up to its last "." (0).
std::string Path_FileName(std::string_view path, int keepExtension);
// The text after the last "." anywhere in the path; the whole path without one.
std::string Path_Extension(std::string_view path);
// 1 only for an existing regular file (never for a folder).
int File_Exists(const std::string& path);
// Why a file could not be written at path, looked for after the failure as
// the user would look: a folder of that name, a read-only file, a missing
// folder, a full disk, a folder without write access; else the system's
// reason (errno's text: "File name too long"). Translated, in brackets to
// follow the failure message: "（磁盘空间不足）". Called right after the
// failure, while errno still tells it.
Text File_WriteFailureCause(const std::string& path);

// ---- Message box

// ---- Units of the design canvas

// Converts between design pixels (96 per inch) and the canvas's logical
// unit, hundredths of a millimetre: mode 1 across and 2 down from logical
// units to pixels, 3 across and 4 down from pixels to logical units. Halves
// round away from zero. Any other mode gives 0.
int Units_Convert(int value, int mode);

// ---- Cursor of the design canvas

// The cursor shapes the canvas uses; the windows map them to real cursors.
enum class CursorShape : std::int32_t {
  kDefault,           // the canvas's own default
  kArrow,             // the pointer tool
  kCross,
  kIBeam,
  kWait,
  kHelp,              // arrow and question mark
  kArrowBusy,         // arrow and hourglass
  kForbidden,
  kSizeAll,           // moving objects
  kSizeNeSw,
  kSizeNS,
  kSizeNwSe,
  kSizeWE,
  kUpArrow,
  kHand,
  kDrawing,           // own cursor: a drawing tool is active (hot spot 12, 12)
  kZoomBox,           // own cursor: zoom box (hot spot 6, 6)
  kGuideVertical,     // own cursor: pulling a vertical guide line (12, 12)
  kGuideHorizontal,   // own cursor: pulling a horizontal guide line (12, 12)
};

// Cursor codes 0..17 as the program passes them.
inline constexpr int kCursorDrawing = 15;
inline constexpr int kCursorZoomBox = 16;
inline constexpr int kCursorGuideLine = 17;

// The shape of a code 0..16 (code 17 depends on the guide being pulled).
CursorShape Cursor_ShapeOf(int code);
// Sets the cursor of the design canvas; codes outside 0..17 are ignored.
void Canvas_SetCursor(int code);

// ---- Toolbar

void Toolbar_DisableUndo();
void Toolbar_DisableRedo();
void Toolbar_EnableUndo();
void Toolbar_EnableRedo();
// The paste button's pictures: available after a copy or cut, grey after a clearing.
void Toolbar_EnablePaste();
void Toolbar_DisablePaste();
// Presses the pointer button of the drawing toolbar, ending any drawing tool.
void Toolbar_SelectPointerTool();

// What these services need from the windows; any member may be empty.
struct AppServiceHooks {
  std::function<void(CursorShape)> setCanvasCursor;
  std::function<void(const ToolbarLooks&)> toolbarLooksChanged;
  std::function<void(int button)> drawToolbarButton;
  std::function<void()> recentFilesChanged;  // rebuild the file menu's recent items

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(setCanvasCursor), KV_SEAM(toolbarLooksChanged), KV_SEAM(drawToolbarButton),
            KV_SEAM(recentFilesChanged)};
  }
};
// The table of the registry (HookTable) the designer fills.
AppServiceHooks& App_Hooks();

// ---- Recent files (settings file, section "Recent File List", keys "1".."8")

inline constexpr int kRecentFilesMax = 8;
// Puts a file name (UTF-8) at the head of the list, removing an equal
// entry, then saves and reloads. Refuses (0, nothing changed) an empty name
// or one holding CR, LF or NUL, which could not be stored as one value.
int RecentFiles_Add(const std::string& path);
void RecentFiles_Save();
void RecentFiles_Load();
// The captions of the file menu's recent items: "&n " + name without extension.
std::vector<std::string> RecentFiles_MenuCaptions();

// ---- Fitting text to a width

// Leading bytes of a text that fit in a number of width units: a single-byte
// character takes 1 unit, a double-byte one 2 and is never split; CR counts
// 1 without a test; LF counts 1 and ends the count.
int Text_CountWidthUnits(std::string_view text, int units);
// Breaks a text into CR LF separated lines of at most width / widthOfB
// units (at least 1), widthOfB being the advance of "b" in the text's font
// in the unit of width; "" when widthOfB is 0 or less. A line does not start
// with a mark that closes what comes before it (，。、；：？！ and their like):
// the character before the mark goes down with it.
Text Print_FitTextWidth(std::string_view text, int width, int widthOfB);

}  // namespace kv
