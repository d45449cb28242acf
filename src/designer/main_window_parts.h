// What the main window's files share: the command binding of its menus and
// toolbars and the print settings command both open.
#pragma once

#include <functional>
#include <type_traits>

class QWidget;

namespace kv {

struct LabelDocument;

namespace main_window_detail {

// A menu or toolbar command: one that works on the label gets the window's
// document; the others run as they are.
template <typename F>
std::function<void()> OnDocument(LabelDocument& doc, F command) {
  if constexpr (std::is_invocable_v<F, LabelDocument&>) {
    return [&doc, command] { command(doc); };
  } else {
    return command;
  }
}

// The print settings command: 打印设置 over the main window for the open
// label; nothing while a paragraph is being typed in place.
void OpenPrintSettings(LabelDocument& doc, QWidget* owner, QWidget* canvas);

}  // namespace main_window_detail

}  // namespace kv
