// The editor's clipboard, paste, the duplicates and their offset, and the
// captions and data links after renumbering.
#include <gtest/gtest.h>

#include "editing/clipboard.h"
#include "editing/edit_commands.h"
#include "editing_fixture.h"
#include "interaction/tracking.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "platform/text.h"

namespace kv {
namespace {

class Clipboard : public test::EditingFixture {
 protected:
  std::string ClipboardOrder() {
    std::string out;
    for (const LabelObject& o : state().editor.clipboardObjects) out += o.caption;
    return out;
  }
  Text Line(int n) { return Text_Utf8ToGbk("＼直线") + std::to_string(n); }
};
class Duplicates : public test::EditingFixture {};

TEST_F(Clipboard, CopyKeepsTheSelectionOrderCutTheDrawingOrder) {
  Letters("ABCDEFG");
  Select({5, 2, 7});
  EXPECT_EQ(LabelEditor::CopySelection(TestDoc()), 1);
  EXPECT_EQ(ClipboardOrder(), "EBG");
  EXPECT_EQ(Order(), "ABCDEFG");
  EXPECT_EQ(state().editor.clipboardObject.body.kind, kKindNone);
  EXPECT_EQ(LabelEditor::CutSelection(TestDoc()), 1);
  EXPECT_EQ(ClipboardOrder(), "BEG");
  EXPECT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(state().layerList.selected, int(state().layerList.entries.size()) - 1);  // the label page
}

TEST_F(Clipboard, TheCopyIsIndependentOfTheLabel) {
  Letters("AB");
  TestDoc().currentObjectIndex = 2;
  ASSERT_EQ(LabelEditor::CopySelection(TestDoc()), 1);
  Obj(2).body.points.At(1)->x = 999;
  EXPECT_EQ(state().editor.clipboardObject.body.points.At(1)->x, 100);
  EXPECT_TRUE(state().editor.clipboardObjects.Empty());
}

// Refusals change nothing, the clipboard included; "has content" answers
// exactly when a paste would act.
TEST_F(Clipboard, RefusedCutKeepsTheClipboard) {
  Letters("ABC");
  Select({1, 2});
  ASSERT_EQ(LabelEditor::CopySelection(TestDoc()), 1);
  struct Case {
    const char* what;
    int current;
    std::vector<std::int32_t> selection;
  };
  Obj(3).locked = true;
  for (const Case& c : {Case{"nothing selected", 0, {}}, Case{"locked member", 0, {1, 3}}, Case{"locked current", 3, {}}}) {
    Select(c.selection);
    TestDoc().currentObjectIndex = c.current;
    EXPECT_EQ(LabelEditor::CutSelection(TestDoc()), 0) << c.what;
    EXPECT_EQ(LabelEditor::CopySelection(TestDoc()), 0) << c.what;
    EXPECT_EQ(ClipboardOrder(), "AB") << c.what;
    EXPECT_EQ(Order(), "ABC") << c.what;
  }
  EXPECT_EQ(LabelEditor::ClipboardHasContent(), 1);
  state().clearClipboardOnNew = true;
  LabelEditor::ClearClipboard();
  EXPECT_EQ(LabelEditor::ClipboardHasContent(), 0);
  EXPECT_EQ(LabelEditor::PasteClipboard(TestDoc()), 0);
  EXPECT_TRUE(state().toolbarLooks.pasteGrey);
}

// After a copy of one object and a copy of a selection, the single object
// keeps its caption but is no content: the test and paste agree.
TEST_F(Clipboard, HasContentIsWhatPasteTakes) {
  Letters("AB");
  TestDoc().currentObjectIndex = 1;
  LabelEditor::CopySelection(TestDoc());
  Select({1, 2});
  LabelEditor::CopySelection(TestDoc());
  state().editor.clipboardObjects.Clear();  // as a clearing of the list alone would leave it
  EXPECT_EQ(LabelEditor::ClipboardHasContent(), 0);
  EXPECT_EQ(LabelEditor::PasteClipboard(TestDoc()), 0);
}

TEST_F(Clipboard, ClearingFollowsTheSetting) {
  Letters("A");
  TestDoc().currentObjectIndex = 1;
  Edit_Copy(TestDoc());
  EXPECT_FALSE(state().toolbarLooks.pasteGrey);
  state().editor.duplicateOffset = {5, 6};
  state().clearClipboardOnNew = false;
  LabelEditor::ClearClipboard();
  EXPECT_EQ(LabelEditor::ClipboardHasContent(), 1);
  test::ScriptedUi ui;
  Edit_ClearClipboard(TestDoc());  // always clears, and restores the setting
  EXPECT_FALSE(state().clearClipboardOnNew);
  EXPECT_EQ(LabelEditor::ClipboardHasContent(), 0);
  EXPECT_EQ(state().editor.duplicateOffset, (std::array<std::int32_t, 2>{5, 6}));
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"清空剪贴板完毕！"});
}

