// The barcode service on a recording canvas: what Draw fills and writes, and
// how ComputeSize, Refit and RebuildFromPanel size a barcode object.
#include <gtest/gtest.h>

#include <cmath>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/render/barcode_engine.h"
#include "model/global_state.h"
#include "platform/gdi/canvas.h"
#include "test_support.h"

namespace kv {
namespace {

class BarcodeEngineTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    state().viewZoom = 1.0;
    canvas_.SetUnit(gdi::kUnitHundredthMm);
    canvas_.SetRecorder(&recorder_);
  }

  // Sets the draw parameters as the redraw does and draws the barcode.
  void DrawBarcode(const BarcodeSettings& s, float left, float top, float right, float bottom) {
    BarcodeEngine& e = Barcode_Engine();
    e.SetDrawParams(&target_, s.symbology, s.data, s.rotation, s.barColour, s.backgroundColour, s.showText, s.font,
                    s.segmented, s.groupSeparator, s.groupRule, s.options.textAbove, s.characterSpacing, 0);
    const BarcodeOptions& o = s.options;
    e.Draw(left, top, right, bottom, o.ratio, o.checkDigit, o.narrowModule, o.startStop, s.textAlignment,
           s.bearerBar, o.sizeOptions, s.gs1Layout, s.hideAiBrackets, o.code128PreferA);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const gdi::DcRecord& r : recorder_.Of("TextOut")) out.push_back(r.text);
    return out;
  }

  static BarcodeSettings Settings(int code, const std::string& data) {
    BarcodeSettings s;
    s.symbology = code;
    s.data = data;
    s.backgroundColour = kNoColour;
    s.options.ratio = 2.0f;
    s.options.narrowModule = 10.0f;
    s.font.face = "Arial";
    s.font.size = 9;
    return s;
  }

  gdi::Canvas canvas_{800, 400};
  gdi::DcRecorder recorder_;
  CanvasBarcodeTarget target_{canvas_};
};

TEST_F(BarcodeEngineTest, DrawsOneFillPerBar) {
  BarcodeSettings s = Settings(33, "ABC123");
  DrawBarcode(s, 100, 200, 0, 1800);
  std::string pattern;
  Barcode_Encode("ABC123", 33, false, pattern, false);
  std::size_t bars = 0;
  for (char c : pattern) bars += Pattern_IsBar(c);
  const auto fills = recorder_.Of("FillRect");
  ASSERT_EQ(fills.size(), bars);
  EXPECT_EQ(fills[0].args, (std::vector<std::int64_t>{100, 200, std::int64_t(100 + 2 * 25.4), 1800}));
  EXPECT_TRUE(recorder_.Of("TextOut").empty());
  EXPECT_FLOAT_EQ(Barcode_Engine().patternWidth(), Pattern_ElementsWidth(pattern, ElementWidths_Make(33, 2, 10)));
}

TEST_F(BarcodeEngineTest, BackgroundFilledOnlyWhenSet) {
  BarcodeSettings s = Settings(33, "A");
  s.backgroundColour = 0x00FFEE;
  DrawBarcode(s, 0, 0, 0, 1000);
  const auto fills = recorder_.Of("FillRect");
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].args[3], 1000);
  EXPECT_EQ(fills[0].args[2], std::int64_t(Barcode_Engine().patternWidth()));
  int filled = 0;
  for (int x = 0; x < 40; ++x) filled += (canvas_.Image().pixel(x, 5) & 0xFFFFFF) == 0xEEFF00u;
  EXPECT_GT(filled, 0);
  recorder_.Clear();
  s.backgroundColour = kNoColour;
  DrawBarcode(s, 0, 0, 0, 1000);
  EXPECT_EQ(recorder_.Of("FillRect").size(), fills.size() - 1);
}

TEST_F(BarcodeEngineTest, HumanReadableTextDecorations) {
  struct Case {
    int code;
    std::string data;
    bool check;
    bool startStop;
    std::string written;
  } cases[] = {
      {10, "12345", true, false, "123457"},
      {10, "123", false, false, "0123"},
      {13, "ABC", false, true, "*ABC*"},
  };
  for (const Case& c : cases) {
    recorder_.Clear();
    BarcodeSettings s = Settings(c.code, c.data);
    s.showText = true;
    s.options.checkDigit = c.check;
    s.options.startStop = c.startStop;
    DrawBarcode(s, 0, 0, 0, 1500);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.written}) << c.data;
  }
}

