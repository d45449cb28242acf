// The batch generator's headless side: generation, the grid edits, the .xdb
// file in every version, import and export, and the IMEI list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "barcode/encode/barcode_base.h"
#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"
#include "batch/batch_file.h"
#include "batch/batch_generate.h"
#include "batch/batch_grid.h"
#include "batch/batch_transfer.h"
#include "batch/imei.h"
#include "batch/xls_workbook.h"
#include "xls_read_back.h"

namespace kv {
namespace {

using test::Gbk;

// Sets just these three; everything else keeps BatchRules' defaults. The cases that leave step and
// mode alone rely on those defaults counting up by one, as 690123456789 followed by 690123456790
// shows.
BatchRules Rules(int code, const std::string& start, std::int64_t count) {
  BatchRules r;
  r.code = code;
  r.start = start;
  r.count = count;
  return r;
}

// Draws from a fixed list, cycling.
class ScriptedRandom : public BatchRandom {
 public:
  // The list must not be empty, since Draw takes a remainder by its length, and its entries should
  // be 1 or more so that the folded result stays in range.
  explicit ScriptedRandom(std::vector<std::int64_t> draws) : draws_(std::move(draws)) {}
  std::int64_t Draw(std::int64_t n) override {
    // The position is never reset, so two objects given the same list return the same sequence as
    // long as both are asked equally often and with the same limits.
    const std::int64_t d = draws_[next_++ % draws_.size()];
    // Folds the scripted number into 1..n, keeping 1 as the lowest draw. A scripted 9 with n = 6
    // gives 1 + 8 % 6 = 3. n must be above zero.
    return 1 + (d - 1) % n;
  }

