// The data source page of the main window: the tree follows the label's
// data sources through opening, editing, drawing and undo, a double-click
// opens a source without toggling it, and a deleted source leaves a label
// that korvant -Print prints.
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/binding/source_panel.h"
#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "interaction/canvas_router.h"
#include "platform/text.h"
#include "print_run.h"
#include "window_fixture.h"
#include "build_paths.h"
#include "model/global_state.h"

namespace kv {
namespace {

using test::Gbk;

class DataSourcePanelTest : public test::WindowTest {
 protected:
  // The source tree's page shown, with one SQLite source on the label.
  QTreeWidget* ShowOneSource(int recordCount, List<Text> fieldNames) {
    window_->findChild<QTabWidget*>(QStringLiteral("总选择夹"))
        ->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("数据源页")));
    LabelObject source;
    source.caption = Gbk("＠数据源1");
    source.body.kind = kKindDataSource;
    source.body.dataSource().kind = kSourceSqlite;
    source.body.dataSource().recordCount = recordCount;
    source.body.dataSource().fieldNames = std::move(fieldNames);
    TestDoc().labelObjects.Append(source);
    DataBind_FillSourceTree(TestDoc());
    return window_->findChild<QTreeWidget*>(QStringLiteral("数据源树型框"));
  }
};

TEST_F(DataSourcePanelTest, TreeShowsTheSourcesAndADoubleClickOpensWithoutToggling) {
  QTreeWidget* tree = ShowOneSource(12, List<Text>{Text("code")});
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), QStringLiteral("全部数据源"));
  ASSERT_EQ(root->childCount(), 1);
  QTreeWidgetItem* item = root->child(0);
  EXPECT_EQ(item->text(0), QStringLiteral("＠数据源1"));
  ASSERT_EQ(item->childCount(), 3);
  EXPECT_EQ(item->child(0)->text(0), QStringLiteral("类型: Sqlite 数据库"));
  EXPECT_EQ(item->child(1)->text(0), QStringLiteral("记录数: 12"));

  // Selecting the source makes it the current object.
  tree->setCurrentItem(item);
  EXPECT_EQ(TestDoc().currentObjectIndex, 1);
  int opened = 0;
  SourcePanel_Actions().openWizard = [&] { ++opened; };
  const bool expanded = item->isExpanded();
  QApplication::processEvents();
  const QPoint at = tree->visualItemRect(item).center();
  ASSERT_FALSE(tree->visualItemRect(item).isEmpty());
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(item->isExpanded(), expanded);
  SourcePanel_Actions().openWizard = nullptr;
}

