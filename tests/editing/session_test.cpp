// A scripted session of edits through the commands and the canvas's mouse
// and key handlers with the real undo history: undoing to the start and
// redoing to the end gives back the document of every step, and the
// history's looks, the modified flag and the file path hold after every
// operation.
#include <gtest/gtest.h>

#include <functional>

#include "designer_core/document_commands.h"
#include "editing/clipboard.h"
#include "editing/edit_commands.h"
#include "editing_fixture.h"
#include "interaction/canvas_router.h"
#include "model/global_state.h"
#include "platform/files.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"

namespace kv {
namespace {

class Session : public test::EditingFixture {
 protected:
  void SetUp() override {
    EditingFixture::SetUp();
    UndoHistory::SetUndoSteps(TestDoc(), 99);
  }
};

TEST_F(Session, UndoToTheStartAndRedoToTheEnd) {
  GlobalState& s = state();
  test::ScriptedUi ui;
  Letters("ABCD");
  Obj(2).body.kind = kKindBarcode2D;
  Obj(2).body.barcode2D().symbology = kSymbologyDataMatrix;
  Obj(2).body.barcode2D().moduleRows = List<Text>{"2,-2", "-1,3"};
  Obj(3).body.kind = kKindPicture;
  Obj(3).body.picture().source = kPictureEmbedded;
  Obj(3).body.picture().pictureBytes = "BM...";
  const int e = Add(kKindRectangle, 1000, 1000, 3000, 3000);
  Obj(e).caption = "E";
  TestDoc().guideLines.Append(GuideLine{1, 1000});
  const std::string original = dir_.File("original.kvz"), renamed = dir_.File("renamed.kvz");
  TestDoc().labelFilePath = original;
  ASSERT_EQ(LabelStore().Save(TestDoc(), original), 1);
  const auto originalBytes = File_ReadAll(original);
  UndoHistory::ResetHistoryClean(TestDoc());

  // The document of every snapshot position; the file path is the label's
  // own and no part of the history, so it is compared apart.
  auto doc = [] {
    StoredLabel d = StoredLabel_Of(TestDoc());
    d.labelFilePath.clear();
    return d;
  };
  std::vector<StoredLabel> docs{doc()};
  const int ex = test::Px(2000), ey = test::Px(2000);
  struct Step {
    const char* name;
    int recorded;  // how far the snapshot position moves on
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"move cancelled with Esc", 0,
       [&] {
         Canvas_OnMouseMove(TestDoc(), ex, ey, 0);
         Canvas_OnLeftPress(TestDoc(), ex, ey, 0);
         Canvas_OnMouseMove(TestDoc(), ex + 20, ey, 0);
         KeyHook_OnKey(TestDoc(), 27, false);
         Canvas_OnLeftRelease(TestDoc(), ex + 20, ey, 0);
         EXPECT_EQ(TestDoc().labelObjects, docs.back().objects);  // selected, not moved
       }},
      {"move", 1,
       [&] {
         Canvas_OnLeftPress(TestDoc(), ex, ey, 0);
         Canvas_OnMouseMove(TestDoc(), ex + 20, ey + 10, 0);
         Canvas_OnLeftRelease(TestDoc(), ex + 20, ey + 10, 0);
       }},
      {"guide line pulled", 1,
       [&] {
         Ruler_OnPress(TestDoc(), true);
         Canvas_OnMouseMove(TestDoc(), 150, 80, 0);
         Canvas_OnMouseMove(TestDoc(), 200, 90, 0);
         Canvas_OnLeftRelease(TestDoc(), 200, 90, 0);
       }},
      {"guide line undone, then a nudge", 0,
       [&] {
         Edit_Undo(TestDoc());
         Canvas_OnMouseMove(TestDoc(), ex + 20, ey + 10, 0);
         Canvas_OnLeftPress(TestDoc(), ex + 20, ey + 10, 0);
         Canvas_OnLeftRelease(TestDoc(), ex + 20, ey + 10, 0);
         KeyHook_OnKey(TestDoc(), 39, false);
       }},
      {"Save As", 0,
       [&] {
         ui.AnswerFile(renamed);
         Document_SaveAs(TestDoc());
         EXPECT_EQ(TestDoc().labelFilePath, renamed);
         EXPECT_EQ(doc(), docs.back());
       }},
      {"to the top", 1, [&] { TestDoc().currentObjectIndex = 1, LayerMenu_On(TestDoc(), kLayerToTop); }},
      {"no print", 1, [&] { LayerMenu_On(TestDoc(), kLayerNoPrint); }},
      {"duplicate", 1, [&] { Edit_Duplicate(TestDoc()); }},
      {"duplicate two", 1, [&] { Select({1, 2}), Edit_Duplicate(TestDoc()); }},
      {"cut", 1, [&] { Edit_Cut(TestDoc()); }},
      {"paste", 1, [&] { Edit_Paste(TestDoc()); }},
      {"select all", 1, [&] { Edit_SelectAll(TestDoc()); }},
      {"up", 1, [&] { TestDoc().selectedObjects.Clear(), TestDoc().currentObjectIndex = 2, LayerToolbar_On(TestDoc(), kLayerUp); }},
      {"invert", 1, [&] { Edit_InvertSelection(TestDoc()); }},
      {"hide", 1, [&] { LayerMenu_On(TestDoc(), kLayerHide); }},
      {"delete", 1, [&] { Edit_Delete(TestDoc()); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int before = TestDoc().undo.snapshotPosition;
    const Bytes top = *TestDoc().undo.snapshots.At(before);
    step.run();
    ASSERT_EQ(TestDoc().undo.snapshotPosition, before + step.recorded);
    EXPECT_EQ(TestDoc().labelModified, TestDoc().undo.snapshotPosition > 1);
    EXPECT_EQ(s.toolbarLooks.undoGrey, TestDoc().undo.snapshotPosition == 1);
    EXPECT_TRUE(s.toolbarLooks.redoGrey);
    // A step that recorded keeps its document for the snapshot it made.
    if (TestDoc().undo.snapshotPosition != before || *TestDoc().undo.snapshots.At(before) != top) {
      docs.resize(std::size_t(TestDoc().undo.snapshotPosition) - 1);
      docs.push_back(doc());
    }
  }
  for (std::size_t i = docs.size() - 1; i-- > 0;) {
    Edit_Undo(TestDoc());
    EXPECT_EQ(doc(), docs[i]) << "undo to " << i;
    EXPECT_EQ(TestDoc().labelFilePath, renamed) << "undo to " << i;
    EXPECT_EQ(TestDoc().labelModified, i != 0);
    EXPECT_EQ(s.toolbarLooks.undoGrey, i == 0);
    EXPECT_FALSE(s.toolbarLooks.redoGrey);
  }
  for (std::size_t i = 1; i < docs.size(); ++i) {
    Edit_Redo(TestDoc());
    EXPECT_EQ(doc(), docs[i]) << "redo to " << i;
    EXPECT_TRUE(TestDoc().labelModified);
    EXPECT_EQ(s.toolbarLooks.redoGrey, i + 1 == docs.size());
  }
  // Save writes the file saved as, never the one before it.
  Document_Save(TestDoc());
  EXPECT_EQ(File_ReadAll(original), originalBytes);
  StoredLabel saved;
  ASSERT_TRUE(LabelFile_ReadDocument(File_ReadAll(renamed).value_or(""), saved, {}));
  EXPECT_EQ(saved.objects, docs.back().objects);
  // Undo and redo refuse while a paragraph is typed in place, or with no label.
  host_.editorVisible = true;
  Edit_Undo(TestDoc());
  host_.editorVisible = false;
  TestDoc().labelOpen = false;
  Edit_Undo(TestDoc());
  EXPECT_EQ(doc(), docs.back());
}

}  // namespace
}  // namespace kv
