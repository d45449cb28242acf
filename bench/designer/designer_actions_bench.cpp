// The designer as a user drives it, on a label of N objects (9 x 5 mm, the
// designer's usual eight kinds, one in eight an embedded picture, one in
// eight a QR code): the real main window as the program's start-up makes
// it, 1600 x 1200, the label opened as from the command line, then keys,
// clicks, drags and the wheel sent to the canvas and the layer list, as a
// user gives them. Each action is timed in the process's processor time and
// in wall time (where the user waits: a save's wait for the disk counts),
// from the event to the events it leaves (the canvas painted) handled; the
// median of the rounds is printed, with the peak and resident memory after
// the open, after the first round and after every round (each round edits,
// pastes, deletes and zooms through four levels).
//   designer_actions_bench N [ROUNDS]        (ROUNDS 10)
//   designer_actions_bench --write N FILE    (only writes the label)
// bench/designer_actions.sh runs it at 1,000 / 5,000 / 20,000 / 100,000 and
// prints the growth; bench/designer_start.sh times whole-process starts.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sched.h>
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
#include "platform/kept_store.h"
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

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A line of /proc/self/status in MB (VmHWM: the peak resident memory so
// far, VmRSS: the memory resident now).
double StatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atof(line.c_str() + n) / 1024.0;
  return 0;
}
double PeakMb() { return StatusMb("VmHWM:"); }
double ResidentMb() { return StatusMb("VmRSS:"); }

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

