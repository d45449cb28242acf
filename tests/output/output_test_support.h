// Label building and recorded targets for the output engine tests.
#pragma once

#include <QImage>

#include <map>
#include <optional>
#include <memory>

#include "output/output_target.h"
#include "output/label_context.h"
#include "output/print_data.h"
#include "output/print_units.h"
#include "test_support.h"

namespace kv::test {

inline LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  TestDoc().labelObjects.Append(o);
  return *Objects_At(TestDoc(), TestDoc().labelObjects.Count());
}

// A white 60 x 40 mm rectangular label.
inline void PlainLabel(float width = 60, float height = 40) {
  LabelPage& page = TestDoc().labelPage;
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
    TestDoc().printSettings.pixelDriver = pixelDriver;
    TestDoc().printerDpi = dpi;
    TestDoc().printSettings.designResolution = dpi;
  }
  ~RecordedTarget() { device->End(); }
  RecordingTarget& operator*() { return *recorder; }
  RecordingTarget* operator->() { return recorder.get(); }
  QImage image;
  std::unique_ptr<DeviceTarget> device;
  std::unique_ptr<RecordingTarget> recorder;
};

// The printer units of the shared label's job as it stands.
inline PrintUnits JobUnits() { return PrintUnits_Of(test::PassLabel()); }

// The shared label as it stood at the last Remake; a copy or an assignment
// keeps its own, so a context made before stays valid.
struct StateJobLabel {
  StateJobLabel() = default;
  StateJobLabel(const StateJobLabel&) {}
  StateJobLabel& operator=(const StateJobLabel&) { return *this; }
  const JobLabel* Remake() {
    job.emplace(test::PassLabel());
    return &*job;
  }
  std::optional<JobLabel> job;
};

// The label the output tests draw: its cell, record and values, as the job
// hands them to the engine. Each fixture starts from a fresh one.
struct TestLabel {
  float cellX = 0;
  float cellY = 0;
  int record = 1;
  GatheredValues values;
  // The shared label as it stands when On is called.
  mutable StateJobLabel job;
  LabelContext On(OutputTarget& target) const {
    LabelContext label;
    label.job = job.Remake();
    label.target = &target;
    label.cellX = cellX;
    label.cellY = cellY;
    label.record = record;
    label.values = &values;
    return label;
  }
};
inline TestLabel& Label() {
  static TestLabel label;
  return label;
}

// The data layer's stand-in for the page header: values by (object index,
// record), read for the record asked for.
class FakeData : public RecordValues {
 public:
  PrintValue Value(int objectIndex) const override {
    ++reads;
    const auto it = values.find({objectIndex, record});
    return it == values.end() ? PrintValue::NoRecordMarker() : it->second;
  }
  LabelContext On(OutputTarget& target) const {
    LabelContext label;
    label.job = job.Remake();
    label.target = &target;
    label.record = record;
    label.values = this;
    return label;
  }
  std::map<std::pair<int, int>, PrintValue> values;
  int record = 1;
  mutable int reads = 0;
  mutable StateJobLabel job;
};

// The current record's values, one entry per object index.
inline void SetRecordValues(std::initializer_list<PrintValue> values) {
  List<PrintValue>& list = Label().values.entries;
  list.Clear();
  for (const PrintValue& v : values) list.Append(v);
}

}  // namespace kv::test
