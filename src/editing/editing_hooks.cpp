#include "editing/editing_hooks.h"

namespace kv {

EditingHooks& Editing_Hooks() {
  static EditingHooks hooks;
  return hooks;
}

}  // namespace kv
