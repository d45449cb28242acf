// 新建标签: the new label window. Page 从模板打开 lists the templates of a
// folder of Template with a preview; page 新建标签 holds the printer kind,
// the driver, paper and label pages with the layout picture, and the
// information page. The layout works on scratch records; the open label is
// changed only by OK (a blank label or the chosen template), so every other
// way out leaves it exactly as it was.
#pragma once

#include <QDialog>
#include <QHash>

#include "platform/gdi/canvas.h"
#include "printjob/page_layout.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace kv {

class NewLabelWindow : public QDialog, public LayoutForm {
 public:
  explicit NewLabelWindow(QWidget* owner = nullptr);

  void OnOk();
  void OnOpen();
  // The template list of a folder of Template (a name of 树型框1).
  void FillTemplateList(const QString& folder);
  void OnTemplateSelected();
  void OnTemplateDoubleClicked();
  void OnPageChanged(int page);

  // LayoutForm over the window's controls.
  bool IsChecked(const char* name) const override;
  void SetChecked(const char* name, bool on) override;
  Text GetText(const char* name) const override;
  void SetText(const char* name, const Text& text) override;
  bool IsEnabled(const char* name) const override;
  void SetEnabled(const char* name, bool on) override;
  void SetVisible(const char* name, bool on) override;
  int Selection(const char* name) const override;
  int ItemCount(const char* name) const override;
  void Select(const char* name, int index) override;
  void SetSpinMaximum(const char*, int) override {}
  int CanvasWidth(const char* name) const override;
  int CanvasHeight(const char* name) const override;
  std::array<int, 2> TextExtent(const Text& text) const override;
  void ShowPicture(const char* name, const LayoutPicture* picture) override;

 private:
  void BuildTemplatePage(QWidget* page);
  void BuildLayoutPage(QWidget* page);
  void Connect();
  void FillFolderTree();
  QString FolderOfCurrentItem() const;
  QWidget* Control(const char* name) const;
  QLineEdit* Edit(const char* name) const;
  template <class T>
  T* Named(T* widget, const char* name);
  QWidget* SpinEdit(QWidget* parent, const char* name, const char* initial);

  void Refit() { NewLabelLayout_ComputeFit(*this, scratch_); }
  void OnTwoDecimals(const char* name);
  void OnSpin(const char* name, int step);
  void OnCount(const char* name);
  void OnAuto();
  void OnLabelPrinter();
  void OnOrdinaryPrinter();
  void OnPaperChosen(int index);
  void OnShape(int shape);
  void ShowRowsColumnsByKind();
  void OrientationEnabled(bool on);

  QHash<QString, QWidget*> controls_;
  NewLabelLayout scratch_;
  gdi::Canvas work_;  // 画板2: the template preview is drawn here
};

// Opens the window modally over the owner.
void NewLabelWindow_Show(QWidget* owner);

}  // namespace kv
