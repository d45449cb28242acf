// Label building and recorded targets for the output engine tests.
#pragma once

#include <QImage>

#include <map>
#include <memory>

#include "model/global_state.h"
#include "output/output_target.h"
#include "output/print_data.h"
#include "test_support.h"

namespace kv::test {

inline LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  state().labelObjects.Append(o);
  return *Objects_At(state().labelObjects.Count());
}

// A white 60 x 40 mm rectangular label.
inline void PlainLabel(float width = 60, float height = 40) {
  LabelPage& page = state().labelPage;
  page.width = width;
  page.height = height;
  page.shape = kShapeRectangle;
  page.backgroundColour = 0xFFFFFF;
  page.hatchStyle = 1;
  page.cornerAngle = 20;
}

// A printer (or canvas) on a picture, logged by a recording target.
struct RecordedTarget {
  RecordedTarget(bool printer, bool pixelDriver, int dpi = 300, int widthPx = 800, int heightPx = 600)
      : image(widthPx, heightPx, QImage::Format_RGB32) {
    image.fill(Qt::white);
    device = std::make_unique<DeviceTarget>(image, dpi, pixelDriver, printer);
    recorder = std::make_unique<RecordingTarget>(*device);
    state().printSettings.pixelDriver = pixelDriver;
    state().printEngine.printerDpi = dpi;
    state().printSettings.designResolution = dpi;
  }
  ~RecordedTarget() { device->End(); }
  RecordingTarget& operator*() { return *recorder; }
  RecordingTarget* operator->() { return recorder.get(); }
  QImage image;
  std::unique_ptr<DeviceTarget> device;
  std::unique_ptr<RecordingTarget> recorder;
};

// The data layer's stand-in: values by (object index, record).
class FakeData : public PrintDataSource {
 public:
  FakeData() { PrintData_SetSource(this); }
  ~FakeData() override { PrintData_SetSource(nullptr); }
  PrintValue ReadField(int objectIndex, int record, const CopiesSettings*, int) override {
    ++reads;
    const auto it = values.find({objectIndex, record});
    return it == values.end() ? PrintValue::NoRecordMarker() : it->second;
  }
  std::map<std::pair<int, int>, PrintValue> values;
  int reads = 0;
};

// The current record's values, one entry per object index.
inline void SetRecordValues(std::initializer_list<PrintValue> values) {
  List<PrintValue>& list = state().printEngine.recordValues;
  list.Clear();
  for (const PrintValue& v : values) list.Append(v);
}

}  // namespace kv::test
