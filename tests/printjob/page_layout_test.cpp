// The page-layout group on a form of plain values: the fit line against the
// engine's layout, the label printer's strip, the start-position clamp, the
// page picture, and the new-label variants on scratch records.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "model/app_services.h"
#include "platform/text.h"
#include "printjob/page_layout.h"
#include "printjob/job_engine.h"
#include "test_support.h"

namespace kv {
namespace {

// A layout window of plain values. Radio pairs are exclusive as in the
// windows; every text write is counted so a test can see what was touched.
class MapForm : public LayoutForm {
 public:
  MapForm() {
    for (const char* name : {"纸张组合框", "打印机分辨率组合框"}) items[name] = name == std::string("纸张组合框") ? 10 : 13;
  }
  bool IsChecked(const char* name) const override { return checked.count(name) && checked.at(name); }
  void SetChecked(const char* name, bool on) override {
    checked[name] = on;
    if (!on) return;
    for (auto [a, b] : kPairs) {
      if (name == std::string(a)) checked[b] = false;
      if (name == std::string(b)) checked[a] = false;
    }
  }
  Text GetText(const char* name) const override { return texts.count(name) ? texts.at(name) : Text(); }
  void SetText(const char* name, const Text& text) override { texts[name] = text; }
  bool IsEnabled(const char* name) const override { return !enabled.count(name) || enabled.at(name); }
  void SetEnabled(const char* name, bool on) override { enabled[name] = on; }
  void SetVisible(const char* name, bool on) override { visible[name] = on; }
  int Selection(const char* name) const override { return selection.count(name) ? selection.at(name) : -1; }
  int ItemCount(const char* name) const override { return items.count(name) ? items.at(name) : 0; }
  void Select(const char* name, int index) override { selection[name] = index; }
  void SetSpinMaximum(const char* name, int maximum) override { spinMaximum[name] = maximum; }
  int CanvasWidth(const char*) const override { return 240; }
  int CanvasHeight(const char*) const override { return 200; }
  std::array<int, 2> TextExtent(const Text& text) const override { return {6 * int(text.size()), 12}; }
  void ShowPicture(const char* name, const LayoutPicture* p) override {
    ++picturesShown;
    pictures[name] = p ? std::optional<LayoutPicture>(*p) : std::nullopt;
  }

  void Utf8(const char* name, const char* utf8) { texts[name] = Text_Utf8ToGbk(utf8); }
  std::string Utf8(const char* name) const { return Text_GbkToUtf8(GetText(name)); }

  std::map<std::string, bool> checked, enabled, visible;
  std::map<std::string, Text> texts;
  std::map<std::string, int> selection, items, spinMaximum;
  std::map<std::string, std::optional<LayoutPicture>> pictures;
  int picturesShown = 0;