TEST_F(Clipboard, PasteAppendsAndSelectsTheCopies) {
  Letters("ABCDE");
  Select({2, 4, 5});
  LabelEditor::CopySelection(TestDoc());
  TestDoc().currentObjectIndex = 1;
  TestDoc().selectedObjects.Clear();
  EXPECT_EQ(LabelEditor::PasteClipboard(TestDoc()), 1);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 8);
  EXPECT_EQ(Selection(), (std::vector<std::int32_t>{6, 7, 8}));
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  // Captions are renumbered by kind in drawing order.
  EXPECT_EQ(Obj(8).caption, Text_Utf8ToGbk("□矩形8"));
  TestDoc().currentObjectIndex = 3;
  LabelEditor::CopySelection(TestDoc());
  Select({1});
  EXPECT_EQ(LabelEditor::PasteClipboard(TestDoc()), 1);
  EXPECT_EQ(TestDoc().currentObjectIndex, 9);
  EXPECT_TRUE(Selection().empty());
  // Typing in place refuses.
  Obj(9).body.kind = kKindParagraph;
  host_.editorVisible = true;
  EXPECT_EQ(LabelEditor::PasteClipboard(TestDoc()), 0);
}

// Two lines numbered 1 and 3: pasting a copied line numbers them 1, 2, 3.
TEST_F(Clipboard, RenumberingAfterPaste) {
  Letters("ab", kKindLine);
  Obj(1).caption = Line(1);
  Obj(2).caption = Line(3);
  TestDoc().currentObjectIndex = 2;
  LabelEditor::CopySelection(TestDoc());
  LabelEditor::PasteClipboard(TestDoc());
  EXPECT_EQ(Obj(1).caption, Line(1));
  EXPECT_EQ(Obj(2).caption, Line(2));
  EXPECT_EQ(Obj(3).caption, Line(3));
}

// A field keeps reading the source it was bound to when the captions
// change: by caption and by caption(alias); a binding whose source was cut
// does not fall onto the source that takes over its name.
TEST_F(Clipboard, RenumberingKeepsDataBindings) {
  const Text ds = Text_Utf8ToGbk("＠数据源");
  for (int i = 0; i < 3; ++i) Add(kKindDataSource, 0, 0, 10, 10);
  for (int i = 1; i <= 3; ++i) Obj(i).caption = ds + std::to_string(i);
  Obj(3).body.alias = "orders";
  const int text = Add(kKindText, 0, 0, 10, 10);
  Obj(text).body.text().link.sourceName = ds + "2";
  const int bar = Add(kKindBarcode, 0, 0, 10, 10);
  Obj(bar).body.barcode().link.sourceName = ds + "3(orders)";
  const int pic = Add(kKindPicture, 0, 0, 10, 10);
  Obj(pic).body.picture().sourceName = ds + "1";
  TestDoc().printSettings.copies.sourceName = ds + "3";
  TestDoc().currentObjectIndex = 1;
  ASSERT_EQ(LabelEditor::CutSelection(TestDoc()), 1);
  // The sources were 2 and 3 and are now 1 and 2.
  EXPECT_EQ(Obj(1).caption, ds + "1");
  EXPECT_EQ(Obj(text - 1).body.text().link.sourceName, ds + "1");
  EXPECT_EQ(Obj(bar - 1).body.barcode().link.sourceName, ds + "2(orders)");
  EXPECT_EQ(TestDoc().printSettings.copies.sourceName, ds + "2");
  EXPECT_EQ(Obj(pic - 1).body.picture().sourceName, Text());  // its source is gone
  // A pasted source takes a new number; the bindings stay with the original.
  LabelEditor::PasteClipboard(TestDoc());
  EXPECT_EQ(Objects_At(TestDoc(), TestDoc().labelObjects.Count())->caption, ds + "3");
  EXPECT_EQ(Obj(text - 1).body.text().link.sourceName, ds + "1");
}

