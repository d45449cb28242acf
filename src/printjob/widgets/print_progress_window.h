// 正在进行打印,请稍后......: the page being printed, the labels printed so
// far and the stop button. Not modal, without an owner; while it is open the
// main window takes no input. Its close box is refused: only the job closes
// it.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kv {

struct PrintRun;

class PrintProgressWindow : public QWidget {
 public:
  // mainWindow (may be null) is disabled while the window lives; the stop
  // button asks the run to stop.
  PrintProgressWindow(PrintRun& run, QWidget* mainWindow);
  ~PrintProgressWindow() override;

  void SetPage(int page);
  void SetCount(int count);
  // Closes the window for the job (the only way it closes).
  void CloseForJob();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QWidget> mainWindow_;
  QLabel* count_ = nullptr;
  QLabel* page_ = nullptr;
  QPushButton* stop_ = nullptr;
  bool closing_ = false;
};

}  // namespace kv
