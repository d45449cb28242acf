// Batch generation: the kinds of number the generator makes (serials in five
// radixes and the numbers of the barcode symbologies with their check
// characters), the live check character of a start number, and the list of
// values with copies, counting up or down, unified length, shuffling, prefix,
// suffix and segmentation, written into the batch grid. Texts are GBK.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "model/common_records.h"
#include "batch/batch_grid.h"

namespace kv {

class BarcodeBase;

// Plain serials: codes 1000 to 1004 (radix 10, 16, 26, 36, 32).
inline constexpr int kBatchSerial10 = 1000;
inline constexpr int kBatchSerial16 = 1001;
inline constexpr int kBatchSerial26 = 1002;
inline constexpr int kBatchSerial36 = 1003;
inline constexpr int kBatchSerial32 = 1004;
inline constexpr int kBatchMail = 45;

// One entry of the kind list, with the input rules of the start number box.
struct BatchKind {
  int code = 0;
  const char* text = "";   // the list entry (UTF-8)
  bool checked = false;    // 启用校验码 shown checked
  bool checkEnabled = false;  // the operator may change 启用校验码
  int maxLength = 0;       // 0: no limit
  bool digitsOnly = false; // only 0-9 and "-"
  bool upperCase = false;  // typed letters become capitals
  const char* hint = "";   // UTF-8, without the "提示：" line
};
// The kinds in list order.
const std::vector<BatchKind>& BatchGen_Kinds();
const BatchKind* BatchGen_FindKind(int code);

// The check character shown beside the start number: box is the text as it
// stands in the start box; "" where the kind has none or the length is not
// that of the kind.
Text BatchGen_StartCheckChar(const BarcodeBase& base, int code, const Text& box, bool useCheck);

enum class BatchMode { kIncrease, kDecrease, kCopy };

struct BatchRules {
  Text start;              // the start box as it stands
  int code = kBatchSerial10;
  std::int64_t step = 1;
  std::int64_t copies = 0; // further copies of every value
  std::int64_t count = 10;
  BatchMode mode = BatchMode::kIncrease;
  bool useCheck = false;   // 启用校验码 (2 of 5 and Code 39 families)
  Text startCheck;         // the check box text beside the start number
  bool unifyLength = false;
  bool shuffle = false;
  Text prefix, suffix;
  Text segmentRule, segmentSeparator;
};

// The warning for inputs that cannot be generated (empty start number, wrong
// length, the mail barcode's prefix and suffix), translated; "" when fine.
Text BatchGen_CheckInputs(const BatchRules& rules);

enum class BatchOutcome { kComplete, kCannotGenerate, kStopped };

// Progress of a long generation: values made and values wanted; false stops.
using BatchProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Appends the values of the rules to values. kCannotGenerate when a count
// went below zero or a fixed-width body outgrew its width; the values made
// before stay.
BatchOutcome BatchGen_GenerateBySymbology(const BarcodeBase& base, const BatchRules& rules, std::vector<Text>& values,
                                          const BatchProgress& progress = {});

// Pads every value with zeros to the longer of the first and the last.
void BatchGen_UnifyLength(std::vector<Text>& values);

// Source of the shuffle's positions: a whole number from 1 to n.
class BatchRandom {
 public:
  virtual ~BatchRandom() = default;
  virtual std::int64_t Draw(std::int64_t n) = 0;
};
class BatchSystemRandom : public BatchRandom {
 public:
  BatchSystemRandom();
  std::int64_t Draw(std::int64_t n) override;

 private:
  std::mt19937_64 engine_;
};

// N passes over N values, each moving the values at positions 1, 2, N and
// N - 1 before a drawn position of the shortened list.
void BatchGen_Shuffle(std::vector<Text>& values, BatchRandom& random);

// Unify and shuffle as the rules say, decorate, and write the values into
// the grid: into column 2 of a grid rebuilt to the values when the current
// column is none, 启用 or 数量 or there are no data rows, else into the
// current column, appending rows where needed. values is emptied.
void BatchGen_FillGrid(BatchGrid& grid, std::vector<Text>& values, const BatchRules& rules, int currentColumn,
                       BatchRandom& random);

}  // namespace kv
