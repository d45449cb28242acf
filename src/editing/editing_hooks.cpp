#include "editing/editing_hooks.h"

#include "platform/hook_tables.h"

namespace kv {

EditingHooks& Editing_Hooks() { return HookTable<EditingHooks>(); }

}  // namespace kv