 private:
  std::vector<std::int64_t> draws_;
  std::size_t next_ = 0;
};

// Reads one column top to bottom, starting at row 1 because row 0 holds the titles. A grid with
// only its title row gives an empty list.
std::vector<Text> Column(const BatchGrid& grid, int column) {
  std::vector<Text> out;
  for (int r = 1; r < grid.RowCount(); ++r) out.push_back(grid.Cell(r, column));
  return out;
}

// ---- generation

struct GenerationCase {
  const char* name;
  BatchRules rules;
  // The full list expected, in order. For a run that stops early it holds what was made before the
  // stop.
  std::vector<Text> values;
  BatchOutcome outcome;
};

// Takes the rules by value and hands back the changed copy, so a case can be written as one
// expression inside the table. The change is a plain function pointer, so the lambdas passed here
// cannot capture anything.
BatchRules With(BatchRules r, void (*change)(BatchRules&)) {
  change(r);
  return r;
}

// The first value carries startCheck exactly as given, which the UPC-E case shows with "X"; later
// values get a computed digit. For 690123456789 the weighted sum is 128, so the digit is 2. With
// interleaved 2 of 5, 12 plus a digit would be three long, so a zero goes in front: 012 sums to
// 2*3 + 1 + 0 = 7, giving 0123. For the most negative step the expected second value is 5 +
// INT64_MAX, which no longer fits in a signed 64-bit number.
TEST(BatchGeneration, ValuesByKindAndMode) {
  const BarcodeBase base;
  const Text code39Start = "12";
  const std::vector<GenerationCase> cases = {
      {"EAN-13 counts up with its check digit",
       With(Rules(24, "690123456789", 3), [](BatchRules& r) { r.startCheck = "2"; }),
       {"6901234567892", "6901234567908", "6901234567915"},
       BatchOutcome::kComplete},
      {"copies repeat each value in a row",
       With(Rules(24, "690123456789", 3), [](BatchRules& r) { r.startCheck = "2"; r.copies = 1; }),
       {"6901234567892", "6901234567892", "6901234567908", "6901234567908", "6901234567915", "6901234567915"},
       BatchOutcome::kComplete},
      {"copy mode ignores the step",
       With(Rules(1000, "7", 5), [](BatchRules& r) { r.mode = BatchMode::kCopy; r.step = 9; }),
       {"7", "7", "7", "7", "7"},
       BatchOutcome::kComplete},
      {"EAN-8 counting down stops below zero, keeping what was made",
       With(Rules(23, "0000001", 3), [](BatchRules& r) { r.startCheck = "7"; r.mode = BatchMode::kDecrease; }),
       {"00000017", "00000000"},
       BatchOutcome::kCannotGenerate},
      {"an EAN-13 body that outgrows 12 digits stops",
       With(Rules(24, "999999999998", 3), [](BatchRules& r) { r.startCheck = "1"; }),
       {"9999999999981", "9999999999994"},
       BatchOutcome::kCannotGenerate},
      {"a UPC-E body that outgrows 6 digits stops",
       With(Rules(26, "999999", 2), [](BatchRules& r) { r.startCheck = "X"; }),
       {"999999X"},
       BatchOutcome::kCannotGenerate},
      {"a mail number that outgrows 8 digits stops",
       With(Rules(45, "99999999", 2), [](BatchRules& r) { r.startCheck = "5"; }),
       {"999999995"},
       BatchOutcome::kCannotGenerate},
      {"interleaved 2 of 5 with its digit keeps an even length",
       With(Rules(10, "12", 3), [](BatchRules& r) { r.useCheck = true; }),
       {"0123", "0130", "0147"},
       BatchOutcome::kComplete},
      {"2 of 5 without the check box is a plain serial",
       Rules(10, "12", 2),
       {"12", "13"},
       BatchOutcome::kComplete},
      {"Code 39 with the check box",
       With(Rules(13, "12", 2), [](BatchRules& r) { r.useCheck = true; }),
       {"123", "134"},
       BatchOutcome::kComplete},
      {"radix 16 keeps its width",
       Rules(1001, "FE", 2),
       {"FE", "FF"},
       BatchOutcome::kComplete},
      {"radix 26 counts letters",
       Rules(1002, "AY", 3),
       {"AY", "AZ", "BA"},
       BatchOutcome::kComplete},
      {"a step of 0 repeats the start",
       With(Rules(1000, "5", 3), [](BatchRules& r) { r.step = 0; }),
       {"5", "5", "5"},
       BatchOutcome::kComplete},
      {"a count of 0 gives the first value",
       Rules(1000, "5", 0),
       {"5"},
       BatchOutcome::kComplete},
      {"copies below 0 give nothing when counting",
       With(Rules(1000, "5", 3), [](BatchRules& r) { r.copies = -1; }),
       {},
       BatchOutcome::kComplete},
      {"the most negative step counting down does not overflow",
       With(Rules(1000, "5", 2), [](BatchRules& r) { r.step = INT64_MIN; r.mode = BatchMode::kDecrease; }),
       {"5", "9223372036854775812"},
       BatchOutcome::kComplete},
      {"the most negative copies give nothing",
       With(Rules(1000, "5", 2), [](BatchRules& r) { r.copies = INT64_MIN; }),
       {},
       BatchOutcome::kComplete},
      {"a 64-bit step",
       With(Rules(1000, "1", 2), [](BatchRules& r) { r.step = 5000000000LL; }),
       {"1", "5000000001"},
       BatchOutcome::kComplete},
  };
  for (const GenerationCase& c : cases) {
    // A new list for each case, so values from one run cannot leak into the comparison of the
    // next.
    std::vector<Text> values;
    EXPECT_EQ(BatchGen_GenerateBySymbology(base, c.rules, values), c.outcome) << c.name;
    // Checked whatever the outcome was: a run ending in kCannotGenerate must still leave its
    // earlier values in the list.
    EXPECT_EQ(values, c.values) << c.name;
  }
  // The Code 39 characters come from the encoder: 1 + 2 = 3, 1 + 3 = 4.
  EXPECT_EQ(base.Code39CheckChar(code39Start), "3");
}

// Checks the digits by the EAN rule itself instead of a stored list, over a range wide enough to
// change many positions. The last body is 400638133390 + 19999 * 37 = 400638873353, still 12
// digits, so the run has to end as complete.
TEST(BatchGeneration, EveryEan13CheckDigitVerifies) {
  const BarcodeBase base;
  BatchRules r = Rules(24, "400638133390", 20000);
  // The generator takes the first value's digit from the rules, so it has to be worked out before
  // the call; the other 19,999 digits come from the generator.
  r.startCheck = BatchGen_StartCheckChar(base, 24, r.start, true);
  r.step = 37;
  std::vector<Text> values;
  ASSERT_EQ(BatchGen_GenerateBySymbology(base, r, values), BatchOutcome::kComplete);
  ASSERT_EQ(values.size(), 20000u);
  // The EAN weighting: 1, 3, 1, ... over all 13 digits sums to a multiple of 10.
  for (const Text& v : values) {
    // Asserted before the loop below, which indexes 13 characters without looking at the length
    // again.
    ASSERT_EQ(v.size(), 13u) << v;
    int sum = 0;
    // Index 0 has weight 1 and odd indexes weight 3, so the check digit at index 12 counts once.
    // For 4006381333900 the sum is 80.
    for (std::size_t i = 0; i < 13; ++i) sum += (v[i] - '0') * (i % 2 == 0 ? 1 : 3);
    ASSERT_EQ(sum % 10, 0) << v;
  }
  EXPECT_EQ(values.front(), "4006381333900");  // a known code
}

// For the fixed-length symbologies a character comes back just when the typed text has the full
// body length. For code 10 the weights alternate 3, 1 from the right: 123 gives 9 + 2 + 3 = 14 and
// so 6, while 01234 gives 12 + 3 + 6 + 1 + 0 = 22 and so 8.
TEST(BatchGeneration, StartCheckCharacterFollowsTheTypedLength) {
  const BarcodeBase base;
  struct Case {
    int code;
    // The text as typed, blanks included; it is passed on without trimming.
    const char* box;
    // Decides the result for codes 10 and 13, whose check character is optional: the same text
    // gives a character with true and an empty one with false.
    bool useCheck;
    // Empty means that no check character is shown for this input.
    const char* check;
  } cases[] = {
      {24, "690123456789", true, "2"},
      {24, "69012345678", true, ""},      // one digit short
      {24, " 690123456789", true, ""},    // the blank counts in the typed length
      {23, "0000001", true, "7"},
      {10, "123", true, "6"},             // odd: the digit of 123
      {10, "1234", true, "8"},            // even: the digit of 01234
      {10, "123", false, ""},
      {13, "12", true, "3"},
      {13, "12", false, ""},
      {45, "12345678", true, "5"},
      {1000, "12", true, ""},
      {24, "   ", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchGen_StartCheckChar(base, c.code, c.box, c.useCheck), c.check) << c.code << " " << c.box;
  }
}

// An empty message means the input is accepted, so the last two cases are the passing ones. They
// show that blanks around the start, the prefix and the suffix do not count in this check, unlike
// in BatchGen_StartCheckChar, where a leading blank makes the length wrong.
TEST(BatchGeneration, InputsThatCannotBeGenerated) {
  struct Case {
    BatchRules rules;
    const char* message;
  } cases[] = {
      {Rules(1000, "  ", 3), "请输入起始数字！"},
      {Rules(24, "12345", 3), "长度不对！应为12个数字。"},
      {Rules(23, "12345678", 3), "长度不对！应为7个数字。"},
      {Rules(25, "1", 3), "长度不对！应为11个数字。"},
      {Rules(26, "1234567", 3), "长度不对！应为6个数字。"},
      {With(Rules(45, "12345678", 3), [](BatchRules& r) { r.prefix = "RRR"; r.suffix = "CN"; }),
       "请在附加字符中输入正确的“邮件种类代码”或“省级行政区划分码”"},
      {With(Rules(45, "12345678", 3), [](BatchRules& r) { r.prefix = " RR "; r.suffix = "CN"; }), ""},
      {Rules(24, " 690123456789 ", 3), ""},
  };
  // The messages come back in GBK while the literals here are UTF-8, so they are converted before
  // the comparison.
  for (const Case& c : cases) EXPECT_EQ(Text_GbkToUtf8(BatchGen_CheckInputs(c.rules)), c.message) << c.rules.start;
}

// Every value is padded to the longest one in the list. The falling list has its longest value
// first and the rising one last, so a width taken from either end alone would fail one of the two.
TEST(BatchGeneration, UnifiedLengthPadsWithZeros) {
  const BarcodeBase base;
  BatchRules r = Rules(1000, "98", 3);
  std::vector<Text> values;
  BatchGen_GenerateBySymbology(base, r, values);
  BatchGen_UnifyLength(values);
  EXPECT_EQ(values, (std::vector<Text>{"098", "099", "100"}));
  std::vector<Text> falling = {"100", "99", "98"};
  BatchGen_UnifyLength(falling);
  EXPECT_EQ(falling, (std::vector<Text>{"100", "099", "098"}));
}

// The shuffle as described, on a plain vector: the treap must move the same values.
void NaiveShuffle(std::vector<Text>& v, BatchRandom& random) {
  const std::size_t n = v.size();
  // With fewer than two values nothing moves and no draw is used up. It also keeps n - 2 below
  // from wrapping around, as the positions are unsigned.
  if (n < 2) return;
  for (std::size_t pass = 0; pass < n; ++pass) {
    // The positions are fixed for the pass and refer to the list as it stands at each move, not as
    // it was at the start of the pass. For short lists they overlap: n = 3 gives 0, 1, 2, 1 and n
    // = 2 gives 0, 1, 1, 0.
    for (std::size_t p : {std::size_t(0), std::size_t(1), n - 1, n - 2}) {
      // A copy, because the erase on the next line destroys the element.
      Text t = v[p];
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(p));
      // The limit is n - 1 because one text has just been taken out. One draw is used per move, so
      // a run uses 4 * n of them, and the code under test must ask in the same order to match.
      const std::int64_t before = random.Draw(static_cast<std::int64_t>(n - 1));
      // The draw counts from 1 and names the text to insert before, so the index runs from 0 to n
      // - 2. The moved text can therefore never land at the very end by its own move.
      v.insert(v.begin() + before - 1, t);
    }
  }
}

TEST(BatchGeneration, ShuffleMovesAsDescribed) {
  // Sizes 0 and 1 have nothing to move, 2 and 3 make the four positions overlap, and 50 needs 200
  // draws, so the nine scripted numbers are used many times over.
  for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 50u}) {
    std::vector<Text> values;
    for (std::size_t i = 0; i < n; ++i) values.push_back(std::to_string(i));
    std::vector<Text> expected = values;
    const std::vector<std::int64_t> draws = {5, 1, 9, 2, 7, 3, 11, 4, 6};
    // Two separate objects with the same script. Sharing one would give the second shuffle
    // different draws, and the results could not be compared.
    ScriptedRandom a(draws), b(draws);
    BatchGen_Shuffle(values, a);
    NaiveShuffle(expected, b);
    EXPECT_EQ(values, expected) << n;
    // With two values each draw is 1, so the moved text goes to the front. A pass over positions
    // 0, 1, 1, 0 turns 0,1 into 0,1, then 1,0, then 0,1, then 0,1: the order comes back after
    // every pass.
    if (n == 2) {
      EXPECT_EQ(values, (std::vector<Text>{"0", "1"}));
    }
  }
}