TEST_F(BarcodeEngineTest, CentredTextAtRotation90) {
  BarcodeSettings s = Settings(33, "AB");
  s.showText = true;
  s.rotation = 90;
  DrawBarcode(s, 1000, 100, 2500, 0);
  const auto texts = recorder_.Of("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  BarcodeEngine& e = Barcode_Engine();
  const int tw = target_.Width("AB");
  // Below: H - th in from the right edge, centred along the pattern from the top.
  EXPECT_EQ(texts[0].args[0], std::int64_t(2500 - (1500 - e.textHeight())));
  EXPECT_EQ(texts[0].args[1], std::int64_t(100 + (e.patternWidth() - tw) / 2));
  EXPECT_EQ(canvas_.Font().escapement, 2700);
}

TEST_F(BarcodeEngineTest, Ean13WithTwoDigitAddOnOfThirteenDigits) {
  BarcodeSettings s = Settings(24, "6901234567892");
  s.showText = true;
  s.options.sizeOptions.addOn = true;
  s.options.sizeOptions.addOnGap = 2;
  s.options.sizeOptions.addOnTextStyle = 2;
  DrawBarcode(s, 0, 0, 0, 2000);
  const auto texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "00");  // the add-on's text, padded
  EXPECT_EQ(Barcode_Engine().symbology(), 28);
  EXPECT_FLOAT_EQ(Barcode_Engine().patternWidth(), 20 * 25.4f);
}

TEST_F(BarcodeEngineTest, StaleAddOnFlagDrawsNoAddOn) {
  BarcodeSettings s = Settings(33, "12");
  s.options.sizeOptions.addOn = true;
  DrawBarcode(s, 0, 0, 0, 1000);
  EXPECT_EQ(Barcode_Engine().symbology(), 33);
  EXPECT_FALSE(Barcode_Engine().sizeOptions().addOn);
}

TEST_F(BarcodeEngineTest, ComputeSizeOfANewBoxAt90) {
  BarcodeEngine& e = Barcode_Engine();
  float right = 0, bottom = 0, narrow = 10;
  e.ComputeSize(100, 200, right, bottom, 2, false, narrow, "ABC", 33, 90, false, {}, {}, "", false, false);
  std::string pattern;
  Barcode_Encode("ABC", 33, false, pattern, false);
  EXPECT_FLOAT_EQ(right, 100 + 1607);
  EXPECT_FLOAT_EQ(bottom, 200 + Pattern_ElementsWidth(pattern, ElementWidths_Make(33, 2, 10)));

  // A resized box keeps its height and fits the module to its width.
  right = 100 + 2.54f * 12 * Pattern_ElementsWidth(pattern, ElementWidths_Modules(2));
  bottom = 900;
  e.ComputeSize(100, 200, right, bottom, 2, false, narrow, "ABC", 33, 0, true, {}, {}, "", false, false);
  EXPECT_FLOAT_EQ(narrow, 12);
  EXPECT_FLOAT_EQ(bottom, 900);

  // EAN-13 gets its standard bar height.
  right = bottom = 0;
  BarcodeSizeOptions size;
  size.magnificationStep = 3;
  e.ComputeSize(0, 0, right, bottom, 2, false, narrow, "690123456789", 24, 0, false, {}, size, "", false, false);
  EXPECT_FLOAT_EQ(bottom, 2334);
}

LabelObject BarcodeObject(const BarcodeSettings& s) {
  LabelObject o;
  o.body.kind = 8;
  o.body.barcode = s;
  o.body.points.At(1)->x = 500;
  o.body.points.At(1)->y = 600;
  o.body.points.At(2)->x = 1500;
  o.body.points.At(2)->y = 2600;
  return o;
}

TEST_F(BarcodeEngineTest, RefitSetsTheExtentAlongTheBars) {
  BarcodeSettings s = Settings(10, "123");
  s.options.checkDigit = true;
  state().labelObjects.Append(BarcodeObject(s));
  Barcode_Engine().Refit(1);
  std::string pattern;
  Barcode_Encode("1236", 10, true, pattern, false);
  const LabelObjectBody& body = Objects_At(1)->body;
  EXPECT_FLOAT_EQ(body.points.At(2)->x, 500 + Pattern_ElementsWidth(pattern, ElementWidths_Make(10, 2, 10)));
  EXPECT_FLOAT_EQ(body.points.At(2)->y, 2600);

  // At 90 degrees the y changes, the x stays.
  s.options.checkDigit = false;
  s.rotation = 90;
  state().labelObjects.Append(BarcodeObject(s));
  Barcode_Engine().Refit(2);
  Barcode_Encode("0123", 10, false, pattern, false);
  EXPECT_FLOAT_EQ(Objects_At(2)->body.points.At(2)->x, 1500);
  EXPECT_FLOAT_EQ(Objects_At(2)->body.points.At(2)->y,
                  600 + Pattern_ElementsWidth(pattern, ElementWidths_Make(10, 2, 10)));
}

