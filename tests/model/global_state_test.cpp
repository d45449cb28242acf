#include <gtest/gtest.h>

#include "model/global_state.h"
#include "test_support.h"

namespace kv {
namespace {

using GlobalStateTest = test::StateTest;

TEST_F(GlobalStateTest, StartsEmpty) {
  GlobalState& s = state();
  EXPECT_EQ(s.document.labelObjects.Count(), 0);
  EXPECT_EQ(s.document.selectedObjects.Count(), 0);
  EXPECT_EQ(s.document.guideLines.Count(), 0);
  EXPECT_EQ(s.document.currentObjectIndex, 0);
  EXPECT_EQ(s.document.viewZoom, 0.0);
  EXPECT_FALSE(s.document.labelOpen);
  EXPECT_EQ(s.uiLanguageMode, 0);
  // The clipboard holds nothing: an object without caption and an empty list.
  EXPECT_TRUE(s.editor.clipboardObject.caption.empty());
  EXPECT_EQ(s.editor.clipboardObjects.Count(), 0);
  EXPECT_EQ(s.editor.lastFrame.points.Count(), 1);
  EXPECT_EQ(s.polygonDraft.vertices.Count(), 1);
  EXPECT_EQ(s.curveDraft.points.Count(), 1);
  EXPECT_EQ(s.newObjectDefaults, NewObjectDefaults{});
  EXPECT_EQ(s.newObjectDefaults.text.font.size, 9);
  EXPECT_EQ(s.matchedFont.face.size(), 33u);
  EXPECT_EQ(s.document.undo.snapshots.Count(), 0);
}

TEST_F(GlobalStateTest, ReinitialisingResetsEverything) {
  state().document.labelObjects.Append(LabelObject{});
  state().document.labelOpen = true;
  state().document.viewZoom = 2.0;
  state().document.undo.snapshots.Append("snapshot");
  GlobalState_InitialiseAll();
  EXPECT_EQ(state().document.labelObjects.Count(), 0);
  EXPECT_FALSE(state().document.labelOpen);
  EXPECT_EQ(state().document.viewZoom, 0.0);
  EXPECT_EQ(state().document.undo.snapshots.Count(), 0);
}

TEST_F(GlobalStateTest, ObjectAccessOutOfRangeIsNull) {
  EXPECT_EQ(Objects_At(1), nullptr);
  state().document.labelObjects.Append(LabelObject{});
  EXPECT_NE(Objects_At(1), nullptr);
  EXPECT_EQ(Objects_At(0), nullptr);
  EXPECT_EQ(Objects_At(2), nullptr);
}

// Run under valgrind by CTest (see CMakeLists): a full label made and
// released leaves nothing behind.
TEST(GlobalStateLifetime, ReleaseLeavesNothing) {
  for (int round = 0; round < 3; ++round) {
    GlobalState_InitialiseAll();
    for (int i = 0; i < 50; ++i) {
      LabelObject o;
      o.caption = "object";
      o.body.kind = 1 + i % 14;
      o.body.picture().pictureBytes = Bytes(1000, 'x');
      o.body.paragraph().lines.Append("line");
      state().document.labelObjects.Append(o);
      state().editor.clipboardObjects.Append(o);
      state().headerObjects.Append(o);
    }
    state().document.undo.snapshots.Append(std::string(4096, 's'));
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