double LoadNow() {
  double l[1] = {0};
  return getloadavg(l, 1) == 1 ? l[0] : 0.0;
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
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string dir = std::filesystem::temp_directory_path() / ("designer_actions." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  kv::Paths_SetOverrides(dir, dir);
  kv::DesignerApplication app(argc, argv);
  const std::string file = dir + "/label.kvz";
  WriteLabel(count, file);

  std::map<std::string, std::vector<double>> times, walls, loads;
  std::map<std::string, std::vector<int>> cores;
  std::map<std::string, double> peaks;  // after the first of each
  std::vector<std::string> order;
  const auto timed = [&](const std::string& name, const std::function<void()>& action) {
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    Settle();
    const double t0 = ProcessMs(), w0 = WallMs();
    action();
    Settle();
    times[name].push_back(ProcessMs() - t0);
    walls[name].push_back(WallMs() - w0);
    // The machine's load and the core the action ended on, beside its figure.
    loads[name].push_back(LoadNow());
    const int core = sched_getcpu();
    std::vector<int>& seen = cores[name];
    if (std::find(seen.begin(), seen.end(), core) == seen.end()) seen.push_back(core);
    if (!peaks.count(name)) peaks[name] = PeakMb();
  };

  double peakOpen = 0, residentOpen = 0, peakFirst = 0, residentFirst = 0;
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
    (void)QTest::qWaitForWindowActive(window.get());
    kv::Label_NewFromIniDefaults(kv::bench::BenchDoc());
    Settle();
    QWidget* canvas = window->findChild<QWidget*>(QStringLiteral("主画板组件"));
    auto* layers = window->findChild<QComboBox*>(QStringLiteral("图层组合框"));
    auto* zoomBox = window->findChild<QComboBox*>(QStringLiteral("缩放组合框"));
    if (!canvas || !layers || !zoomBox || zoomBox->itemText(2) != QStringLiteral("100%")) return 1;
    // The whole-process open from the command line is bench/designer_start.sh;
    // this one opens over the running window's new label.
    timed("open in the window", [&] { kv::Document_OpenFromCommandLine(kv::bench::BenchDoc(), file); });
    if (kv::bench::BenchDoc().labelObjects.Count() != count) {
      std::fprintf(stderr, "label not opened\n");
      return 1;
    }
    peakOpen = PeakMb();
    residentOpen = ResidentMb();
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const auto click = [&](QPoint p) {
      QTest::mouseMove(canvas, p);
      QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
    };
    // Press, eight steps of the pointer, release: the object under the
    // pointer (and the selection it is in) follows it.
    const auto drag = [&](QPoint from, QPoint by) {
      QTest::mouseMove(canvas, from);
      QTest::mousePress(canvas, Qt::LeftButton, {}, from);
      for (int k = 1; k <= 8; ++k) {
        const QPoint at = from + by * k / 8;
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        Settle();
      }
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + by);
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
    kv::LabelDocument& doc = kv::bench::BenchDoc();
    const auto firstX = [&] { return doc.labelObjects.At(1)->body.points.At(1)->x; };
    for (int r = 0; r < rounds; ++r) {
      auto [object, gap] = objectAndGap();
      timed("select all (Ctrl+A)", [&] { key(Qt::Key_A, Qt::ControlModifier); });
      expect(doc.selectedObjects.Count() == count, "select all");
      const float x = firstX();
      timed("arrow key, all selected", [&] { key(Qt::Key_Right); });
      expect(firstX() > x, "arrow, all selected");
      timed("undo after it (Ctrl+Z)", [&] { key(Qt::Key_Z, Qt::ControlModifier); });
      expect(firstX() == x, "undo");
      timed("redo (Ctrl+Y)", [&] { key(Qt::Key_Y, Qt::ControlModifier); });
      expect(firstX() > x, "redo");
      key(Qt::Key_Z, Qt::ControlModifier);
      key(Qt::Key_A, Qt::ControlModifier);
      timed("drag all selected", [&] { drag(object, QPoint(40, 24)); });
      expect(firstX() > x, "drag all");
      key(Qt::Key_Z, Qt::ControlModifier);
      expect(firstX() == x, "undo of the drag");
      key(Qt::Key_A, Qt::ControlModifier);
      timed("copy all (Ctrl+C)", [&] { key(Qt::Key_C, Qt::ControlModifier); });
      timed("delete all (Del)", [&] { key(Qt::Key_Delete); });
      expect(doc.labelObjects.Empty(), "delete all");
      timed("undo delete all (Ctrl+Z)", [&] { key(Qt::Key_Z, Qt::ControlModifier); });
      expect(doc.labelObjects.Count() == count, "undo of delete all");
      timed("redo delete all (Ctrl+Y)", [&] { key(Qt::Key_Y, Qt::ControlModifier); });
      expect(doc.labelObjects.Empty(), "redo of delete all");
      key(Qt::Key_Z, Qt::ControlModifier);
      timed("paste all (Ctrl+V)", [&] { key(Qt::Key_V, Qt::ControlModifier); });
      expect(doc.labelObjects.Count() == 2 * count, "paste");
      timed("undo paste (Ctrl+Z)", [&] { key(Qt::Key_Z, Qt::ControlModifier); });
      expect(doc.labelObjects.Count() == count, "undo of the paste");
      // A rubber band from the gap beside one cell to the gap beside another
      // chooses the 25 x 40 objects between them (fewer on a smaller label),
      // which are copied and pasted.
      {
        const std::array<double, 2> l = LabelAt(centre);
        const int columns = Columns(count), rows = (count + columns - 1) / columns;
        const int row = std::clamp(int(l[1] / kCellH) - 20, 0, rows - 1);
        const int column = std::clamp(int(l[0] / kCellW) - 12, 0, columns - 1);
        const int lastRow = std::min(row + 39, rows - 1), lastColumn = std::min(column + 24, columns - 1);
        const QPoint from = At(column * kCellW - 50, row * kCellH - 50);
        const QPoint to = At(lastColumn * kCellW + kObjectW + 50, lastRow * kCellH + kObjectH + 50);
        drag(from, to - from);
        const int chosen = doc.selectedObjects.Count();
        expect(chosen > 1, "a rubber band's choice");
        key(Qt::Key_C, Qt::ControlModifier);
        timed("paste 1,000 (Ctrl+V)", [&] { key(Qt::Key_V, Qt::ControlModifier); });
        expect(doc.labelObjects.Count() == count + chosen, "paste of the rubber band's objects");
        key(Qt::Key_Z, Qt::ControlModifier);
        expect(doc.labelObjects.Count() == count, "undo of that paste");
      }
      timed("click an empty spot", [&] { click(gap); });
      expect(doc.selectedObjects.Empty() && doc.currentObjectIndex == 0, "click an empty spot");
      timed("click an object", [&] { click(object); });
      if (doc.currentObjectIndex == 0) {
        const std::array<double, 2> l = LabelAt(centre);
        std::fprintf(stderr, "canvas %dx%d zoom %g centre at label %g %g, object at %d %d\n", canvas->width(),
                     canvas->height(), doc.viewZoom, l[0], l[1], object.x(), object.y());
      }
      expect(doc.currentObjectIndex != 0, "click an object");
      const int dragged = doc.currentObjectIndex;
      const float placed = doc.labelObjects.At(dragged)->body.points.At(1)->x;
      timed("arrow key, one object", [&] { key(Qt::Key_Left); });
      const float before = doc.labelObjects.At(dragged)->body.points.At(1)->x;
      expect(before < placed, "arrow key, one object");
      timed("undo of it (Ctrl+Z)", [&] { key(Qt::Key_Z, Qt::ControlModifier); });
      expect(doc.labelObjects.At(dragged)->body.points.At(1)->x == placed, "undo of the arrow, one object");
      timed("redo of it (Ctrl+Y)", [&] { key(Qt::Key_Y, Qt::ControlModifier); });
      expect(doc.labelObjects.At(dragged)->body.points.At(1)->x == before, "redo of the arrow, one object");
      const kv::LabelObject& held = *doc.labelObjects.At(dragged);
      const QPoint middle = At((held.body.points.At(1)->x + held.body.points.At(2)->x) / 2,
                               (held.body.points.At(1)->y + held.body.points.At(2)->y) / 2);
      timed("drag one object", [&] { drag(middle, QPoint(-30, 18)); });
      expect(doc.labelObjects.At(dragged)->body.points.At(1)->x < before, "drag one object");
      // The object goes back where it was for the next round's presses.
      key(Qt::Key_Z, Qt::ControlModifier);
      key(Qt::Key_Z, Qt::ControlModifier);
      expect(doc.labelObjects.At(dragged)->body.points.At(1)->x == placed, "undo of the drag and the arrow");
      double zoom = kv::View_Mapping(doc).zoom;
      timed("zoom in (F2)", [&] { key(Qt::Key_F2); });
      expect(kv::View_Mapping(doc).zoom > zoom, "zoom in");
      zoom = kv::View_Mapping(doc).zoom;
      timed("zoom in again (F2)", [&] { key(Qt::Key_F2); });
      expect(kv::View_Mapping(doc).zoom > zoom, "zoom in again");
      timed("one wheel notch", [&] {
        const QPointF at(centre);
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
      });
      zoom = kv::View_Mapping(doc).zoom;
      timed("zoom out (F3)", [&] { key(Qt::Key_F3); });
      expect(kv::View_Mapping(doc).zoom < zoom, "zoom out");
      timed("fit page (F4)", [&] { key(Qt::Key_F4); });
      // The layer list opened as a user opens it: a click on the box.
      timed("layer list popup (click)", [&] { QTest::mouseClick(layers, Qt::LeftButton); });
      expect(layers->view()->isVisible(), "layer list popup");
      const int current = doc.currentObjectIndex;
      timed("layer list choose", [&] {
        // The next entry down, or from the page's entry (the last) the one above.
        QTest::keyClick(layers->view(), layers->currentIndex() + 1 < layers->count() ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(layers->view(), Qt::Key_Return);
      });
      expect(doc.currentObjectIndex != current, "layer list choice");
      layers->hidePopup();
      // A save returns when the file is on the disk: its wall time is the wait.
      timed("save (Ctrl+S)", [&] { key(Qt::Key_S, Qt::ControlModifier); });
      expect(!doc.labelModified, "save");
      // Back to the scale the round began with, chosen in the zoom box (at
      // the page's fit, objects of the larger labels are a pixel or two).
      zoomBox->setCurrentIndex(2);
      emit zoomBox->activated(2);
      Settle();
      click(objectAndGap().second);
      if (r == 0) {
        peakFirst = PeakMb();
        residentFirst = ResidentMb();
      }
    }
    const double peakEnd = PeakMb(), residentEnd = ResidentMb();
    doc.labelModified = false;
    kv::bench::BenchDoc_Use(nullptr);
    std::printf("objects %d, rounds %d, load %.2f\n", count, rounds, LoadNow());
    std::printf("%-28s %9s %9s   %-16s %s\n", "median of the rounds", "processor", "wall", "peak after the first",
                "load, core");
    for (const std::string& name : order) {
      std::string coreList;
      for (int c : cores[name]) coreList += (coreList.empty() ? "" : ",") + std::to_string(c);
      std::printf("%-28s %9.1f ms %6.1f ms   peak %6.1f MB   load %5.1f core %s\n", name.c_str(), Median(times[name]),
                  Median(walls[name]), peaks[name], Median(loads[name]), coreList.c_str());
    }
    const auto memory = [&](const char* name, double peak, double resident) {
      std::printf("%-28s peak %6.1f MB (%.2fx)   resident %6.1f MB (%.2fx)\n", name, peak,
                  peakOpen > 0 ? peak / peakOpen : 0.0, resident, residentOpen > 0 ? resident / residentOpen : 0.0);
    };
    memory("after the open", peakOpen, residentOpen);
    memory("after the first round", peakFirst, residentFirst);
    memory("after every round", peakEnd, residentEnd);
    double snapshots = 0;
    for (const kv::Bytes& b : doc.undo.snapshots) snapshots += double(b.capacity());
    std::printf("%-28s kept stores %6.1f MB   undo snapshots %6.1f MB (%d)\n", "held after every round",
                double(kv::KeptStores_Held()) / 1048576.0, snapshots / 1048576.0, doc.undo.snapshots.Count());
  }
  kv::GlobalState_ReleaseAll();
  std::filesystem::remove_all(dir);
  return 0;
}
