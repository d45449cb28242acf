// How the main window runs every command of its controls (menu entries,
// toolbar buttons, their keys, the context menus): through one runner,
// MainWindow::RunCommand, which first applies what the focused box holds and
// gives the canvas the focus after. The controls built outside the window
// (the canvas host's toolbars and menus, the context menus) take it too.
#pragma once

#include <QAction>
#include <functional>
#include <utility>

namespace kv {

using CommandRunner = std::function<void(const std::function<void()>& command)>;

// Runs command through run each time the action is triggered (or the entry
// checked, for a checkable one: command reads the mark it was given).
inline void Command_Connect(QAction* action, QObject* context, const CommandRunner& run, std::function<void()> command) {
  QObject::connect(action, &QAction::triggered, context, [run, command = std::move(command)] { run(command); });
}

}  // namespace kv
