// A scripted session of edits through the commands with the real undo
// history: undoing to the start and redoing to the end gives back the
// document of every step, and the history's looks and modified flag hold
// after every operation.
#include <gtest/gtest.h>

#include <functional>

#include "editing/clipboard.h"
#include "editing/edit_commands.h"
#include "editing_fixture.h"
#include "model/global_state.h"
#include "storage/label_document.h"
#include "undo/undo_history.h"

namespace kv {
namespace {

struct HistoryRecorder : SnapshotRecorder {
  void RecordSnapshot() override { UndoHistory::RecordSnapshot(); }
};

class Session : public test::EditingFixture {
 protected:
  void SetUp() override {
    EditingFixture::SetUp();
    Interaction_SetRecorder(&recorder_);
    UndoHistory::SetUndoLimit(100);
  }
  HistoryRecorder recorder_;
};

TEST_F(Session, UndoToTheStartAndRedoToTheEnd) {
  GlobalState& s = state();
  Letters("ABCD");
  Obj(2).body.kind = kKindBarcode2D;
  Obj(2).body.barcode2D.symbology = kSymbologyDataMatrix;
  Obj(2).body.barcode2D.moduleRows = List<Text>{"2,-2", "-1,3"};
  Obj(3).body.kind = kKindPicture;
  Obj(3).body.picture.source = kPictureEmbedded;
  Obj(3).body.picture.pictureBytes = "BM...";
  s.guideLines.Append(GuideLine{1, 1000});
  UndoHistory::ResetHistoryClean();

  const std::vector<std::function<void()>> edits = {
      [&] { s.currentObjectIndex = 1, LayerMenu_On(kLayerToTop); },
      [&] { LayerMenu_On(kLayerNoPrint); },
      [&] { Edit_Duplicate(); },
      [&] { Select({1, 2}), Edit_Duplicate(); },
      [&] { Edit_Cut(); },
      [&] { Edit_Paste(); },
      [&] { Edit_SelectAll(); },
      [&] { s.selectedObjects.Clear(), s.currentObjectIndex = 2, LayerToolbar_On(kLayerUp); },
      [&] { Edit_InvertSelection(); },
      [&] { LayerMenu_On(kLayerHide); },
      [&] { Edit_Delete(); },
  };
  std::vector<LabelDocument> docs{LabelDocument_FromState()};
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const int before = s.store.snapshotPosition;
    edits[i]();
    ASSERT_EQ(s.store.snapshotPosition, before + 1) << "edit " << i << " recorded nothing";
    EXPECT_TRUE(s.labelModified);
    EXPECT_FALSE(s.toolbarLooks.undoGrey);
    EXPECT_TRUE(s.toolbarLooks.redoGrey);
    docs.push_back(LabelDocument_FromState());
  }
  for (std::size_t i = docs.size() - 1; i-- > 0;) {
    Edit_Undo();
    EXPECT_EQ(LabelDocument_FromState(), docs[i]) << "undo to " << i;
    EXPECT_EQ(s.labelModified, i != 0);
    EXPECT_EQ(s.toolbarLooks.undoGrey, i == 0);
    EXPECT_FALSE(s.toolbarLooks.redoGrey);
  }
  for (std::size_t i = 1; i < docs.size(); ++i) {
    Edit_Redo();
    EXPECT_EQ(LabelDocument_FromState(), docs[i]) << "redo to " << i;
    EXPECT_TRUE(s.labelModified);
    EXPECT_EQ(s.toolbarLooks.redoGrey, i + 1 == docs.size());
  }
  // Undo and redo refuse while a paragraph is typed in place, or with no label.
  host_.editorVisible = true;
  Edit_Undo();
  host_.editorVisible = false;
  s.labelOpen = false;
  Edit_Undo();
  EXPECT_EQ(LabelDocument_FromState(), docs.back());
}

}  // namespace
}  // namespace kv
