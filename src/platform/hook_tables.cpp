#include "platform/hook_tables.h"

#include <vector>

namespace kv {

namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void HookTables_List(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void HookTables_ResetAll() {
  for (const auto& reset : Resets()) reset();
}

}  // namespace kv
