// How long a fresh designer process takes to its first painted main window,
// and then from one command (and the buttons pressed in the windows it opens,
// each once its window has painted) to the last window's first paint, on
// Qt's offscreen platform at the window size given: the first opening, which
// a repeated benchmark does not see. One command a run:
//   first_window_bench [WIDTHxHEIGHT [COMMAND [BUTTON...]]]
// A BUTTON written +NAME (a check box, say) is clicked without waiting for a
// window.
// The start is the process's own start as the kernel records it; the
// processor time the process used by its main window's paint goes beside it.
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "designer/main_window.h"
#include "designer/program.h"
#include "designer_core/start_up.h"
#include "model/global_state.h"
#include "model/ui_service.h"
#include "platform/paths.h"
#include "qt_ui/qt_ui_service.h"

namespace {

// Milliseconds since this process started (its start time in /proc against
// the clock the kernel counts it on).
double SinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) rest >> field;  // field 22: start time in clock ticks
  const double startMs = std::stod(field) * 1000.0 / double(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startMs;
}

// The first paint of a window other than the ones it was told to skip.
class FirstPaint : public QObject {
 public:
  void Expect(QWidget* skip) {
    skip_.push_back(skip);
    window = nullptr;
  }
  QWidget* window = nullptr;
  QElapsedTimer clock;
  qint64 at = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!window && event->type() == QEvent::Paint && watched->isWidgetType()) {
      QWidget* top = static_cast<QWidget*>(watched)->window();
      for (QWidget* s : skip_)
        if (s == top) return false;
      if (top->isVisible()) {
        window = top;
        at = clock.elapsed();
      }
    }
    return false;
  }

 private:
  std::vector<QWidget*> skip_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string size = argc > 1 ? argv[1] : "1280x800";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string dir = std::filesystem::temp_directory_path() / ("first_window_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  kv::Paths_SetOverrides(dir, dir);
  QApplication app(argc, argv);
  const int w = std::atoi(size.c_str()), h = std::atoi(size.substr(size.find('x') + 1).c_str());
  kv::GlobalState_InitialiseAll();
  kv::QtUiService ui;  // the program's own dialogs, as main installs them
  kv::Ui_SetService(&ui);
  double shown = -1, processor = -1;
  qint64 opened = -1;
  {
    std::unique_ptr<kv::MainWindow> made = kv::Program_MakeDesigner();
    kv::MainWindow& main = *made;
    kv::MainWindow_LoadViewSettings(main.Document());
    main.resize(w, h);
    FirstPaint paint;
    app.installEventFilter(&paint);
    main.show();
    kv::Label_NewFromIniDefaults(main.Document());
    while (!paint.window) app.processEvents(QEventLoop::WaitForMoreEvents);
    shown = SinceProcessStart();
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    processor = double(used.tv_sec) * 1000.0 + double(used.tv_nsec) / 1e6;
    for (int i = 0; i < 20; ++i) app.processEvents();
    if (argc > 2) {
      QAction* command = nullptr;
      for (QAction* a : main.findChildren<QAction*>())
        if (a->objectName() == QString::fromUtf8(argv[2])) command = a;
      if (!command) {
        std::fprintf(stderr, "no command %s\n", argv[2]);
        return 2;
      }
      int next = 3;  // the next button to press
      bool done = false;
      paint.Expect(&main);
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done || !paint.window) return;
        while (next < argc && argv[next][0] == '+') {
          auto* c = paint.window->findChild<QAbstractButton*>(QString::fromUtf8(argv[next] + 1));
          if (c) c->click();
          ++next;
        }
        if (next < argc) {
          auto* b = paint.window->findChild<QPushButton*>(QString::fromUtf8(argv[next]));
          if (!b || !b->isEnabled()) {
            std::fprintf(stderr, "no enabled button %s in %s\n", argv[next], paint.window->objectName().toUtf8().constData());
            std::exit(2);
          }
          ++next;
          paint.Expect(paint.window);
          paint.clock.start();
          QTimer::singleShot(0, b, &QPushButton::click);
          return;
        }
        opened = paint.at;
        done = true;
        // Every window opened is closed again, innermost first.
        while (QWidget* modal = QApplication::activeModalWidget()) {
          if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
          else modal->close();
          app.processEvents();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top != &main && top->isVisible()) top->close();
      });
      poll.start(1);
      paint.clock.start();
      command->trigger();
      while (!done) app.processEvents(QEventLoop::WaitForMoreEvents);
      poll.stop();
    }
    app.removeEventFilter(&paint);
  }
  std::printf("start to painted main window: %.0f ms (processor %.0f ms)\n", shown, processor);
  if (opened >= 0) std::printf("%s: to the last window painted: %lld ms\n", argv[2], static_cast<long long>(opened));
  kv::Ui_SetService(nullptr);
  kv::GlobalState_ReleaseAll();
  std::filesystem::remove_all(dir);
  return 0;
}