TEST_F(BarcodeEngineTest, RefitOfCode39WithCheckCharacter) {
  BarcodeSettings s = Settings(13, "ABC");
  s.options.checkDigit = true;
  state().labelObjects.Append(BarcodeObject(s));
  Barcode_Engine().Refit(1);
  std::string pattern;
  Barcode_Encode(Barcode_PrepareText("ABC", 13, true), 13, true, pattern, false);
  EXPECT_FLOAT_EQ(Objects_At(1)->body.points.At(2)->x,
                  500 + Pattern_ElementsWidth(pattern, ElementWidths_Make(13, 2, 10)));
}

TEST_F(BarcodeEngineTest, RefitHandsTheGs1StateOverBeforeEncoding) {
  BarcodeText_SetAiList("2-14");
  BarcodeText_SetHideBrackets(0);
  BarcodeSettings s = Settings(43, "0112345678901231" "10ABC");
  s.gs1Layout = "2-14,2-3";
  s.hideAiBrackets = true;
  state().labelObjects.Append(BarcodeObject(s));
  Barcode_Engine().Refit(1);
  EXPECT_EQ(Encode_State().gs1AiRules, "2-14,2-3");
  EXPECT_TRUE(Encode_State().gs1HideBrackets);
}

TEST_F(BarcodeEngineTest, TextGapFollowsTheZoom) {
  state().viewZoom = 2.0;
  FontSpec font;
  EXPECT_FLOAT_EQ(Barcode_Engine().SetDrawParams(&target_, 33, "A", 0, 0, kNoColour, true, font, false, "", "",
                                                 false, 0.25f, 0),
                  50);
  // The font is the object's size times the zoom.
  Barcode_Engine().Draw(0, 0, 0, 1000, 2, false, 10, false, 0, {}, {}, "", false, false);
  EXPECT_EQ(canvas_.Font().size, 18);
}

class RecordingPanel : public BarcodePanel {
 public:
  void SetNarrowModuleText(const Text& text) override { narrow = text; updating = state().updatingControls; }
  void SetMagnificationItem(int step) override { item = step; }
  void SetRatioItem(int index) override { ratioItem = index; }
  Text DataText() const override { return dataBox; }
  Text narrow;
  int item = -1;
  int ratioItem = -1;
  Text dataBox;
  bool updating = false;
};

// The Code 39 pattern width of "AB" at a ratio and module, in hundredths of a millimetre.
float Code39Width(float ratio, float module) {
  std::string pattern;
  Barcode_Encode("AB", 13, false, pattern, false);
  return Pattern_ElementsWidth(pattern, ElementWidths_Make(13, ratio, module));
}

TEST_F(BarcodeEngineTest, PanelChangeStoresAndRefits) {
  struct Case {
    const char* what;
    int code;
    void (*give)(BarcodePanelChange&);  // the one setting the page hands over
    bool applied;
    float right, bottom;  // the second corner afterwards
  };
  const Case cases[] = {
      {"ratio", 13, [](BarcodePanelChange& c) { c.ratio = 3.0f; }, true, 500 + Code39Width(3, 10), 2600},
      {"narrow module", 13, [](BarcodePanelChange& c) { c.narrowModule = 12.0f; }, true,
       500 + Code39Width(2, 12), 2600},
      {"equal colour", 13, [](BarcodePanelChange& c) { c.barColour = 0; }, false, 1500, 2600},
      {"equal module", 13, [](BarcodePanelChange& c) { c.narrowModule = 10.0f; }, false, 1500, 2600},
      {"equal flag", 13, [](BarcodePanelChange& c) { c.checkDigit = false; }, false, 1500, 2600},
      {"nothing given", 13, [](BarcodePanelChange&) {}, true, 500 + Code39Width(2, 10), 2600},
      // A quarter turn swaps the box about its centre (1000, 1600) before the refit.
      {"quarter turn", 13, [](BarcodePanelChange& c) { c.rotation = 90; }, true, 2000,
       1100 + Code39Width(2, 10)},
      {"half turn", 13, [](BarcodePanelChange& c) { c.rotation = 180; }, true, 500 + Code39Width(2, 10), 2600},
      // Outside the linear codes the options are not looked at, nothing is re-fitted.
      {"old code option", 5,
       [](BarcodePanelChange& c) {
         c.barColour = 0xFF;
         c.narrowModule = 12.0f;
       },
       true, 1500, 2600},
  };
  for (const Case& c : cases) {
    state().labelObjects.Clear();
    state().labelObjects.Append(BarcodeObject(Settings(c.code, "AB")));
    state().currentObjectIndex = 1;
    RecordingPanel panel;
    BarcodePanelChange change;
    c.give(change);
    EXPECT_EQ(Barcode_Engine().ApplyPanelChange(change, panel), c.applied) << c.what;
    const LabelObjectBody& body = Objects_At(1)->body;
    EXPECT_FLOAT_EQ(body.points.At(2)->x, c.right) << c.what;
    EXPECT_FLOAT_EQ(body.points.At(2)->y, c.bottom) << c.what;
    if (change.narrowModule && c.code == 13) {
      // The box shows the value even when it is unchanged.
      EXPECT_EQ(panel.narrow, c.applied ? "12" : "10") << c.what;
      EXPECT_TRUE(panel.updating) << c.what;
    }
  }
  EXPECT_FLOAT_EQ(Objects_At(1)->body.barcode.options.narrowModule, 10);
  EXPECT_EQ(Objects_At(1)->body.barcode.barColour, Colour(0xFF));
  EXPECT_FALSE(state().updatingControls);
}

