// What one label's output is drawn with, handed from the job through the
// output engine and the object frame to the kind drawers: the label itself,
// the target, the cell, the record, the values of the record's bound objects
// and the page's marks. Nothing of it is kept in the shared state.
#pragma once

#include <cstddef>
#include <vector>

#include "model/barcode2d_settings.h"
#include "model/common_records.h"
#include "model/job_label.h"
#include "model/list.h"
#include "model/print_value.h"
#include "platform/kept_store.h"

namespace kv {

class OutputTarget;

// The values of one record's bound objects, by object index (1-based).
class RecordValues {
 public:
  virtual ~RecordValues() = default;
  virtual PrintValue Value(int objectIndex) const = 0;
  // Whether a value already read is the abort marker.
  virtual bool HoldsAbort() const { return false; }
};

// Values read once for a record, one entry per object index; an empty value
// beyond the list.
class GatheredValues : public RecordValues {
 public:
  PrintValue Value(int objectIndex) const override {
    const PrintValue* value = entries.At(objectIndex);
    return value ? *value : PrintValue{};
  }
  bool HoldsAbort() const override {
    for (const PrintValue& value : entries.Items())
      if (value.IsAbort()) return true;
    return false;
  }
  List<PrintValue> entries;
};

// The production-line mark of one page: the mark object's content on the
// page's first label and on its last. The job walk keeps it for the page and
// hands it to the page numbers.
struct PageMarks {
  Text first;
  Text last;
};

// The barcodes of a job that could not be drawn: the first few with their
// record and object, and how many there were in all.
struct UndrawnBarcodes {
  struct Entry {
    int record = 0;
    int objectIndex = 0;
    Text caption;
    bool tooLong = false;  // its value is longer than a linear symbol is encoded from
  };
  static constexpr std::size_t kKept = 20;
  std::vector<Entry> first;
  long long count = 0;
  void Add(int record, int objectIndex, const Text& caption, bool tooLong = false) {
    if (first.size() < kKept) first.push_back({record, objectIndex, caption, tooLong});
    ++count;
  }
};

// The module rows of a 2-D symbol; none when its data cannot be encoded.
struct EncodedRows {
  bool encoded = false;
  List<Text> rows;
};

// A 2-D symbol a job encoded and what it was encoded from.
struct EncodedSymbol {
  int symbology = -1;
  Pdf417Options pdf417;
  QrCodeOptions qrCode;
  DataMatrixOptions dataMatrix;
  MaxiCodeMessage maxiCode;
  MicroPdf417Options microPdf417;
  Text data;
  EncodedRows result;
  bool Same(const Barcode2DSettings& bc, const Text& d) const {
    return symbology == bc.symbology && data == d && pdf417 == bc.pdf417 && qrCode == bc.qrCode &&
           dataMatrix == bc.dataMatrix && maxiCode == bc.maxiCode && microPdf417 == bc.microPdf417;
  }
  std::size_t Bytes() const {
    std::size_t bytes = sizeof(EncodedSymbol) + data.capacity();
    for (const Text& row : result.rows) bytes += sizeof(Text) + row.capacity();
    return bytes;
  }
};

// The 2-D symbols of a job, kept by their data and options from their second
// request on: the next label that prints the same data with the same options
// draws its module rows without encoding them again, while a record's own
// data, asked for once, is encoded and let go. A label asks for a few
// symbols, so a few sets of keys tell which were asked for before.
using EncodedSymbols = KeptResults<EncodedSymbol, EncodedRows, 6>;

struct LabelContext {
  // The label drawn: its objects, page and print settings and what the job
  // set for it; none: nothing is drawn.
  const JobLabel* job = nullptr;
  // Where the label goes: the printer in printer units, a canvas in
  // hundredths of a millimetre. The job leaves it to its label output.
  OutputTarget* target = nullptr;
  // The cell's top-left corner on the paper, hundredths of a millimetre.
  float cellX = 0;
  float cellY = 0;
  // The record: 1 for the first record of the job; the page header's record
  // for the page header.
  int record = 1;
  // The record's values; none: every bound object reads an empty value.
  const RecordValues* values = nullptr;
  // The page's marks the mark object's content goes to (first or last by
  // firstOnPage); none: no mark is taken.
  PageMarks* marks = nullptr;
  bool firstOnPage = false;
  // Where a barcode that cannot be drawn is told; none: it is not.
  UndrawnBarcodes* undrawn = nullptr;
  // The job's 2-D symbols, kept from label to label; none: each 2-D barcode
  // is encoded for its label.
  EncodedSymbols* symbols = nullptr;
  // A template preview: a bound object shows what the design canvas shows
  // of it (a text's or paragraph's field name, a barcode's stored data), and
  // content typed at print time its stored text; no value is read.
  bool design = false;

  PrintValue Value(int objectIndex) const { return values ? values->Value(objectIndex) : PrintValue{}; }
  // The same label on another target.
  LabelContext On(OutputTarget& other) const {
    LabelContext moved = *this;
    moved.target = &other;
    return moved;
  }
};

}  // namespace kv
