// The undo history: the buttons' looks and labelModified after every
// operation, the limit, the redo tail, and what undo and redo bring back.
#include <gtest/gtest.h>

#include <utility>

#include "model/app_services.h"
#include "model/global_state.h"
#include "storage/stored_label.h"
#include "test_support.h"
#include "undo/undo_history.h"

namespace kv {
namespace {

class UndoTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().labelOpen = true;
    UndoHistory::SetUndoSteps(TestDoc(), 10);
  }
  // One edit: the work name becomes the text, then the snapshot.
  void Edit(const std::string& name) {
    TestDoc().labelFileInfo.workName = name;
    UndoHistory::RecordSnapshot(TestDoc());
  }
  const Text& Name() { return TestDoc().labelFileInfo.workName; }
  // undo button available, redo button available, labelModified, position
  void ExpectState(bool undo, bool redo, bool modified, int position) {
    const GlobalState& s = state();
    EXPECT_EQ(!s.toolbarLooks.undoGrey, undo);
    EXPECT_EQ(!s.toolbarLooks.redoGrey, redo);
    EXPECT_EQ(TestDoc().labelModified, modified);
    EXPECT_EQ(TestDoc().undo.snapshotPosition, position);
  }
};

TEST_F(UndoTest, StateAfterEachOperation) {
  UndoHistory::ResetHistoryClean(TestDoc());
  ExpectState(false, false, false, 1);
  UndoHistory::Undo(TestDoc());  // at the first snapshot: nothing
  UndoHistory::Redo(TestDoc());
  ExpectState(false, false, false, 1);
  Edit("a");
  ExpectState(true, false, true, 2);
  Edit("b");
  ExpectState(true, false, true, 3);
  UndoHistory::Undo(TestDoc());
  ExpectState(true, true, true, 2);
  EXPECT_EQ(Name(), "a");
  UndoHistory::Undo(TestDoc());
  ExpectState(false, true, false, 1);
  EXPECT_EQ(Name(), "");
  UndoHistory::Redo(TestDoc());
  ExpectState(true, true, true, 2);
  UndoHistory::Redo(TestDoc());
  ExpectState(true, false, true, 3);
  EXPECT_EQ(Name(), "b");
  UndoHistory::Redo(TestDoc());  // at the end: nothing
  ExpectState(true, false, true, 3);
  // An edit after undoing drops the redo tail.
  UndoHistory::Undo(TestDoc());
  UndoHistory::Undo(TestDoc());
  Edit("c");
  ExpectState(true, false, true, 2);
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 2);
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(Name(), "");
  // Suspended while the designer refreshes: nothing recorded or marked.
  TestDoc().labelModified = false;
  TestDoc().undo.snapshotsSuspended = true;
  EXPECT_EQ(UndoHistory::RecordSnapshot(TestDoc()), 0);
  ExpectState(false, true, false, 1);
}

// With once "10" eleven snapshots stay; the state at opening is dropped,
// and undoing back to the oldest one left does not claim the label unmodified.
TEST_F(UndoTest, LimitDropsTheOldestAndKeepsTheLabelModified) {
  UndoHistory::ResetHistoryClean(TestDoc());
  for (int i = 1; i <= 11; ++i) Edit("e" + std::to_string(i));
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 11);
  int undone = 0;
  for (int i = 0; i < 11; ++i) {
    const int before = TestDoc().undo.snapshotPosition;
    UndoHistory::Undo(TestDoc());
    undone += TestDoc().undo.snapshotPosition != before;
  }
  EXPECT_EQ(undone, 10);
  EXPECT_EQ(Name(), "e1");
  EXPECT_TRUE(TestDoc().labelModified);
  EXPECT_TRUE(state().toolbarLooks.undoGrey);
}

// A new snapshot takes the storage of one it drops (the oldest past the
// limit, or the redo tail): redone, it brings back its own edit alone.
TEST_F(UndoTest, ASnapshotWrittenOverADroppedOneRedoesItsOwnEdit) {
  struct Case {
    const char* name;
    int edits, undos;  // edits after the reset, then undos before the last edit
  };
  for (const Case& c : {Case{"past the limit", 11, 0}, Case{"over the redo tail", 3, 2}}) {
    SCOPED_TRACE(c.name);
    UndoHistory::ResetHistoryClean(TestDoc());
    for (int i = 1; i <= c.edits; ++i) Edit("e" + std::to_string(i) + std::string(200, 'x'));
    for (int i = 0; i < c.undos; ++i) UndoHistory::Undo(TestDoc());
    Edit("last");
    UndoHistory::Undo(TestDoc());
    UndoHistory::Redo(TestDoc());
    EXPECT_EQ(Name(), "last");
  }
}

TEST_F(UndoTest, NoStepsKeepsOneSnapshot) {
  UndoHistory::SetUndoSteps(TestDoc(), 0);
  UndoHistory::ResetHistoryClean(TestDoc());
  Edit("a");
  Edit("b");
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 1);
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(Name(), "b");
  EXPECT_TRUE(state().toolbarLooks.undoGrey);
}

