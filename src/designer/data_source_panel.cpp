/*
 * Builds the page and keeps its widget tree in step with model_, the numbered copy the panel
 * commands work on. Fill rebuilds the widgets, items_ and model_.tree together, so an item number
 * means the same in each; numbers start at 1 and 0 stands for none. Editing, deleting, selecting
 * and double-clicking first copy the current number into the model, then call the command. Changes
 * come back through shared hooks, set by the constructor and cleared by the destructor.
 */
#include "designer/data_source_panel.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "model/translation.h"
#include "platform/text.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {
QString Shown(const Text& gbk) { return QString::fromStdString(Lang_ToUtf8(gbk)); }
}  // namespace

DataSourcePanel::DataSourcePanel(LabelDocument& doc, CommandRunner run, QWidget* parent)
    : QWidget(parent), tree_(new QTreeWidget(this)), doc_(doc), run_(std::move(run)) {
  setObjectName(QStringLiteral("数据源页"));
  tree_->setObjectName(QStringLiteral("数据源树型框"));
  tree_->setHeaderHidden(true);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption, void (*command)(DataSourcePanel*)) {
    auto* b = new QPushButton(Ui(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    connect(b, &QPushButton::clicked, this, [this, command] { run_([this, command] { command(this); }); });
    buttons->addWidget(b);
  };
  button("新建数据源按钮", "连接向导", [](DataSourcePanel* p) { SourcePanel_OnWizard(p->doc_); });
  button("编辑数据源按钮", "编辑", [](DataSourcePanel* p) {
    p->SyncCurrent();
    SourcePanel_OnEdit(p->doc_, p->model_);
  });
  button("删除数据源按钮", "删除", [](DataSourcePanel* p) {
    p->SyncCurrent();
    SourcePanel_OnDelete(p->doc_, p->model_);
  });
  layout->addLayout(buttons);
  layout->addWidget(tree_);

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    if (filling_) return;
    SyncCurrent();
    SourcePanel_OnTreeSelect(doc_, model_);
  });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
    run_([this] {
      SyncCurrent();
      SourcePanel_OnTreeDoubleClick(doc_, model_);
    });
  });
  // Qt expands before it tells; a refused toggle is undone at once.
  auto toggled = [this](QTreeWidgetItem* item, bool expanded) {
    // A true result means the toggle is refused. The blocker keeps the restoring setExpanded from
    // emitting a signal that would come straight back here.
    if (filling_ || !SourcePanel_OnTreeToggle()) return;
    const QSignalBlocker block(tree_);
    item->setExpanded(!expanded);
  };
  connect(tree_, &QTreeWidget::itemExpanded, this, [toggled](QTreeWidgetItem* i) { toggled(i, true); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [toggled](QTreeWidgetItem* i) { toggled(i, false); });

  // item counts from 1, so item 3 is items_[2]; the model's text changes too and stays equal to
  // the widget's.
  SourcePanel_Actions().setTreeItemText = [this](int item, const Text& text) {
    if (item >= 1 && item <= int(items_.size())) items_[std::size_t(item) - 1]->setText(0, Shown(text));
    if (SourceTreeItem* m = model_.tree.items.At(item)) m->text = text;
  };
  DataBind_Hooks().fillSourceTree = [this](const SourceTree& tree) { Fill(tree); };
  Fill(DataBind_BuildSourceTree(doc_));
}

DataSourcePanel::~DataSourcePanel() {
  // Both sets of hooks capture this, so they must not outlive the panel.
  DataBind_Hooks().fillSourceTree = nullptr;
  SourcePanel_Actions() = {};  // the window's actions go with it
}

void DataSourcePanel::Fill(const SourceTree& tree) {
  // clear() and setCurrentItem() change the current item; without this flag they would run the
  // selection command on a half-built tree.
  filling_ = true;
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  items_.clear();
  model_.tree = tree;
  for (int n = 1; n <= tree.items.Count(); ++n) {
    const SourceTreeItem& m = *tree.items.At(n);
    // A parent needs a lower number than its children, as it is looked up among the items already
    // made: parent 2 is items_[1].
    QTreeWidgetItem* item = m.parent == 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items_[std::size_t(m.parent) - 1]);
    item->setText(0, Shown(m.text));
    items_.push_back(item);
  }
  if (!items_.empty()) items_.front()->setExpanded(true);
  if (tree.current > 0) {
    QTreeWidgetItem* current = items_[std::size_t(tree.current) - 1];
    tree_->setCurrentItem(current);
    current->setExpanded(true);
    tree_->scrollToItem(current);
  }
  tree_->setUpdatesEnabled(true);
  filling_ = false;
  // The selection handler was muted during the fill, so the current number is taken over here.
  SyncCurrent();
}

int DataSourcePanel::ItemNumber(QTreeWidgetItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == item) return int(i) + 1;
  }
  return 0;
}

void DataSourcePanel::SyncCurrent() { model_.currentItem = ItemNumber(tree_->currentItem()); }

}  // namespace kv
