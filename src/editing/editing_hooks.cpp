#include "editing/editing_hooks.h"

#include "platform/hook_tables.h"

namespace kv {

EditingHooks& Editing_Hooks() { return HookTable<EditingHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kEditingHooksListed = (Editing_Hooks(), true);

}  // namespace kv