// One grid is filled several times, and each step builds on what the last one left, so the order
// of the blocks matters.
TEST(BatchGeneration, FillDecoratesAndTargetsTheCurrentColumn) {
  ScriptedRandom random({1});
  BatchGrid grid;
  BatchGen_ResetGrid(grid);
  BatchRules r = Rules(45, "12345678", 1);
  r.prefix = "RR";
  r.suffix = "CN";
  std::vector<Text> values = {"123456785"};
  // -1 stands for no current column; the values then go to column 2, the first data column.
  BatchGen_FillGrid(grid, values, r, -1, random);
  EXPECT_EQ(Column(grid, 2), (std::vector<Text>{"RR123456785CN"}));
  EXPECT_TRUE(grid.Checked(1));
  EXPECT_EQ(grid.Cell(1, 1), "1");
  // The fill empties the caller's list, so values has to be assigned again before each later call.
  EXPECT_TRUE(values.empty());

  BatchRules seg = Rules(1000, "1", 1);
  // The value is cut into groups first and decorated afterwards: 69012345 becomes 6901-2345 and
  // then <6901-2345>. The prefix and suffix do not count towards the groups.
  seg.segmentRule = "4,4";
  seg.segmentSeparator = "-";
  seg.prefix = "<";
  seg.suffix = ">";
  values = {"69012345"};
  // Column 1 holds the quantity and cannot be a target, so the values still land in column 2.
  BatchGen_FillGrid(grid, values, seg, 1, random);
  EXPECT_EQ(Column(grid, 2), (std::vector<Text>{"<6901-2345>"}));

  // Three data rows, two data columns; generating five into 字段2 adds rows
  // 4 and 5 and leaves 字段1 alone.
  grid.SetColumnCount(4);
  // Must follow the change of the column count, so that the new column gets a title too.
  BatchGen_SetGridHeaders(grid);
  values = {"a", "b", "c"};
  BatchGen_FillGrid(grid, values, Rules(1000, "1", 1), 2, random);
  // The mark and the quantity of row 2 are moved away from what a new row gets, so the checks
  // below can tell a row left alone from one that was set up afresh.
  grid.SetChecked(2, false);
  grid.SetCell(2, 1, "7");
  values = {"1", "2", "3", "4", "5"};
  BatchGen_FillGrid(grid, values, Rules(1000, "1", 1), 3, random);
  // Five values plus the title row.
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(Column(grid, 2), (std::vector<Text>{"a", "b", "c", "", ""}));
  EXPECT_EQ(Column(grid, 3), (std::vector<Text>{"1", "2", "3", "4", "5"}));
  EXPECT_FALSE(grid.Checked(2));
  EXPECT_EQ(grid.Cell(2, 1), "7");
  // The rows added for the extra values start out checked and with a quantity of 1.
  EXPECT_TRUE(grid.Checked(5));
  EXPECT_EQ(grid.Cell(5, 1), "1");
}

// ---- grid editing

