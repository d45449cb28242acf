/*
 * Carries out the source panel's commands by pointing doc.currentObjectIndex at the source of the
 * chosen tree item and then calling the window actions supplied from outside. An action that is
 * not set is skipped, so the commands also run without windows. Editing sets the shared editing
 * flag while a window is open, which keeps the tree's item numbers steady until the new counts are
 * written. A double-click also leaves a one-time flag behind that the next expand or collapse uses
 * up.
 */
#include "data/binding/source_panel.h"

#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/hook_tables.h"
#include "platform/text.h"

namespace kv {

namespace {

// Set by a double-click and cleared by the first toggle that asks, so it refuses one toggle at
// most.
bool g_skipToggle = false;

const SourceTreeItem* Item(const SourcePanelTree& t, int n) { return t.tree.items.At(n); }

// Needs an existing current item and more than the root in the tree. The callers use Item()
// unchecked after this test.
bool Usable(const SourcePanelTree& t) { return t.currentItem > 0 && Item(t, t.currentItem) && t.tree.items.Count() > 1; }

void Call(const std::function<void()>& f) {
  if (f) f();
}

// The current object is a data source locked with a password.
bool PasswordLockedSource(LabelDocument& doc, int index) {
  const LabelObject* o = Objects_At(doc, index);
  return o && o->PasswordLocked();
}

void OpenWizard() { Call(SourcePanel_Actions().openWizard); }

void SetItemText(int item, const Text& text) {
  if (SourcePanel_Actions().setTreeItemText) SourcePanel_Actions().setTreeItemText(item, text);
}

// Writes the new counts both to the kept tree and to the shown one, as no refill happens during an
// edit. For a source at item 6, the record count is item 8 and the field count item 9.
void UpdateCounts(LabelDocument& doc, SourcePanelTree& t, int parent) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o) return;
  const DataSourceSettings& d = o->body.dataSource();
  const Text records = DataBind_RecordCountText(d.recordCount);
  const Text fields = DataBind_FieldCountText(d.fieldNames.Count());
  if (SourceTreeItem* item = t.tree.items.At(parent + 2)) item->text = records;
  if (SourceTreeItem* item = t.tree.items.At(parent + 3)) item->text = fields;
  SetItemText(parent + 2, records);
  SetItemText(parent + 3, fields);
}

}  // namespace

SourcePanelActions& SourcePanel_Actions() { return HookTable<SourcePanelActions>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kSourcePanelActionsListed = (SourcePanel_Actions(), true);

int SourcePanel_WindowKind(int kind) { return kind >= kSourceText && kind <= kSourceCustom ? kind : kSourceText; }

void SourcePanel_OnSettings(LabelDocument& doc, int radio) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindDataSource) return;
  if (radio < kSourceText || radio > kSourceCustom) return;
  if (SourcePanel_Actions().openSourceWindow) SourcePanel_Actions().openSourceWindow(radio);
}

void SourcePanel_OnEdit(LabelDocument& doc, SourcePanelTree& tree) {
  if (!Usable(tree)) return;
  if (SourcePanel_Actions().canvasEnabled && !SourcePanel_Actions().canvasEnabled()) return;
  const SourceTreeItem& item = *Item(tree, tree.currentItem);
  // A source locked with a password is not opened, from the button as from a double-click.
  if (item.value > 0 && PasswordLockedSource(doc, item.value)) return;
  const int parent = item.parent;
  const int saved = doc.currentObjectIndex;
  // The windows work on the current object, so the item's source is made current before one opens.
  doc.currentObjectIndex = item.value;
  bool& editing = DataBind_SourceTreeEditing();
  // From here each way out must clear the flag, or later refills of the tree would be skipped.
  editing = true;
  if (item.value == 0) {  // the root
    doc.currentObjectIndex = saved;
    editing = false;
    return;
  }
  // Sources hang directly under the root, item 1, so another parent means a detail. A detail opens
  // the window of the source's kind, or the wizard when the source has no field names yet; the
  // source item itself opens the wizard.
  if (parent != 1) {  // a detail item
    const LabelObject* o = Objects_At(doc, item.value);
    if (o && o->body.dataSource().fieldNames.Empty()) {
      OpenWizard();
      editing = false;
      if (doc.currentObjectIndex > 0) UpdateCounts(doc, tree, parent);
      return;  // the edited source stays current
    }
    if (SourcePanel_Actions().openSourceWindow)
      SourcePanel_Actions().openSourceWindow(SourcePanel_WindowKind(o ? o->body.dataSource().kind : 0));
    if (doc.currentObjectIndex > 0) UpdateCounts(doc, tree, parent);
  } else {
    OpenWizard();
  }
  // The object that was current before the edit comes back, and the property page and layer list
  // are then brought in line with it.
  doc.currentObjectIndex = saved;
  if (doc.currentObjectIndex > 0) Call(SourcePanel_Actions().syncLayerCombo);
  editing = false;
}

void SourcePanel_OnDelete(LabelDocument& doc, const SourcePanelTree& tree) {
  if (!Usable(tree)) return;
  // A detail carries the index of its source, so deleting from a detail deletes the whole source.
  const int value = Item(tree, tree.currentItem)->value;
  if (value <= 0) return;
  doc.currentObjectIndex = value;
  Call(SourcePanel_Actions().deleteCurrent);
}

void SourcePanel_OnWizard(LabelDocument& doc) {
  OpenWizard();
  DataBind_FillSourceTree(doc);
}

void SourcePanel_OnTreeSelect(LabelDocument& doc, const SourcePanelTree& tree) {
  if (!Usable(tree)) return;
  const int value = Item(tree, tree.currentItem)->value;
  // The root stands for no object, and a source that is already current keeps its selection
  // untouched.
  if (value == 0 || value == doc.currentObjectIndex) return;
  Call(SourcePanel_Actions().clearSelection);
  doc.currentObjectIndex = value;
  const bool canvas = !SourcePanel_Actions().canvasEnabled || SourcePanel_Actions().canvasEnabled();
  if (canvas && SourcePanel_Actions().drawSelectionMarks) SourcePanel_Actions().drawSelectionMarks(value);
  Call(SourcePanel_Actions().syncLayerCombo);
}

void SourcePanel_OnTreeDoubleClick(LabelDocument& doc, SourcePanelTree& tree) {
  // This tests the current object, while the edit command tests the source of the tree item; the
  // two can differ. A locked current object returns before the toggle flag is set.
  if (PasswordLockedSource(doc, doc.currentObjectIndex)) return;
  SourcePanel_OnEdit(doc, tree);
  g_skipToggle = true;
}

bool SourcePanel_OnTreeToggle() {
  if (!g_skipToggle) return false;
  g_skipToggle = false;
  return true;
}

void SourcePanel_OnRefreshAll(LabelDocument& doc) {
  DataBind_RevalidateAndRedraw(doc);
  Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("刷新完毕！")), kMbOk | kMbIconInformation);
}

}  // namespace kv
