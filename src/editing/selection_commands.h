// Selecting from the menus: every object of a kind (or every hidden or
// every locked object), everything free, the inverse of the selection.
// Only the selection, its marks and (select all) the layer list change.
#pragma once

#include "model/label_document.h"

namespace kv::LabelEditor {

inline constexpr int kSelectHidden = 1001;
inline constexpr int kSelectLocked = 1002;

// kind 1..14, kSelectHidden or kSelectLocked: the matches in ascending
// order, one made current; 1 when something matched. The earlier
// selection is cleared either way.
int SelectByKind(LabelDocument& doc, int kind);
// Every object neither hidden nor locked, top first; one alone becomes current.
int SelectAll(LabelDocument& doc);
int InvertSelection(LabelDocument& doc);

}  // namespace kv::LabelEditor
