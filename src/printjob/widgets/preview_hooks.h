// What the print preview needs of windows and services built elsewhere,
// filled by the application: each empty function means "not available".
#pragma once

#include <functional>

class QWidget;

namespace kv {

struct PreviewHooks {
  // Opens the print settings window (打印设置) modally over the preview;
  // true when it was closed with OK (its settings stored). Empty: the
  // settings button does nothing.
  std::function<bool(QWidget* owner)> openPrintSettings;
  // Rebuilds the print-time data connections before a job or a page.
  std::function<void()> resetConnections;
};
PreviewHooks& Preview_Hooks();

}  // namespace kv
