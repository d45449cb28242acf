// 输入打印: one prompt and one box per object typed at print time, the
// "clear after printing" and "show again after printing" choices and the
// copy count. Print writes the boxes into the objects; Cancel and the close
// box clear them and mark the run's input cancelled.
#pragma once

#include "model/label_document.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv {

struct PrintRun;

class InputPrintWindow : public QDialog {
 public:
  // The prompts are the run's; the answers go into it.
  InputPrintWindow(PrintRun& run, LabelDocument& doc, QWidget* owner = nullptr);
  ~InputPrintWindow() override;

  // The boxes in object order (输入内容框 first).
  QList<QLineEdit*> Boxes() const;

  void OnPrint();
  void OnCancel();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutBoxes(int prompts);
  void OnEnterInBox(int tag);

  QGroupBox* group_ = nullptr;
  QLabel* prompt_ = nullptr;
  QLineEdit* box_ = nullptr;
  QCheckBox* clearAfter_ = nullptr;
  QCheckBox* showAgain_ = nullptr;
  QLabel* copiesLabel_ = nullptr;
  QLineEdit* copies_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* end_ = nullptr;
  QPushButton* help_ = nullptr;
  QToolButton* printPicture_ = nullptr;
  QToolButton* cancelPicture_ = nullptr;
  QToolButton* helpPicture_ = nullptr;
  QLabel* strip_ = nullptr;
  QList<QLineEdit*> added_;
  bool finished_ = false;
  PrintRun& run_;
  LabelDocument& doc_;
};

}  // namespace kv