// Fewer steps wait for the next recording, which first drops the redo tail.
TEST_F(UndoTest, FewerStepsTakeEffectAtTheNextRecording) {
  UndoHistory::ResetHistoryClean(TestDoc());
  for (int i = 1; i <= 5; ++i) Edit("e" + std::to_string(i));
  UndoHistory::SetUndoSteps(TestDoc(), 2);
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 6);
  UndoHistory::Undo(TestDoc());
  UndoHistory::Redo(TestDoc());  // position 5 is not below the limit: only the looks
  EXPECT_EQ(Name(), "e4");
  EXPECT_FALSE(state().toolbarLooks.undoGrey);
  EXPECT_TRUE(state().toolbarLooks.redoGrey);
  Edit("x");
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 3);
}

// The clear-clipboard reset: snapshot 1 is the saved state only when the
// label was unmodified.
TEST_F(UndoTest, ResetWithoutCleaningKeepsWhatSnapshotOneStandsFor) {
  for (bool modifiedBefore : {false, true}) {
    UndoHistory::ResetHistoryClean(TestDoc());
    if (modifiedBefore) Edit("changed");
    UndoHistory::ResetHistory(TestDoc());
    EXPECT_TRUE(state().toolbarLooks.undoGrey);
    EXPECT_TRUE(state().toolbarLooks.redoGrey);
    EXPECT_EQ(TestDoc().undo.snapshots.Count(), 1);
    Edit("after");
    UndoHistory::Undo(TestDoc());
    EXPECT_EQ(TestDoc().labelModified, modifiedBefore) << modifiedBefore;
  }
}

TEST_F(UndoTest, UndoBringsBackSelectionAndGuidesButNotThePath) {
  TestDoc().labelObjects.Append(LabelObject{});
  TestDoc().labelObjects.Append(LabelObject{});
  TestDoc().selectedObjects = List<std::int32_t>{2, 1};
  TestDoc().labelFilePath = "/one.kvz";
  TestDoc().guideLines.Append(GuideLine{1, 100});
  TestDoc().viewZoom = 1.5;
  UndoHistory::ResetHistoryClean(TestDoc());
  StoredLabel start = StoredLabel_Of(TestDoc());
  TestDoc().selectedObjects.Clear();
  TestDoc().currentObjectIndex = 2;
  TestDoc().guideLines.Clear();
  TestDoc().labelObjects.Remove(1);
  TestDoc().viewZoom = 3;
  UndoHistory::RecordSnapshot(TestDoc());
  // Saved under another name since: undo must not take the label back to
  // the old file, or the next Save would write over it.
  TestDoc().labelFilePath = "/two.kvz";
  TestDoc().labelFilePathBytes = "/two.kvz";
  TestDoc().grabbedGuide = 1;
  UndoHistory::Undo(TestDoc());
  TestDoc().viewZoom = 1.5;  // the zoom is not part of the history
  start.labelFilePath = "/two.kvz";
  EXPECT_EQ(StoredLabel_Of(TestDoc()), start);
  EXPECT_EQ(TestDoc().grabbedGuide, 0);  // the restored lines hold no grab
  UndoHistory::Redo(TestDoc());
  EXPECT_EQ(TestDoc().labelFilePath, "/two.kvz");
  EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 1);
}

TEST_F(UndoTest, ASnapshotThatCannotBeReadChangesNothing) {
  TestDoc().labelFileInfo.workName = "first";
  UndoHistory::ResetHistoryClean(TestDoc());
  Edit("second");
  Edit("third");
  // A snapshot cut short (as a failed read would leave it).
  Bytes& middle = *TestDoc().undo.snapshots.At(2);
  middle.resize(middle.size() / 2);
  EXPECT_EQ(UndoHistory::RestoreSnapshot(TestDoc(), 2), 0);
  EXPECT_EQ(Name(), "third");
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(Name(), "third");
  ExpectState(true, false, true, 3);
  EXPECT_EQ(UndoHistory::RestoreSnapshot(TestDoc(), 1), 1);
  EXPECT_EQ(Name(), "first");
}

// The first restore of a label (no list of an earlier read to read over)
// reads over the label's own objects: a snapshot that fails after its
// objects were read leaves them as they were, the change not yet recorded
// included.
TEST_F(UndoTest, AFailedFirstRestoreLeavesTheObjectsAsTheyWere) {
  for (const char* caption : {"T1", "T2", "T3"}) {
    LabelObject o;
    o.caption = caption;
    o.body.kind = kKindText;
    o.body.text().content = "recorded";
    TestDoc().labelObjects.Append(o);
  }
  UndoHistory::ResetHistoryClean(TestDoc());
  TestDoc().labelObjects.At(2)->body.text().content = "not recorded";
  const std::vector<LabelObject> before = TestDoc().labelObjects.Items();
  Bytes& first = *TestDoc().undo.snapshots.At(1);
  const Bytes whole = first;
  first.resize(first.size() - 4);  // the guide lines after the objects cut short
  EXPECT_EQ(UndoHistory::RestoreSnapshot(TestDoc(), 1), 0);
  EXPECT_TRUE(TestDoc().labelObjects.Items() == before);
  first = whole;
  EXPECT_EQ(UndoHistory::RestoreSnapshot(TestDoc(), 1), 1);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 3);
  EXPECT_EQ(TestDoc().labelObjects.At(2)->body.text().content, "recorded");
}

