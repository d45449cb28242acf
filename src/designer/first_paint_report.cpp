/*
 * Watches the canvas for its first paint, and for its first paint with an open label that has
 * objects. Each report waits in a zero timer, and a flag set beforehand keeps later paints from
 * queueing it again. The report marked as last may end the process.
 */
#include "designer/first_paint_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "model/label_document.h"

namespace kv {

namespace {

double Seconds(clockid_t clock) {
  // Zeroed, so a failing clock_gettime gives 0; 12 s and 500000000 ns give 12.5.
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class FirstPaintFilter : public QObject {
 public:
  FirstPaintFilter(QWidget* canvas, const LabelDocument& doc, bool labelGiven, bool exitAfter)
      : QObject(canvas), doc_(doc), labelGiven_(labelGiven), exitAfter_(exitAfter) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return QObject::eventFilter(watched, event);
    // Written once the paint is done and flushed: the next turn of the loop.
    if (!windowDone_) {
      windowDone_ = true;
      QTimer::singleShot(0, this, [this] { Report("window", !labelGiven_); });
    }
    if (labelGiven_ && !labelDone_ && doc_.labelOpen && !doc_.labelObjects.Empty()) {
      labelDone_ = true;
      // Counted at the paint, since the document may change before the timer fires.
      const int objects = doc_.labelObjects.Count();
      QTimer::singleShot(0, this, [this, objects] { Report("label", true, objects); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Report(const char* what, bool last, int objects = 0) {
    std::fprintf(stderr, "korvant: painted %s at %.6f processor %.6f objects %d\n", what, Seconds(CLOCK_REALTIME),
                 Seconds(CLOCK_PROCESS_CPUTIME_ID), objects);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so nothing after the report adds to the measured
    // run.
    if (last && exitAfter_) std::_Exit(0);
  }

  const LabelDocument& doc_;
  bool labelGiven_;
  bool exitAfter_;
  bool windowDone_ = false;
  bool labelDone_ = false;
};

}  // namespace

void FirstPaintReport_Install(QWidget* canvas, const LabelDocument& doc, bool labelGiven) {
  const char* mode = std::getenv("KORVANT_REPORT_FIRST_PAINT");
  if (!mode || !*mode || !canvas) return;
  // The canvas owns the filter as its parent; doc is held by reference and must outlive it.
  canvas->installEventFilter(new FirstPaintFilter(canvas, doc, labelGiven, std::strcmp(mode, "exit") == 0));
}

}  // namespace kv
