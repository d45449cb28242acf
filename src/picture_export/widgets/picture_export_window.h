// 打印标签图片设置: the folder and start name of the picture files, a
// resolution preset or a custom horizontal and vertical resolution, and the
// bitmap type; OK checks them and runs the picture export under a progress
// window whose stop button ends the run after the label being written. The
// window stays open after a run; the folder, start name and resolution are
// kept for the next opening while the program runs.
#pragma once

#include "model/label_document.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kv {

class PictureExportWindow : public QDialog {
 public:
  explicit PictureExportWindow(LabelDocument& doc, QWidget* owner);
  ~PictureExportWindow() override;

  // The OK button: checks, runs, reports.
  void Start();

 private:
  void ResolutionSelected(int index);
  void ChooseFolder();

  QLineEdit* folder_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* resolution_ = nullptr;
  QLineEdit* horizontal_ = nullptr;
  QLineEdit* vertical_ = nullptr;
  QComboBox* depth_ = nullptr;
  QLabel* status_ = nullptr;
  LabelDocument& doc_;
};

// Opens the window modally over the main window.
void PictureExportWindow_Open(LabelDocument& doc, QWidget* owner);

}  // namespace kv
