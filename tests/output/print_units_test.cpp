// Printer units, point lists, draw styles, label shape tests, curves and the
// serial rule.
#include <gtest/gtest.h>

#include "model/app_services.h"
#include "model/global_state.h"
#include "output/label_engine.h"
#include "output/object_content.h"
#include "render/curve_path.h"
#include "variable/serial.h"
#include "output/print_units.h"
#include "output_test_support.h"

namespace kv {
namespace {

class PrintUnitsTest : public test::StateTest {};

TEST_F(PrintUnitsTest, ConversionsByDriver) {
  struct Case {
    bool pixel;
    int dpi;
    double in;
    int toDevice;
  };
  for (const Case& c : {Case{false, 300, 2549.9, 2549}, Case{false, 300, -12.7, -12}, Case{true, 203, 1000, 80},
                        Case{true, 300, 2540, 300}, Case{true, 203, -1000, -80}}) {
    TestDoc().printSettings.pixelDriver = c.pixel;
    TestDoc().printerDpi = c.dpi;
    EXPECT_EQ(test::JobUnits().ToDevice(c.in), c.toDevice) << c.in;
  }
  // Back from dots: whole hundredths of a millimetre; unchanged under the standard driver.
  EXPECT_FLOAT_EQ(PrintUnits_FromDevice(80, true, 203), 1001);
  EXPECT_FLOAT_EQ(PrintUnits_FromDevice(12.5f, false, 203), 12.5f);
  // With no job resolution the printer found at start-up is used.
  TestDoc().printerDpi = 0;
  state().printerResolution = 300;
  EXPECT_EQ(test::JobUnits().dpi, 300);
}

TEST_F(PrintUnitsTest, ModulesSnapToWholeDotsOfTheDesignResolution) {
  TestDoc().printSettings.pixelDriver = true;
  TestDoc().printSettings.designResolution = 203;
  EXPECT_EQ(test::JobUnits().SnapToDots(10), 2);  // pitch 4.92 mil
  TestDoc().printSettings.designResolution = 300;
  EXPECT_EQ(test::JobUnits().SnapToDots(20), 6);  // pitch 3.28 mil
  TestDoc().printSettings.pixelDriver = false;
  EXPECT_EQ(test::JobUnits().SnapToDots(20.7f), 20);
}

TEST_F(PrintUnitsTest, StyleSettersWriteEveryItem) {
  CanvasStyle onlyColour;
  onlyColour.penColour = 0x0000FF;
  OutputStyle expected;
  expected.penColour = 0x0000FF;
  EXPECT_EQ(PrintEngine::ResolveDrawStyle(onlyColour, nullptr), expected);
  // A given pen width is in design pixels: to hundredths of a millimetre,
  // then to printer units on the printer.
  CanvasStyle wide;
  wide.penWidth = 5;
  EXPECT_EQ(PrintEngine::ResolveDrawStyle(wide, nullptr).penWidth, Units_Convert(5, 3));
  TestDoc().printSettings.pixelDriver = true;
  TestDoc().printerDpi = 203;
  const PrintUnits dots = test::JobUnits();
  EXPECT_EQ(PrintEngine::ResolveDrawStyle(wide, &dots).penWidth, 11);
  // The default face follows the interface language.
  state().uiLanguageMode = 2;
  EXPECT_EQ(PrintEngine::ResolveDrawStyle({}, &dots).font.face, "Tahoma");
}

// The printed curve is the one the design canvas shows: the same path, for
// a roughness of 0 too (the printer once made 200 passes where the screen
// makes none).
TEST_F(PrintUnitsTest, ThePrintedCurveIsTheShownCurve) {
  struct Case {
    int points;
    int smoothness;
    std::size_t drawn;  // points of the path
  };
  for (const Case& c : {Case{3, 100, 8}, Case{3, 201, 6}, Case{2, 2, 2}, Case{4, 2, 110}, Case{3, 0, 6},
                        Case{3, -5, 6}}) {
    TestDoc().labelObjects.Clear();
    List<LabelPoint> list;
    for (int i = 0; i < c.points; ++i) list.Append({float(i * 100), float(i % 2 * 100)});
    LabelObject& curve = test::Add(kKindCurve, 0, 0, float((c.points - 1) * 100), 100);
    curve.body.curve().points = list;
    curve.body.curve().roughness = c.smoothness;
    curve.body.curve().penType = 1;
    test::RecordedTarget printer(true, false);
    ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
    const std::vector<OutputRecord> lines = test::Records_Of(printer->Records(), "Line");
    ASSERT_EQ(lines.size(), c.drawn - 1) << c.points << " points, smoothness " << c.smoothness;
    // Each line joins two points of the canvas's path.
    const List<LabelPoint> path = Curve_SmoothPath(list, c.smoothness);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const LabelPoint& a = *path.At(int(i) + 1);
      const LabelPoint& b = *path.At(int(i) + 2);
      EXPECT_EQ(lines[i].args, (std::vector<std::int64_t>{std::int64_t(a.x), std::int64_t(a.y), std::int64_t(b.x),
                                                          std::int64_t(b.y)}));
    }
  }
}

TEST_F(PrintUnitsTest, SerialNumbersByRecord) {
  struct Case {
    const char* start;
    int step;
    int direction;
    bool thresholdOn;
    int threshold;
    std::vector<const char*> expected;  // records 1, 2, ...; "" left out
  };
  const std::vector<Case> cases = {
      {"0001", 1, 0, true, 3, {"0001", "0002", "0003", "0001", "0002", "0003", "0001"}},
      {"0001", 1, 0, true, 2, {"0001", "0002", "0003", "0004"}},
      {"0001", 1, 0, true, 5, {"0001", "0002", "0003", "0004", "0005", "0001", "0002", "0003"}},
      {"0001", 2, 0, false, 0, {"0001", "0003", "0005"}},
      {"0001", 2, 0, true, 4, {"0001", "0003", "0001", "0003", "0001"}},
      {"0002", 1, 1, false, 0, {"0002", "0001", "0000", ""}},
      // Counting up with a negative step below zero leaves the object out as counting down does.
      {"0001", -1, 0, false, 0, {"0001", "0000", ""}},
  };
  for (const Case& c : cases) {
    SerialSpec serial;
    serial.step = c.step;
    serial.direction = c.direction;
    serial.thresholdOn = c.thresholdOn;
    serial.threshold = c.threshold;
    for (std::size_t r = 0; r < c.expected.size(); ++r) {
      const SerialResult result = Serial_ForRecord(c.start, serial, int(r) + 1, nullptr);
      const std::string shown = result.leftOut ? "" : result.text;
      EXPECT_EQ(shown, c.expected[r]) << c.start << " step " << c.step << " record " << r + 1;
    }
  }
}

TEST_F(PrintUnitsTest, SerialOfAnyRecordMatchesAFullRun) {
  // A page printed on its own (or previewed) shows what the full run shows there.
  SerialSpec serial;
  serial.step = 3;
  serial.thresholdOn = true;
  serial.threshold = 4;
  SerialSpec stored;
  std::vector<Text> run;
  for (int r = 1; r <= 12; ++r) run.push_back(Serial_ForRecord("100", serial, r, &stored).text);
  for (int r : {7, 12, 5, 1}) {
    SerialSpec fresh;
    EXPECT_EQ(Serial_ForRecord("100", serial, r, &fresh).text, run[std::size_t(r - 1)]) << r;
  }
  // Radix codes the serial counts in: 4 is radix 32, 3 radix 36, an unknown
  // style radix 10 ("9" + 1 is "10" only there).
  for (auto [style, radix] : {std::pair{4, 32}, {3, 36}, {5, 320}, {9, 10}}) EXPECT_EQ(Serial_RadixOfStyle(style), radix);
  serial = SerialSpec{};
  serial.step = 1;
  serial.style = 9;
  EXPECT_EQ(Serial_ForRecord("9", serial, 2, nullptr).text, "10");
}

}  // namespace
}  // namespace kv
