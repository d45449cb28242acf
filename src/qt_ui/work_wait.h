// A command of a window that waits on a data source (a record count, a
// statement, a connection): while it waits longer than a moment, a window
// "正在读取数据源，请稍候……" with a stop button stands over the program's
// windows; the button ends the work as a stop request does, and the command
// then says why it ended.
#pragma once

class QWidget;

namespace kv {

class WorkWaitScope {
 public:
  // over: the window the wait belongs to (may be null).
  explicit WorkWaitScope(QWidget* over);
  ~WorkWaitScope();
  WorkWaitScope(const WorkWaitScope&) = delete;
  WorkWaitScope& operator=(const WorkWaitScope&) = delete;
};

// Lets the waits of the data source reader show the window (at start-up).
void QtUi_InstallWorkWait();

}  // namespace kv