 private:
  static constexpr std::pair<const char*, const char*> kPairs[] = {
      {"标签打印机单选框", "普通打印机单选框"}, {"纵向单选框", "横向单选框"},
      {"水平排列单选框", "垂直排列单选框"}, {"标准驱动单选框", "像素驱动单选框"}};
};

class PageLayoutTest : public test::StateTest {
 protected:
  PrintRun run_;
  // The print settings window on A4 portrait, margins 5 and 4 mm, gaps 2 mm,
  // automatic rows and columns, for a label of 50 x 30 mm.
  void SetUp() override {
    test::StateTest::SetUp();
    TestDoc().labelPage.width = 50;
    TestDoc().labelPage.height = 30;
    form.SetChecked("普通打印机单选框", true);
    form.SetChecked("纵向单选框", true);
    form.SetChecked("水平排列单选框", true);
    form.SetChecked("标准驱动单选框", true);
    form.SetChecked("自动计算选择框", true);
    form.Select("纸张组合框", 4);
    form.Utf8("纸张宽度编辑框", "210.00");
    form.Utf8("纸张高度编辑框", "297.00");
    form.Utf8("左边位置编辑框", "5.00");
    form.Utf8("顶边位置编辑框", "4.00");
    form.Utf8("水平间距编辑框", "2.00");
    form.Utf8("垂直间距编辑框", "2.00");
    form.Utf8("标签数量编辑框", "1");
    form.Utf8("单条复制编辑框", "1");
    form.Utf8("打印起始位置编辑框", "1");
    form.Utf8("打印列数", "1");
    form.Utf8("打印行数", "1");
  }
  std::string Hint() const { return form.Utf8("提示标签"); }
  MapForm form;
};

TEST_F(PageLayoutTest, FitLineIsTheEnginesLayout) {
  struct Case {
    const char* name;
    bool landscape;
    const char *quantity, *copies, *start;
    const char* hint;
    int columns, rows;
  };
  const Case cases[] = {
      {"A4 portrait", false, "1", "1", "1", "可以打印 1 页/每页 27 个( 共 1 个)", 3, 9},
      {"A4 landscape", true, "1", "1", "1", "可以打印 1 页/每页 30 个( 共 1 个)", 5, 6},
      {"100 labels from cell 5", false, "100", "1", "5", "可以打印 4 页/每页 27 个( 共 100 个)", 3, 9},
      {"81 labels: exactly 3 pages", false, "81", "1", "1", "可以打印 3 页/每页 27 个( 共 81 个)", 3, 9},
      {"10 labels with 3 copies", false, "10", "3", "1", "可以打印 2 页/每页 27 个( 共 30 个)", 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.SetChecked(c.landscape ? "横向单选框" : "纵向单选框", true);
    form.Utf8("标签数量编辑框", c.quantity);
    form.Utf8("单条复制编辑框", c.copies);
    form.Utf8("打印起始位置编辑框", c.start);
    PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
    EXPECT_EQ(Hint(), c.hint);
    // The same numbers straight from the engine.
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    int total = 0;
    const int pages = PrintEngine::ComputeLayout(run_, TestDoc(), total, PrintJobData{});
    EXPECT_EQ(Text_GbkToUtf8(PageLayout_FitHint(false, pages, PrintEngine::GetColumns(run_) * PrintEngine::GetRows(run_),
                                                total)),
              c.hint);
    // The rows and columns boxes show what was computed.
    EXPECT_EQ(form.Utf8("打印列数"), std::to_string(c.columns));
    EXPECT_EQ(form.Utf8("打印行数"), std::to_string(c.rows));
    EXPECT_EQ(form.spinMaximum["打印起始位置编辑框"], c.columns * c.rows);
    EXPECT_FALSE(form.updatingControls);
  }
}

// While a window fills its own controls, the changes it makes refit nothing:
// neither refresh reads the controls, writes the hint or the picture, or
// lays out the run.
TEST_F(PageLayoutTest, NothingIsRefitWhileTheFormIsFilled) {
  NewLabelLayout scratch;
  form.Utf8("标签宽度框", "60");
  form.Utf8("标签高度框", "40");
  struct Case {
    const char* name;
    std::function<void()> refit;
  };
  const Case cases[] = {
      {"print settings", [&] { PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{}); }},
      {"new label", [&] { NewLabelLayout_ComputeFit(TestDoc(), form, scratch); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.Utf8("提示标签", "before");
    const int shown = form.picturesShown;
    const int columns = run_.columns;
    form.updatingControls = true;
    c.refit();
    EXPECT_EQ(form.Utf8("提示标签"), "before");
    EXPECT_EQ(form.picturesShown, shown);
    EXPECT_EQ(run_.columns, columns);
    EXPECT_TRUE(form.updatingControls);
    // Once filled, the same refresh draws the page.
    form.updatingControls = false;
    c.refit();
    EXPECT_GT(form.picturesShown, shown);
  }
}

TEST_F(PageLayoutTest, LabelPrinterStripOfThreeLabels) {
  form.SetChecked("标签打印机单选框", true);
  form.SetChecked("自动计算选择框", false);
  form.Utf8("打印列数", "3");
  form.Utf8("打印起始位置编辑框", "2");
  PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
  EXPECT_EQ(form.Utf8("纸张宽度编辑框"), "154.00");
  EXPECT_EQ(form.Utf8("纸张高度编辑框"), "30.00");
  EXPECT_EQ(form.Selection("纸张组合框"), kPaperCustomIndex);
  EXPECT_FALSE(form.IsEnabled("纸张组合框"));
  EXPECT_FALSE(form.IsEnabled("纸张宽度编辑框"));
  EXPECT_EQ(Hint(), "可以打印 1 排/每排 3 个( 共 1 个)");
  EXPECT_EQ(form.Utf8("打印行数"), "1");
  EXPECT_FALSE(form.IsEnabled("打印行数"));
  const PrintSettings& p = TestDoc().printSettings;
  EXPECT_EQ(p.printerKind, 1);
  EXPECT_EQ(p.startPosition, 1);
  EXPECT_EQ(p.labelPrinterColumns, 3);
  // The engine's paper is the strip, in tenths of a millimetre.
  EXPECT_FLOAT_EQ(run_.paperWidth, 1540);
  EXPECT_FLOAT_EQ(run_.paperHeight, 300);
  // The strip is grey, three labels across.
  const auto& picture = form.pictures["画板1"];
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->background, 0xC0C0C0u);
  EXPECT_EQ(picture->cells.size(), 1u);
}

TEST_F(PageLayoutTest, StartPositionIsKeptOnThePage) {
  form.SetChecked("自动计算选择框", false);
  form.Utf8("打印列数", "3");
  form.Utf8("打印行数", "8");
  form.Utf8("标签数量编辑框", "20");
  form.Utf8("打印起始位置编辑框", "30");
  PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
  EXPECT_EQ(form.Utf8("打印起始位置编辑框"), "24");
  EXPECT_EQ(TestDoc().printSettings.startPosition, 24);
  // The page count counts from the corrected start: 20 labels from cell 24
  // take 2 pages (from cell 30 they would have taken 3).
  EXPECT_EQ(Hint(), "可以打印 2 页/每页 24 个( 共 20 个)");
  EXPECT_EQ(run_.startPosition, 24);
}

TEST_F(PageLayoutTest, RefusedQuantityKeepsTheOldPicture) {
  PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
  ASSERT_EQ(form.picturesShown, 1);
  form.Utf8("标签数量编辑框", "0.5");
  PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
  EXPECT_EQ(Hint(), "打印数量无效！");
  EXPECT_EQ(form.picturesShown, 1);
  EXPECT_FALSE(form.updatingControls);
  form.Utf8("标签数量编辑框", "2");
  PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
  EXPECT_EQ(Hint(), "可以打印 1 页/每页 27 个( 共 2 个)");
  EXPECT_EQ(form.picturesShown, 2);
}

TEST_F(PageLayoutTest, PaperThatHoldsNoLabel) {
  struct Case {
    const char* name;
    const char *width, *height;
    bool picture;
  };
  const Case cases[] = {
      {"paper smaller than the label: an empty page", "40.00", "297.00", true},
      {"custom paper of 0 x 0: no picture", "0", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});  // a good layout first
    form.Select("纸张组合框", kPaperCustomIndex);
    form.Utf8("纸张宽度编辑框", c.width);
    form.Utf8("纸张高度编辑框", c.height);
    PageLayout_ComputeFit(run_, TestDoc(), form, PrintJobData{});
    EXPECT_EQ(Hint(), "警告： 纸张尺寸小于标签尺寸！");
    const auto& picture = form.pictures["画板1"];
    ASSERT_EQ(picture.has_value(), c.picture);
    if (picture) {
      EXPECT_TRUE(picture->cells.empty());
    }
    form.Select("纸张组合框", 4);
    form.Utf8("纸张宽度编辑框", "210.00");
    form.Utf8("纸张高度编辑框", "297.00");
  }
}

// The picture on its own: a page of 2 x 4 cells of 240 pixels' width.
class LayoutPictureTest : public ::testing::Test {
 protected:
  LayoutPictureInput Page() {
    LayoutPictureInput in;
    in.canvasWidth = 240;
    in.canvasHeight = 200;
    in.paperWidth = 10000;  // 100 mm
    in.paperHeight = 20000;
    in.labelWidth = 4000;
    in.labelHeight = 4000;
    in.leftMargin = 500;
    in.topMargin = 500;
    in.horizontalGap = 1000;
    in.verticalGap = 500;
    in.columns = 2;
    in.rows = 4;
    in.digitExtent = {6, 12};
    return in;
  }
  static std::vector<long long> Numbers(const LayoutPicture& p) {
    std::vector<long long> n;
    for (const auto& c : p.cells) n.push_back(c.number);
    return n;
  }
};

TEST_F(LayoutPictureTest, CellsAreNumberedFromTheStartPosition) {
  LayoutPictureInput in = Page();
  in.startPosition = 3;
  in.labels = 5;
  LayoutPicture p;
  ASSERT_TRUE(PageLayout_MakePicture(in, p));
  // 100 mm is 378 pixels on the 240-pixel canvas: s = 1.575. Labels of 151
  // pixels become 95, gaps of 38 and 19 become 24 and 12, margins 12.
  EXPECT_EQ(p.width, 240);
  EXPECT_EQ(p.height, 480);
  EXPECT_EQ(p.labelWidth, 95);
  EXPECT_EQ(Numbers(p), (std::vector<long long>{1, 2, 3, 4, 5}));
  // Cell 3 is the first of the second row; cell 8 stays empty.
  const int left = 12, pitchX = 95 + 24, top = 12, pitchY = 95 + 12;
  EXPECT_EQ(p.cells[0].x, left);
  EXPECT_EQ(p.cells[0].y, top + pitchY);
  EXPECT_EQ(p.cells[1].x, left + pitchX);
  EXPECT_EQ(p.cells[4].y, top + 3 * pitchY);
  EXPECT_EQ(p.cells[4].x, left);
  // The number is centred: (95 - 6) / 2 and (95 - 12) / 2, truncated.
  EXPECT_EQ(p.cells[0].textX, left + 44);
  EXPECT_EQ(p.cells[0].textY, top + pitchY + 41);
}

TEST_F(LayoutPictureTest, FillOrderMirrorAndOrientation) {
  struct Case {
    const char* name;
    bool alongRows, mirror, portrait;
    int firstX, firstY, secondX, secondY, width, height;
  };
  const Case cases[] = {
      {"down the columns", false, false, true, 12, 12, 12, 119, 240, 480},
      {"mirrored: number 1 is the rightmost of the first row", true, true, true, 133, 12, 14, 12, 240, 480},
      // Landscape: the page is as wide as the canvas is high.
      {"landscape", true, false, false, 5, 5, 54, 5, 200, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutPictureInput in = Page();
    in.alongRows = c.alongRows;
    in.mirror = c.mirror;
    in.portrait = c.portrait;
    in.labels = 8;
    LayoutPicture p;
    ASSERT_TRUE(PageLayout_MakePicture(in, p));
    ASSERT_GE(p.cells.size(), 2u);
    EXPECT_EQ(p.cells[0].number, 1);
    EXPECT_EQ(p.cells[0].x, c.firstX);
    EXPECT_EQ(p.cells[0].y, c.firstY);
    EXPECT_EQ(p.cells[1].x, c.secondX);
    EXPECT_EQ(p.cells[1].y, c.secondY);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }
}

TEST_F(LayoutPictureTest, NoPageNoPicture) {
  for (auto change : {+[](LayoutPictureInput& in) { in.paperWidth = 0; },
                      +[](LayoutPictureInput& in) { in.canvasWidth = 0; },
                      +[](LayoutPictureInput& in) {
                        in.ordinaryPrinter = false;
                        in.labelWidth = 0;
                      }}) {
    LayoutPictureInput in = Page();
    change(in);
    LayoutPicture p;
    EXPECT_FALSE(PageLayout_MakePicture(in, p));
  }
}

TEST_F(LayoutPictureTest, HugeCountsAndLongStripsStayBounded) {
  struct Case {
    const char* name;
    bool ordinary;
    int labelWidth, labelHeight;
  };
  const Case cases[] = {
      {"labels of one pixel, a million across and down", true, 30, 30},
      {"a label strip a kilometre long", false, 4000, 100000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutPictureInput in = Page();
    in.ordinaryPrinter = c.ordinary;
    in.labelWidth = c.labelWidth;
    in.labelHeight = c.labelHeight;
    in.horizontalGap = 0;
    in.verticalGap = 0;
    in.columns = 1000000;
    in.rows = 1000000;
    in.labels = 1000000000000LL;
    LayoutPicture p;
    const double started = test::ThreadSeconds();  // its work, which a busy machine does not stretch
    ASSERT_TRUE(PageLayout_MakePicture(in, p));
    EXPECT_LT(test::ThreadSeconds() - started, 10.0 * test::kSanitizerTime);
    EXPECT_LE(p.width, kLayoutPictureMaxSide);
    EXPECT_LE(p.height, kLayoutPictureMaxSide);
    EXPECT_LE(p.cells.size(), 20000u);
    EXPECT_FALSE(p.cells.empty());
  }
}

// The new-label window's variants change nothing of the label's own
// records until its OK commits the scratch.
TEST_F(PageLayoutTest, NewLabelWorksOnScratchUntilCommitted) {
  PrintSettings& current = TestDoc().printSettings;
  current.pageNumbersOn = 1;
  current.printBorder = true;
  current.quantity = 40;
  const PrintSettings before = current;
  const LabelPage pageBefore = TestDoc().labelPage;

  form.Utf8("标签宽度框", "60");
  form.Utf8("标签高度框", "40");
  form.SetChecked("标签圆角矩形单选框", true);
  form.Utf8("标签圆角角度", " 1 5 ");
  NewLabelLayout scratch;
  NewLabelLayout_ComputeFit(TestDoc(), form, scratch);

  EXPECT_EQ(TestDoc().printSettings, before);
  EXPECT_EQ(TestDoc().labelPage, pageBefore);
  EXPECT_FALSE(form.visible["警告标签"]);
  // A fresh record from the window: one label, one copy, no extras.
  const PrintSettings& s = scratch.settings;
  EXPECT_EQ(s.quantity, 1);
  EXPECT_EQ(s.startPosition, 1);
  EXPECT_EQ(s.copies.copiesPerRecord, 1);
  EXPECT_EQ(s.pageNumbersOn, 0);
  EXPECT_FALSE(s.printBorder);
  EXPECT_EQ(s.pageNumbers, PageNumberSettings{});
  // (210 - 10 + 2) / 62 = 3 columns, (297 - 8 + 2) / 42 = 6 rows, written back.
  EXPECT_EQ(s.columns, 3);
  EXPECT_EQ(s.rows, 6);
  EXPECT_EQ(scratch.page.width, 60);
  EXPECT_EQ(scratch.page.shape, kShapeRoundedRectangle);
  EXPECT_EQ(scratch.page.cornerAngle, 15);
  // Every cell of the page is numbered.
  const auto& picture = form.pictures["画板3"];
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->cells.size(), 18u);
  EXPECT_EQ(picture->cells.back().number, 18);

  form.Utf8("标签宽度框", "300");
  NewLabelLayout_ComputeFit(TestDoc(), form, scratch);
  EXPECT_TRUE(form.visible["警告标签"]);
  EXPECT_EQ(form.Utf8("警告标签"), "纸张尺寸小于标签尺寸！");

}

// A label and its gap that take no room (or less) fit nothing: the warning,
// and the picture of the last layout that fitted stays. Without the check
// a negative pitch with wide margins, or fixed counts, still "fit".
TEST_F(PageLayoutTest, NewLabelWithoutRoomFitsNothing) {
  struct Case {
    const char* width;
    const char* height;
    const char* hGap;
    const char* vGap;
    const char* leftMargin;
    bool automatic;
  } cases[] = {
      {"-2", "30", "2", "2", "5", true},     // across: 0
      {"40", "-2", "2", "2", "5", true},     // down: 0
      {"10", "30", "-30", "2", "100", true},  // negative pitch over a negative width left
      {"-5", "30", "2", "2", "5", false},    // two columns and rows by hand
  };
  for (const Case& c : cases) {
    form.Utf8("标签宽度框", "60");
    form.Utf8("标签高度框", "40");
    form.Utf8("水平间距编辑框", "2.00");
    form.Utf8("垂直间距编辑框", "2.00");
    form.Utf8("左边位置编辑框", "5.00");
    form.SetChecked("自动计算选择框", true);
    NewLabelLayout scratch;
    NewLabelLayout_ComputeFit(TestDoc(), form, scratch);
    ASSERT_FALSE(form.visible["警告标签"]);
    const auto shown = form.pictures["画板3"];

    form.Utf8("标签宽度框", c.width);
    form.Utf8("标签高度框", c.height);
    form.Utf8("水平间距编辑框", c.hGap);
    form.Utf8("垂直间距编辑框", c.vGap);
    form.Utf8("左边位置编辑框", c.leftMargin);
    form.SetChecked("自动计算选择框", c.automatic);
    form.Utf8("打印列数", "2");
    form.Utf8("打印行数", "2");
    NewLabelLayout_ComputeFit(TestDoc(), form, scratch);
    EXPECT_TRUE(form.visible["警告标签"]) << c.width << " " << c.hGap;
    EXPECT_EQ(form.Utf8("警告标签"), "纸张尺寸小于标签尺寸！");
    EXPECT_EQ(form.pictures["画板3"]->cells, shown->cells) << c.width;
  }
}

}  // namespace
}  // namespace kv
