// The 帮助 menu's windows and the desktop programs the designer starts:
// the help pages (opened with the desktop's browser), the calculator (a
// setting, started with an argument vector), the about window with its
// acknowledgements, and the new-version notice of the update check.
#pragma once

#include <string>

class QWidget;

namespace kv {

// The version the about window shows and the update check compares with.
inline constexpr double kProgramVersion = 6.5;

// "版本号: " and the version with at least one decimal.
std::string About_VersionText(double version);

// Opens a page of the help ("" for its start page) under the resource
// folder's help/ with the desktop's browser; a message when it is missing.
void Help_Open(const std::string& page = {});
// Starts [Tools] calculator (default "gnome-calculator") without waiting; a
// message when it cannot be started.
void Tools_RunCalculator();

// 关于 Korvant, modal.
void AboutWindow_Show(QWidget* owner);
// The notice of a newer version (the first bytes of the version file), modal.
void NewVersionWindow_Show(QWidget* owner, const std::string& versionText);

}  // namespace kv
