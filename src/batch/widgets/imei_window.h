// The IMEI list generator window "手机IMEI批量生成工具": the check digit of
// the typed start number shown live, and the list written to a text file.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace kv {

class ImeiWindow : public QDialog {
 public:
  explicit ImeiWindow(QWidget* parent = nullptr);
  void Generate();

 private:
  QLineEdit* start_ = nullptr;
  QLineEdit* check_ = nullptr;
  QLineEdit* step_ = nullptr;
  QRadioButton* up_ = nullptr;
  QLineEdit* copies_ = nullptr;
  QLineEdit* columns_ = nullptr;
  QLineEdit* quantity_ = nullptr;
};

void ImeiWindow_Open(QWidget* owner);

}  // namespace kv
