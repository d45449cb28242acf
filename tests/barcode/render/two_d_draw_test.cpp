// Two-dimensional drawers on a recording canvas: run rectangles, MaxiCode
// hexagons and rings, and the failure frame.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "barcode/encode/two_d.h"
#include "barcode/render/barcode_drawers.h"
#include "barcode/render/two_d_layout.h"
#include "platform/gdi/canvas.h"
#include "render/canvas_style.h"
#include "label_draw/label_redraw.h"
#include "two_d_on_canvas.h"
#include "test_support.h"

namespace kv {
namespace {

using Args = std::vector<std::int64_t>;

class TwoDDrawTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = 1.0;
    canvas_.SetUnit(gdi::kUnitHundredthMm);
    canvas_.SetFillColour(0);
    canvas_.SetRecorder(&recorder_);
  }
  std::vector<Args> Fills() const {
    std::vector<Args> out;
    for (const auto& r : test::Records_Of(recorder_.records(), "FillRect")) out.push_back(r.args);
    return out;
  }
  gdi::Canvas canvas_{300, 300};
  gdi::DcRecorder recorder_;
};

TEST_F(TwoDDrawTest, Pdf417RunsAtZeroAndNinety) {
  test::DrawSymbol(canvas_, kSymbologyPdf417, {"2,-1,4"}, 12.5f, 0, 1000, 2000, 1300, 2100, 0, kNoColour, 1.0, 3);
  EXPECT_EQ(Fills(), (std::vector<Args>{{1000, 2000, 1063, 2095}, {1095, 2000, 1222, 2095}}));
  recorder_.Clear();
  test::DrawSymbol(canvas_, kSymbologyPdf417, {"2,-1,4"}, 12.5f, 90, 2800, 2000, 3000, 2300, 0, kNoColour, 1.0, 3);
  ASSERT_EQ(Fills().size(), 2u);
  EXPECT_EQ(Fills()[0], (Args{3000, 2000, 2904, 2063}));
}