// The offset rule: 313 by default, one axis kept, a copy-drag's move truncated.
TEST_F(Duplicates, OffsetRule) {
  struct Case {
    std::array<std::int32_t, 2> offset;
    float firstX;
    const std::array<std::int32_t, 4>* box;
    float copyX, copyY;
    std::array<std::int32_t, 2> offsetAfter;
  };
  static const std::array<std::int32_t, 4> toRight{1500, 100, 1600, 200};
  static const std::array<std::int32_t, 4> back{100, 100, 200, 200};
  static const std::array<std::int32_t, 4> left{487, 100, 587, 200};
  const Case cases[] = {
      {{0, 0}, 100, nullptr, 413, 413, {313, 313}},
      {{0, 500}, 100, nullptr, 100, 600, {0, 500}},
      {{0, 0}, 500, &toRight, 1500, 100, {1000, 0}},
      {{0, 0}, 500.5f, &toRight, 1500, 100, {999, 0}},
      {{7, 7}, 100, &back, 100, 100, {0, 0}},
      {{0, 0}, 499.7f, &left, 487, 100, {-12, 0}},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    Add(kKindCurve, c.firstX, 100, c.firstX + 100, 200);
    Obj(1).body.curve().points = List<LabelPoint>{{c.firstX, 100}};
    TestDoc().currentObjectIndex = 1;
    state().editor.duplicateOffset = c.offset;
    ASSERT_EQ(LabelEditor::DuplicateCurrentObject(TestDoc(), c.box), 1);
    const LabelObject& copy = Obj(2);
    EXPECT_FLOAT_EQ(copy.body.points.At(1)->x, c.copyX);
    EXPECT_FLOAT_EQ(copy.body.points.At(1)->y, c.copyY);
    EXPECT_EQ(state().editor.duplicateOffset, c.offsetAfter);
    // The curve's points move by the offset as it was set.
    EXPECT_FLOAT_EQ(copy.body.curve().points.At(1)->x, float(c.firstX + double(c.offsetAfter[0])));
    EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  }
}

TEST_F(Duplicates, CurrentObjectGoesOnTopWithTheNextNumber) {
  Letters("ABC");
  Obj(3).caption = Text_Utf8ToGbk("□矩形7");
  Obj(1).caption = Text_Utf8ToGbk("□矩形1");
  Obj(1).noPrint = true;
  Obj(1).lockPassword = "kept";
  TestDoc().currentObjectIndex = 1;
  Edit_Duplicate(TestDoc());
  EXPECT_EQ(Obj(4).caption, Text_Utf8ToGbk("□矩形8"));
  EXPECT_TRUE(Obj(4).noPrint);
  EXPECT_EQ(Obj(4).lockPassword, "kept");
  EXPECT_EQ(state().layerList.entries[0].objectIndex, 4);
  EXPECT_EQ(Snapshots(), 1);
  // Refused for a hidden current object: nothing changes, the offset neither.
  Obj(4).hidden = true;
  const auto offset = state().editor.duplicateOffset;
  EXPECT_EQ(LabelEditor::DuplicateCurrentObject(TestDoc(), nullptr), 0);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_EQ(state().editor.duplicateOffset, offset);
}