TEST(BatchGrid, EditingCommands) {
  BatchGrid grid;
  BatchGen_ResetGrid(grid);
  EXPECT_EQ(Text_GbkToUtf8(grid.Cell(0, 0) + "|" + grid.Cell(0, 1) + "|" + grid.Cell(0, 2)), "启用|数量|字段1");
  EXPECT_EQ(grid.ColumnWidth(0), 48);
  EXPECT_EQ(grid.ColumnWidth(2), 165);
  // An empty cell argument means nothing is current; the row is added to a grid that has only
  // titles, so it becomes row 1.
  BatchCell at = BatchGen_AddRow(grid, {});
  EXPECT_EQ(at.row, 1);
  EXPECT_EQ(at.column, 0);
  grid.SetCell(1, 2, "first");
  // With row 1 current the new row goes directly below it, and the returned cell tells where,
  // which the next line uses.
  at = BatchGen_AddRow(grid, {1, 2});
  grid.SetCell(at.row, 2, "second");
  at = BatchGen_AddRow(grid, {1, 2});  // below row 1, not at the end
  EXPECT_EQ(at.row, 2);
  EXPECT_EQ(Column(grid, 2), (std::vector<Text>{"first", "", "second"}));
  EXPECT_EQ(grid.Cell(2, 1), "1");
  EXPECT_TRUE(grid.Checked(2));

  // Kept to show that deleting with the quantity column current, or with no column current,
  // changes nothing at all. The first two columns belong to every grid.
  const BatchGrid before = grid;
  BatchGen_DeleteColumn(grid, {1, 1});  // 数量 current
  BatchGen_DeleteColumn(grid, {1, -1});
  EXPECT_EQ(grid, before);

  std::vector<Text> names = {Gbk("名称")};
  // Gives the data column a title of its own, so the check below can show that adding a column
  // writes the numbered titles over it.
  BatchGen_SetGridHeaders(grid, &names);
  BatchGen_AddColumn(grid, {1, 2});
  EXPECT_EQ(grid.ColumnCount(), 4);
  EXPECT_EQ(Text_GbkToUtf8(grid.Cell(0, 2) + "|" + grid.Cell(0, 3)), "字段1|字段2");
  EXPECT_EQ(Column(grid, 3), (std::vector<Text>{"", "", ""}));
  // Removes the column that held first and second. The empty column added above moves into its
  // place, so column 2 now reads blank in each row.
  BatchGen_DeleteColumn(grid, {1, 2});
  EXPECT_EQ(Column(grid, 2), (std::vector<Text>{"", "", ""}));

  BatchGen_DeleteRow(grid, {});  // the last row
  EXPECT_EQ(grid.DataRowCount(), 2);

  // Four rows with one of them checked. Inverting twice must bring back the starting marks, the
  // unchecked rows included.
  BatchGrid marks;
  marks.Clear(4, 3);
  marks.SetChecked(1, true);
  BatchGen_SetMarks(marks, BatchMarks::kInvert);
  BatchGen_SetMarks(marks, BatchMarks::kInvert);
  EXPECT_TRUE(marks.Checked(1));
  EXPECT_FALSE(marks.Checked(2));
  BatchGen_SetMarks(marks, BatchMarks::kAll);
  BatchGen_SetMarks(marks, BatchMarks::kNone);
  for (int r = 1; r < 4; ++r) EXPECT_FALSE(marks.Checked(r));

  // Just the two fixed columns: the delete does nothing and returns the current column it was
  // given.
  BatchGrid two;
  two.Clear(2, 2);
  EXPECT_EQ(BatchGen_DeleteColumn(two, {1, 1}).column, 1);
  EXPECT_EQ(two.ColumnCount(), 2);
}

// ---- the .xdb file

BatchGrid TwoRows() {
  // The shared sample grid. It mixes what a file has to keep apart: a checked and an unchecked
  // row, a GBK text and an ASCII one, a cell left empty at row 2, column 3, a quantity other than
  // 1 and a changed column width. Tests that export it check row 2 themselves first.
  BatchGrid grid;
  BatchGen_ResetGrid(grid);
  grid.SetColumnCount(4);
  BatchGen_SetGridHeaders(grid);
  grid.SetRowCount(3);
  grid.SetChecked(1, true);
  grid.SetCell(1, 1, "1");
  grid.SetCell(1, 2, Gbk("条码"));
  grid.SetCell(1, 3, "6901234567892");
  grid.SetCell(2, 1, "3");
  grid.SetCell(2, 2, "b");
  grid.SetColumnWidth(3, 90);
  return grid;
}

TEST(BatchFile, SavedGridsReopenEqual) {
  test::TempDir dir;
  BatchGrid fresh;
  BatchGen_ResetGrid(fresh);
  for (const BatchGrid& grid : {fresh, TwoRows()}) {
    // Both grids use the same path, so the second save replaces an existing file, and the file
    // read again further down is the one from TwoRows.
    const std::string path = dir.File("g.xdb");
    ASSERT_TRUE(BatchFile_Save(path, grid));
    std::optional<BatchGrid> back = BatchFile_Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, grid);
  }
  // A tiny empty grid still makes a file that reads.
  BatchGrid tiny;
  tiny.Clear(1, 1);
  EXPECT_EQ(BatchFile_Read(BatchFile_Write(tiny)), tiny);
  const BatchGrid back = *BatchFile_Load(dir.File("g.xdb"));
  EXPECT_TRUE(back.Checked(1));
  EXPECT_FALSE(back.Checked(2));
  const std::string bytes = BatchFile_Write(fresh);
  EXPECT_EQ(bytes.substr(0, 4), "EGRD");
  // The version number follows the four magic bytes with its low byte first; new files are written
  // as version 6.
  EXPECT_EQ(bytes[4], 6);
}

// A file in an older layout, written here field by field: the settings block
// of the version, then the fixed 256-byte texts (versions up to 5).
std::string OldFile(int version, const BatchGrid& grid) {
  // Appends four bytes, lowest first. The cast to unsigned makes the shift well defined for
  // negative numbers.
  auto put = [](std::string& s, std::int32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  };
  // Length of the settings block, indexed by version. Entry 0 is a filler, as the versions start
  // at 1.
  const std::size_t block[] = {0, 124, 128, 132, 136, 464};
  std::string texts;
  std::int32_t n = 0;
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      const bool checked = c == 0 && r > 0 && grid.Checked(r);
      // Empty cells are left out unless they carry a mark. An unchecked row thus has no entry in
      // column 0, and the reader has to take the absence as unchecked.
      if (grid.Cell(r, c).empty() && !checked) continue;
      put(texts, r);
      put(texts, c);
      std::string fixed = grid.Cell(r, c);
      // Fills the text up to 256 zero-padded bytes; a longer one would be cut here. Each entry is
      // 4 + 4 + 256 + 4 + 4 = 272 bytes.
      fixed.resize(256, '\0');
      texts += fixed;
      put(texts, checked);
      put(texts, 0);
      // Counted while writing, because the settings block in front of the texts must state how
      // many follow.
      ++n;
    }
  }
  std::string out = "EGRD";
  put(out, version);
  put(out, 0);
  std::string b(block[version], '\0');
  // Takes positions counted from the start of the file. The block begins after the 12 bytes
  // written above, so 104 lands at index 92, which fits even the 124 bytes of version 1.
  auto set = [&](std::size_t at, std::int32_t v) {
    std::string x;
    put(x, v);
    b.replace(at - 12, 4, x);
  };
  set(12, grid.RowCount());
  set(16, grid.ColumnCount());
  set(104, n);
  out += b;
  for (int r = 0; r < grid.RowCount(); ++r) put(out, 20);
  for (int c = 0; c < grid.ColumnCount(); ++c) put(out, grid.ColumnWidth(c));
  out += texts;
  return out;
}