TEST_F(TwoDDrawTest, RunRectanglesByRotation) {
  const std::vector<std::string> rows = {"1,-1,1", "-2,1"};
  struct Case {
    int rotation;
    std::vector<IntRect> expected;
  } cases[] = {
      {0, {{0, 0, 10, 10}, {20, 0, 30, 10}, {20, 10, 30, 20}}},
      {90, {{100, 0, 90, 10}, {100, 20, 90, 30}, {90, 20, 80, 30}}},
      {180, {{100, 100, 90, 90}, {80, 100, 70, 90}, {80, 90, 70, 80}}},
      {270, {{0, 100, 10, 90}, {0, 80, 10, 70}, {10, 80, 20, 70}}},
      {45, {{0, 0, 10, 10}, {20, 0, 30, 10}, {20, 10, 30, 20}}},  // none of the four: as 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(TwoD_RunRects(rows, 10, 10, c.rotation, 0, 0, 100, 100), c.expected) << c.rotation;
}

TEST_F(TwoDDrawTest, OddItems) {
  // 0 neither draws nor moves; -3 moves three modules; text counts 0; an
  // empty row or item draws nothing.
  EXPECT_EQ(TwoD_RunRects({"0,1", "-3,1", "x,1,,", ""}, 10, 10, 0, 0, 0, 100, 100),
            (std::vector<IntRect>{{0, 0, 10, 10}, {30, 10, 40, 20}, {0, 20, 10, 30}}));
  EXPECT_EQ(TwoD_ItemValue("abc"), 0);
  EXPECT_EQ(TwoD_ItemValue("-4"), -4);
  EXPECT_TRUE(TwoD_RowItems("").empty());
}

// Items read as the C library reads their leading number, whether they are
// the plain integers read directly or anything else.
TEST_F(TwoDDrawTest, ItemsReadAsTheirLeadingNumber) {
  struct Case {
    const char* item;
    double value;
  } cases[] = {
      {"0", 0},           {"-0", -0.0},  {"+7", 7},         {"-3", -3}, {"123456789", 123456789},
      {"-987654321", -987654321},        {"1234567890", 1234567890}, {"3abc", 3}, {" 5", 5},
      {"1e3", 1000},      {"2.5", 2.5},  {"-", 0},          {"+", 0},   {"", 0},
      {"--1", 0},         {"0x10", 0},   {"007", 7},  // no hexadecimal form: the leading 0
  };
  for (const Case& c : cases) {
    const double v = TwoD_ItemValue(c.item);
    EXPECT_EQ(v, c.value) << '"' << c.item << '"';
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << '"' << c.item << '"';
  }
  EXPECT_EQ(TwoD_ItemValue("1e999"), 0);  // out of range reads as nothing
  // Fractional items keep their fraction in the module runs.
  EXPECT_EQ(TwoD_RunRects({"2.5,-1.5,1"}, 10, 10, 0, 0, 0, 100, 100),
            (std::vector<IntRect>{{0, 0, 25, 10}, {40, 0, 50, 10}}));
}

TEST_F(TwoDDrawTest, QrAndDataMatrixDrawAlikeAndScaleWithZoom) {
  const std::vector<std::string> rows = {"1,-2,3", "-1,5"};
  test::DrawSymbol(canvas_, kSymbologyQrCode, rows, 10, 0, 100, 100, 400, 400, 0, kNoColour, 1.0);
  const auto qr = Fills();
  recorder_.Clear();
  test::DrawSymbol(canvas_, kSymbologyDataMatrix, rows, 10, 0, 100, 100, 400, 400, 0, kNoColour, 1.0);
  EXPECT_EQ(Fills(), qr);
  recorder_.Clear();
  test::DrawSymbol(canvas_, kSymbologyQrCode, rows, 10, 0, 200, 200, 800, 800, 0, kNoColour, 2.0);
  const auto zoomed = Fills();
  ASSERT_EQ(zoomed.size(), qr.size());
  for (std::size_t i = 0; i < qr.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(zoomed[i][k], 2 * qr[i][k], 1);
}

TEST_F(TwoDDrawTest, BackgroundFillComesFirstAndOnlyWhenSet) {
  test::DrawSymbol(canvas_, kSymbologyQrCode, {"1"}, 10, 0, 0, 0, 500, 500, 0x000000, 0xFFFFFF, 1.0);
  ASSERT_EQ(Fills().size(), 2u);
  EXPECT_EQ(Fills()[0], (Args{0, 0, 500, 500}));
  EXPECT_EQ(canvas_.FillColour(), 0u);  // back to the bar colour
}

// On the pixels: the background under a symbol and its modules over it are
// those of the background's FillRect followed by each module run's, turned
// every way, in a box the symbol fills and in one it overflows.
TEST_F(TwoDDrawTest, ModulesOverTheirBackgroundSetWhatFillRectOfEachSets) {
  const std::vector<std::string> rows = {"2,-1,3,-1,1", "-1,2,-2,1,-1,1", "1,-1,1,-1,1,-1,1,-1", "-3,5"};
  const double zoom = 4.0;
  const float m = Barcode2D_ModuleSize(10, zoom);  // 101.6 units, some 3.8 pixels
  const struct {
    const char* what;
    int rotation;
    float right, bottom;
  } cases[] = {
      {"upright", 0, 8 * m, 4 * m},        {"a quarter turn", 90, 4 * m, 8 * m},
      {"upside down", 180, 8 * m, 4 * m},  {"three quarters", 270, 4 * m, 8 * m},
      {"a box it overflows", 0, 5 * m, 2 * m}, {"a box it overflows, turned", 90, 2 * m, 5 * m},
  };
  const Colour bar = 0x102030, background = 0xC0E0F0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float left = 130, top = 70, right = left + c.right, bottom = top + c.bottom;
    gdi::Canvas drawn(60, 60), each(60, 60);
    for (gdi::Canvas* canvas : {&drawn, &each}) {
      canvas->SetUnit(gdi::kUnitHundredthMm);
      canvas->Clear(0x999999);
    }
    test::DrawSymbol(drawn, kSymbologyQrCode, rows, 10, c.rotation, left, top, right, bottom, bar, background, zoom);
    each.SetFillColour(background);
    each.FillRect(int(left), int(top), int(right), int(bottom));
    each.SetFillColour(bar);
    for (const IntRect& r : TwoD_RunRects(rows, m, m, c.rotation, left, top, right, bottom))
      each.FillRect(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(drawn.Image(), each.Image());
    EXPECT_EQ(drawn.FillColour(), bar);
  }
}

// The units a set of rectangles covers (corners in either order, the larger
// excluded), one byte a unit over the box of the rectangles of bounds.
std::vector<std::uint8_t> CoveredUnits(const std::vector<IntRect>& rects, const std::vector<IntRect>& bounds) {
  std::int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const IntRect& r : bounds) {
    x0 = std::min({x0, r.x1, r.x2});
    y0 = std::min({y0, r.y1, r.y2});
    x1 = std::max({x1, r.x1, r.x2});
    y1 = std::max({y1, r.y1, r.y2});
  }
  const std::size_t width = std::size_t(x1 - x0);
  std::vector<std::uint8_t> units(width * std::size_t(y1 - y0));
  for (const IntRect& r : rects)
    for (std::int32_t y = std::min(r.y1, r.y2); y < std::max(r.y1, r.y2); ++y)
      for (std::int32_t x = std::min(r.x1, r.x2); x < std::max(r.x1, r.x2); ++x)
        units.at(std::size_t(y - y0) * width + std::size_t(x - x0)) = 1;
  return units;
}

bool Holds(const IntRect& r, std::int32_t x, std::int32_t y) {
  return x >= std::min(r.x1, r.x2) && x < std::max(r.x1, r.x2) && y >= std::min(r.y1, r.y2) &&
         y < std::max(r.y1, r.y2);
}

// Real symbols of each run-length kind, each way round, in a box at a
// fraction of a unit with modules of a fraction of a unit. Joined or
// bridged, the runs become fewer rectangles over exactly their units once
// each row ends where the next starts (no unit between two rows, none in
// both); and wherever two runs of successive rows meet along a good part of
// their edge, every unit of the part on either side of the edge lies in one
// and the same bridged rectangle, so no step that rounds rectangles' edges
// on their own or smooths them can open a seam there.
TEST_F(TwoDDrawTest, JoinedRunsCoverTheirUnitsAndBridgedOnesCloseEverySeam) {
  std::vector<std::string> qr, dataMatrix, pdf417, micro;
  ASSERT_TRUE(Barcode2D_EncodeQrCode("CSV-12345", 1, 0, 0, -1, qr));
  ASSERT_TRUE(Barcode2D_EncodeDataMatrix("KV-DM-0001-0002", -1, 0, dataMatrix));
  ASSERT_TRUE(Barcode2D_EncodePdf417("KV-PDF-0001", 2, 0, 3, 0, pdf417));
  ASSERT_TRUE(Barcode2D_EncodeMicroPdf417("KV-0001", 0, 2, micro));
  // 15 mil and 3 mil in hundredths of a millimetre; in the box at 614 (or
  // 615) a 15-mil row's start edge plus the pitch truncates a unit apart from
  // the next row's start edge each way round.
  const struct {
    const char* what;
    const std::vector<std::string>& rows;
    float m, rowModules;  // the module and the row pitch in modules
    std::array<float, 4> box;
  } symbols[] = {
      {"QR Code", qr, 38.1f, 1, {614, 614, 615, 615}},
      {"Data Matrix", dataMatrix, 38.1f, 1, {614, 614, 615, 615}},
      {"PDF417", pdf417, 7.62f, 3, {2504.5f, 614.25f, 5504.5f, 3614.25f}},
      {"MicroPDF417", micro, 7.62f, 2, {2504.5f, 614.25f, 5504.5f, 3614.25f}},
  };
  for (const auto& symbol : symbols)
    for (const int rotation : {0, 90, 180, 270}) {
      SCOPED_TRACE(std::string(symbol.what) + " at " + std::to_string(rotation));
      const float m = symbol.m, h = m * symbol.rowModules;
      const auto form = [&](RunJoin join) {
        const auto& b = symbol.box;
        return TwoD_RunRects(symbol.rows, m, h, rotation, b[0], b[1], b[2], b[3], join);
      };
      const std::vector<IntRect> runs = form(RunJoin::kRows), joined = form(RunJoin::kColumns),
                                 bridged = form(RunJoin::kBridged);
      const bool alongX = rotation == 0 || rotation == 180;
      const auto nearEdge = [alongX](const IntRect& r) { return alongX ? r.y1 : r.x1; };
      const auto farEdge = [alongX](IntRect& r) -> std::int32_t& { return alongX ? r.y2 : r.x2; };
      // The runs with each row, told by its start edge, ending at the next one's.
      std::vector<IntRect> tiled = runs;
      std::vector<std::int32_t> starts;
      for (const IntRect& r : runs)
        if (starts.empty() || starts.back() != nearEdge(r)) starts.push_back(nearEdge(r));
      ASSERT_EQ(starts.size(), symbol.rows.size());
      for (IntRect& r : tiled) {
        const auto row = std::find(starts.begin(), starts.end(), nearEdge(r));
        if (row + 1 != starts.end()) farEdge(r) = *(row + 1);
      }
      std::vector<IntRect> all = runs;
      all.insert(all.end(), tiled.begin(), tiled.end());
      all.insert(all.end(), bridged.begin(), bridged.end());
      const std::vector<std::uint8_t> ink = CoveredUnits(tiled, all);
      ASSERT_GT(std::count(ink.begin(), ink.end(), 1), 0);
      EXPECT_TRUE(CoveredUnits(joined, all) == ink);
      EXPECT_TRUE(CoveredUnits(bridged, all) == ink);
      EXPECT_LT(joined.size(), runs.size());
      EXPECT_LT(bridged.size(), runs.size());
      // The meetings: a run's far edge another's start edge, one row on.
      const int toward = rotation == 90 || rotation == 180 ? -1 : 1;  // the rows' direction across
      const auto along = [alongX](const IntRect& r) {
        return std::pair{std::min(alongX ? r.x1 : r.y1, alongX ? r.x2 : r.y2),
                         std::max(alongX ? r.x1 : r.y1, alongX ? r.x2 : r.y2)};
      };
      int meetings = 0, open = 0;
      for (IntRect a : tiled)
        for (const IntRect& b : tiled) {
          const std::int32_t edge = farEdge(a);
          if (edge != nearEdge(b)) continue;
          const std::int32_t from = std::max(along(a).first, along(b).first);
          const std::int32_t to = std::min(along(a).second, along(b).second);
          if (to - from < std::int32_t(h / 2)) continue;  // corners, or a sliver of an edge
          ++meetings;
          // The unit just before the edge and the one just past it.
          const std::int32_t before = toward > 0 ? edge - 1 : edge, past = toward > 0 ? edge : edge - 1;
          for (std::int32_t at = from; at < to; ++at) {
            bool closed = false;
            for (const IntRect& r : bridged)
              closed = closed || (alongX ? Holds(r, at, before) && Holds(r, at, past)
                                         : Holds(r, before, at) && Holds(r, past, at));
            open += !closed;
          }
        }
      EXPECT_GT(meetings, 0);
      EXPECT_EQ(open, 0);
    }
}

// The kept runs of a symbol are those of its own inputs: a symbol drawn
// after another that differs in one input alone gets the runs of its own.
TEST_F(TwoDDrawTest, KeptRunsFollowEachInput) {
  struct Input {
    std::vector<std::string> rows;
    float m, h;
    int rotation;
    float left, top, right, bottom;
    RunJoin join = RunJoin::kRows;
  };
  const Input base{{"1,-1,2", "-2,2", "-1,2"}, 10, 10, 0, 0, 0, 100, 100};
  struct Case {
    const char* input;
    Input before, after;
  } cases[] = {
      {"rows", base, test::Changed(base, [](Input& in) { in.rows[1] = "-1,2"; })},
      {"module", base, test::Changed(base, [](Input& in) { in.m = 20; })},
      {"row pitch", base, test::Changed(base, [](Input& in) { in.h = 20; })},
      {"rotation", base, test::Changed(base, [](Input& in) { in.rotation = 90; })},
      {"left", base, test::Changed(base, [](Input& in) { in.left = 5; })},
      {"top", base, test::Changed(base, [](Input& in) { in.top = 5; })},
      {"right", test::Changed(base, [](Input& in) { in.rotation = 180; }),
       test::Changed(base, [](Input& in) { in.rotation = 180, in.right = 90; })},
      {"bottom", test::Changed(base, [](Input& in) { in.rotation = 270; }),
       test::Changed(base, [](Input& in) { in.rotation = 270, in.bottom = 90; })},
      {"joined", base, test::Changed(base, [](Input& in) { in.join = RunJoin::kColumns; })},
      {"bridged", test::Changed(base, [](Input& in) { in.join = RunJoin::kColumns; }),
       test::Changed(base, [](Input& in) { in.join = RunJoin::kBridged; })},
  };
  const auto runs = [](const Input& in) {
    return TwoD_RunRects(in.rows, in.m, in.h, in.rotation, in.left, in.top, in.right, in.bottom, in.join);
  };
  const auto kept = [](const Input& in) {
    return TwoD_KeptRunRects(in.rows, in.m, in.h, in.rotation, in.left, in.top, in.right, in.bottom, in.join)
        .rects;
  };
  // The name the runs are kept under: none for runs asked for once.
  const auto named = [](const Input& in) {
    return TwoD_KeptRunRects(in.rows, in.m, in.h, in.rotation, in.left, in.top, in.right, in.bottom, in.join)
        .identity;
  };
  const Input once = test::Changed(base, [](Input& in) { in.rows[0] = "3,-1"; });
  EXPECT_EQ(named(once), 0u);
  EXPECT_NE(named(once), 0u);
  for (const Case& c : cases) {
    ASSERT_NE(runs(c.before), runs(c.after)) << c.input;
    EXPECT_EQ(kept(c.before), runs(c.before)) << c.input;
    EXPECT_EQ(kept(c.after), runs(c.after)) << c.input;
    EXPECT_EQ(kept(c.before), runs(c.before)) << c.input;  // and back
    // Each kept under a name of its own, the same at every request.
    const KeptIdentity before = named(c.before), after = named(c.after);
    EXPECT_NE(before, 0u) << c.input;
    EXPECT_NE(after, 0u) << c.input;
    EXPECT_NE(before, after) << c.input;
    EXPECT_EQ(named(c.before), before) << c.input;
  }
}

// A label of 20,000 symbols redrawn: from the second redraw on every symbol's
// runs are kept, and found again by the same name.
TEST_F(TwoDDrawTest, RunsOfEverySymbolOfALargeLabelAreKept) {
  constexpr int kSymbols = 20000;
  const auto rows = [](int i) { return std::vector<std::string>{std::to_string(i + 1) + ",-1", "-2,1"}; };
  const auto named = [](const std::vector<std::string>& r) {
    return TwoD_KeptRunRects(r, 10, 10, 0, 0, 0, 100, 100).identity;
  };
  for (int i = 0; i < kSymbols; ++i) named(rows(i));
  std::vector<KeptIdentity> second(kSymbols);
  for (int i = 0; i < kSymbols; ++i) second[std::size_t(i)] = named(rows(i));
  int unkept = 0, renamed = 0;
  for (int i = 0; i < kSymbols; ++i) {
    unkept += second[std::size_t(i)] == 0;
    renamed += named(rows(i)) != second[std::size_t(i)];
  }
  EXPECT_EQ(unkept, 0);
  EXPECT_EQ(renamed, 0);
}

// On the pixels: a symbol drawn again with other data, at another zoom or in
// another box shows its new modules, not the ones drawn before.
TEST_F(TwoDDrawTest, SymbolDrawnAgainShowsItsNewModules) {
  struct Draw {
    std::vector<std::string> rows;
    float left;
    double zoom;
  };
  struct Case {
    const char* change;
    Draw before, after;
    int x;  // probed at (x, 10): dark before, paper after, or the other way round
    bool darkAfter;
  } cases[] = {
      {"data", {{"1,-1"}, 0, 1}, {{"-1,1"}, 0, 1}, 12, false},
      {"zoom", {{"1,-1"}, 0, 1}, {{"1,-1"}, 0, 2}, 37, true},
      {"size and place", {{"1,-1"}, 0, 1}, {{"1,-1"}, 30, 1}, 12, false},
  };
  gdi::Canvas canvas(200, 100);
  const auto draw = [&canvas](const Draw& d) {
    canvas.Clear(0xFFFFFF);
    canvas.SetFillColour(0);
    // Modules of 10 mil: 25.4 pixels at zoom 1.
    test::DrawSymbol(canvas, kSymbologyQrCode, d.rows, 10, 0, d.left, 0, d.left + 100, 100, 0, kNoColour, d.zoom);
    return canvas.Image().copy();
  };
  for (const Case& c : cases) {
    const QRgb dark = qRgb(0, 0, 0), paper = qRgb(255, 255, 255);
    EXPECT_EQ(draw(c.before).pixel(c.x, 10), c.darkAfter ? paper : dark) << c.change;
    EXPECT_EQ(draw(c.after).pixel(c.x, 10), c.darkAfter ? dark : paper) << c.change;
  }
}

TEST_F(TwoDDrawTest, OversizedModuleIsClamped) {
  EXPECT_FLOAT_EQ(TwoD_ClampModule(1e30f), kMaxModuleMil);
  EXPECT_FLOAT_EQ(TwoD_ClampModule(-3), 0);
  test::DrawSymbol(canvas_, kSymbologyQrCode, {"1"}, 1e30f, 0, 0, 0, 10, 10, 0, kNoColour, 1.0);
  EXPECT_EQ(Fills()[0][2], std::int64_t(kMaxModuleMil * 2.54f));
}


TEST_F(TwoDDrawTest, MaxiCodeGeometry) {
  const float w = 29.52f * 2.54f;
  EXPECT_NEAR(w, 74.9808, 1e-4);
  EXPECT_NEAR(Barcode2D_HexHeight(w), 86.5804, 1e-3);
  const std::vector<std::string> rows = {"1,0,1", "1"};
  const MaxiCodeLayout layout = MaxiCode_Layout(rows, w, 0, 0, 0, 2000, 2000);
  EXPECT_EQ(layout.ringPenWidth, 74);
  EXPECT_NEAR(layout.rings[0].x2 - layout.centreX, 89.98, 1);
  EXPECT_NEAR(layout.rings[1].x2 - layout.centreX, 239.94, 1);
  EXPECT_NEAR(layout.rings[2].x2 - layout.centreX, 389.90, 1);
  ASSERT_EQ(layout.hexagons.size(), 3u);
  // Row 1 starts at the centre box; cell 3 is two steps on; row 2 is shifted half a step.
  const float step = w + w / 4;
  EXPECT_EQ(layout.hexagons[0][2].x, std::int32_t(w / 2));
  EXPECT_EQ(layout.hexagons[1][2].x, std::int32_t(w / 2 + 2 * step));
  EXPECT_EQ(layout.hexagons[2][2].x, std::int32_t(w / 2 + step / 2));
  // Pointed top and bottom at 0 degrees, left and right at 90.
  EXPECT_EQ(layout.hexagons[0][2].x, layout.hexagons[0][5].x);
  const auto turned = MaxiCode_Hexagon(100, 100, 10, 12, 90);
  EXPECT_EQ(turned[0], (IntPoint{88, 100}));
  EXPECT_EQ(turned[3], (IntPoint{112, 100}));
}

TEST_F(TwoDDrawTest, MaxiCodeOnCanvas) {
  test::DrawSymbol(canvas_, kSymbologyMaxiCode, {"1,1"}, 29.52f, 0, 0, 0, 2000, 2000, 0, kNoColour, 1.0);
  EXPECT_EQ(test::Records_Of(recorder_.records(), "Polygon").size(), 2u);
  EXPECT_EQ(test::Records_Of(recorder_.records(), "Ellipse").size(), 3u);
  EXPECT_EQ(canvas_.PenWidth(), 74);
  EXPECT_EQ(canvas_.BrushStyle(), 0);
  // No rows: only the rings.
  recorder_.Clear();
  test::DrawSymbol(canvas_, kSymbologyMaxiCode, {}, 29.52f, 0, 0, 0, 2000, 2000, 0, kNoColour, 1.0);
  EXPECT_TRUE(test::Records_Of(recorder_.records(), "Polygon").empty());
  EXPECT_EQ(test::Records_Of(recorder_.records(), "Ellipse").size(), 3u);
}

// Modules without a colour leave the whole symbol out, the bull's-eye
// included, as the printer does: the canvas must not show rings that do not print.
TEST_F(TwoDDrawTest, ModulesWithoutColourLeaveNoInk) {
  canvas_.SetRecorder(nullptr);
  canvas_.Clear(0xFFFFFF);
  test::DrawSymbol(canvas_, kSymbologyMaxiCode, {"1,1", "1"}, 29.52f, 0, 0, 0, 2000, 2000, kNoColour, kNoColour, 1.0);
  test::DrawSymbol(canvas_, kSymbologyQrCode, {"3,-1,2"}, 10, 0, 0, 0, 2000, 2000, kNoColour, 0x00FF00, 1.0);
  const QImage image = canvas_.Image().convertToFormat(QImage::Format_RGB32);
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_EQ(inked, 0);
}

TEST_F(TwoDDrawTest, FailureFrame) {
  Barcode_DrawFailureFrame(canvas_, {100, 200, 1100, 1200});
  EXPECT_EQ(test::Records_Of(recorder_.records(), "Rectangle").size(), 1u);
  EXPECT_EQ(test::Records_Of(recorder_.records(), "LineTo").size(), 2u);
  const auto texts = test::Records_Of(recorder_.records(), "TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, test::Gbk("不能生成条码"));
  EXPECT_EQ(canvas_.TextColour(), 0x0000FFu);
}

}  // namespace
}  // namespace kv
