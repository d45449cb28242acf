#include "printjob/preview_page.h"

#include <algorithm>
#include <cmath>

#include "model/app_services.h"
#include "model/ui_service.h"
#include "output/output_target.h"
#include "output/label_engine.h"
#include "printjob/job_walk.h"
#include "printjob/page_decorations.h"
#include "printjob/print_run.h"

namespace kv {

namespace {

// The walk as the preview sees it: only the requested page is drawn, and the
// walk ends with that page.
class PreviewSink : public JobWalkSink {
 public:
  PreviewSink(LabelDocument& doc, OutputTarget& canvas, int page) : canvas_(canvas), page_(page), doc_(doc) {}
  bool BeginPage(int page) override { return page == page_; }
  bool Label(const LabelContext& label) override { return PrintEngine::DrawLabelOnCanvas(label.On(canvas_)) == 1; }
  bool Decorations(const PrintRun& run, const PrintJob& job, int page, const PageMarks& marks) override {
    PrintEngine::DrawPageNumbersOnCanvas(run, doc_, canvas_, job, page, marks);
    return PrintEngine::DrawPageHeaderOnCanvas(run, doc_, canvas_, job, page) >= 0;
  }
  PageEnd EndPage(int, bool drawn) override { return drawn ? PageEnd::kStop : PageEnd::kGoOn; }

 private:
  OutputTarget& canvas_;
  int page_;
  LabelDocument& doc_;
};

}  // namespace

PreviewSurface::PreviewSurface() = default;
PreviewSurface::~PreviewSurface() = default;

OutputTarget& PreviewSurface::Begin(double widthHundredths, double heightHundredths) {
  recorder_.reset();
  device_.reset();
  const double w = std::clamp(widthHundredths, 1.0, 1e9), h = std::clamp(heightHundredths, 1.0, 1e9);
  dpi_ = 96;
  auto pixels = [&](double v) { return std::max(1.0, std::trunc(v / 100.0 * dpi_ / 25.4 + 0.5)); };
  // Paper this large is shown at a lower resolution rather than refused.
  while (dpi_ > 4 && pixels(w) * pixels(h) > double(kMaxPixels)) dpi_ /= 2;
  image_ = QImage(int(std::min(pixels(w), 32767.0)), int(std::min(pixels(h), 32767.0)), QImage::Format_RGB32);
  image_.fill(Qt::white);
  device_ = DeviceTarget::Canvas(image_, dpi_);
  if (recording_) recorder_ = std::make_unique<RecordingTarget>(*device_);
  else recorder_.reset();
  if (recorder_) return *recorder_;
  return *device_;
}

void PreviewSurface::End() {
  // Ends the painter on the picture; the recording stays readable (it is
  // not drawn on again) until the next page begins.
  device_.reset();
}

namespace PrintEngine {

void DrawPreviewPage(PrintRun& run, LabelDocument& doc, PreviewSurface& surface, const PrintJob& job, int page) {
  const bool portrait = run.orientation == 0;
  const double across = double(portrait ? run.paperWidth : run.paperHeight) * 10;
  const double down = double(portrait ? run.paperHeight : run.paperWidth) * 10;
  OutputTarget& canvas = surface.Begin(std::trunc(across), std::trunc(down));
  // Lets the window show its "please wait" line before the walk.
  Ui_ProcessEvents();
  if (run.columns >= 1 && run.rows >= 1 && page >= 1) {
    PreviewSink sink(doc, canvas, page);
    JobWalk_Run(run, doc, sink, job);
  }
  surface.End();
}

}  // namespace PrintEngine

}  // namespace kv