// The same grid is written in each older layout and must read back equal, so marks, widths and
// texts are found at the right place whatever the block length.
TEST(BatchFile, EveryOlderVersionReads) {
  const BatchGrid grid = TwoRows();
  for (int version = 1; version <= 5; ++version) {
    std::optional<BatchGrid> back = BatchFile_Read(OldFile(version, grid));
    ASSERT_TRUE(back) << version;
    EXPECT_EQ(*back, grid) << version;
  }
}

TEST(BatchFile, DamagedFilesAreRefusedWhole) {
  const std::string good = BatchFile_Write(TwoRows());
  // Overwrites four bytes, lowest first, in a copy of the good file, so each case has a single
  // damaged number. Offsets 4, 12, 16 and 104 are the version, the row count, the column count and
  // the text count. In the last case 476 is 12 + 464, followed by 3 row and 4 column numbers of
  // four bytes each.
  auto patched = [&](std::size_t at, std::int32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
  };
  std::string notMagic = good;
  notMagic[0] = 'X';
  const std::pair<const char*, std::string> cases[] = {
      {"version 7", patched(4, 7)},
      {"version 0", patched(4, 0)},
      {"no magic", notMagic},
      {"shorter than 540 bytes", good.substr(0, 539)},
      {"negative rows", patched(12, -1)},
      {"rows beyond the file", patched(12, 0x7FFFFFFF)},
      {"columns beyond the limit", patched(16, 20000)},
      {"a text count beyond the file", patched(104, 1000000)},
      {"a negative text count", patched(104, -5)},
      {"a text outside the grid", patched(476 + 3 * 4 + 4 * 4 + 40, 99)},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(BatchFile_Read(bytes)) << name;
  // A grid far larger than its file could describe is refused; a sparse one
  // of a sane size reads.
  BatchGrid huge, sparse;
  // Both grids are empty, so their files hold little but the row and column numbers: 2000 x 2000
  // is 4,000,000 cells in 12 + 464 + 16,000 = 16,476 bytes, while 500 x 500 is 250,000 cells in
  // 4,476 bytes.
  huge.Clear(2000, 2000);
  sparse.Clear(500, 500);
  EXPECT_FALSE(BatchFile_Read(OldFile(5, huge)));
  EXPECT_TRUE(BatchFile_Read(OldFile(5, sparse)));
  // Such a grid is not saved either: the file would not open again.
  test::TempDir dir;
  EXPECT_FALSE(BatchFile_Save(dir.File("huge.xdb"), huge));
  // The refusal must come without leaving a file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("huge.xdb")));
  // Every cut of a good file is refused, never read in part.
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Asserted so that the loop ends at the first length that is wrongly accepted, instead of
    // reporting thousands.
    ASSERT_FALSE(BatchFile_Read(good.substr(0, n))) << n;
  }
}

TEST(BatchFile, FailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.Write("keep.xdb", "old");
  std::filesystem::create_directory(dir.File("sub"));
  EXPECT_FALSE(BatchFile_Save(dir.File("sub"), TwoRows()));   // a folder is no file
  // The parent folder does not exist; the save has to report failure instead of creating it.
  EXPECT_FALSE(BatchFile_Save(dir.File("none/x.xdb"), TwoRows()));
  EXPECT_EQ(*File_ReadAll(path), "old");
}

// ---- import and export

TEST(BatchTransfer, TextImportSplitsAndGrows) {
  test::TempDir dir;
  // The line end after the last line must not produce a fourth, empty row.
  const std::string csv = dir.Write("a.csv", "11,22,33\r\n11,22,33\r\n11,22,33\r\n");
  BatchGrid grid;
  ASSERT_TRUE(BatchGen_ImportText(grid, csv, ",").ok);
  EXPECT_EQ(grid.DataRowCount(), 3);
  EXPECT_EQ(Text_GbkToUtf8(grid.Cell(0, 2) + grid.Cell(0, 3) + grid.Cell(0, 4)), "字段1字段2字段3");
  EXPECT_EQ(grid.Cell(3, 2) + grid.Cell(3, 3) + grid.Cell(3, 4), "112233");
  EXPECT_TRUE(grid.Checked(3));
  EXPECT_EQ(grid.Cell(3, 1), "1");

  // With the line end itself as separator a line is not split, so it becomes one field with its
  // commas. The import replaces the earlier contents: the grid shrinks from five columns to the
  // two fixed ones plus one.
  ASSERT_TRUE(BatchGen_ImportText(grid, csv, "\r\n").ok);
  EXPECT_EQ(grid.ColumnCount(), 3);
  EXPECT_EQ(grid.Cell(1, 2), "11,22,33");

  // A later, wider line widens the grid instead of losing fields.
  const std::string ragged = dir.Write("r.txt", Gbk("甲/乙\r\n1/2/3\r\n"));
  ASSERT_TRUE(BatchGen_ImportText(grid, ragged, "/").ok);
  // Two fixed columns plus the three fields of the widest line; the first line had two fields, and
  // its missing third reads as empty.
  EXPECT_EQ(grid.ColumnCount(), 5);
  EXPECT_EQ(grid.Cell(1, 2), Gbk("甲"));
  EXPECT_EQ(grid.Cell(1, 4), "");
  EXPECT_EQ(grid.Cell(2, 4), "3");

  const BatchGrid kept = grid;
  EXPECT_FALSE(BatchGen_ImportText(grid, dir.File("missing.txt"), ",").ok);
}

// The quantity of a row is the number of lines it gives: 2 for row 1 and 1 for row 2, while row 3
// is left out despite its 5 because it is unchecked. An empty last field still keeps its
// separator.
TEST(BatchTransfer, TextExportWritesCopiesOfCheckedRows) {
  BatchGrid grid = TwoRows();
  grid.SetChecked(2, true);
  grid.SetRowCount(4);
  grid.SetCell(3, 1, "5");
  grid.SetCell(3, 2, "unchecked");
  grid.SetCell(1, 1, "2");
  grid.SetCell(2, 1, "1");
  EXPECT_EQ(BatchGen_ExportLines(grid, "\t"),
            Gbk("条码\t6901234567892\r\n条码\t6901234567892\r\nb\t\r\n"));
  // When the separator is the line end, the fields are joined with nothing between them, so that
  // each copy stays on one line.
  EXPECT_EQ(BatchGen_ExportLines(grid, "\r\n"), Gbk("条码6901234567892\r\n条码6901234567892\r\nb\r\n"));
  // A quantity that is no number and one below zero both give no lines, though the rows are
  // checked.
  grid.SetCell(1, 1, "x");
  grid.SetCell(2, 1, "-3");
  EXPECT_EQ(BatchGen_ExportLines(grid, ","), "");
  // Blanks before the number are skipped, as a typed count reads.
  grid.SetCell(1, 1, " 1");
  grid.SetCell(2, 1, "\t 2");
  EXPECT_EQ(BatchGen_ExportLines(grid, ","), Gbk("条码,6901234567892\r\nb,\r\nb,\r\n"));
}

