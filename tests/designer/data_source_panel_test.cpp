// The data source page of the main window: the tree follows the label's
// data sources, and a double-click opens the source without toggling it.
#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>

#include "data/binding/source_panel.h"
#include "window_fixture.h"

namespace kv {
namespace {

using test::Gbk;

class DataSourcePanelTest : public test::WindowTest {};

TEST_F(DataSourcePanelTest, TreeShowsTheSourcesAndADoubleClickOpensWithoutToggling) {
  auto* tabs = window_->findChild<QTabWidget*>(QStringLiteral("总选择夹"));
  auto* tree = window_->findChild<QTreeWidget*>(QStringLiteral("数据源树型框"));
  ASSERT_NE(tabs, nullptr);
  ASSERT_NE(tree, nullptr);
  tabs->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("数据源页")));
  LabelObject source;
  source.caption = Gbk("＠数据源1");
  source.body.kind = kKindDataSource;
  source.body.dataSource.kind = kSourceSqlite;
  source.body.dataSource.recordCount = 12;
  source.body.dataSource.fieldNames = List<Text>{Text("code")};
  state().labelObjects.Append(source);
  DataBind_FillSourceTree();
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
  EXPECT_EQ(state().currentObjectIndex, 1);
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

}  // namespace
}  // namespace kv
