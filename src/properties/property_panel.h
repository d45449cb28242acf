// The property panel's frame: the pages of 选择夹2 (page = object kind + 1,
// page 0 for a password-locked object, page 1 the label page) registered in
// one table, the choice of page on every selection change, the size area
// 属性_总底 with its boxes, and the pages a drawing tool shows.
#pragma once

#include <string>

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

inline constexpr int kPropertyPageCount = 16;

// Fills a page from the current object's copy; it writes controls only.
using PropertyPageShow = void (*)(LabelDocument& doc, PropertyForm& form, const LabelObject& object);

struct PropertyPageInfo {
  int page;             // index in 选择夹2
  int kind;             // the object kind shown there; 0 for pages 0 and 1
  const char* caption;  // the page's caption
  PropertyPageShow show;  // nullptr: nothing is filled (yet)
};
// The page table, index = page number 0..15.
const PropertyPageInfo& PropertyPages_Info(int page);
// The page of an object kind (or drawing tool): kind + 1, page 1 for the
// label page, tables and any kind without a page of its own.
int PropertyPages_PageOfKind(int kind);

namespace LabelEditor {

// Fills the panel for the current object (kind 0: no current object, only
// the size boxes show the label page's size); sets updatingControls while it
// writes, the editor's bounds and, for a line, lineSpan. Never changes an
// object and records nothing.
void ShowObjectProperties(LabelDocument& doc, PropertyForm& form, int kind);
// The current object's corners into bounds and its size into the size boxes:
// the panel's refresh, which the edit step's end asks of the host once per
// stored edit. The pages never call it.
void LoadCurrentBounds(LabelDocument& doc, PropertyForm& form);

}  // namespace LabelEditor

// A drawing tool was picked (or its press started a gesture): its page
// shows, the size area for every tool but the data source.
void PropertyPanel_ShowToolPage(PropertyForm& form, int tool);
// No label is open: the empty page shows and the size area (boxes and
// spinners) takes no input until a label page or an object shows again.
void PropertyPanel_ShowNoLabel(PropertyForm& form);
// The size of a box being drawn (two-decimal texts).
void PropertyPanel_ShowTrackedSize(PropertyForm& form, int kind, const std::string& width,
                                   const std::string& height);

// The size boxes: Enter, leaving the box, a spinner step (direction 1 up,
// -1 down; by 1 mm). With a current object the typed size resizes it
// (ApplyTypedSize); without one it is the label page's. A refused size
// shows the size in force again.
void SizeBox_OnEnter(LabelDocument& doc, PropertyForm& form, bool width);
void SizeBox_OnLeave(LabelDocument& doc, PropertyForm& form, bool width);
void SizeBox_OnSpin(LabelDocument& doc, PropertyForm& form, bool width, int direction);

namespace LabelEditor {
// Resizes the current object to the typed size in both boxes; 1 when it
// was resized or there is no current object, 0 when refused (both boxes
// then show the object's size).
int ApplyTypedSize(LabelDocument& doc, PropertyForm& form);
}  // namespace LabelEditor

}  // namespace kv