TEST(BatchTransfer, TextExportReadsBackEqual) {
  test::TempDir dir;
  BatchGrid grid = TwoRows();
  grid.SetChecked(2, true);
  // One copy each, so that the rows read back match the rows written one to one; the sample's
  // quantity of 3 would give four.
  grid.SetCell(2, 1, "1");
  const std::string path = dir.File("out.TXT");
  ASSERT_EQ(BatchGen_ExportKind(path), BatchFileKind::kText);
  ASSERT_TRUE(BatchGen_ExportText(grid, path, ",").ok);
  BatchGrid back;
  ASSERT_TRUE(BatchGen_ImportText(back, path, ",").ok);
  ASSERT_EQ(back.DataRowCount(), 2);
  for (int r = 1; r <= 2; ++r) {
    // Compares the data columns alone, because the mark and the quantity are not part of the
    // exported text.
    for (int c = 2; c < 4; ++c) EXPECT_EQ(back.Cell(r, c), grid.Cell(r, c)) << r << "," << c;
  }
}

TEST(BatchTransfer, ExcelExportReadsBackThroughTheDataAccessLayer) {
  test::TempDir dir;
  BatchGrid grid = TwoRows();
  grid.SetChecked(2, true);
  grid.SetCell(1, 1, "2");
  grid.SetCell(2, 1, "1");
  grid.SetCell(2, 3, "0012");  // stays text, leading zeros kept
  const std::string path = dir.File("out.xlsx");
  ASSERT_TRUE(BatchGen_ExportExcel(grid, path).ok);
  AdoConnection c;
  // The data layer is given the path in GBK, while the batch functions take it in UTF-8.
  ASSERT_TRUE(c.OpenExcel(Text_Utf8ToGbk(path))) << c.LastError();
  std::vector<std::string> sheets;
  c.ListTables(sheets, true);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.front(), "Sheet1$");
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select * from [Sheet1$]")) << rs.LastError();
  ASSERT_EQ(rs.FieldCount(), 2);
  EXPECT_EQ(Text_GbkToUtf8(rs.FieldName(0) + rs.FieldName(1)), "字段1字段2");
  std::vector<std::string> rows;
  for (; !rs.Eof(); rs.MoveNext()) rows.push_back(rs.GetFieldText(0) + "|" + rs.GetFieldText(1));
  EXPECT_EQ(rows, (std::vector<std::string>{Gbk("条码|6901234567892"), Gbk("条码|6901234567892"), "b|0012"}));
  // The recordset and then the connection are closed before the same file is opened again by the
  // import below.
  rs.Close();
  c.Close();

  // And into the grid again by the Excel import.
  BatchGrid back;
  ASSERT_TRUE(BatchGen_ImportExcel(back, path).ok);
  // The copies were written out as rows of their own, so the grid comes back with three rows
  // instead of two with quantities.
  EXPECT_EQ(back.DataRowCount(), 3);
  EXPECT_EQ(back.Cell(3, 3), "0012");
  EXPECT_EQ(Text_GbkToUtf8(back.Cell(0, 2)), "字段1");
}

TEST(BatchTransfer, ExcelExportRefusesBeyondTheColumnsAndKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.Write("old.xlsx", "old");
  BatchGrid wide;
  // The mark and quantity columns are not exported, so this is 16,385 data columns, one more than
  // a sheet takes. Taking one away further down gives exactly the limit, and that export must
  // succeed.
  wide.Clear(2, 16384 + 3);
  wide.SetChecked(1, true);
  wide.SetCell(1, 1, "1");
  const BatchTransfer t = BatchGen_ExportExcel(wide, path);
  EXPECT_FALSE(t.ok);
  EXPECT_FALSE(t.message.empty());
  EXPECT_EQ(*File_ReadAll(path), "old");
  wide.SetColumnCount(16384 + 2);
  EXPECT_TRUE(BatchGen_ExportExcel(wide, path).ok);
  EXPECT_FALSE(BatchGen_ExportExcel(wide, dir.File("none/x.xlsx")).ok);
  // The folder must hold just old.xlsx after the refusals and the successful write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

// A grid of the given data rows (all checked), each with its 数量.
BatchGrid ExportGrid(const std::vector<std::pair<std::string, std::vector<std::string>>>& rows) {
  BatchGrid grid;
  BatchGen_ResetGrid(grid);
  // At least one data column, even if no row has a field. The widest row sets the count, and
  // shorter rows leave their last cells empty.
  std::size_t columns = 1;
  for (const auto& row : rows) columns = std::max(columns, row.second.size());
  grid.SetColumnCount(static_cast<int>(columns) + 2);
  BatchGen_SetGridHeaders(grid);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    grid.SetChecked(row, true);
    // The quantity stays a string, so a case can pass any text, including the largest 64-bit
    // number.
    grid.SetCell(row, 1, rows[r].first);
    for (std::size_t c = 0; c < rows[r].second.size(); ++c) {
      grid.SetCell(row, static_cast<int>(c) + 2, rows[r].second[c]);
    }
  }
  return grid;
}

