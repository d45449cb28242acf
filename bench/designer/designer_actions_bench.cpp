// The designer as a user drives it, on a label of N objects (9 x 5 mm, the
// designer's usual eight kinds, one in eight an embedded picture, one in
// eight a QR code): the real main window as the program's start-up makes
// it, 1600 x 1200, the label opened as from the command line, then keys,
// clicks and the wheel sent to the canvas and the layer list. Each action is
// timed in the process's processor time, from the event to the events it
// leaves (the canvas painted) handled; the median of the rounds is printed,
// with the peak memory after the open and after the rest.
//   designer_actions_bench N [ROUNDS]
// bench/designer_actions.sh runs it at 1,000 / 5,000 / 20,000 and prints the growth.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "../support/bench_document.h"
#include "designer/main_window.h"
#include "designer/program.h"
#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "interaction/coordinates.h"
#include "designer_core/start_up.h"
#include "model/global_state.h"
#include "platform/paths.h"
#include "render/picture.h"
#include "storage/label_store.h"
#include "../support/designer_label.h"

namespace {

// An object's cell, hundredths of a millimetre: the object fills 9 x 5 mm
// of it, the rest is empty canvas to click on.
constexpr float kCellW = 1000, kCellH = 600, kObjectW = 900, kObjectH = 500;

double ProcessMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Peak resident memory so far, MB.
double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void Settle() {
  for (int k = 0; k < 3; ++k) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

int Columns(int count) { return kv::bench::DesignerColumns(count); }

// Writes the label of count objects to file.
void WriteLabel(int count, const std::string& file) {
  kv::GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  kv::GlobalState& s = kv::state();
  const int columns = Columns(count);
  const int rows = (count + columns - 1) / columns;
  kv::bench::BenchDoc().labelOpen = true;
  kv::bench::BenchDoc().viewZoom = 1;
  kv::bench::BenchDoc().labelPage.width = float(columns) * kCellW / 100.0f;
  kv::bench::BenchDoc().labelPage.height = float(rows) * kCellH / 100.0f;
  QImage image(60, 40, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) & 255));
  const kv::Bytes picture = kv::gdi::Image_ToBmp24(image);
  for (int i = 0; i < count; ++i) {
    const float x = float(i % columns) * kCellW, y = float(i / columns) * kCellH;
    kv::bench::BenchDoc().labelObjects.Append(kv::bench::DesignerObject(i, x, y, kObjectW, kObjectH, picture));
  }
  kv::LabelStore store;
  if (!store.Save(kv::bench::BenchDoc(), file)) {
    std::fprintf(stderr, "could not write %s\n", file.c_str());
    std::exit(1);
  }
  kv::GlobalState_ReleaseAll();
}

// The canvas pixel of a label point (hundredths of a millimetre).
QPoint At(double lx, double ly) {
  const kv::ViewMapping m = kv::View_Mapping(kv::bench::BenchDoc());
  const double cx = (lx + m.offsetX) * m.zoom, cy = (ly + m.offsetY) * m.zoom;
  return {int(std::lround(cx * 96.0 / 2540.0)), int(std::lround(cy * 96.0 / 2540.0))};
}

