// The batch generator window "条码批量编制:" with its grid (a table view over
// the batch grid, one model for all cells), and the two small windows of its
// import and export: "导入文本设置:" (the field separator) and
// "导入Access设置:" (the table to import).
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "batch/batch_generate.h"
#include "batch/batch_grid.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kv {

class BarcodeBase;

// The batch grid as a table: data rows are the view's rows, row 0 the
// horizontal header; column 0 is checkable.
class BatchGridModel : public QAbstractTableModel {
 public:
  explicit BatchGridModel(BatchGrid& grid, QObject* parent = nullptr) : QAbstractTableModel(parent), grid_(grid) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void BeginChange() { beginResetModel(); }
  void EndChange() { endResetModel(); }

 private:
  BatchGrid& grid_;
};

class BatchWindow : public QDialog {
 public:
  // Loads batchFile (UTF-8) when one is given and it reads; else a reset grid.
  explicit BatchWindow(QWidget* parent = nullptr, const std::string& batchFile = {});
  ~BatchWindow() override;

  const BatchGrid& grid() const { return grid_; }
  bool busy() const { return busy_; }
  void Generate();
  void Import();
  void Export();
  void OpenFile();
  void SaveFile();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  // The grid's table with its marking menu.
  void BuildTable();
  // The number, rule, added-characters and segment groups with the count,
  // side by side.
  QHBoxLayout* BuildOptionGroups();
  void ApplyKind(int index);
  void UpdateCheckChar();
  BatchRules ReadRules() const;
  BatchCell Current() const;
  void SetCurrent(BatchCell cell);
  void ShowGrid();
  void ReplaceGrid(BatchGrid&& grid);
  void Edit(BatchCell (*command)(BatchGrid&, BatchCell));

  BatchGrid grid_;
  std::unique_ptr<BarcodeBase> base_;
  BatchSystemRandom random_;
  BatchGridModel* model_ = nullptr;
  bool busy_ = false;
  int code_ = kBatchSerial10;
  QComboBox* kindBox_ = nullptr;
  QLineEdit* startBox_ = nullptr;
  QLineEdit* checkBox_ = nullptr;
  QCheckBox* useCheck_ = nullptr;
  QPlainTextEdit* hint_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QRadioButton* copy_ = nullptr;
  QLineEdit* stepBox_ = nullptr;
  QLineEdit* copiesBox_ = nullptr;
  QCheckBox* unify_ = nullptr;
  QLineEdit* prefixBox_ = nullptr;
  QLineEdit* suffixBox_ = nullptr;
  QLineEdit* ruleBox_ = nullptr;
  QLineEdit* separatorBox_ = nullptr;
  QCheckBox* shuffle_ = nullptr;
  QLineEdit* countBox_ = nullptr;
  QLabel* rowCount_ = nullptr;
  QTableView* table_ = nullptr;
  bool upperCase_ = false;
};

// Opens the batch generator modally over owner, on batchFile when given.
void BatchWindow_Open(QWidget* owner, const std::string& batchFile = {});

// "导入文本设置:" under the given title: the separator chosen ("\r\n" for one
// record a line). It closes only by 确定.
Text BatchSeparator_Ask(QWidget* owner, const Text& title);
// "导入Access设置:": the highlighted table of the list.
Text BatchAccessTable_Ask(QWidget* owner, const std::vector<Text>& tables);

}  // namespace kv