// Counts pieces, not bytes: "条" is three bytes in UTF-8 but one character in the sheet, so n
// pieces make n characters of cell text.
std::string Repeat(const std::string& piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(BatchTransfer, XlsExportReadsBackEqualThroughBothReaders) {
  test::TempDir dir;
  // Texts of every kind the string table stores: wide (GBK) and narrow
  // (ASCII and Latin-1 ü), a byte that is not GBK, long texts that run into
  // the next record (the longest the program's own reader takes back:
  // 8,221 wide or 16,444 narrow characters, the wide one starting late in a
  // record), many distinct texts (their table crosses record ends at every
  // offset), and a row written twice.
  const std::string longWide = Repeat("条", 8221), longNarrow = Repeat("0123", 4111);
  std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
      {"2", {Gbk("条码"), "0012", ""}},
      {"1", {Gbk("lü"), std::string("a\x81", 2), Gbk(longWide)}},
      {"1", {longNarrow, "", "x"}},
  };
  // The form in which both readers return a sheet: its name, the titles, then one line per row
  // with tabs between cells. The first row appears twice for its quantity of 2, and the lone byte
  // 0x81 comes out as a question mark.
  std::string expected = "Sheet1\n字段1\t字段2\t字段3\n条码\t0012\t\n条码\t0012\t\nlü\ta?\t" + longWide + "\n" +
                         longNarrow + "\t\tx\n";
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    // The middle text runs from 0 to 96 characters, so the entries differ in length and the empty
    // cell is covered as well.
    rows.push_back({"1", {Gbk("第" + n + "号"), Repeat("w", static_cast<std::size_t>(i % 97)), n}});
    expected += "第" + n + "号\t" + Repeat("w", static_cast<std::size_t>(i % 97)) + "\t" + n + "\n";
  }
  BatchGrid grid = ExportGrid(rows);
  grid.SetRowCount(grid.RowCount() + 1);  // an unchecked row is not written
  grid.SetCell(grid.RowCount() - 1, 1, "4");
  grid.SetCell(grid.RowCount() - 1, 2, "unchecked");

  const std::string path = dir.File("out.xls");
  ASSERT_EQ(BatchGen_ExportKind(path), BatchFileKind::kExcel);
  const BatchTransfer t = BatchGen_ExportExcel(grid, path);
  ASSERT_TRUE(t.ok) << Text_GbkToUtf8(t.message);
  EXPECT_EQ(Text_GbkToUtf8(t.message), "写出文件“" + path + "”成功！");
  // Two independent readers must agree with the expected text, so a mistake shared by the writer
  // and the program's own reader would still show.
  EXPECT_EQ(test::XlsReadByXlrd(path), expected);
  EXPECT_EQ(test::XlsReadByDataLayer(path), expected);

  // And into the grid again by the Excel import.
  BatchGrid back;
  ASSERT_TRUE(BatchGen_ImportExcel(back, path).ok);
  // 2 + 1 + 1 + 3000: the first row counts twice and the unchecked one not at all. That puts the
  // long wide text in row 3, in the third data column.
  EXPECT_EQ(back.DataRowCount(), 3004);
  EXPECT_EQ(back.Cell(3, 4), Gbk(longWide));
  EXPECT_EQ(back.Cell(2, 3), "0012");

  // The longest text a cell takes; the program's own reader cuts texts that
  // run over more than two records, so only xlrd reads this one.
  const std::string longest = Repeat("条", kXlsMaxCellChars);
  ASSERT_TRUE(BatchGen_ExportExcel(ExportGrid({{"1", {Gbk(longest), "z"}}}), path).ok);
  EXPECT_EQ(test::XlsReadByXlrd(path), "Sheet1\n字段1\t字段2\n" + longest + "\tz\n");
}

// The rows are counted after the copies are added up, and the title takes one of the 65,536, so
// 65,535 records are the most. Two quantities of INT64_MAX must stop at that number instead of
// wrapping to a negative sum that would pass the limit.
TEST(BatchTransfer, XlsExportRefusesWhatTheSheetCannotHoldAndKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.Write("old.xls", "old");
  const std::string tooLong = Repeat("条", kXlsMaxCellChars + 1);
  struct Case {
    BatchGrid grid;
    const char* message;
  } cases[] = {
      {ExportGrid({{"65536", {"a"}}}), "导出的记录有65536行，加上标题行超出工作表的65536行！"},
      {ExportGrid({{"60000", {"a"}}, {"5536", {"b"}}}), "导出的记录有65536行，加上标题行超出工作表的65536行！"},
      {ExportGrid({{"9223372036854775807", {"a"}}, {"9223372036854775807", {"b"}}}),
       "导出的记录有9223372036854775807行，加上标题行超出工作表的65536行！"},
      {ExportGrid({{"1", std::vector<std::string>(257, "a")}}), "导出的字段有257列，超出工作表的256列！"},
      {ExportGrid({{"1", {"a"}}, {"1", {"b", Gbk(tooLong)}}}),
       "第2行字段2的文字有32768个字符，超出单元格的32767个字符！"},
  };
  for (const Case& c : cases) {
    const BatchTransfer t = BatchGen_ExportExcel(c.grid, path);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(Text_GbkToUtf8(t.message), c.message);
    // Read after each case, so a refusal that had already begun to write would be caught at once.
    EXPECT_EQ(*File_ReadAll(path), "old");
  }
  // Just inside the limits it is written.
  ASSERT_TRUE(BatchGen_ExportExcel(ExportGrid({{"60000", {"a"}}, {"5535", {"b"}}}), path).ok);
  const std::string read = test::XlsReadByXlrd(path);
  // The line with the sheet's name, the title line and 65,535 records.
  EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 1 + 65536);
  EXPECT_EQ(read.find("a\nb\n"), 7 + 8 + 60000 * 2 - 2);  // the last "a" row, then the "b" rows
  ASSERT_TRUE(BatchGen_ExportExcel(ExportGrid({{"1", std::vector<std::string>(256, "a")}}), path).ok);
  std::string titles, cells;
  for (int n = 1; n <= 256; ++n) {
    titles += (n > 1 ? "\t字段" : "字段") + std::to_string(n);
    cells += n > 1 ? "\ta" : "a";
  }
  EXPECT_EQ(test::XlsReadByXlrd(path), "Sheet1\n" + titles + "\n" + cells + "\n");
  const std::string nowhere = dir.File("none/x.xls");
  const BatchTransfer failed = BatchGen_ExportExcel(ExportGrid({{"1", {"a"}}}), nowhere);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(Text_GbkToUtf8(failed.message), "写出文件“" + nowhere + "”失败！（文件夹不存在）");
  // A cause none of the known ones names: the system's own.
  const std::string nameTooLong = dir.File(std::string(300, 'x') + ".xls");
  const BatchTransfer refused = BatchGen_ExportExcel(ExportGrid({{"1", {"a"}}}), nameTooLong);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(Text_GbkToUtf8(refused.message), "写出文件“" + nameTooLong + "”失败！（" + std::strerror(ENAMETOOLONG) + "）");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(BatchTransfer, XlsExportOfAFullSheetTakesBoundedTimeAndReadsBack) {
  test::TempDir dir;
  // 65,535 distinct numbers in 10 columns: some 20 MB, beyond what the
  // compound file's header alone can map.
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  for (int i = 0; i < 65535; ++i) {
    std::vector<std::string> fields;
    // Gives 655,350 consecutive numbers, no two alike, so every cell needs a text of its own. The
    // last is 6900000000000 + 655349.
    for (int k = 0; k < 10; ++k) fields.push_back(std::to_string(6900000000000LL + i * 10 + k));
    rows.push_back({"1", std::move(fields)});
  }
  const BatchGrid grid = ExportGrid(rows);
  const std::string path = dir.File("big.xls");
  // The write's own processor time, some 2 s here: the bound is an order of
  // magnitude above it, which a busy machine sharing the core's caches does
  // not reach, and a writer whose work grows faster than the cells passes.
  const double start = test::ThreadSeconds();
  ASSERT_TRUE(BatchGen_ExportExcel(grid, path).ok);
  const double seconds = test::ThreadSeconds() - start;
  // Multiplied by a factor for builds that run slower under a sanitizer.
  EXPECT_LT(seconds, 30.0 * test::kSanitizerTime);
  std::cout << "65,535 x 10 cells written in " << seconds << " s, "
            << std::filesystem::file_size(path) / 1e6 << " MB\n";
  const std::string read = test::XlsReadByXlrd(path);
  EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 1 + 65536);
  EXPECT_NE(read.find("\n6900000655340\t6900000655341\t"), std::string::npos);
  // Thirteen digits and the line end make 14 characters, so this is exactly the last cell of the
  // last row.
  EXPECT_EQ(read.substr(read.size() - 14), "6900000655349\n");
  const std::string layer = test::XlsReadByDataLayer(path);
  // xlrd's result has been checked at its end and by its line count; equality then compares every
  // cell as the program's own reader sees it.
  EXPECT_EQ(layer, read);
}

