// The store rule of the data source windows, the revalidation of bindings,
// the lookups by name, the source tree and the panel commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/binding/binding_lists.h"
#include "data/binding/data_source_store.h"
#include "data/binding/source_panel.h"
#include "test_support.h"

namespace kv {
namespace {

using test::Gbk;

// Builds label objects straight in the shared test document. Its object list counts from 1, so the
// count right after an append is the new object's index, and both Add helpers return it.
class BindingTest : public test::StateTest {
 protected:
  int AddSource(const std::string& caption, int kind, std::vector<std::string> fields = {},
                std::vector<int> positions = {}) {
    LabelObject o;
    o.caption = Gbk(caption);
    o.body.kind = kKindDataSource;
    o.body.dataSource().kind = kind;
    for (const auto& f : fields) o.body.dataSource().fieldNames.Append(Gbk(f));
    for (int p : positions) {
      // Only Access and Sqlite settings get field positions here; for another kind the positions
      // argument has no effect.
      if (kind == kSourceAccess) o.body.dataSource().access.fieldPositions.Append(p);
      if (kind == kSourceSqlite) o.body.dataSource().sqlite.fieldPositions.Append(p);
    }
    TestDoc().labelObjects.Append(o);
    return TestDoc().labelObjects.Count();
  }
  int AddBound(int objectKind, const std::string& source, const std::string& field, int index) {
    LabelObject o;
    o.caption = Gbk("obj" + std::to_string(TestDoc().labelObjects.Count() + 1));
    o.body.kind = objectKind;
    // Each kind keeps its "takes a field" switch under its own member and constant. An object kind
    // missing here would get a link without being put into field mode.
    switch (objectKind) {
      case kKindText: o.body.text().sourceMode = kTextField; break;
      case kKindParagraph: o.body.paragraph().dataMode = kParagraphField; break;
      case kKindBarcode: o.body.barcode().dataKind = kBarcodeField; break;
      case kKindBarcode2D: o.body.barcode2D().dataKind = kBarcodeField; break;
      case kKindPicture: o.body.picture().source = kPictureField; break;
    }
    TestDoc().labelObjects.Append(o);
    // The link holds pointers into an object, so it is taken from the one in the document's list;
    // writing through a link to the local o would leave the document unchanged.
    LabelObject& added = *TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
    LinkRef link = DataBind_LinkOf(added);
    *link.sourceName = Gbk(source);
    *link.fieldName = Gbk(field);
    *link.fieldIndex = index;
    return TestDoc().labelObjects.Count();
  }
  LabelObject& At(int i) { return *TestDoc().labelObjects.At(i); }
};

// One working copy serves all sources in turn, so a store must pick only the record of the current
// kind. The test stores A, then B without a reset in between, which leaves A's login in the
// working copy at the second store.
TEST_F(BindingTest, StoringTheWorkingCopyReplacesOnlyThatKindsRecordFieldsAndCount) {
  const int a = AddSource("＠数据源1", kSourceNone);
  const int b = AddSource("＠数据源2", kSourceNone);
  At(b).body.dataSource().excel.filePath = "b.xlsx";  // B's own earlier Excel setup

  // A is set up as a MySQL source.
  DataSourceSettings& working = Data_WorkingSettings();
  working.kind = kSourceMySql;
  working.mysql.server = "db.example";
  working.mysql.password = "secret";
  working.fieldNames = List<Text>{Text("id")};
  working.recordCount = 7;
  TestDoc().currentObjectIndex = a;
  ASSERT_TRUE(DataSource_StoreWorkingCopy(TestDoc()));

  // Then B as a text file: the working copy still holds A's server login.
  working.kind = kSourceText;
  working.text.filePath = "list.csv";
  working.fieldNames = List<Text>{Gbk("字段 1"), Gbk("字段 2")};
  working.recordCount = 3;
  TestDoc().currentObjectIndex = b;
  ASSERT_TRUE(DataSource_StoreWorkingCopy(TestDoc()));

  const DataSourceSettings& sa = At(a).body.dataSource();
  const DataSourceSettings& sb = At(b).body.dataSource();
  EXPECT_EQ(sa.kind, kSourceMySql);
  EXPECT_EQ(sa.mysql.password, "secret");
  // A was stored before the text path was entered, so finding it here would mean that later edits
  // of the working copy reach sources already stored.
  EXPECT_TRUE(sa.text.filePath.empty());
  EXPECT_EQ(sb.kind, kSourceText);
  EXPECT_EQ(sb.text.filePath, "list.csv");
  EXPECT_EQ(sb.fieldNames.Count(), 2);
  EXPECT_EQ(sb.recordCount, 3);
  EXPECT_TRUE(sb.mysql.password.empty()) << "A's password travelled into B";
  EXPECT_TRUE(sb.mysql.server.empty());
  // Records of other kinds already in the target survive a store, so B keeps its earlier Excel
  // path although it is now a text source.
  EXPECT_EQ(sb.excel.filePath, "b.xlsx");

  // Disconnect sets the kind to 0 and keeps the rest; a store needs a data source current.
  ASSERT_TRUE(DataSource_Disconnect(TestDoc()));
  EXPECT_EQ(At(b).body.dataSource().kind, kSourceNone);
  EXPECT_EQ(At(b).body.dataSource().text.filePath, "list.csv");
  const int text = AddBound(kKindText, "x", "y", 1);
  TestDoc().currentObjectIndex = text;
  EXPECT_FALSE(DataSource_StoreWorkingCopy(TestDoc()));
  EXPECT_FALSE(DataSource_Disconnect(TestDoc()));
  DataSourceSettings_Reset();
  EXPECT_EQ(Data_WorkingSettings(), DataSourceSettings{});
}

// Bindings are matched by source and field name, and the stored index is then worked out again. 字段
// 3 saved with index 99 comes back as 3, its place in the field list counted from 1.
TEST_F(BindingTest, RevalidationKeepsFieldsByNameAndUnbindsWhatIsGone) {
  const int csv = AddSource("csv", kSourceText, {"字段 1", "字段 2", "字段 3"});
  // Access: chosen fields y and z, at positions 1 and 2 of x, y, z.
  AddSource("mdb", kSourceAccess, {"y", "z"}, {1, 2});
  AddSource("none", kSourceNone, {"a"});
  struct Case {
    int kind;
    const char* source;
    const char* field;
    int index;
    bool bound;
    int newIndex;
  };
  const Case cases[] = {
      {kKindText, "csv", "字段 3", 99, true, 3},
      {kKindBarcode, "mdb", "z", 0, true, 2},
      {kKindBarcode2D, "mdb", "y", 7, true, 1},
      {kKindParagraph, "mdb", "x", 5, false, 5},    // no longer chosen
      {kKindPicture, "gone", "a", 4, false, 4},     // no such source
      {kKindText, "none", "a", 2, false, 2},        // a source of kind 0 is never found
  };
  std::vector<int> objects;
  for (const Case& c : cases) objects.push_back(AddBound(c.kind, c.source, c.field, c.index));
  // The result 1 is not the number of bindings dropped: three of the six objects lose theirs.
  EXPECT_EQ(DataBind_Revalidate(TestDoc()), 1);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    LabelObject& o = At(objects[i]);
    SCOPED_TRACE(cases[i].source + std::string(" ") + cases[i].field);
    EXPECT_EQ(DataBind_IsBound(o), cases[i].bound);
    // Unbinding clears the source name but leaves the old index in place, as with x, which keeps
    // its 5. An index alone therefore does not show that an object is bound.
    EXPECT_EQ(DataBind_FieldIndexOf(o), cases[i].newIndex);
    EXPECT_EQ(DataBind_SourceNameOf(o).empty(), !cases[i].bound);
  }
  // An unbound object also leaves field mode: the picture falls back to embedded and the paragraph
  // to fixed text.
  EXPECT_EQ(At(objects[4]).body.picture().source, kPictureEmbedded);
  EXPECT_EQ(At(objects[3]).body.paragraph().dataMode, kParagraphFixed);
  EXPECT_EQ(DataBind_FieldIndex(TestDoc(), csv, 2), 2);
}

// Three sources share one caption, so each lookup shows which duplicate it picks. The "not found"
// results differ as well: DataBind_FindSource gives -1, ObjectList_FindByName gives 0.
TEST_F(BindingTest, LookupsByName) {
  const int first = AddSource("s", kSourceNone);
  const int second = AddSource("s", kSourceSqlite);
  const int third = AddSource("s", kSourceText);
  At(third).body.alias = Gbk("别名");
  EXPECT_EQ(DataBind_FindSource(TestDoc(), "s"), second);  // the first with a kind
  EXPECT_EQ(DataBind_FindSource(TestDoc(), "t"), -1);
  EXPECT_EQ(ObjectList_FindByName(TestDoc(), "s"), third);  // the last
  EXPECT_EQ(ObjectList_FindByName(TestDoc(), Gbk("s(别名)")), third);
  EXPECT_EQ(ObjectList_FindByName(TestDoc(), "x"), 0);
  EXPECT_EQ(DataBind_CountSources(TestDoc()), 3);
  List<Text> fields;
  At(first).body.dataSource().fieldNames.Append("f");
  EXPECT_TRUE(DataBind_FieldItems(TestDoc(), "s", fields));  // any kind: the first
  EXPECT_EQ(fields.Count(), 1);
  EXPECT_FALSE(DataBind_FieldItems(TestDoc(), "x", fields));
  // A failed lookup also empties the list, so the field found by the call before does not linger.
  EXPECT_TRUE(fields.Empty());
  const List<BindingItem> items = DataBind_SourceItems(TestDoc());
  // The entry for no connection comes first with data 0, followed by the three sources. That
  // shifts the places by one: item 3 is source 2, so callers must use the item's data and not its
  // place.
  ASSERT_EQ(items.Count(), 4);
  EXPECT_EQ(*items.At(1), (BindingItem{Gbk("＠不连接"), 0}));
  EXPECT_EQ(items.At(3)->data, second);
}

TEST_F(BindingTest, SourceExclusiveness) {
  AddSource("src", kSourceText, {"字段 1"});
  const int header = AddBound(kKindText, "src", "字段 1", 1);
  // The object is alone on its source until the barcode below names the same one; the result then
  // drops from 1 to 0.
  EXPECT_EQ(DataBind_IsSourceExclusive(TestDoc(), At(header).caption), 1);
  AddBound(kKindBarcode, "src", "字段 1", 1);
  EXPECT_EQ(DataBind_IsSourceExclusive(TestDoc(), At(header).caption), 0);
  // An unbound object is exclusive unless a bound object names no source.
  LabelObject plain;
  plain.caption = "plain";
  plain.body.kind = kKindText;
  TestDoc().labelObjects.Append(plain);
  EXPECT_EQ(DataBind_IsSourceExclusive(TestDoc(), "plain"), 1);
  AddBound(kKindText, "", "", 0);
  EXPECT_EQ(DataBind_IsSourceExclusive(TestDoc(), "plain"), 0);
}

TEST_F(BindingTest, SourceTreeShowsEverySourceWithItsDetails) {
  EXPECT_EQ(DataBind_BuildSourceTree(TestDoc()).items.Count(), 1);
  AddSource("a", kSourceNone);
  const int b = AddSource("b", kSourceSqlite, {"x", "y"});
  At(b).body.alias = "alias";
  At(b).body.dataSource().recordCount = 12;
  TestDoc().currentObjectIndex = b;
  const SourceTree tree = DataBind_BuildSourceTree(TestDoc());
  // The root and four items for each source: caption, type, record count and field count. Two
  // sources give 1 + 2 * 4 = 9, and the second one starts at item 6. A source of kind 0 gets its
  // four items too.
  ASSERT_EQ(tree.items.Count(), 9);
  EXPECT_EQ(tree.items.At(1)->text, Gbk("全部数据源"));
  EXPECT_EQ(tree.items.At(3)->text, Gbk("类型: 无数据库连接！"));
  EXPECT_EQ(tree.items.At(6)->text, "b(alias)");
  EXPECT_EQ(tree.items.At(7)->text, Gbk("类型: Sqlite 数据库"));
  EXPECT_EQ(tree.items.At(8)->text, Gbk("记录数: 12"));
  EXPECT_EQ(tree.items.At(9)->text, Gbk("字段数: 2"));
  EXPECT_EQ(tree.items.At(9)->parent, 6);
  // Detail items carry the object index of their source as well, so a click on any of them can be
  // traced to it without going through the parent.
  EXPECT_EQ(tree.items.At(9)->value, b);
  EXPECT_EQ(tree.current, 6);

  int fills = 0;
  DataBind_Hooks().fillSourceTree = [&](const SourceTree&) { ++fills; };
  // While the editing flag is up a fill does nothing, so the tree is not rebuilt under an edit.
  // Once it is down, filling the combos with 1 fills the tree too.
  DataBind_SourceTreeEditing() = true;
  DataBind_FillSourceTree(TestDoc());
  EXPECT_EQ(fills, 0);
  DataBind_SourceTreeEditing() = false;
  DataBind_FillCombos(TestDoc(), 1);
  EXPECT_EQ(fills, 1);
}

// Recorders stand in for the windows, so tests can check what would open and which object was
// current at that moment. The fake source window also sets the record count to 42, as a user's
// change would, and needs a valid current object to write to.
class SourcePanelTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    SourcePanelActions& a = SourcePanel_Actions();
    a.openSourceWindow = [this](int kind) {
      opened_.push_back("window " + std::to_string(kind) + " for " + std::to_string(TestDoc().currentObjectIndex));
      At(TestDoc().currentObjectIndex).body.dataSource().recordCount = 42;
    };
    a.openWizard = [this] { opened_.push_back("wizard for " + std::to_string(TestDoc().currentObjectIndex)); };
    a.setTreeItemText = [this](int item, const Text& text) { texts_.push_back(std::to_string(item) + " " + text); };
  }
  // The tree is a snapshot, so build it after adding the objects it should show.
  SourcePanelTree Tree(int currentItem) {
    SourcePanelTree t;
    t.tree = DataBind_BuildSourceTree(TestDoc());
    t.currentItem = currentItem;
    return t;
  }
  std::vector<std::string> opened_;
  std::vector<std::string> texts_;
};

