// The 帮助 menu's windows and the desktop program the designer starts: the
// calculator (the setting, else the desktop's own, started with an argument
// vector), the about window with its acknowledgements, and the new-version
// notice of the update check.
#pragma once

#include <string>

class QWidget;

namespace kv {

// The version the about window shows and the update check compares with.
inline constexpr double kProgramVersion = 6.5;

// "版本号: " and the version with at least one decimal.
std::string About_VersionText(double version);

// The calculators of the desktops, looked for in this order, each with the
// Debian package that installs it.
struct CalculatorProgram {
  const char* program;
  const char* package;
};
inline constexpr CalculatorProgram kDesktopCalculators[] = {
    {"gnome-calculator", "gnome-calculator"}, {"kcalc", "kcalc"},
    {"galculator", "galculator"},             {"mate-calc", "mate-calc"},
    {"qalculate-gtk", "qalculate-gtk"},       {"xcalc", "x11-apps"}};
// The path of the first calculator of the list on PATH, or "".
std::string Tools_FindCalculator();
// Starts [Tools] calculator (a command line), else the first installed
// calculator of the list, without waiting; a message when it cannot be
// started, naming the package to install when there is none.
void Tools_RunCalculator();

// 关于 Korvant, modal.
void AboutWindow_Show(QWidget* owner);
// The notice of a newer version (the first bytes of the version file), modal.
void NewVersionWindow_Show(QWidget* owner, const std::string& versionText);

}  // namespace kv
