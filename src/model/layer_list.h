// Object captions and the layer list.
//
// A caption is the translated symbol of the object's kind followed by a
// running number (□矩形3). The layer list is the content of the main
// window's combo box 图层组合框: one entry per object from the top of the
// drawing order down, then the label-page entry. The list is kept here as a
// headless model; the designer shows it and reports the operator's choice.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "model/layer_entries.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

// What the layer operations need from the windows; every member may be left
// empty (then that step does nothing, and the canvas counts as enabled).
struct LayerListHooks {
  std::function<bool()> canvasEnabled;
  std::function<void()> clearSelection;
  std::function<void(int kind)> showObjectProperties;  // 0: the label page
  std::function<void()> showPropertyPanel;
  std::function<void(const LayerList&)> changed;  // after the entries or the selection changed

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(canvasEnabled), KV_SEAM(clearSelection), KV_SEAM(showObjectProperties), KV_SEAM(showPropertyPanel),
            KV_SEAM(changed)};
  }
};
// The table of the registry (HookTable) the designer fills.
LayerListHooks& LayerList_Hooks();

// The untranslated symbol of a kind (1..14), "" for any other.
Text Caption_KindSymbol(int kind);
// The text of an object's layer entry: caption, or caption(alias) when the
// alias is set and differs from the caption.
Text Caption_EntryText(const Text& caption, const Text& alias);
// The one rule by which a stored object name (the page header's object,
// a lookup by name) names an object: its caption or its entry text.
bool Caption_Names(const Text& caption, const Text& alias, const Text& name);
// The text of the label-page entry.
Text Caption_PageEntryText();

struct LabelObject;
// Fills the entries with one entry per object, the last object first, then
// the label-page entry; one pass, whatever the number of objects.
void LayerList_Fill(LayerList& list, const List<LabelObject>& objects);

// Writes the entries of these objects (1-based) anew from their captions;
// the list must hold one entry per object of the list, as Fill makes it
// (else it is filled anew).
void LayerList_UpdateEntries(LayerList& list, const List<LabelObject>& objects, const std::vector<int>& indices);

// Takes out, in one pass, the entries of the marked objects (Positions_Marks)
// and lets the others follow their objects down past the removed ones.
void LayerList_RemoveObjects(LayerList& list, const std::vector<bool>& marked);

namespace LabelEditor {

// The caption of a new object of this kind: one above the highest number the
// kind's captions use; "" for a kind outside 1..14.
Text MakeObjectCaption(LabelDocument& doc, int kind);
// Numbers the objects of every kind 1, 2, 3 ... from the bottom of the
// drawing order up, then rebuilds the layer list.
void RenumberCaptions(LabelDocument& doc);
// Refills the layer list from labelObjects and selects the current object's entry.
void RebuildLayerCombo(LabelDocument& doc);
// Puts a text at the head of the list (the entry of a new object, by
// default the last of labelObjects) and selects it.
void InsertLayerComboEntry(LabelDocument& doc, const Text& text, int objectIndex = -1);
// Selects the entry of an object (0: the label page); false when it has none.
bool SelectLayerComboEntry(int objectIndex);
// Brings the property panel and the current tool in line with the selection.
void SyncLayerCombo(LabelDocument& doc);
void ResetDuplicateOffset();

}  // namespace LabelEditor

}  // namespace kv