// An item leads to its source by its place: source n starts at item 2 + 4 * (n - 1). Item 7 is
// thus the type line of source 2. Captions open the wizard, detail lines the window of the kind.
TEST_F(SourcePanelTest, EditOpensTheWindowOfTheItemAndRestoresTheCurrentObject) {
  const int excel = AddSource("excel", kSourceExcel, {"a"});  // items 2..5
  AddSource("kind0", kSourceNone, {"a"});                     // items 6..9
  const int empty = AddSource("empty", kSourceSqlite);        // items 10..13
  TestDoc().currentObjectIndex = 0;
  struct Case {
    int item;
    std::string opened;
    int currentAfter;
  };
  const Case cases[] = {
      {1, "", 0},                                   // the root
      {2, "wizard for " + std::to_string(excel), 0},  // a source item
      {4, "window 2 for " + std::to_string(excel), 0},  // its record-count item
      {7, "window 1 for 2", 0},                     // kind 0 opens the text window
      {11, "wizard for " + std::to_string(empty), empty},  // no fields: the wizard, the source stays current
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    opened_.clear();
    // The last row leaves its source current, so each pass starts again from none.
    TestDoc().currentObjectIndex = 0;
    SourcePanelTree t = Tree(c.item);
    SourcePanel_OnEdit(TestDoc(), t);
    EXPECT_EQ(opened_.empty() ? "" : opened_[0], c.opened);
    EXPECT_EQ(TestDoc().currentObjectIndex, c.currentAfter);
    // A flag left up would block every later fill of the tree.
    EXPECT_FALSE(DataBind_SourceTreeEditing());
  }
  // After the Excel window, the count items show the new count without a rebuild.
  TestDoc().currentObjectIndex = 0;
  // The loop above has already recorded item texts, which would spoil the count below.
  texts_.clear();
  SourcePanelTree t = Tree(3);
  SourcePanel_OnEdit(TestDoc(), t);
  ASSERT_EQ(texts_.size(), 2u);
  EXPECT_EQ(texts_[0], "4 " + Gbk("记录数: 42"));
  // The text must change in the tree held in memory as well as in the control, or the two would
  // disagree.
  EXPECT_EQ(t.tree.items.At(4)->text, Gbk("记录数: 42"));
}

