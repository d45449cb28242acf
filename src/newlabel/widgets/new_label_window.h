// 新建标签: the new label window. Page 从模板打开 lists the templates of a
// folder, shipped (Template) or the user's own (我的模板), with a preview; page 新建标签 holds the printer kind,
// the driver, paper and label pages with the layout picture, and the
// information page. The layout works on scratch records; the open label is
// changed only by OK (a blank label or the chosen template), so every other
// way out leaves it exactly as it was.
#pragma once

#include <QDialog>

#include <string>

#include "printjob/page_layout.h"
#include "printjob/widgets/widget_layout_form.h"
#include "model/label_document.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace kv {

class NewLabelWindow : public QDialog, public WidgetLayoutForm {
 public:
  explicit NewLabelWindow(LabelDocument& doc, QWidget* owner = nullptr);

  void OnOk();
  void OnOpen();
  // The template list of a folder (the one an item of 树型框1 stands for).
  void FillTemplateList(const std::string& folder);
  void OnTemplateSelected();
  void OnTemplateDoubleClicked();
  void OnPageChanged(int page);

  // The warning keeps its place when hidden.
  void SetVisible(const char* name, bool on) override;

 private:
  void BuildTemplatePage(QWidget* page);
  void BuildLayoutPage(QWidget* page);
  void Connect();
  void FillFolderTree();
  std::string FolderOfCurrentItem() const;
  // The chosen template's file (without ".kvz"); "" when none is chosen.
  std::string CurrentTemplatePath() const;
  void OnFolderChosen();

  void Refit() { NewLabelLayout_ComputeFit(doc_, *this, scratch_); }
  void OnSpin(const char* name, int step);
  void OnCount(const char* name);
  void OnAuto();
  void OnLabelPrinter();
  void OnOrdinaryPrinter();
  void OnPaperChosen(int index);
  void OnShape(int shape);
  void OrientationEnabled(bool on);

  NewLabelLayout scratch_;
  LabelDocument& doc_;
};

// Opens the window modally over the owner.
void NewLabelWindow_Show(LabelDocument& doc, QWidget* owner);

}  // namespace kv
