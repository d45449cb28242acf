// Whole-window figure: the batch generator window makes 1,000,000 EAN-13
// numbers with their check digits (the 生成 button, progress window
// included) and the grid paints them, first and last page. Prints the wall
// time from the click to the painted last page and the process's peak
// resident memory. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen batch_grid_bench [count]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "model/global_state.h"
#include "batch/widgets/batch_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kv::GlobalState_InitialiseAll();
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  {
    kv::BatchWindow window;
    window.show();
    auto* kind = window.findChild<QComboBox*>(QStringLiteral("类型组合框"));
    const int ean13 = kind->findText(QStringLiteral("EAN-13/JAN-13"));
    kind->setCurrentIndex(ean13);
    emit kind->activated(ean13);
    window.findChild<QLineEdit*>(QStringLiteral("条码数字"))->setText(QStringLiteral("690123456789"));
    window.findChild<QLineEdit*>(QStringLiteral("数量编辑框"))->setText(QString::number(count));
    auto* table = window.findChild<QTableView*>(QStringLiteral("高级表格1"));
    const auto start = std::chrono::steady_clock::now();
    window.findChild<QPushButton*>(QStringLiteral("生成按钮"))->click();
    table->grab();
    table->scrollToBottom();
    table->grab();
    const auto end = std::chrono::steady_clock::now();
    const int rows = table->model()->rowCount();
    const QString last = table->model()->index(rows - 1, 2).data().toString();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows %d, last %s, %.3f s, peak %.1f MB\n", rows, last.toUtf8().constData(),
                std::chrono::duration<double>(end - start).count(), usage.ru_maxrss / 1024.0);
  }
  kv::GlobalState_ReleaseAll();
  return 0;
}
