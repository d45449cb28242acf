// What the print preview needs of windows and services built elsewhere,
// filled by the application: each empty function means "not available".
#pragma once

#include <functional>

namespace kv {

struct PreviewHooks {
  // Rebuilds the print-time data connections before a job or a page.
  std::function<void()> resetConnections;
};
PreviewHooks& Preview_Hooks();

}  // namespace kv
