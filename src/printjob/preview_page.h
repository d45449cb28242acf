// The preview's page drawing: one page of the job on the hidden preview
// canvas (预览画板组件), replayed by the job's own walk so that it shows the
// same labels in the same cells with the same numbers and header as the
// printed page. Nothing touches the printer.
#pragma once

#include "model/label_document.h"

#include <QImage>

#include <memory>

namespace kv {

class DeviceTarget;
class OutputTarget;
class RecordingTarget;
struct PrintJob;
struct PrintRun;

// The picture a preview page is drawn into: hundredths of a millimetre with
// the origin at the paper's top-left corner, 96 design pixels per inch (less
// for paper so large that the picture would pass kMaxPixels).
class PreviewSurface {
 public:
  static constexpr long long kMaxPixels = 40'000'000;
  PreviewSurface();
  ~PreviewSurface();

  // A cleared white picture for a page of this size (0.01 mm); the target
  // stays valid until End().
  OutputTarget& Begin(double widthHundredths, double heightHundredths);
  void End();

  const QImage& Image() const { return image_; }
  int Dpi() const { return dpi_; }
  // Logs every drawing call of the following pages (for exact tests).
  void SetRecording(bool on) { recording_ = on; }
  RecordingTarget* Recorder() { return recorder_.get(); }

 private:
  QImage image_;
  int dpi_ = 96;
  bool recording_ = false;
  std::unique_ptr<DeviceTarget> device_;
  std::unique_ptr<RecordingTarget> recorder_;
};

namespace PrintEngine {

// Draws page n (1-based) of the job on the surface: the parameters are set
// and the layout computed by the caller, the header merged and the data
// connections rebuilt. A page the job never reaches leaves the cleared paper.
void DrawPreviewPage(PrintRun& run, LabelDocument& doc, PreviewSurface& surface, const PrintJob& job, int page);

}  // namespace PrintEngine

}  // namespace kv
