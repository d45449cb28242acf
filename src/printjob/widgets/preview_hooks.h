// What the print preview needs of windows and services built elsewhere,
// filled by the application: each empty function means "not available".
#pragma once

#include <functional>
#include "platform/hook_tables.h"

namespace kv {

struct PreviewHooks {
  // Rebuilds the print-time data connections before a job or a page.
  std::function<void()> resetConnections;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(resetConnections)};
  }
};
PreviewHooks& Preview_Hooks();

}  // namespace kv
