// The one linear barcode drawer on a canvas target: the style it starts
// from and the text angle it leaves behind.
#include <gtest/gtest.h>

#include "barcode/render/barcode_drawers.h"
#include "platform/gdi/canvas.h"
#include "render/canvas_target.h"
#include "linear_barcode_fixture.h"
#include "test_support.h"

namespace kv {
namespace {

class BarcodeDrawersTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    canvas_.SetUnit(gdi::kUnitHundredthMm);
  }
  gdi::Canvas canvas_{800, 800};
  CanvasTarget target_{canvas_};
  DrawFrame frame_{target_, 1.0, nullptr, 0, nullptr};
};

// A turned symbol writes its text turned, and a device keeps the angle of
// the last text: the next barcode's text or a later text of the job would
// come out turned.
TEST_F(BarcodeDrawersTest, TurnedSymbolLeavesTheTextUpright) {
  for (int rotation : {90, 180, 270}) {
    BarcodeSettings s = test::LinearSettings(33, "KV123");
    s.showText = true;
    s.rotation = rotation;
    BarcodeEngine engine;
    ASSERT_TRUE(Barcode_Draw(frame_, engine, s, s.data, {100, 100, 3000, 3000})) << rotation;
    EXPECT_EQ(canvas_.Font().escapement, 0) << rotation;
  }
}

TEST_F(BarcodeDrawersTest, DataWithoutBarsIsReported) {
  BarcodeSettings s = test::LinearSettings(22, "xyz");  // Codabar has no bars for these letters
  BarcodeEngine engine;
  EXPECT_FALSE(Barcode_Draw(frame_, engine, s, s.data, {100, 100, 3000, 3000}));
}

}  // namespace
}  // namespace kv
