// How long the designer's windows take to open (and the settings window to
// apply), each through the main window's own command on Qt's offscreen
// platform: from the command to the window shown and closed again, over a
// label of KV_BENCH_OBJECTS objects of the designer's usual mix.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../support/bench_document.h"
#include "designer_core/login.h"
#include "designer/main_window.h"
#include "designer_core/start_up.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "platform/paths.h"
#include "../support/designer_label.h"
#include "designer/program.h"

namespace {

kv::MainWindow* window = nullptr;

QAction* Command(const char* name) {
  for (QAction* top : window->menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* a : top->menu()->actions()) {
      if (a->objectName() == QString::fromUtf8(name)) return a;
    }
  }
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) {
      if (a->objectName() == QString::fromUtf8(name)) return a;
    }
  }
  std::abort();
}

// Runs the command; the window it opens closes as soon as it shows (by the
// button named close, or Escape).
void OpenAndClose(benchmark::State& state, const char* command, const char* close) {
  for (auto _ : state) {
    QTimer::singleShot(0, [close] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (close) {
        if (auto* button = modal->findChild<QPushButton*>(QString::fromUtf8(close))) {
          button->click();
          return;
        }
      }
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    Command(command)->trigger();
  }
}

// 登录密码设置 once a login password is stored (the window then asks for the
// old one); the password is taken away again afterwards.
void PasswordWindowWithAPassword(benchmark::State& state) {
  std::string password = "bench password";
  if (!kv::Login_SetPassword(password)) std::abort();
  OpenAndClose(state, "登录密码设置", nullptr);
  std::string none;
  kv::Login_SetPassword(none);
}

}  // namespace

BENCHMARK(PasswordWindowWithAPassword)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, settings_window, "系统设置...", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, settings_window_ok, "系统设置...", "确认")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, password_window, "登录密码设置", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, about_window, "关于 Korvant", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, print_settings, "打印设置(&U)", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, print_settings_ok, "打印设置(&U)", "确认")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, preview, "打印预览(&V)", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, page_range, "打印", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, label_properties, "标签属性", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndClose, new_label, "新建(&N)", nullptr)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string dir = std::filesystem::temp_directory_path() / ("window_open_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  kv::Paths_SetOverrides(dir, dir);
  QApplication app(argc, argv);
  kv::GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  {
    std::unique_ptr<kv::MainWindow> made = kv::Program_MakeDesigner();
    kv::MainWindow& main = *made;
    kv::bench::BenchDoc_Use(&main.Document());
    kv::MainWindow_LoadViewSettings(kv::bench::BenchDoc());
    window = &main;
    main.resize(1280, 800);
    main.show();
    kv::Label_NewFromIniDefaults(kv::bench::BenchDoc());
    // A label of KV_BENCH_OBJECTS (default 50) objects of the designer's usual mix
    // (texts, paragraphs, shapes, Code 128, QR codes, a picture) in a grid.
    const char* count = std::getenv("KV_BENCH_OBJECTS");
    const int objects = count ? std::atoi(count) : 50;
    QImage image(24, 18, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    const kv::Bytes picture = kv::gdi::Image_ToBmp24(image);
    for (int i = 0; i < objects; ++i) {
      const float x = float(i % 10) * 900, y = float(i / 10 % 6) * 900;
      kv::bench::BenchDoc().labelObjects.Append(kv::bench::DesignerObject(i, x, y, 700, 700, picture));
    }
    kv::LabelEditor::RebuildLayerCombo(kv::bench::BenchDoc());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window = nullptr;
    kv::bench::BenchDoc_Use(nullptr);
  }
  kv::GlobalState_ReleaseAll();
  std::filesystem::remove_all(dir);
  return 0;
}
