// A printer component and a label output that record what a job does:
// start, pages, end or cancel, and every label with its cell and record.
// Its run prints on it (its own, or the one it was given for its life): the
// test hands run to what it starts.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "printjob/job_engine.h"
#include "../support/test_document.h"

namespace kv::test {

struct LabelCell {
  int record;
  float x;
  float y;
  bool operator==(const LabelCell&) const = default;
};

class RecordingJob : public PrintJobDevice, public PrintJobOutput {
 public:
  // Its own run: own_ is made before run refers to it (a delegating
  // constructor would name own_ before the object is made).
  RecordingJob() : run(own_) { Attach(); }
  explicit RecordingJob(PrintRun& onto) : run(onto) { Attach(); }
  ~RecordingJob() override {
    run.device = nullptr;
    run.output = nullptr;
  }
  RecordingJob(const RecordingJob&) = delete;
  RecordingJob& operator=(const RecordingJob&) = delete;

 private:
  void Attach() {
    run.device = this;
    run.output = this;
  }
  PrintRun own_;

 public:
  PrintRun& run;

  // The calls in order: "start", "page" (new page), "end", "cancel",
  // "label R" (record R), "numbers P".
  std::vector<std::string> calls;
  std::vector<LabelCell> cells;
  std::vector<StartArgs> starts;
  bool startOk = true;
  int dpi = 300;
  int abortAtLabel = 0;  // the n-th label returns false
  std::function<void(int label)> onLabel;

  bool Start(const StartArgs& args) override {
    starts.push_back(args);
    calls.push_back("start");
    return startOk;
  }
  void BeginDrawing() override {}
  void NewPage() override { calls.push_back("page"); }
  bool End() override {
    calls.push_back("end");
    return true;
  }
  void Cancel() override { calls.push_back("cancel"); }
  std::string DeviceName() const override { return "recorder"; }
  int MeasuredDpi() const override { return dpi; }

  bool PrintLabel(const LabelContext& label) override {
    cells.push_back({label.record, label.cellX, label.cellY});
    calls.push_back("label " + std::to_string(label.record));
    current_ = &label;
    if (onLabel) onLabel(int(cells.size()));
    current_ = nullptr;
    return abortAtLabel == 0 || int(cells.size()) != abortAtLabel;
  }
  // In onLabel: the value the job handed the label for an object.
  PrintValue Value(int objectIndex) const { return current_ ? current_->Value(objectIndex) : PrintValue{}; }
  // In onLabel: how many objects the label handed to the output holds.
  std::size_t Objects() const {
    return current_ && current_->job ? std::size_t(current_->job->objects.Count()) : 0;
  }
  void PrintPageNumbers(const PrintRun&, const PrintJob&, int page, const PageMarks&) override {
    calls.push_back("numbers " + std::to_string(page));
  }
  int abortHeaderOnPage = 0;  // that page's header meets the abort marker
  bool PrintPageHeader(const PrintRun&, const PrintJob&, int page) override { return page != abortHeaderOnPage; }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

 private:
  const LabelContext* current_ = nullptr;
};

// One 50 x 30 mm label a record on A4 portrait, from cell 1, nothing else set.
inline void UseA4Sheet() {
  PrintSettings& p = TestDoc().printSettings;
  p.paperWidth = 210;
  p.paperHeight = 297;
  p.quantity = 1;
  p.startPosition = 1;
  p.copies.copiesPerRecord = 1;
  TestDoc().labelPage.width = 50;
  TestDoc().labelPage.height = 30;
}

// Fixed columns x rows cells on the sheet and one 10 x 10 mm rectangle on the label.
inline void UseFixedCellsWithBox(int columns, int rows) {
  PrintSettings& p = TestDoc().printSettings;
  p.autoRowsColumns = 0;
  p.columns = columns;
  p.rows = rows;
  LabelObject box;
  box.caption = "\xA1\xF5\xBE\xD8\xD0\xCE" "1";  // "□矩形1" in GBK
  box.body.kind = kKindRectangle;
  *box.body.points.At(2) = {1000, 1000};
  TestDoc().labelObjects.Append(box);
}

// Copies read from the field of a data source object of this caption.
inline void UseCopiesSource(const Text& caption, int records) {
  PrintSettings& p = TestDoc().printSettings;
  p.copies.fromField = 1;
  p.copies.sourceName = caption;
  p.quantity = records;
  LabelObject source;
  source.caption = caption;
  source.body.kind = kKindDataSource;
  TestDoc().labelObjects.Append(source);
}

// The shared label as its owner hands it to a job, read by data.
inline PrintJob LabelJob(PrintJobData data = {}) {
  return PrintJob{JobLabel_Of(TestDoc().labelObjects, TestDoc().labelPage, TestDoc().printSettings, TestDoc().labelFilePath), std::move(data)};
}

// A data layer answering a job's field reads from a function: the reader of
// data while it lives.
class FieldValueSource {
 public:
  using Reader = std::function<PrintValue(int objectIndex, int record, bool copiesMode)>;
  FieldValueSource(PrintJobData& data, Reader read) : data_(data), saved_(data.readField) {
    data.readField = [read = std::move(read)](const JobLabel&, int objectIndex, int record,
                                              const CopiesSettings* copies) {
      return read(objectIndex, record, copies != nullptr);
    };
  }
  ~FieldValueSource() { data_.readField = saved_; }
  FieldValueSource(const FieldValueSource&) = delete;
  FieldValueSource& operator=(const FieldValueSource&) = delete;

 private:
  PrintJobData& data_;
  std::function<PrintValue(const JobLabel&, int, int, const CopiesSettings*)> saved_;
};

// The same answering texts.
class FieldSource : public FieldValueSource {
 public:
  using TextReader = std::function<Text(int objectIndex, int record, bool copiesMode)>;
  FieldSource(PrintJobData& data, TextReader read)
      : FieldValueSource(data, [read = std::move(read)](int objectIndex, int record, bool copiesMode) {
          return PrintValue::Of(read(objectIndex, record, copiesMode));
        }) {}
};

}  // namespace kv::test