TEST_F(BarcodeEngineTest, PanelChangesLeaveHiddenObjectsAndTheLabelAlone) {
  LabelObject hidden = BarcodeObject(Settings(13, "AB"));
  hidden.hidden = true;
  state().labelObjects.Append(hidden);
  RecordingPanel panel;
  int stored = 0;
  for (int index : {0, 1, 2}) {
    state().currentObjectIndex = index;
    stored += Barcode_Engine().ApplyPanelChange({.ratio = 3.0f}, panel);
    stored += Barcode_Engine().ApplySizeChange({.quietZoneMarks = true}, panel);
  }
  hidden.hidden = false;
  state().labelObjects.Append(hidden);
  state().currentObjectIndex = 2;
  state().updatingControls = true;  // the page is being filled
  stored += Barcode_Engine().ApplyPanelChange({.ratio = 3.0f}, panel);
  stored += Barcode_Engine().ApplySizeChange({.quietZoneMarks = true}, panel);
  state().updatingControls = false;
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(Objects_At(1)->body, hidden.body);  // unchanged but for the flag
  EXPECT_EQ(Objects_At(2)->body, hidden.body);
}

TEST_F(BarcodeEngineTest, SizeChangeOfAMagnificationStep) {
  BarcodeSettings s = Settings(24, "690123456789");
  s.options.ratio = 2.5f;
  state().labelObjects.Append(BarcodeObject(s));
  state().currentObjectIndex = 1;
  RecordingPanel panel;
  EXPECT_TRUE(Barcode_Engine().ApplySizeChange({.magnificationStep = 4}, panel));
  const LabelObjectBody& body = Objects_At(1)->body;
  const BarcodeOptions& o = body.barcode.options;
  EXPECT_FLOAT_EQ(o.sizeOptions.magnificationStep, 4);
  EXPECT_FLOAT_EQ(o.narrowModule, 12.992f);
  EXPECT_FLOAT_EQ(o.ratio, 2.0f);
  EXPECT_EQ(panel.narrow, "12.992");
  EXPECT_EQ(panel.ratioItem, 0);
  EXPECT_EQ(body.barcode.font.size, 11);
  EXPECT_FLOAT_EQ(body.points.At(2)->y, 600 + 2593);  // the standard bar height
  EXPECT_GT(body.points.At(2)->x, 1500);                // re-fitted to the wider module

  // "Auto" changes nothing and re-fits nothing, but is still stored.
  const LabelObjectBody before = body;
  EXPECT_TRUE(Barcode_Engine().ApplySizeChange({.magnificationStep = 0}, panel));
  EXPECT_EQ(Objects_At(1)->body, before);

  // A typed module selects its step in the list; the stored step stays.
  EXPECT_TRUE(Barcode_Engine().ApplySizeChange({.narrowModule = 10.393f}, panel));
  EXPECT_EQ(panel.item, 1);
  EXPECT_FLOAT_EQ(Objects_At(1)->body.barcode.options.sizeOptions.magnificationStep, 4);
}

