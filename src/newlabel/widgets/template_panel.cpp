/*
 * Shows the template library as a tree and runs the template commands on its selected item. Fill
 * builds tree_ and one row per entry, and each row carries its entry's index, which is what the
 * commands and the preview work with. Commands that may change the library go through Run, which
 * refills the tree when the result asks for it and then selects the item the result names. A
 * change of the current row leads to OnSelected, which updates the preview.
 */
#include "newlabel/widgets/template_panel.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/ui_service.h"
#include "newlabel/new_label.h"
#include "newlabel/template_preview.h"
#include "newlabel/widgets/preview_canvas.h"
#include "platform/paths.h"

namespace kv {

TemplatePanel::TemplatePanel(LabelDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("模板页"));
  auto* column = new QVBoxLayout(this);
  view_ = new QTreeWidget(this);
  view_->setObjectName(QStringLiteral("模板树型框"));
  view_->setHeaderHidden(true);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(view_, 1);
  auto* group = new QGroupBox(QStringLiteral("预览:"), this);
  group->setObjectName(QStringLiteral("模板预览分组框"));
  auto* g = new QVBoxLayout(group);
  auto* canvas = new TemplatePreviewCanvas(group);
  canvas->setObjectName(QStringLiteral("模板画板1"));
  canvas->setMinimumSize(200, 160);
  g->addWidget(canvas);
  column->addWidget(group);
  auto* open = new QPushButton(QStringLiteral("打开模板"), this);
  open->setObjectName(QStringLiteral("打开模板按钮"));
  auto* save = new QPushButton(QStringLiteral("保存标签为模板"), this);
  save->setObjectName(QStringLiteral("保存当前标签为模板按钮"));
  column->addWidget(open);
  column->addWidget(save);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("模板"));
  // The slot parameter is auto because each lambda passed in has a type of its own.
  auto add = [this](const char* name, const char* text, auto slot) {
    QAction* a = menu_->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromUtf8(name));
    connect(a, &QAction::triggered, this, slot);
  };
  add("打开标签模板", "打开标签模板", [this] { Template_Open(doc_, tree_, SelectedItem()); });
  add("保存标签为模板", "保存标签为模板", [this] { SaveLabel(); });
  menu_->addSeparator();
  add("更改名称", "更改名称", [this] { Run(Template_Rename); });
  add("创建目录", "创建目录", [this] { Run(Template_CreateFolder); });
  add("删除", "删除", [this] { Run(Template_Delete); });

  connect(open, &QPushButton::clicked, this, [this] { Template_Open(doc_, tree_, SelectedItem()); });
  connect(save, &QPushButton::clicked, this, [this] { SaveLabel(); });
  connect(view_, &QTreeWidget::itemDoubleClicked, this, [this] { Template_Open(doc_, tree_, SelectedItem()); });
  connect(view_, &QTreeWidget::currentItemChanged, this, [this] { OnSelected(); });
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu needs a selected row and at least two entries in the tree.
    if (SelectedItem() >= 0 && tree_.items.size() >= 2) menu_->popup(view_->viewport()->mapToGlobal(at));
  });
}

void TemplatePanel::Fill() {
  // Template_Open is given tree_, so the tree is not replaced while an opening is under way.
  if (Template_Opening()) return;
  tree_ = TemplateTree_Build(Template_LibraryDir(), {}, Paths_UserTemplateDir());
  // Clearing and refilling would otherwise fire currentItemChanged and run OnSelected against rows
  // that are half built.
  const QSignalBlocker blocker(view_);
  view_->setUpdatesEnabled(false);
  view_->clear();
  std::vector<QTreeWidgetItem*> made;
  for (std::size_t i = 0; i < tree_.items.size(); ++i) {
    const TemplateTreeItem& item = tree_.items[i];
    const QStringList text(QString::fromStdString(item.name));
    // made[i] is the row of entry i, so a parent must come before its children in tree_.items: an
    // entry 3 with parent 1 hangs under made[1], already created. A negative parent makes a
    // top-level row.
    auto* shown = item.parent < 0 ? new QTreeWidgetItem(view_, text) : new QTreeWidgetItem(made[std::size_t(item.parent)], text);
    // This index ties the row to tree_.items and holds only until the next Fill, which rebuilds
    // both together.
    shown->setData(0, Qt::UserRole, int(i));
    shown->setIcon(0, style()->standardIcon(item.picture == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    made.push_back(shown);
  }
  if (!made.empty()) made[0]->setExpanded(true);
  view_->setUpdatesEnabled(true);
}

int TemplatePanel::SelectedItem() const {
  QTreeWidgetItem* item = view_->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TemplatePanel::SelectByName(const std::string& name) { SelectItem(TemplateTree_Find(tree_, name)); }

bool TemplatePanel::SelectByPath(const std::string& path) {
  // An empty path gives false without a search, which lets Run fall back to the name.
  return !path.empty() && SelectItem(TemplateTree_FindPath(tree_, path));
}

bool TemplatePanel::SelectItem(int index) {
  // A negative index means that no entry is meant, and the current row stays.
  if (index < 0) return false;
  QTreeWidgetItemIterator it(view_);
  for (; *it; ++it) {
    if ((*it)->data(0, Qt::UserRole).toInt() != index) continue;
    // Outside Fill the view's signals are live, so a changed current row also refreshes the
    // preview through OnSelected.
    view_->setCurrentItem(*it);
    view_->scrollToItem(*it);
    return true;
  }
  return false;
}

void TemplatePanel::SaveLabel() {
  // The lambda adds doc_, which Run's command signature has no place for.
  Run([this](const TemplateTree& tree, int item) { return Template_SaveLabel(doc_, tree, item); });
}

void TemplatePanel::Run(const std::function<TemplateCommandResult(const TemplateTree&, int)>& command) {
  // With no row selected the command gets -1 as its item.
  const TemplateCommandResult result = command(tree_, SelectedItem());
  if (result.refill) {
    Fill();
    // The path is tried first because it names one file or folder; the name is used only when the
    // path is empty or not in the new tree.
    if (!SelectByPath(result.selectPath) && !result.select.empty()) SelectByName(result.select);
  }
  view_->setFocus();
}

void TemplatePanel::OnSelected() {
  const int item = SelectedItem();
  auto* canvas = findChild<TemplatePreviewCanvas*>(QStringLiteral("模板画板1"));
  if (item < 0 || !TemplateTree_IsTemplate(tree_, item)) {
    canvas->ShowNothing();  // a folder has no picture
    return;
  }
  // The preview is requested for the canvas's inner size at this moment.
  const TemplatePreview preview =
      Template_Preview(doc_, TemplateTree_FilePath(tree_, item), canvas->contentsRect().width(),
                       canvas->contentsRect().height());
  // A template that did not load leaves the canvas as it was.
  if (!preview.loaded) return;
  if (preview.isProtected) {
    canvas->ShowProtected();
  } else {
    canvas->ShowPicture(preview.picture);
  }
}

}  // namespace kv