// The panel's buttons and a double-click on a source run as the window's
// commands do, through its one runner: each leaves the focus on the canvas.
TEST_F(DataSourcePanelTest, ItsButtonsAndDoubleClickRunAsTheWindowsCommands) {
  QTreeWidget* tree = ShowOneSource(0, {});
  auto* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(canvas, nullptr);
  // The source's item (a command may fill the tree anew).
  const auto item = [tree] { return tree->topLevelItem(0)->child(0); };
  int opened = 0;
  // The windows the commands open are counted instead (and put back at the end).
  struct Restore {
    SourcePanelActions saved = SourcePanel_Actions();
    ~Restore() { SourcePanel_Actions() = saved; }
  } restore;
  SourcePanel_Actions().openWizard = [&] { ++opened; };
  SourcePanel_Actions().openSourceWindow = [&](int) { ++opened; };
  const auto button = [&](const char* name) {
    return [this, name] { window_->findChild<QPushButton*>(QString::fromUtf8(name))->click(); };
  };
  struct Row {
    const char* what;
    std::function<void()> start;
  };
  const std::vector<Row> rows = {
      {"wizard button", button("新建数据源按钮")},
      {"edit button", button("编辑数据源按钮")},
      {"double-click", [&] {
         QApplication::processEvents();
         const QPoint at = tree->visualItemRect(item()).center();
         QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(item(), nullptr);
    tree->setCurrentItem(item());
    tree->setFocus();
    EXPECT_TRUE(tree->hasFocus());
    const int before = opened;
    row.start();
    EXPECT_EQ(opened, before + 1);
    EXPECT_TRUE(canvas->hasFocus());
  }
}

// Counts the paint events of the widget it filters.
struct PaintCounter : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// A label of a CSV and an SQLite source with a barcode bound to a field of
// each, saved beside its data and opened through 打开 as a user opens it.
class SourceBindingsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    tabs_ = window_->findChild<QTabWidget*>(QStringLiteral("总选择夹"));
    tree_ = window_->findChild<QTreeWidget*>(QStringLiteral("数据源树型框"));
    canvas_ = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
    ASSERT_NE(tabs_, nullptr);
    ASSERT_NE(tree_, nullptr);
    ASSERT_NE(canvas_, nullptr);
  }

  static LabelObject Source(const char* caption, int kind, std::vector<std::string> fields, float x) {
    LabelObject o;
    o.caption = caption;
    o.body.kind = kKindDataSource;
    o.body.points = List<LabelPoint>{LabelPoint{x, 8000}, LabelPoint{x + 1000, 9000}};
    DataSourceSettings& d = o.body.dataSource();
    d.kind = kind;
    for (const std::string& f : fields) d.fieldNames.Append(Gbk(f));
    d.recordCount = 2;
    return o;
  }
  static LabelObject Bound(const char* caption, const char* source, const char* field, int fieldIndex, float y) {
    LabelObject o;
    o.caption = caption;
    o.body.kind = kKindBarcode;
    o.body.points = List<LabelPoint>{LabelPoint{300, y}, LabelPoint{4800, y + 1000}};
    BarcodeSettings& b = o.body.barcode();
    b.symbology = 33;
    b.dataKind = kBarcodeField;
    b.link.sourceName = source;
    b.link.fieldName = Gbk(field);
    b.link.fieldIndex = fieldIndex;
    b.options.narrowModule = 10;
    b.options.ratio = 2;
    b.backgroundColour = kNoColour;
    return o;
  }

  // Objects 1 "csv", 2 "sqlite", 3 bound to csv's second field, 4 to
  // sqlite's "code", 5 to a field sqlite does not have. The stored field
  // indexes are stale: the open works them out again by field name.
  std::string WriteTwoSourceLabel(const std::vector<LabelObject>& more = {}) {
    data_.Write("list.csv", "C-1,A\r\nC-2,B\r\n");
    std::filesystem::remove(data_.File("goods.db"));
    sqlite3* db = nullptr;
    sqlite3_open(data_.File("goods.db").c_str(), &db);
    sqlite3_exec(db, "create table goods(code text, name text); insert into goods values('S-1','a'),('S-2','b')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    List<LabelObject>& objects = TestDoc().labelObjects;
    LabelObject csv = Source("csv", kSourceText, {"字段 1", "字段 2"}, 1000);
    csv.body.dataSource().text = {"list.csv", ",", "", 3, 0};
    LabelObject sqlite = Source("sqlite", kSourceSqlite, {"code", "name"}, 3000);
    sqlite.body.dataSource().sqlite.filePath = "goods.db";
    sqlite.body.dataSource().sqlite.table = "goods";
    sqlite.body.dataSource().sqlite.fieldPositions = List<std::int32_t>{0, 1};
    objects.Append(csv);
    objects.Append(sqlite);
    objects.Append(Bound("b_csv", "csv", "字段 2", 9, 300));
    objects.Append(Bound("b_sqlite", "sqlite", "code", 9, 1800));
    objects.Append(Bound("b_gone", "sqlite", "weight", 1, 3300));
    for (const LabelObject& o : more) objects.Append(o);
    TestDoc().currentObjectIndex = 0;
    const std::string path = data_.File("label.kvz");
    EXPECT_EQ(LabelStore().Save(TestDoc(), path), 1);
    Document_Close(TestDoc());
    return path;
  }
  void OpenTwoSourceLabel() {
    ui_.AnswerFile(WriteTwoSourceLabel());
    Trigger("打开(&O)");
    ASSERT_TRUE(TestDoc().labelOpen);
    ASSERT_EQ(TestDoc().labelObjects.Count(), 5);
  }
  void Trigger(const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  // The source items of the tree, each with its three details.
  std::vector<std::string> TreeSources() {
    std::vector<std::string> out;
    if (tree_->topLevelItemCount() != 1) return {"no single root"};
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
      out.push_back(root->child(i)->text(0).toStdString());
      if (root->child(i)->childCount() != 3) out.push_back("details missing");
    }
    return out;
  }
  // The data source objects of the label, by caption.
  static std::vector<std::string> LabelSources() {
    std::vector<std::string> out;
    for (const LabelObject& o : TestDoc().labelObjects)
      if (o.body.kind == kKindDataSource) out.push_back(Text_GbkToUtf8(o.caption));
    return out;
  }
  QTreeWidgetItem* TreeItem(const char* caption) {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
      if (root->child(i)->text(0) == QString::fromUtf8(caption)) return root->child(i);
    return nullptr;
  }
  static const LabelObject& Named(const char* caption) {
    for (const LabelObject& o : TestDoc().labelObjects)
      if (o.caption == caption) return o;
    ADD_FAILURE() << "no object " << caption;
    static const LabelObject none;
    return none;
  }

  test::TempDir data_;
  test::ScriptedUi ui_;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QWidget* canvas_ = nullptr;
};

// With the 属性 page in front, as after start-up: the tree is filled by the
// open itself, and the bindings are checked against the sources.
TEST_F(SourceBindingsTest, AnOpenedLabelShowsItsSourcesAndDropsBindingsToMissingFields) {
  ASSERT_EQ(tabs_->currentIndex(), 0);
  OpenTwoSourceLabel();
  EXPECT_EQ(TreeSources(), (std::vector<std::string>{"csv", "sqlite"}));
  QTreeWidgetItem* sqlite = TreeItem("sqlite");
  ASSERT_NE(sqlite, nullptr);
  EXPECT_EQ(sqlite->child(0)->text(0), QStringLiteral("类型: Sqlite 数据库"));
  EXPECT_EQ(sqlite->child(2)->text(0), QStringLiteral("字段数: 2"));
  EXPECT_EQ(DataBind_FieldIndexOf(Named("b_csv")), 2);     // a text source counts from 1
  EXPECT_EQ(DataBind_FieldIndexOf(Named("b_sqlite")), 0);  // the field's column
  EXPECT_TRUE(DataBind_IsBound(Named("b_sqlite")));
  EXPECT_FALSE(DataBind_IsBound(Named("b_gone")));
}

// A label saved with a binding to a field its source lacks and one to a
// source it lacks: korvant -Print and the designer's open both drop those
// two, say which objects lost them, keep the others, and the label prints.
// After a label with sources, every way to another label (新建, 关闭, 打开 of
// a label without sources) leaves no list of the window naming the sources
// or objects of the label before.
TEST_F(SourceBindingsTest, ANewClosedOrOpenedLabelListsNoneOfTheSourcesBefore) {
  const std::string plain = data_.File("plain.kvz");
  EXPECT_EQ(LabelStore().Save(TestDoc(), plain), 1);
  auto* layers = window_->findChild<QComboBox*>(QStringLiteral("图层组合框"));
  ASSERT_NE(layers, nullptr);
  const char* sourceCombos[] = {"段落数据源组合框", "图片数据源组合框", "高级文字_数据源组合框", "条码数据源组合框",
                                "二维_条码数据源组合框"};
  const char* fieldCombos[] = {"段落_字段组合框", "图片字段组合框", "高级文字_字段组合框", "条码字段组合框",
                               "二维_条码字段组合框"};
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"新建", [&] {
         bool seen = false;
         test::WithWindow("新建标签", [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("确认"))->click(); },
                          [&] { Trigger("新建(&N)"); }, &seen);
         EXPECT_TRUE(seen);
       }},
      {"关闭", [&] { Trigger("关闭(&C)"); }},
      {"打开", [&] {
         ui_.AnswerFile(plain);
         Trigger("打开(&O)");
       }},
  };
  tabs_->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("数据源页")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTwoSourceLabel();
    // The bound barcode's page fills its lists; so does each tool's page.
    const int entry = layers->findText(QStringLiteral("b_csv"), Qt::MatchStartsWith);
    ASSERT_GE(entry, 0);
    layers->setCurrentIndex(entry);
    emit layers->activated(entry);
    ASSERT_EQ(TestDoc().currentObjectIndex, 3);
    for (int tool : {kKindParagraph, kKindPicture, kKindText, kKindBarcode, kKindBarcode2D}) {
      QAction* a = window_->findChild<QAction*>(QStringLiteral("画图工具条_%1").arg(DrawToolbar_ButtonOfTool(tool)));
      ASSERT_NE(a, nullptr);
      a->trigger();
    }
    ASSERT_EQ(TreeSources(), (std::vector<std::string>{"csv", "sqlite"}));
    ASSERT_EQ(window_->findChild<QComboBox*>(QStringLiteral("条码数据源组合框"))->count(), 3);
    c.act();
    QApplication::processEvents();
    EXPECT_EQ(TreeSources(), std::vector<std::string>{});
    for (const char* name : sourceCombos) {
      auto* combo = window_->findChild<QComboBox*>(QString::fromUtf8(name));
      ASSERT_NE(combo, nullptr) << name;
      EXPECT_EQ(combo->count(), 1) << name;
    }
    for (const char* name : fieldCombos) {
      auto* combo = window_->findChild<QComboBox*>(QString::fromUtf8(name));
      ASSERT_NE(combo, nullptr) << name;
      EXPECT_EQ(combo->count(), 0) << name;
    }
    for (int i = 0; i < layers->count(); ++i)
      EXPECT_FALSE(layers->itemText(i).startsWith(QStringLiteral("b_")) || layers->itemText(i) == QStringLiteral("csv"))
          << layers->itemText(i).toStdString();
    if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
      window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sources_after_%1.png").arg(&c - cases));
  }
}