// Import and export know different sets: Access files can be read but not written. A name without
// a dot, such as "txt", is itself taken as the extension.
TEST(BatchTransfer, ExtensionsCompareInAnyCase) {
  const std::pair<const char*, BatchFileKind> imports[] = {
      {"a.TXT", BatchFileKind::kText},   {"a.Csv", BatchFileKind::kText},   {"a.XLS", BatchFileKind::kExcel},
      {"a.xlsx", BatchFileKind::kExcel}, {"a.MDB", BatchFileKind::kAccess}, {"a.accdb", BatchFileKind::kAccess},
      {"a.doc", BatchFileKind::kUnknown}, {"txt", BatchFileKind::kText}};
  for (const auto& [path, kind] : imports) EXPECT_EQ(BatchGen_ImportKind(path), kind) << path;
  EXPECT_EQ(BatchGen_ExportKind("a.XLSX"), BatchFileKind::kExcel);
  EXPECT_EQ(BatchGen_ExportKind("a.xls"), BatchFileKind::kExcel);
  EXPECT_EQ(BatchGen_ExportKind("a.mdb"), BatchFileKind::kUnknown);
}

TEST(BatchTransfer, AccessTableImports) {
  const std::string fixtures = test::FixturesDir();
  if (fixtures.empty() || !std::filesystem::exists(fixtures + "/access/nwind.mdb")) {
    // Skipped, not failed, where the sample database is absent, so the other tests can run without
    // it.
    GTEST_SKIP() << "the shared Access fixtures are not beside the project";
  }
  const std::string path = fixtures + "/access/nwind.mdb";
  std::vector<Text> tables;
  ASSERT_TRUE(BatchGen_ListAccessTables(path, "", tables));
  // Asserted because front() below needs at least one table.
  ASSERT_FALSE(tables.empty());
  BatchGrid grid;
  ASSERT_TRUE(BatchGen_ReadAccessTable(grid, path, "", tables.front()).ok);
  EXPECT_GT(grid.DataRowCount(), 0);
  // More than the two fixed columns, so at least one field of the table has arrived.
  EXPECT_GT(grid.ColumnCount(), 2);
  EXPECT_FALSE(grid.Cell(0, 2).empty());
  EXPECT_TRUE(grid.Checked(1));
  EXPECT_FALSE(BatchGen_ListAccessTables(path + ".none", "", tables));
}

// ---- IMEI

TEST(Imei, CheckDigit) {
  const std::pair<const char*, const char*> cases[] = {
      {"49015420323751", "8"}, {"35209900176148", "1"}, {"", "0"}, {"00000000000009", "1"}, {"-1", "8"}};
  // Counted from the right, every second digit starting with the last is doubled and its digits
  // are added. For a body ending in 9 after zeros, 18 gives 1 + 8 = 9, so the digit is 1. The
  // empty body gives 0, and in "-1" the sign adds nothing: 2 needs 8.
  for (const auto& [body, digit] : cases) EXPECT_EQ(Imei_CheckDigit(body), digit) << body;
}

TEST(Imei, ListFiles) {
  struct Case {
    const char* name;
    ImeiRules rules;
    BatchOutcome outcome;
    // The whole file text, including what was written before a run had to stop.
    const char* text;
  };
  // Builds the rules in one line, in the order start, quantity, copies, columns and direction.
  // Quantity limits the entries with copies included: 5 entries at 2 copies end halfway through
  // the third number.
  auto rules = [](const char* start, std::int64_t quantity, std::int64_t copies, std::int64_t columns, bool up) {
    ImeiRules r;
    r.start = start;
    r.quantity = quantity;
    r.copies = copies;
    r.columns = columns;
    r.up = up;
    return r;
  };
  const Case cases[] = {
      {"width kept", rules("00000000000009", 3, 1, 1, true), BatchOutcome::kComplete,
       "000000000000091\r\n000000000000109\r\n000000000000117\r\n"},
      {"quantity counts entries", rules("00000000000009", 5, 2, 1, true), BatchOutcome::kComplete,
       "000000000000091\r\n000000000000091\r\n000000000000109\r\n000000000000109\r\n000000000000117\r\n"},
      {"two columns, the last line keeps its blank", rules("35209900176148", 5, 1, 2, true), BatchOutcome::kComplete,
       "352099001761481 352099001761499\r\n352099001761507 352099001761515\r\n352099001761523 \r\n"},
      {"quantity 0", rules("35209900176148", 0, 1, 1, true), BatchOutcome::kComplete, ""},
      {"counting below zero stops", rules("00000000000001", 3, 1, 1, false), BatchOutcome::kCannotGenerate,
       "000000000000018\r\n000000000000000\r\n"},
      {"below zero in the middle of a line ends it", rules("00000000000001", 5, 1, 3, false),
       BatchOutcome::kCannotGenerate, "000000000000018 000000000000000 \r\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(ImeiGen_FileText(c.rules, text), c.outcome) << c.name;
    // Compared for stopped runs too. Counting down from 1 writes 1 and 0 and then stops; with
    // three columns the unfinished line keeps the blank after its last number and is still closed
    // with a line end.
    EXPECT_EQ(text, c.text) << c.name;
  }
}

}  // namespace
}  // namespace kv
