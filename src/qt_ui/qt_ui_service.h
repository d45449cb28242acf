// The desktop UiService: real Qt dialogs for message boxes, the input box
// (plain, password, whole-number and decimal entry) and the file choosers.
// The designer installs one at start-up with Ui_SetService.
#pragma once

#include <QString>

#include "model/ui_service.h"
#include "qt_ui/file_dialogs.h"

class QMessageBox;
class QWidget;

namespace kv {

class QtUiService : public UiService {
 public:
  // Dialogs open over this window (may be null).
  explicit QtUiService(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  int MessageBox(const Text& text, const Text& title, std::int32_t flags) override;
  bool InputBox(const Text& prompt, const Text& title, const Text& defaultText, std::int32_t inputType,
                Text& result) override;
  std::string ChooseOpenFile(const Text& title, const Text& filter, const std::string& startDir) override;
  std::string ChooseSaveFile(const Text& title, const Text& filter, const std::string& startPath) override;
  void ProcessEvents() override;

 private:
  QWidget* parent_;
};

// What a window manager's title bar takes beside its text: the window's icon
// and the buttons to shrink, enlarge and close it.
inline constexpr int kTitleBarRoom = 140;
// A message window at least as wide as its title bar needs for the whole
// title; a short message otherwise makes a window whose title is cut.
void QtUi_WidenForTitle(QMessageBox& box);

// A window title as shown: a text written with a closing colon (a prompt's
// form, "Korvant:", "请输入：") loses it; titles end without one.
QString QtUi_WindowTitle(QString title);
// Title of the input box: the given one, or the translated "请输入：" when it
// is empty, without its closing colon.
QString QtUi_InputBoxTitle(const Text& title);

}  // namespace kv