// The label point at a canvas pixel.
std::array<double, 2> LabelAt(QPoint p) {
  const kv::ViewMapping m = kv::View_Mapping(kv::bench::BenchDoc());
  return {p.x() * 2540.0 / 96.0 / m.zoom - m.offsetX, p.y() * 2540.0 / 96.0 / m.zoom - m.offsetY};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    // Only the label, for the whole-process runs (bench/designer_start.sh).
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string dir = std::filesystem::temp_directory_path() / ("designer_label." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    kv::Paths_SetOverrides(dir, dir);
    kv::DesignerApplication app(argc, argv);
    WriteLabel(std::atoi(argv[2]), argv[3]);
    std::filesystem::remove_all(dir);
    return 0;
  }
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string dir = std::filesystem::temp_directory_path() / ("designer_actions." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  kv::Paths_SetOverrides(dir, dir);
  kv::DesignerApplication app(argc, argv);
  const std::string file = dir + "/label.kvz";
  WriteLabel(count, file);

  std::map<std::string, std::vector<double>> times;
  std::map<std::string, double> peaks;  // after the first of each
  std::vector<std::string> order;
  const auto timed = [&](const std::string& name, const std::function<void()>& action) {
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    Settle();
    const double t0 = ProcessMs();
    action();
    Settle();
    times[name].push_back(ProcessMs() - t0);
    if (!peaks.count(name)) peaks[name] = PeakMb();
  };

  double peakOpen = 0, peakEnd = 0;
  kv::GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  {
    std::unique_ptr<kv::MainWindow> window = kv::Program_MakeDesigner();
    kv::bench::BenchDoc_Use(&window->Document());
    kv::MainWindow_LoadViewSettings(kv::bench::BenchDoc());
    window->resize(1600, 1200);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return 1;
    window->activateWindow();
    QTest::qWaitForWindowActive(window.get());
    kv::Label_NewFromIniDefaults(kv::bench::BenchDoc());
    Settle();
    QWidget* canvas = window->findChild<QWidget*>(QStringLiteral("主画板组件"));
    auto* layers = window->findChild<QComboBox*>(QStringLiteral("图层组合框"));
    if (!canvas || !layers) return 1;
    timed("open", [&] { kv::Document_OpenFromCommandLine(kv::bench::BenchDoc(), file); });
    if (kv::bench::BenchDoc().labelObjects.Count() != count) {
      std::fprintf(stderr, "label not opened\n");
      return 1;
    }
    peakOpen = PeakMb();
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const auto click = [&](QPoint p) {
      QTest::mouseMove(canvas, p);
      QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
    };
    // The object nearest the canvas's centre, and the gap beside it.
    const auto objectAndGap = [&] {
      const std::array<double, 2> l = LabelAt(centre);
      const int columns = Columns(count);
      const int row = std::clamp(int(l[1] / kCellH), 0, (count - 1) / columns);
      int column = std::clamp(int(l[0] / kCellW), 0, columns - 1);
      // A rectangle, which a click anywhere inside hits.
      while ((row * columns + column) % kv::bench::kKindsInMix != 2 && column > 0) --column;
      const double cx = column * kCellW, cy = row * kCellH;
      return std::pair{At(cx + kObjectW / 2, cy + kObjectH / 2), At(cx + kObjectW + 50, cy + kObjectH + 50)};
    };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
      canvas->setFocus();
      QTest::keyClick(canvas, k, m);
    };
    // An action that did not do what it stands for stops the run.
    const auto expect = [](bool done, const char* what) {
      if (done) return;
      std::fprintf(stderr, "not done: %s\n", what);
      std::exit(1);
    };
    kv::GlobalState& s = kv::state();
    for (int r = 0; r < rounds; ++r) {
      auto [object, gap] = objectAndGap();
      timed("select all (Ctrl+A)", [&] { key(Qt::Key_A, Qt::ControlModifier); });
      expect(kv::bench::BenchDoc().selectedObjects.Count() == count, "select all");
      const float x = kv::bench::BenchDoc().labelObjects.At(1)->body.points.At(1)->x;
      timed("arrow key, all selected", [&] { key(Qt::Key_Right); });
      expect(kv::bench::BenchDoc().labelObjects.At(1)->body.points.At(1)->x > x, "arrow, all selected");
      timed("undo after it", [&] { key(Qt::Key_Z, Qt::ControlModifier); });
      expect(kv::bench::BenchDoc().labelObjects.At(1)->body.points.At(1)->x == x, "undo");
      timed("click an empty spot", [&] { click(gap); });
      expect(kv::bench::BenchDoc().selectedObjects.Empty() && kv::bench::BenchDoc().currentObjectIndex == 0, "click an empty spot");
      timed("click an object", [&] { click(object); });
      if (kv::bench::BenchDoc().currentObjectIndex == 0) {
        const std::array<double, 2> l = LabelAt(centre);
        std::fprintf(stderr, "canvas %dx%d zoom %g centre at label %g %g, object at %d %d\n", canvas->width(),
                     canvas->height(), kv::bench::BenchDoc().viewZoom, l[0], l[1], object.x(), object.y());
      }
      expect(kv::bench::BenchDoc().currentObjectIndex != 0, "click an object");
      timed("arrow key, one object", [&] { key(Qt::Key_Left); });
      const double zoom = kv::View_Mapping(kv::bench::BenchDoc()).zoom;
      timed("zoom in (F2)", [&] { key(Qt::Key_F2); });
      expect(kv::View_Mapping(kv::bench::BenchDoc()).zoom > zoom, "zoom in");
      timed("one wheel notch", [&] {
        const QPointF at(centre);
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
      });
      timed("fit page (F4)", [&] { key(Qt::Key_F4); });
      timed("layer list popup", [&] { layers->showPopup(); });
      const int current = kv::bench::BenchDoc().currentObjectIndex;
      timed("layer list choose", [&] {
        QTest::keyClick(layers->view(), Qt::Key_Down);
        QTest::keyClick(layers->view(), Qt::Key_Return);
      });
      expect(kv::bench::BenchDoc().currentObjectIndex != current, "layer list choice");
      layers->hidePopup();
      timed("save (Ctrl+S)", [&] { key(Qt::Key_S, Qt::ControlModifier); });
      expect(!kv::bench::BenchDoc().labelModified, "save");
      // Back to the view the round began with.
      key(Qt::Key_F4);
      click(objectAndGap().second);
    }
    peakEnd = PeakMb();
    kv::bench::BenchDoc().labelModified = false;
    kv::bench::BenchDoc_Use(nullptr);
  }
  std::printf("objects %d, rounds %d, load %.2f\n", count, rounds, [] {
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : 0.0;
  }());
  for (const std::string& name : order)
    std::printf("%-28s %9.1f ms   peak %6.1f MB\n", name.c_str(), Median(times[name]), peaks[name]);
  const double firstSave = peaks["save (Ctrl+S)"];
  std::printf("%-28s %9.1f MB\n", "peak after open", peakOpen);
  std::printf("%-28s %9.1f MB (%.2fx)\n", "first round, to its save", firstSave, peakOpen > 0 ? firstSave / peakOpen : 0.0);
  std::printf("%-28s %9.1f MB (%.2fx)\n", "peak after every round", peakEnd, peakOpen > 0 ? peakEnd / peakOpen : 0.0);
  kv::GlobalState_ReleaseAll();
  std::filesystem::remove_all(dir);
  return 0;
}
