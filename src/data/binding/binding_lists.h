// The designer's binding lists kept in step with the label's data source
// objects: the source and field lists of the five property pages, the
// source tree, the revalidation of every binding after a change, and the
// lookups by name the rest of the program uses. All name comparisons are
// exact byte comparisons of GBK captions.
#pragma once

#include <cstdint>
#include <functional>

#include "model/common_records.h"
#include "model/label_object.h"
#include "model/data_links.h"
#include "model/list.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

// Index of the first object with that caption and a data source kind other
// than 0; -1 when none.
int DataBind_FindSource(LabelDocument& doc, const Text& name);
// Field index a binding to entry n (from 1) of the source's field names
// carries: n for a text source, entry n of fieldPositions otherwise, 0 for
// a source of kind 0 or an entry outside the list.
int DataBind_FieldIndex(LabelDocument& doc, int sourceIndex, int n);
int DataBind_CountSources(LabelDocument& doc);
// DataBind_RevalidateObjects over the open label. Returns 1.
int DataBind_Revalidate(LabelDocument& doc);
void DataBind_RevalidateAndRedraw(LabelDocument& doc);

// What the lists hold. A source list: "＠不连接" (data 0), then each data
// source object's caption with its index as data.
struct BindingItem {
  Text text;
  std::int32_t data = 0;
  bool operator==(const BindingItem&) const = default;
};
List<BindingItem> DataBind_SourceItems(LabelDocument& doc);
// The field names of the first object with that caption (any kind); false
// and an empty list when there is none.
bool DataBind_FieldItems(LabelDocument& doc, const Text& name, List<Text>& fields);

// The source tree: the root "全部数据源" (value 0), one item per data source
// object and its three details (type, record count, field count).
struct SourceTreeItem {
  Text text;
  std::int32_t value = 0;   // index of the data source object, 0 the root
  std::int32_t parent = 0;  // 1-based item number of the parent; 0 for the root
  std::int32_t picture = 0; // 0 root, 1 detail, 2 source
  bool operator==(const SourceTreeItem&) const = default;
};
struct SourceTree {
  List<SourceTreeItem> items;
  std::int32_t current = 0;  // item number of the current object's source, 0 none
};
SourceTree DataBind_BuildSourceTree(LabelDocument& doc);
// "类型: " and the kind's name, translated.
Text DataBind_KindText(int kind);
Text DataBind_RecordCountText(int count);
Text DataBind_FieldCountText(int count);

// The windows' side: the source tree. Empty functions do nothing
// (headless). The property pages read the source list (DataBind_SourceItems)
// each time they show an object, so they need no filling.
struct BindingListHooks {
  std::function<void(const SourceTree&)> fillSourceTree;
  // The design canvas drawn again and shown; LabelEditor::Redraw alone when
  // empty.
  std::function<void()> redraw;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(fillSourceTree), KV_SEAM(redraw)};
  }
};
BindingListHooks& DataBind_Hooks();

// 1 while the panel or the wizard edits a source from the tree: the tree is
// left as it is.
bool& DataBind_SourceTreeEditing();

void DataBind_FillCombos(LabelDocument& doc, int noRedraw);
void DataBind_FillSourceTree(LabelDocument& doc);

}  // namespace kv