TEST_F(Duplicates, SelectionCopiesStandAboveTheirSources) {
  struct Case {
    std::vector<std::int32_t> selection;
    const char* order;
    std::vector<std::int32_t> after;
  };
  for (const Case& c : {Case{{2, 4}, "ABBCDDE", {3, 6}}, Case{{4, 2}, "ABBCDDE", {3, 6}},
                        Case{{4, 5}, "ABCDDEE", {5, 7}}}) {
    TestDoc().labelObjects.Clear();
    Letters("ABCDE");
    for (int i = 1; i <= 5; ++i) Obj(i).body.alias = std::string(1, char('A' + i - 1));
    Select(c.selection);
    EXPECT_EQ(LabelEditor::DuplicateSelectedObjects(TestDoc()), 1);
    std::string order;
    for (const LabelObject& o : TestDoc().labelObjects) order += o.body.alias;
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Selection(), c.after);
    EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  }
}

// A polygon copy takes its defining points from its moved vertices.
TEST_F(Duplicates, PolygonBoundsFollowTheVertices) {
  const int p = Add(kKindPolygon, 0, 0, 10, 10);  // points unlike the vertices
  Obj(p).body.polygon().vertices = List<LabelPoint>{{100, 200}, {300, 150}};
  Select({1});
  state().editor.duplicateOffset = {0, 0};
  LabelEditor::DuplicateSelectedObjects(TestDoc());
  EXPECT_EQ(*Obj(2).body.points.At(1), (LabelPoint{413, 463}));
  EXPECT_EQ(*Obj(2).body.points.At(2), (LabelPoint{613, 513}));
  EXPECT_EQ(*Obj(1).body.polygon().vertices.At(1), (LabelPoint{100, 200}));
}

// A copy-drag of a polygon takes the dragged outline's vertices; the next
// offset runs from the box the drag passed to their top-left corner.
TEST_F(Duplicates, PolygonCopyDragTakesTheOutline) {
  const int p = Add(kKindPolygon, 100, 100, 200, 200);
  TestDoc().currentObjectIndex = p;
  TrackedOutline outline;
  outline.kind = kKindPolygon;
  outline.points = List<LabelPoint>{{450, 460}, {550, 560}, {470, 600}};  // zoom 1, no offsets: label units
  state().canvas.outlineCache = List<TrackedOutline>{outline};
  state().canvas.copyDragPending = true;
  const std::array<std::int32_t, 4> box{400, 400, 500, 500};
  ASSERT_EQ(LabelEditor::DuplicateCurrentObject(TestDoc(), &box), 1);
  EXPECT_FALSE(state().canvas.copyDragPending);
  const LabelObject& copy = Obj(2);
  EXPECT_EQ(copy.body.polygon().vertices, outline.points);
  EXPECT_EQ(*copy.body.points.At(1), (LabelPoint{450, 460}));
  EXPECT_EQ(*copy.body.points.At(2), (LabelPoint{550, 600}));
  EXPECT_EQ(state().editor.duplicateOffset, (std::array<std::int32_t, 2>{50, 60}));
}

TEST_F(Duplicates, KeypadPlusLaysACopyOverTheSelection) {
  Letters("AB");
  TestDoc().currentObjectIndex = 1;
  Canvas_OnKeypadPlus(TestDoc());
  EXPECT_EQ(TestDoc().labelObjects.Count(), 3);
  EXPECT_EQ(*Obj(3).body.points.At(1), *Obj(1).body.points.At(1));
  EXPECT_EQ(TestDoc().currentObjectIndex, 3);
  EXPECT_EQ(Snapshots(), 1);
  EXPECT_FALSE(state().toolbarLooks.pasteGrey);
}

TEST_F(Duplicates, KeypadPlusOnALockedOrHiddenObjectPastesNothing) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "hidden");
    TestDoc().labelObjects.Clear();
    const int before = Snapshots();
    Letters("AB");
    // The clipboard still holds B from an earlier copy.
    TestDoc().currentObjectIndex = 2;
    ASSERT_EQ(LabelEditor::CopySelection(TestDoc()), 1);
    (locked ? Obj(1).locked : Obj(1).hidden) = true;
    TestDoc().currentObjectIndex = 1;
    Canvas_OnKeypadPlus(TestDoc());
    EXPECT_EQ(Order(), "AB");
    EXPECT_EQ(Snapshots(), before);
  }
}

}  // namespace
}  // namespace kv
