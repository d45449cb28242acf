// The page 模板 of the main window's left panel: the template tree with its
// preview, the buttons 打开模板 and 保存标签为模板, and the popup menu 模板
// (open, save as template, rename, create folder, delete).
#pragma once

#include <functional>

#include <QWidget>

#include "newlabel/template_library.h"
#include "model/label_document.h"

class QMenu;
class QTreeWidget;

namespace kv {

class TemplatePanel : public QWidget {
 public:
  explicit TemplatePanel(LabelDocument& doc, QWidget* parent = nullptr);
  // Reads the library folder again; nothing while a template is opening.
  void Fill();
  // The selected item's number in tree order; -1 when none.
  int SelectedItem() const;
  void SelectByName(const std::string& name);
  // The item of this file or folder; false when the tree has none.
  bool SelectByPath(const std::string& path);
  const TemplateTree& Tree() const { return tree_; }
  QMenu* Menu() const { return menu_; }

 private:
  void SaveLabel();
  void Run(const std::function<TemplateCommandResult(const TemplateTree&, int)>& command);
  void OnSelected();
  bool SelectItem(int index);

  QTreeWidget* view_ = nullptr;
  QMenu* menu_ = nullptr;
  TemplateTree tree_;
  LabelDocument& doc_;
};

}  // namespace kv