TEST_F(SourceBindingsTest, BindingsToMissingSourcesOrFieldsAreDroppedAlikeByPrintAndOpen) {
  test::SetOneLabelAPage(60, 60);
  const std::string path = WriteTwoSourceLabel({Bound("b_nosource", "nothing", "code", 0, 4800)});
  const std::string said = "下列对象连接的数据源或字段不存在，已取消连接：“b_gone”、“b_nosource”";
  const test::SilentRun run = test::PrintLabelFile(kv::test::KorvantProgram(), path, data_.path());
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find(said), std::string::npos) << run.stderrText;
  EXPECT_TRUE(std::filesystem::exists(data_.File("label.pdf")));

  ui_.AnswerFile(path);
  Trigger("打开(&O)");
  ASSERT_EQ(TestDoc().labelObjects.Count(), 6);
  EXPECT_EQ(ui_.MessagesUtf8(), std::vector<std::string>{said});
  for (const char* gone : {"b_gone", "b_nosource"}) {
    EXPECT_FALSE(DataBind_IsBound(Named(gone))) << gone;
    EXPECT_TRUE(DataBind_SourceNameOf(Named(gone)).empty()) << gone;
  }
  EXPECT_TRUE(DataBind_IsBound(Named("b_csv")));
  EXPECT_TRUE(DataBind_IsBound(Named("b_sqlite")));
}

