// The settings windows of the page decorations, opened from the print
// settings window: 页码设置 (page numbers) and 页眉设置 (page header). Each
// edits the label's PrintSettings record at OK; Cancel stores nothing.
#pragma once

#include <QDialog>

#include "model/common_records.h"
#include "model/label_document.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv {

class PageNumberWindow : public QDialog {
 public:
  explicit PageNumberWindow(LabelDocument& doc, QWidget* owner = nullptr);
  void OnPositionChosen();
  void OnAlignmentChosen();
  void OnMarkClicked();
  void OnFilterClicked();
  // Stores every field in order and closes.
  void OnOk();

 private:
  void UpdateCaptions();
  FontSpec font_;
  Colour colour_ = 0;
  QComboBox* position_ = nullptr;
  QComboBox* alignment_ = nullptr;
  QComboBox* style_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QLineEdit* suffix_ = nullptr;
  QLineEdit* edgeMargin_ = nullptr;
  QLineEdit* sideMargin_ = nullptr;
  QLabel* edgeCaption_ = nullptr;
  QLabel* sideCaption_ = nullptr;
  QLabel* picture_ = nullptr;
  QCheckBox* mark_ = nullptr;
  QComboBox* markObject_ = nullptr;
  QLineEdit* connector_ = nullptr;
  QCheckBox* hideNumber_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* odd_ = nullptr;
  QRadioButton* even_ = nullptr;
  QRadioButton* skip_ = nullptr;
  QLineEdit* skipStep_ = nullptr;
  LabelDocument& doc_;
};

class PageHeaderWindow : public QDialog {
 public:
  explicit PageHeaderWindow(LabelDocument& doc, QWidget* owner = nullptr);
  void TextStep();
  void ObjectStep();
  void FileStep();
  void OnPositionChosen();
  void OnAlignmentChosen();
  void ChooseFile();
  // Checks the choice first; a refused one shows its warning, keeps the
  // window open and stores nothing.
  void OnOk();

 private:
  FontSpec font_;
  Colour colour_ = 0;
  QTabWidget* tabs_ = nullptr;
  QComboBox* position_ = nullptr;
  QComboBox* alignment_ = nullptr;
  QLineEdit* verticalMargin_ = nullptr;
  QLineEdit* horizontalMargin_ = nullptr;
  QLabel* verticalCaption_ = nullptr;
  QLabel* horizontalCaption_ = nullptr;
  QRadioButton* textRadio_ = nullptr;
  QRadioButton* objectRadio_ = nullptr;
  QRadioButton* fileRadio_ = nullptr;
  QLineEdit* text_ = nullptr;
  QPushButton* fontButton_ = nullptr;
  QComboBox* object_ = nullptr;
  QCheckBox* skipOnLabel_ = nullptr;
  QLineEdit* path_ = nullptr;
  QPushButton* pathButton_ = nullptr;
  LabelDocument& doc_;
};

}  // namespace kv
