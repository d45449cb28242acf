// What the editing commands need of the windows beyond the canvas
// interaction's host (InteractionHost: the in-place paragraph editor, the
// pointer button, the position boxes). Every member may be left empty.
#pragma once

#include <functional>
#include "platform/hook_tables.h"

namespace kv {

struct EditingHooks {
  // The size panel 属性_总底 of the property panel, shown or hidden.
  std::function<void(bool shown)> showSizePanel;
  // The property-page tab control 选择夹2: 0 the empty page, 1 the label
  // page, k + 1 the page of object kind k (the page is not filled).
  std::function<void(int page)> showPropertyPage;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(showSizePanel), KV_SEAM(showPropertyPage)}; }
};

EditingHooks& Editing_Hooks();

}  // namespace kv