// Deleting a source, from the edit menu or with the panel's 删除 button,
// takes it off the tree and unbinds what it fed: the saved label prints.
// Undo brings the source back into the tree.
TEST_F(SourceBindingsTest, DeletingASourceUnbindsItsObjectsAndTheLabelPrints) {
  struct Way {
    const char* name;
    bool button;  // the panel's 删除 on a detail item, else 编辑 › 删除 on the current source
  };
  const Way ways[] = {{"编辑 › 删除", false}, {"删除数据源按钮", true}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    OpenTwoSourceLabel();
    QTreeWidgetItem* sqlite = TreeItem("sqlite");
    ASSERT_NE(sqlite, nullptr);
    if (way.button) {
      auto* button = window_->findChild<QPushButton*>(QStringLiteral("删除数据源按钮"));
      ASSERT_NE(button, nullptr);
      tree_->setCurrentItem(tree_->topLevelItem(0));  // the root deletes nothing
      button->click();
      ASSERT_EQ(TestDoc().labelObjects.Count(), 5);
      tree_->setCurrentItem(sqlite->child(1));  // a detail item deletes its source
      button->click();
    } else {
      tree_->setCurrentItem(sqlite);  // makes the source the current object
      ASSERT_EQ(TestDoc().currentObjectIndex, 2);
      Trigger("删除...");
    }
    EXPECT_EQ(LabelSources(), std::vector<std::string>{"csv"});
    EXPECT_EQ(TreeSources(), std::vector<std::string>{"csv"});
    EXPECT_FALSE(DataBind_IsBound(Named("b_sqlite")));
    EXPECT_TRUE(DataBind_IsBound(Named("b_csv")));
    const std::string pdf = test::PrintOneLabelAPage(kv::test::KorvantProgram(), data_.path(), 60, 60);
    EXPECT_TRUE(!pdf.empty() && std::filesystem::exists(pdf));
    Trigger("撤消(&U)");
    EXPECT_EQ(TreeSources(), (std::vector<std::string>{"csv", "sqlite"}));
    Document_Close(TestDoc());
  }
}

