#include <gtest/gtest.h>

#include "model/global_state.h"
#include "test_support.h"

namespace kv {
namespace {

using GlobalStateTest = test::StateTest;

TEST_F(GlobalStateTest, StartsEmpty) {
  GlobalState& s = state();
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
  EXPECT_EQ(TestDoc().selectedObjects.Count(), 0);
  EXPECT_EQ(TestDoc().guideLines.Count(), 0);
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_EQ(TestDoc().viewZoom, 0.0);
  EXPECT_FALSE(TestDoc().labelOpen);
  EXPECT_EQ(s.uiLanguageMode, 0);
  // The clipboard holds nothing: an object without caption and an empty list.
  EXPECT_TRUE(s.editor.clipboardObject.caption.empty());
  EXPECT_EQ(s.editor.clipboardObjects.Count(), 0);
  EXPECT_EQ(s.editor.lastFrame.points.Count(), 1);
  EXPECT_EQ(s.polygonDraft.vertices.Count(), 1);
  EXPECT_EQ(s.curveDraft.points.Count(), 1);
  EXPECT_EQ(s.newObjectDefaults, NewObjectDefaults{});
  EXPECT_EQ(s.newObjectDefaults.text.font.size, 9);
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 0);
}

TEST_F(GlobalStateTest, ReinitialisingResetsEverything) {
  GlobalState& s = state();
  s.recentFiles.Append("a.kvz");
  s.currentTool = 3;
  GlobalState_InitialiseAll();
  EXPECT_EQ(state().recentFiles.Count(), 0);
  EXPECT_EQ(state().currentTool, 0);
}

TEST_F(GlobalStateTest, ObjectAccessOutOfRangeIsNull) {
  EXPECT_EQ(Objects_At(TestDoc(), 1), nullptr);
  TestDoc().labelObjects.Append(LabelObject{});
  EXPECT_NE(Objects_At(TestDoc(), 1), nullptr);
  EXPECT_EQ(Objects_At(TestDoc(), 0), nullptr);
  EXPECT_EQ(Objects_At(TestDoc(), 2), nullptr);
}

// Run under valgrind by CTest (see CMakeLists): a full label made and
// released with its document leaves nothing behind.
TEST(GlobalStateLifetime, ReleaseLeavesNothing) {
  for (int round = 0; round < 3; ++round) {
    GlobalState_InitialiseAll();
    LabelDocument doc;
    for (int i = 0; i < 50; ++i) {
      LabelObject o;
      o.caption = "object";
      o.body.kind = 1 + i % 14;
      o.body.picture().pictureBytes = Bytes(1000, 'x');
      o.body.paragraph().lines.Append("line");
      doc.labelObjects.Append(o);
      state().editor.clipboardObjects.Append(o);
      doc.mergedHeader.objects.Append(o);
    }
    doc.undo.snapshots.Append(std::string(4096, 's'));
    state().recentFiles.Append("/tmp/a.kvz");
    GlobalState_ReleaseAll();
    EXPECT_FALSE(GlobalState_IsMade());
  }
}

TEST(GlobalStateLifetime, UseAfterReleaseAborts) {
  GlobalState_ReleaseAll();
  EXPECT_DEATH(state(), "shared state used before start-up");
}

}  // namespace
}  // namespace kv