// It takes both the lock and a password to keep the source shut, on either path; clearing the
// password is enough to open it again.
TEST_F(SourcePanelTest, APasswordLockedSourceOpensNeitherFromTheButtonNorByDoubleClick) {
  const int s = AddSource("locked", kSourceText, {"a"});
  At(s).locked = true;
  At(s).lockPassword = "pw";
  SourcePanelTree t = Tree(3);
  SourcePanel_OnEdit(TestDoc(), t);
  TestDoc().currentObjectIndex = s;
  SourcePanel_OnTreeDoubleClick(TestDoc(), t);
  EXPECT_TRUE(opened_.empty());
  // Locked without a password still opens.
  At(s).lockPassword.clear();
  SourcePanel_OnTreeDoubleClick(TestDoc(), t);
  EXPECT_EQ(opened_.size(), 1u);
  // Two double-clicks came before, yet only one toggle is refused: the refusal is used up by the
  // first toggle and does not add up.
  EXPECT_TRUE(SourcePanel_OnTreeToggle());   // the double-click's own toggle is refused
  EXPECT_FALSE(SourcePanel_OnTreeToggle());  // the next one goes through
}

// Of the three settings calls only one opens a window: the first has a text object current and the
// last passes kind 0.
TEST_F(SourcePanelTest, SettingsSelectAndRefresh) {
  const int s = AddSource("src", kSourceText, {"a"});
  const int text = AddBound(kKindText, "src", "gone", 1);
  TestDoc().currentObjectIndex = text;
  SourcePanel_OnSettings(TestDoc(), 9);  // a text object is current: nothing
  TestDoc().currentObjectIndex = s;
  SourcePanel_OnSettings(TestDoc(), 9);
  SourcePanel_OnSettings(TestDoc(), 0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "window 9 for " + std::to_string(s));

  int marks = 0;
  SourcePanel_Actions().drawSelectionMarks = [&](int i) { marks = i; };
  TestDoc().currentObjectIndex = 0;
  // Item 2 is the first source's caption; selecting it makes that source the current object and
  // draws its marks.
  SourcePanel_OnTreeSelect(TestDoc(), Tree(2));
  EXPECT_EQ(TestDoc().currentObjectIndex, s);
  EXPECT_EQ(marks, s);

  test::ScriptedUi ui;
  SourcePanel_OnRefreshAll(TestDoc());
  // Refreshing revalidates the bindings. The source exists but has only field "a", so the object
  // bound to "gone" is released.
  EXPECT_FALSE(DataBind_IsBound(At(text)));
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"刷新完毕！"});
}

}  // namespace
}  // namespace kv
