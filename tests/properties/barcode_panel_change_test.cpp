// The barcode page's settings on the current object: what each change
// stores, re-fits and records, and the module fitted to a typed width.
#include <gtest/gtest.h>

#include "barcode/encode/linear_encode.h"
#include "barcode/render/barcode_engine.h"
#include "barcode/render/linear_layout.h"
#include "model/global_state.h"
#include "properties/barcode_panel_change.h"
#include "linear_barcode_fixture.h"
#include "test_support.h"

namespace kv {
namespace {

class BarcodePanelChangeTest : public test::StateTest {};

BarcodeSettings Settings(int code, const std::string& data) { return test::LinearSettings(code, data); }
LabelObject BarcodeObject(const BarcodeSettings& s) { return test::LinearObject(s); }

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

TEST_F(BarcodePanelChangeTest, PanelChangeStoresAndRefits) {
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
    TestDoc().labelObjects.Clear();
    TestDoc().labelObjects.Append(BarcodeObject(Settings(c.code, "AB")));
    TestDoc().currentObjectIndex = 1;
    RecordingPanel panel;
    BarcodePanelChange change;
    c.give(change);
    EXPECT_EQ(BarcodePanel_ApplyChange(TestDoc(), change, panel), c.applied) << c.what;
    const LabelObjectBody& body = Objects_At(TestDoc(), 1)->body;
    EXPECT_FLOAT_EQ(body.points.At(2)->x, c.right) << c.what;
    EXPECT_FLOAT_EQ(body.points.At(2)->y, c.bottom) << c.what;
    if (change.narrowModule && c.code == 13) {
      // The box shows the value even when it is unchanged.
      EXPECT_EQ(panel.narrow, c.applied ? "12" : "10") << c.what;
      EXPECT_TRUE(panel.updating) << c.what;
    }
  }
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.barcode().options.narrowModule, 10);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.barcode().barColour, Colour(0xFF));
  EXPECT_FALSE(state().updatingControls);
}

TEST_F(BarcodePanelChangeTest, PanelChangesLeaveHiddenObjectsAndTheLabelAlone) {
  LabelObject hidden = BarcodeObject(Settings(13, "AB"));
  hidden.hidden = true;
  TestDoc().labelObjects.Append(hidden);
  RecordingPanel panel;
  int stored = 0;
  for (int index : {0, 1, 2}) {
    TestDoc().currentObjectIndex = index;
    stored += BarcodePanel_ApplyChange(TestDoc(), {.ratio = 3.0f}, panel);
    stored += BarcodePanel_ApplySizeChange(TestDoc(), {.quietZoneMarks = true}, panel);
  }
  hidden.hidden = false;
  TestDoc().labelObjects.Append(hidden);
  TestDoc().currentObjectIndex = 2;
  state().updatingControls = true;  // the page is being filled
  stored += BarcodePanel_ApplyChange(TestDoc(), {.ratio = 3.0f}, panel);
  stored += BarcodePanel_ApplySizeChange(TestDoc(), {.quietZoneMarks = true}, panel);
  state().updatingControls = false;
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body, hidden.body);  // unchanged but for the flag
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body, hidden.body);
}

TEST_F(BarcodePanelChangeTest, SizeChangeOfAMagnificationStep) {
  BarcodeSettings s = Settings(24, "690123456789");
  s.options.ratio = 2.5f;
  TestDoc().labelObjects.Append(BarcodeObject(s));
  TestDoc().currentObjectIndex = 1;
  RecordingPanel panel;
  EXPECT_TRUE(BarcodePanel_ApplySizeChange(TestDoc(), {.magnificationStep = 4}, panel));
  const LabelObjectBody& body = Objects_At(TestDoc(), 1)->body;
  const BarcodeOptions& o = body.barcode().options;
  EXPECT_FLOAT_EQ(o.sizeOptions.magnificationStep, 4);
  EXPECT_FLOAT_EQ(o.narrowModule, 12.992f);
  EXPECT_FLOAT_EQ(o.ratio, 2.0f);
  EXPECT_EQ(panel.narrow, "12.992");
  EXPECT_EQ(panel.ratioItem, 0);
  EXPECT_EQ(body.barcode().font.size, 11);
  EXPECT_FLOAT_EQ(body.points.At(2)->y, 600 + 2593);  // the standard bar height
  EXPECT_GT(body.points.At(2)->x, 1500);                // re-fitted to the wider module

  // "Auto" changes nothing and re-fits nothing, but is still stored.
  const LabelObjectBody before = body;
  EXPECT_TRUE(BarcodePanel_ApplySizeChange(TestDoc(), {.magnificationStep = 0}, panel));
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body, before);

  // A typed module selects its step in the list; the stored step stays.
  EXPECT_TRUE(BarcodePanel_ApplySizeChange(TestDoc(), {.narrowModule = 10.393f}, panel));
  EXPECT_EQ(panel.item, 1);
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.barcode().options.sizeOptions.magnificationStep, 4);
}

TEST_F(BarcodePanelChangeTest, SizeChangeOfFlagsAndAddOn) {
  TestDoc().labelObjects.Append(BarcodeObject(Settings(24, "690123456789")));
  TestDoc().currentObjectIndex = 1;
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
  for (const auto& step : steps) EXPECT_EQ(BarcodePanel_ApplySizeChange(TestDoc(), step.change, panel), step.applied);
  const BarcodeSettings& s = Objects_At(TestDoc(), 1)->body.barcode();
  EXPECT_TRUE(s.options.sizeOptions.quietZoneMarks);
  EXPECT_TRUE(s.options.sizeOptions.truncatedBars);
  EXPECT_TRUE(s.options.sizeOptions.addOn);
  EXPECT_FLOAT_EQ(s.options.sizeOptions.addOnGap, 9);
  EXPECT_EQ(s.data, "69012345678912");
}

}  // namespace
}  // namespace kv
