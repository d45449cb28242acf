// The one guard of every property edit (the property pages, the palette,
// the position and size boxes): which objects an edit may change.
#pragma once

#include "model/label_object.h"

namespace kv {

// Where an edit comes from; a locked object takes some of them.
enum class EditPath {
  kPage,           // a control of a property page
  kPalette,        // the status-bar palette
  kTypedPosition,  // Enter in 状左边框 / 状顶边框
  kTypedSize,      // the size boxes 属性_总宽框 / 属性_总高框
};

// Never a hidden or a password-locked object; a locked one takes page,
// palette and size edits but is not moved by a typed position.
inline bool PropertyEdit_Allowed(const LabelObject& object, EditPath path) {
  if (object.hidden || object.PasswordLocked()) return false;
  return !(object.locked && path == EditPath::kTypedPosition);
}

// A typed position or size beyond this many millimetres (100 m) is refused:
// no label is that large, and the records hold floats.
inline constexpr double kTypedMillimetresMax = 100000.0;

}  // namespace kv
