// The data source page of the left tab control 总选择夹: the source tree
// 数据源树型框 and the buttons 连接向导, 编辑 and 删除, wired to the panel
// commands of the data binding layer, each run by the window's command runner
// (as a double-click on the tree is). The tree shows what
// DataBind_FillSourceTree hands it.
#pragma once

#include <QWidget>

#include <vector>

#include "data/binding/source_panel.h"
#include "designer/command_runner.h"
#include "model/label_document.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kv {

class DataSourcePanel : public QWidget {
 public:
  DataSourcePanel(LabelDocument& doc, CommandRunner run, QWidget* parent = nullptr);
  ~DataSourcePanel() override;

  void Fill(const SourceTree& tree);
  QTreeWidget* Tree() const { return tree_; }

 private:
  void SyncCurrent();
  int ItemNumber(QTreeWidgetItem* item) const;

  QTreeWidget* tree_;
  SourcePanelTree model_;
  std::vector<QTreeWidgetItem*> items_;  // item number - 1 -> widget item
  bool filling_ = false;
  LabelDocument& doc_;
  CommandRunner run_;
};

}  // namespace kv