// Undo and redo read each state over the objects of the state replaced
// before: an embedded picture that the object read over held already, or
// held by another object, or held by none, comes back as recorded.
TEST_F(UndoTest, PicturesComeBackAsRecordedOverAnyEarlierState) {
  const auto setPictures = [&](const char* first, const char* second) {
    TestDoc().labelObjects.Clear();
    for (const char* bytes : {first, second}) {
      LabelObject o;
      o.body.kind = kKindPicture;
      o.body.picture().source = kPictureEmbedded;
      o.body.picture().pictureBytes = std::string(64, bytes[0]);
      TestDoc().labelObjects.Append(o);
    }
  };
  const auto pictures = [&] {
    std::string held;
    for (const LabelObject& o : TestDoc().labelObjects) held += std::as_const(o.body).picture().pictureBytes.bytes().substr(0, 1);
    return held;
  };
  setPictures("a", "b");
  UndoHistory::ResetHistoryClean(TestDoc());
  setPictures("b", "a");
  UndoHistory::RecordSnapshot(TestDoc());
  setPictures("c", "d");
  UndoHistory::RecordSnapshot(TestDoc());
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(pictures(), "ba");
  UndoHistory::Undo(TestDoc());  // over the objects of "cd"
  EXPECT_EQ(pictures(), "ab");
  UndoHistory::Redo(TestDoc());  // over those of "ba"
  EXPECT_EQ(pictures(), "ba");
  UndoHistory::Redo(TestDoc());  // over those of "ab"
  EXPECT_EQ(pictures(), "cd");
  UndoHistory::Undo(TestDoc());
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(pictures(), "ab");
  for (const LabelObject& o : TestDoc().labelObjects) EXPECT_EQ(std::as_const(o.body).picture().pictureBytes.size(), 64u);
}

// A picture placed many times is held once: every restored object shares the
// pool's bytes, so an undo of a label of thousands of copies of one logo
// neither copies nor holds the logo thousands of times.
TEST_F(UndoTest, RestoredObjectsShareThePoolsPicture) {
  LabelObject o;
  o.body.kind = kKindPicture;
  o.body.picture().source = kPictureEmbedded;
  o.body.picture().pictureBytes = std::string(4096, 'p');
  for (int i = 0; i < 3; ++i) TestDoc().labelObjects.Append(o);
  UndoHistory::ResetHistoryClean(TestDoc());
  TestDoc().labelObjects.Clear();
  UndoHistory::RecordSnapshot(TestDoc());
  UndoHistory::Undo(TestDoc());
  ASSERT_EQ(TestDoc().labelObjects.Count(), 3);
  ASSERT_EQ(TestDoc().undo.picturePool.Count(), 1);
  for (const LabelObject& restored : TestDoc().labelObjects) {
    const SharedBytes& bytes = std::as_const(restored.body).picture().pictureBytes;
    EXPECT_EQ(bytes, std::string(4096, 'p'));
    EXPECT_TRUE(bytes.SharesWith(*TestDoc().undo.picturePool.At(1)));
  }
}

// A 2-D symbol's cached rows come back as recorded, whether the object read
// over held fewer rows, more or other ones.
TEST_F(UndoTest, SymbolRowsComeBackAsRecordedOverAnyEarlierState) {
  const auto setRows = [&](List<Text> rows) {
    TestDoc().labelObjects.Clear();
    LabelObject o;
    o.body.kind = kKindBarcode2D;
    o.body.barcode2D().moduleRows = std::move(rows);
    TestDoc().labelObjects.Append(o);
  };
  const auto rows = [&] { return std::as_const(TestDoc().labelObjects.At(1)->body).barcode2D().moduleRows; };
  const List<Text> three{"1,1", "2,2", "3,3"}, one{"4,4"}, two{"5,5", "6,6"};
  setRows(three);
  UndoHistory::ResetHistoryClean(TestDoc());
  setRows(one);
  UndoHistory::RecordSnapshot(TestDoc());
  setRows(two);
  UndoHistory::RecordSnapshot(TestDoc());
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(rows(), one);
  UndoHistory::Undo(TestDoc());  // three rows over two
  EXPECT_EQ(rows(), three);
  UndoHistory::Redo(TestDoc());  // one row over one
  EXPECT_EQ(rows(), one);
  UndoHistory::Redo(TestDoc());  // two rows over three
  EXPECT_EQ(rows(), two);
}

}  // namespace
}  // namespace kv
