/*
 * Turns the label's data source objects into what the designer shows: a flat source list, a field
 * list and a source tree, together with lookups by caption. The lists are built anew from
 * doc.labelObjects on each call, so they hold no state of their own. Drawing goes out through the
 * hook table, and a shared editing flag holds back refills of the tree while a source is being
 * edited from it.
 */
#include "data/binding/binding_lists.h"

#include <string>

#include "label_draw/label_redraw.h"
#include "model/data_links.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "platform/hook_tables.h"
#include "platform/text.h"
#include "model/design_view.h"

namespace kv {

namespace {

List<LabelObject>& Objects(LabelDocument& doc) { return doc.labelObjects; }

const char* const kKindNames[] = {
    "无数据库连接！",   "文本文件(*.txt)", "Excel 文件(*.xls)", "Access 数据库(*.mdb)",
    "MySQL 数据库",     "SQL Server 数据库", "EDB 数据库(*.edb)", "DBF 数据库(*.dbf)",
    "Oracle 数据库",    "Sqlite 数据库",   "IBM DB2 数据库",    "自定义数据源...",
};

}  // namespace

int DataBind_FindSource(LabelDocument& doc, const Text& name) {
  // The lookup gives 0 for no match, which becomes -1 for the callers here; object indexes start
  // at 1.
  const int found = DataSource_Named(doc, name, SourceMatch::kFirstWithKind);
  return found ? found : -1;
}

int DataBind_FieldIndex(LabelDocument& doc, int sourceIndex, int n) {
  const LabelObject* o = Objects_At(doc, sourceIndex);
  return o ? DataSource_FieldIndex(o->body.dataSource(), n) : 0;
}

int DataBind_CountSources(LabelDocument& doc) {
  int n = 0;
  for (int i = 1; i <= Objects(doc).Count(); ++i) n += Objects(doc).At(i)->body.kind == kKindDataSource;
  return n;
}

namespace {
Text ShownName(const LabelObject& o) {
  const Text& alias = o.body.alias;
  // An alias is shown only when it adds something: caption A with alias B reads A(B), while an
  // empty alias or one equal to the caption leaves A.
  if (alias.empty() || alias == o.caption) return o.caption;
  return o.caption + "(" + alias + ")";
}
}  // namespace

int DataBind_Revalidate(LabelDocument& doc) {
  DataBind_RevalidateObjects(Objects(doc));
  return 1;
}

namespace {
void Redraw(LabelDocument& doc) {
  // The hook replaces the editor's own redraw, so only one of the two runs.
  if (DataBind_Hooks().redraw) {
    DataBind_Hooks().redraw();
  } else {
    LabelEditor::Redraw(DesignView_Of(doc));
  }
}
}  // namespace

void DataBind_RevalidateAndRedraw(LabelDocument& doc) {
  if (DataBind_Revalidate(doc)) Redraw(doc);
}

List<BindingItem> DataBind_SourceItems(LabelDocument& doc) {
  List<BindingItem> items;
  // Data 0 cannot clash with a source, since object indexes start at 1.
  items.Append({Tr("＠不连接"), 0});
  for (int i = 1; i <= Objects(doc).Count(); ++i) {
    const LabelObject& o = *Objects(doc).At(i);
    if (o.body.kind == kKindDataSource) items.Append({o.caption, i});
  }
  return items;
}

bool DataBind_FieldItems(LabelDocument& doc, const Text& name, List<Text>& fields) {
  fields.Clear();
  for (int i = 1; i <= Objects(doc).Count(); ++i) {
    const LabelObject& o = *Objects(doc).At(i);
    if (o.caption == name) {
      fields = o.body.dataSource().fieldNames;
      return true;
    }
  }
  return false;
}

Text DataBind_KindText(int kind) {
  // The kind indexes kKindNames, which has entries 0 to 11; a value outside, such as 12 or -1,
  // shows the text of kind 0. A new kind needs both a name there and a wider range here.
  const int k = kind >= 0 && kind <= 11 ? kind : 0;
  return Tr("类型: ") + Tr(kKindNames[k]);
}

Text DataBind_RecordCountText(int count) { return Tr("记录数: ") + std::to_string(count); }
Text DataBind_FieldCountText(int count) { return Tr("字段数: ") + std::to_string(count); }

SourceTree DataBind_BuildSourceTree(LabelDocument& doc) {
  SourceTree tree;
  tree.items.Append({Tr("全部数据源"), 0, 0, 0});
  for (int i = 1; i <= Objects(doc).Count(); ++i) {
    const LabelObject& o = *Objects(doc).At(i);
    if (o.body.kind != kKindDataSource) continue;
    tree.items.Append({ShownName(o), i, 1, 2});
    // The count right after the append is the source's own item number, the parent of its details.
    // The first source is item 2 with details 3 to 5, the next source is item 6. The source panel
    // finds the record and field counts at parent + 2 and parent + 3, so the order of the three
    // details must stay.
    const int item = tree.items.Count();
    if (i == doc.currentObjectIndex) tree.current = item;
    const DataSourceSettings& d = o.body.dataSource();
    tree.items.Append({DataBind_KindText(d.kind), i, item, 1});
    tree.items.Append({DataBind_RecordCountText(d.recordCount), i, item, 1});
    tree.items.Append({DataBind_FieldCountText(d.fieldNames.Count()), i, item, 1});
  }
  return tree;
}

BindingListHooks& DataBind_Hooks() { return HookTable<BindingListHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kDataBindHooksListed = (DataBind_Hooks(), true);

bool& DataBind_SourceTreeEditing() {
  static bool editing = false;
  return editing;
}

void DataBind_FillCombos(LabelDocument& doc, int noRedraw) {
  // Only the value 1 leaves out the redraw; the tree is offered for refilling either way.
  if (noRedraw != 1) Redraw(doc);
  DataBind_FillSourceTree(doc);
}

void DataBind_FillSourceTree(LabelDocument& doc) {
  // A refill during an edit would renumber or replace the items the edit command still writes to.
  if (DataBind_SourceTreeEditing()) return;
  if (DataBind_Hooks().fillSourceTree) DataBind_Hooks().fillSourceTree(DataBind_BuildSourceTree(doc));
}

}  // namespace kv