TEST_F(BarcodeEngineTest, SizeChangeOfFlagsAndAddOn) {
  state().labelObjects.Append(BarcodeObject(Settings(24, "690123456789")));
  state().currentObjectIndex = 1;
  RecordingPanel panel;
  panel.dataBox = "69012345678912";
  const struct {
    BarcodeSizeChange change;
    bool applied;
  } steps[] = {
      {{.quietZoneMarks = false}, false},
      {{.quietZoneMarks = true}, true},
      {{.truncatedBars = true}, true},
      {{.addOn = true}, true},  // takes the data box's text
      {{.addOnGap = 0}, false},
      {{.addOnGap = 9}, true},
      {{.narrowModule = 10.0f}, false},
  };
  for (const auto& step : steps) EXPECT_EQ(Barcode_Engine().ApplySizeChange(step.change, panel), step.applied);
  const BarcodeSettings& s = Objects_At(1)->body.barcode;
  EXPECT_TRUE(s.options.sizeOptions.quietZoneMarks);
  EXPECT_TRUE(s.options.sizeOptions.truncatedBars);
  EXPECT_TRUE(s.options.sizeOptions.addOn);
  EXPECT_FLOAT_EQ(s.options.sizeOptions.addOnGap, 9);
  EXPECT_EQ(s.data, "69012345678912");
}

TEST_F(BarcodeEngineTest, RebuildFromPanelFitsTheTypedWidth) {
  BarcodeSettings s = Settings(24, "690123456789");
  LabelObjectBody body = BarcodeObject(s).body;
  std::string pattern;
  Barcode_Encode("690123456789", 24, false, pattern, false);
  const float modules = Pattern_ElementsWidth(pattern, ElementWidths_Modules(2)) + 18;
  RecordingPanel panel;
  const LabelObjectBody out = Barcode_Engine().RebuildFromPanel(modules * 2.54 * 11.811, body, &panel);
  EXPECT_FLOAT_EQ(out.barcode.options.narrowModule, 11.811f);
  EXPECT_EQ(panel.narrow, "11.811");
  EXPECT_TRUE(panel.updating);
  EXPECT_FALSE(state().updatingControls);
  EXPECT_EQ(panel.item, 0);

  // The drawing's text: prefix + data + suffix is measured, check digit over all of it.
  s = Settings(10, "12");
  s.addCharacters = true;
  s.prefix = "9";
  s.options.checkDigit = true;
  body = BarcodeObject(s).body;
  Barcode_Encode("9122", 10, true, pattern, false);
  const float u = Pattern_ElementsWidth(pattern, ElementWidths_Modules(2));
  EXPECT_FLOAT_EQ(Barcode_Engine().RebuildFromPanel(u * 2.54 * 10, body, nullptr).barcode.options.narrowModule, 10);

  // The add-on of an object re-fitted before is not measured with this one.
  BarcodeSettings withAddOn = Settings(24, "69012345678912");
  withAddOn.options.sizeOptions.addOn = true;
  withAddOn.options.sizeOptions.addOnGap = 9;
  state().labelObjects.Append(BarcodeObject(withAddOn));
  Barcode_Engine().Refit(1);
  body = BarcodeObject(Settings(24, "690123456789")).body;
  EXPECT_FLOAT_EQ(Barcode_Engine().RebuildFromPanel(modules * 2.54 * 11.811, body, nullptr).barcode.options.narrowModule,
                  11.811f);

  // Nothing to measure: the module stays as it was.
  s = Settings(41, "123");  // a code without encoder
  body = BarcodeObject(s).body;
  EXPECT_FLOAT_EQ(Barcode_Engine().RebuildFromPanel(3000, body, nullptr).barcode.options.narrowModule, 10);
}

TEST_F(BarcodeEngineTest, BarReductionNeedsADeviceUnit) {
  BarcodeEngine& e = Barcode_Engine();
  e.SetDeviceUnit(0, 3);
  e.SetBarReduction(100);
  EXPECT_FLOAT_EQ(e.barWidthAdjustment(), 0);
  e.SetDeviceUnit(10, 3);
  e.SetBarReduction(25);
  EXPECT_FLOAT_EQ(e.barWidthAdjustment(), 20);
  e.SetDeviceUnit(10, -1);
  e.SetBarReduction(25);
  EXPECT_FLOAT_EQ(e.barWidthAdjustment(), -10);
  e.SetDeviceUnit(0, 0);
  e.SetBarReduction(25);
}

TEST_F(BarcodeEngineTest, ThinBarsStillCoverOnePixel) {
  canvas_.SetFillColour(0);
  canvas_.FillRect(10, 10, 12, 400);  // 2 hundredths of a millimetre wide
  int dark = 0;
  for (int x = 0; x < 5; ++x) dark += (canvas_.Image().pixel(x, 5) & 0xFFFFFF) == 0;
  EXPECT_EQ(dark, 1);
}

}  // namespace
}  // namespace kv