// Cut, paste and duplicate keep the tree in step with the label's sources
// (the commands renumber the captions; the links follow); a cut source's
// objects are unbound.
TEST_F(SourceBindingsTest, CutPasteAndDuplicateKeepTheTreeInStep) {
  OpenTwoSourceLabel();
  tree_->setCurrentItem(TreeItem("sqlite"));
  ASSERT_EQ(TestDoc().currentObjectIndex, 2);
  Trigger("剪切(&X)");
  ASSERT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_TRUE(DataBind_IsBound(*Objects_At(TestDoc(), 2)));   // fed by the csv source
  EXPECT_FALSE(DataBind_IsBound(*Objects_At(TestDoc(), 3)));  // was fed by the cut one
  const char* const commands[] = {"粘贴(&V)", "再制(&D)"};
  std::size_t sources = 1;
  EXPECT_EQ(LabelSources().size(), sources);
  EXPECT_EQ(TreeSources(), LabelSources());
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    Trigger(command);
    EXPECT_EQ(LabelSources().size(), ++sources);
    EXPECT_EQ(TreeSources(), LabelSources());
  }
}

// A data source object drawn with the mouse appears in the tree at once.
TEST_F(SourceBindingsTest, ADrawnSourceAppearsInTheTree) {
  ASSERT_EQ(tabs_->currentIndex(), 0);
  PageView_Window().Redraw();
  QAction* tool = window_->findChild<QAction*>(QStringLiteral("画图工具条_14"));
  ASSERT_NE(tool, nullptr);
  tool->trigger();
  const GlobalState& s = state();
  const std::array<float, 2> scroll = PageView::GetScrollOrigin();
  auto at = [&](double lx, double ly) {
    return QPoint(int(std::lround((lx + (s.labelOrigin[0] + scroll[0]) * 100.0) * TestDoc().viewZoom * 96.0 / 2540.0)),
                  int(std::lround((ly + (s.labelOrigin[1] + scroll[1]) * 100.0) * TestDoc().viewZoom * 96.0 / 2540.0)));
  };
  const QPoint from = at(500, 500), to = at(2000, 1500);
  QTest::mouseMove(canvas_, from);
  QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
  for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, from + (to - from) * k / 5);
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
  ASSERT_EQ(LabelSources().size(), 1u);
  EXPECT_EQ(TreeSources(), LabelSources());
}

// 刷新所有连接 unbinds an object whose field is gone and repaints the canvas.
TEST_F(SourceBindingsTest, RefreshAllConnectionsRepaintsTheCanvas) {
  OpenTwoSourceLabel();
  Objects_At(TestDoc(), 2)->body.dataSource().fieldNames = List<Text>{Text("name")};  // "code" went away
  canvas_->setFocus();
  QApplication::processEvents();
  PaintCounter paints;
  canvas_->installEventFilter(&paints);
  Trigger("刷新所有连接");
  QApplication::processEvents();
  EXPECT_FALSE(DataBind_IsBound(Named("b_sqlite")));
  EXPECT_GE(paints.count, 1);
  // The open said what it dropped; the refresh says only that it is done.
  EXPECT_EQ(ui_.MessagesUtf8(),
            (std::vector<std::string>{"下列对象连接的数据源或字段不存在，已取消连接：“b_gone”", "刷新完毕！"}));
}

}  // namespace
}  // namespace kv
