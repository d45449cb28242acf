// Deletion, flags, layer order and the selection commands.
#include <gtest/gtest.h>

#include "editing/edit_commands.h"
#include "editing/layer_order.h"
#include "editing/object_commands.h"
#include "editing/selection_commands.h"
#include "editing_fixture.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "storage/label_password.h"

namespace kv {
namespace {

using Fixture = test::EditingFixture;
// These empty subclasses just give the groups their own suite names; the set-up and helpers come
// from the shared fixture.
class LayerOrder : public Fixture {};
class Deletion : public Fixture {};
class Flags : public Fixture {};
class SelectionCommands : public Fixture {};

// The failure labels print a move as its number, so 0 is up, 1 down, 2 top and 3 bottom.
enum Move { kUp, kDown, kTop, kBottom };
// The bottom move sits under default, so that the function returns a value on every path.
int RunMove(Move m) {
  switch (m) {
    case kUp: return LabelEditor::MoveSelectionUp(TestDoc());
    case kDown: return LabelEditor::MoveSelectionDown(TestDoc());
    case kTop: return LabelEditor::MoveSelectionToTop(TestDoc());
    default: return LabelEditor::MoveSelectionToBottom(TestDoc());
  }
}

// A string lists the objects in drawing order, the lowest first, and indexes count from 1. Up
// therefore means towards the end of the string. A row moves either the current object or the
// selection, and the other one is left empty.
TEST_F(LayerOrder, Vectors) {
  struct Case {
    const char* start;
    Move move;
    int current;  // 0: the selection below
    std::vector<std::int32_t> selection;
    // 0 means that nothing could step, yet the selection may still be rewritten: moving {4, 5} up
    // in a row of five returns 0 and leaves {5, 4}, the topmost first. Going to the top differs
    // between the two forms: a lone current object already there returns 0, while a selection
    // already there returns 1.
    int result;
    const char* order;
    int currentAfter;
    std::vector<std::int32_t> selectionAfter;
  };
  // Members at the edge stay and block the members right behind them, while the rest still step.
  // With {1, 4, 5} moved up in PQRST, T is at the top and S is stuck under it, so just P swaps
  // with Q, giving QPRST and the selection {5, 4, 2}. Moves to the top or bottom keep the members
  // in drawing order, whatever the order of selection: {4, 2} to the top gives PRTQS, with Q still
  // below S.
  const Case cases[] = {
      {"PQRS", kUp, 3, {}, 1, "PQSR", 4, {}},
      {"PQRS", kDown, 3, {}, 1, "PRQS", 2, {}},
      {"P", kUp, 1, {}, 0, "P", 1, {}},
      {"P", kTop, 1, {}, 0, "P", 1, {}},
      {"PQRST", kUp, 0, {4, 5}, 0, "PQRST", 0, {5, 4}},
      {"PQRST", kDown, 0, {1, 2}, 0, "PQRST", 0, {2, 1}},
      {"PQRST", kUp, 0, {3, 2}, 1, "PSQRT", 0, {4, 3}},
      {"PQRST", kUp, 0, {2, 3}, 1, "PSQRT", 0, {4, 3}},
      {"PQRST", kDown, 0, {2, 3}, 1, "QRPST", 0, {2, 1}},
      {"PQRST", kUp, 0, {1, 4, 5}, 1, "QPRST", 0, {5, 4, 2}},
      {"PQRST", kDown, 0, {1, 2, 4}, 1, "PQSRT", 0, {3, 2, 1}},
      {"PQRST", kUp, 0, {3, 5}, 1, "PQSRT", 0, {5, 4}},
      {"PQRST", kTop, 3, {}, 1, "PQSTR", 5, {}},
      {"PQRST", kBottom, 3, {}, 1, "RPQST", 1, {}},
      {"PQRST", kTop, 0, {4, 2}, 1, "PRTQS", 0, {5, 4}},
      {"PQRST", kBottom, 0, {2, 4}, 1, "QSPRT", 0, {2, 1}},
      {"PQRST", kTop, 0, {1, 3, 5}, 1, "QSPRT", 0, {5, 4, 3}},
      {"PQRST", kBottom, 0, {5, 1, 3}, 1, "PRTQS", 0, {3, 2, 1}},
      {"PQRST", kTop, 0, {4, 5}, 1, "PQRST", 0, {5, 4}},
      {"PQRST", kTop, 0, {2}, 1, "PRSTQ", 0, {5}},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    Letters(c.start);
    Select(c.selection);
    TestDoc().currentObjectIndex = c.current;
    const std::string label = std::string(c.start) + " move " + std::to_string(c.move);
    EXPECT_EQ(RunMove(c.move), c.result) << label;
    EXPECT_EQ(Order(), c.order) << label;
    EXPECT_EQ(TestDoc().currentObjectIndex, c.currentAfter) << label;
    EXPECT_EQ(Selection(), c.selectionAfter) << label;
  }
}

// The moves work on the document they are handed, not on the designer's own.
TEST_F(LayerOrder, MovesTheDocumentItIsGiven) {
  Letters("PQRS");
  LabelDocument other;
  other.labelObjects = TestDoc().labelObjects;
  other.currentObjectIndex = 2;
  // Nothing is current or selected in the designer's own document, so a move that wrongly used it
  // would have nothing to act on. In the other document Q steps from 2 to 3 over R.
  TestDoc().currentObjectIndex = 0;
  EXPECT_EQ(LabelEditor::MoveSelectionUp(other), 1);
  std::string moved;
  for (const LabelObject& o : other.labelObjects) moved += o.caption;
  EXPECT_EQ(moved, "PRQS");
  EXPECT_EQ(other.currentObjectIndex, 3);
  EXPECT_EQ(Order(), "PQRS");
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
}

TEST_F(LayerOrder, RefusalsByFlagsAndTyping) {
  Letters("PQRS");
  Obj(2).locked = true;
  Select({1, 2});
  for (Move m : {kUp, kDown, kTop, kBottom}) EXPECT_EQ(RunMove(m), 0);  // one locked member refuses all
  EXPECT_EQ(Order(), "PQRS");
  Select({1, 9});  // a stale index cannot be placed: refused, not a crash
  for (Move m : {kUp, kDown, kTop, kBottom}) EXPECT_EQ(RunMove(m), 0);
  // A hidden member moves; a hidden current object does not.
  Obj(2).locked = false;
  Obj(1).hidden = true;
  Select({1});
  EXPECT_EQ(RunMove(kUp), 1);
  TestDoc().selectedObjects.Clear();
  // The step up has just swapped P and Q, so index 2 is now the hidden P.
  TestDoc().currentObjectIndex = 2;
  EXPECT_EQ(RunMove(kTop), 0);
  // A paragraph being typed refuses the steps but goes to the top.
  Obj(3).body.kind = kKindParagraph;
  TestDoc().currentObjectIndex = 3;
  host_.editorVisible = true;
  EXPECT_EQ(RunMove(kUp), 0);
  EXPECT_EQ(RunMove(kTop), 1);
  EXPECT_EQ(TestDoc().currentObjectIndex, 4);
  // The layer list follows the new order, the current object's entry chosen.
  EXPECT_EQ(state().layerList.entries[0].text, Obj(4).caption);
  // The layer list runs from the topmost object down, the reverse of the drawing order, so the
  // object at index 4 has entry 0.
  EXPECT_EQ(state().layerList.selected, 0);
}

TEST_F(Deletion, CurrentObjectAndSelection) {
  Letters("ABCDEF");
  LabelEditor::RebuildLayerCombo(TestDoc());
  // The selection is deliberately out of order: B and E have to go, although removing one shifts
  // the indexes of the objects above it.
  Select({5, 2});
  EXPECT_EQ(LabelEditor::DeleteSelection(TestDoc()), 1);
  EXPECT_EQ(Order(), "ACDF");
  EXPECT_TRUE(Selection().empty());
  // The layer list lost the two entries; the others point at their objects.
  ASSERT_EQ(state().layerList.entries.size(), 5u);
  // The label page's entry has objectIndex 0 and no object to compare with, so it is skipped.
  for (const LayerEntry& e : state().layerList.entries)
    if (e.objectIndex) { EXPECT_EQ(e.text, Obj(e.objectIndex).caption); }
  // With nothing selected any more, the page's entry is chosen: four objects come first, so it is
  // number 4 counted from 0.
  EXPECT_EQ(state().layerList.selected, 4);
  TestDoc().currentObjectIndex = 2;
  host_.pointerDown = false;  // a drawing tool is active
  EXPECT_EQ(LabelEditor::DeleteSelection(TestDoc()), 1);
  EXPECT_EQ(Order(), "ADF");
  EXPECT_EQ(state().canvas.mouseMode, kModeDraw);
}

TEST_F(Deletion, Refusals) {
  Letters("ABC");
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they fit a plain function pointer, and the host is handed in
    // as an argument.
    void (*prepare)(test::EditingHost&);
    int result;
  };
  const Case cases[] = {
      {"nothing selected", [](test::EditingHost&) {}, 0},
      {"hidden current", [](test::EditingHost&) { TestDoc().currentObjectIndex = 1, Objects_At(TestDoc(), 1)->hidden = true; }, 0},
      {"locked member", [](test::EditingHost&) { TestDoc().selectedObjects = List<std::int32_t>{1, 3}, Objects_At(TestDoc(), 3)->locked = true; }, 0},
      {"typed paragraph",
       [](test::EditingHost& h) {
         TestDoc().currentObjectIndex = 2, Objects_At(TestDoc(), 2)->body.kind = kKindParagraph, h.editorVisible = true;
       },
       0},
  };
  for (const Case& c : cases) {
    c.prepare(host_);
    EXPECT_EQ(LabelEditor::DeleteSelection(TestDoc()), c.result) << c.what;
    EXPECT_EQ(Order(), "ABC") << c.what;
    // Flags, current object and selection are put back after each row, but the paragraph kind and
    // the visible editor are not. The typed paragraph therefore has to stay the last row.
    for (int i = 1; i <= 3; ++i) Obj(i).hidden = Obj(i).locked = false;
    TestDoc().currentObjectIndex = 0;
    TestDoc().selectedObjects.Clear();
  }
}

// The delete command records nothing for nothing selected, nor for a guide line.
TEST_F(Deletion, CommandRecordsOnlyRealDeletions) {
  Letters("AB");
  Edit_Delete(TestDoc());
  TestDoc().guideLines.Append(GuideLine{1, 10});
  // A grabbed guide line takes precedence over the current object. The second delete removes the
  // guide and leaves A current, and the third removes A and makes the one snapshot.
  TestDoc().grabbedGuide = 1;
  TestDoc().currentObjectIndex = 1;
  Edit_Delete(TestDoc());
  EXPECT_TRUE(TestDoc().guideLines.Empty());
  EXPECT_EQ(TestDoc().currentObjectIndex, 1);
  EXPECT_EQ(Snapshots(), 0);
  Edit_Delete(TestDoc());
  EXPECT_EQ(Snapshots(), 1);
  EXPECT_EQ(Order(), "B");
}

TEST_F(Deletion, TheCopiesSourceIsReset) {
  for (bool multi : {false, true}) {
    TestDoc().labelObjects.Clear();
    Letters("AB", kKindDataSource);
    // A reference into the document, so the checks below see what the deletions do to the
    // settings.
    CopiesSettings& copies = TestDoc().printSettings.copies;
    copies = CopiesSettings{.fromField = 1, .copiesPerRecord = 5, .sourceName = "B"};
    if (multi) Select({1, 2});
    else TestDoc().currentObjectIndex = 1;
    LabelEditor::DeleteSelection(TestDoc());
    // The copies are bound to B. Deleting A leaves the binding alone and moves B down to index 1,
    // where the next deletion takes it and resets the settings. With both selected, one deletion
    // does it all, and the copies per record go from 5 back to 1.
    EXPECT_EQ(copies.fromField, multi ? 0 : 1) << multi;  // deleting A alone leaves it
    if (!multi) {
      TestDoc().currentObjectIndex = 1;  // now B
      LabelEditor::DeleteSelection(TestDoc());
      EXPECT_EQ(copies.fromField, 0);
    }
    EXPECT_EQ(copies.copiesPerRecord, 1) << multi;
  }
}

TEST_F(Flags, CurrentObjectTable) {
  // flags of the current object before: locked, hidden, noPrint; the
  // command; the result; the flags after.
  struct Case {
    bool locked, hidden, noPrint;
    int command;
    int result;
    bool lockedAfter, hiddenAfter, noPrintAfter;
  };
  // A command that would change nothing gives 0 and records no snapshot. A hidden object can still
  // be locked, but its print flag cannot be set. One that is both locked and hidden cannot be
  // shown before it is unlocked.
  const Case cases[] = {
      {false, false, false, kLayerLock, 1, true, false, false},
      {true, false, false, kLayerLock, 0, true, false, false},
      {true, false, false, kLayerUnlock, 1, false, false, false},
      {false, false, false, kLayerUnlock, 0, false, false, false},
      {false, true, false, kLayerLock, 1, true, true, false},
      {false, true, false, kLayerHide, 0, false, true, false},
      {false, true, false, kLayerShow, 1, false, false, false},
      {true, true, false, kLayerShow, 0, true, true, false},
      {false, false, false, kLayerShow, 0, false, false, false},
      {false, false, false, kLayerNoPrint, 1, false, false, true},
      {false, false, true, kLayerNoPrint, 0, false, false, true},
      {false, true, false, kLayerNoPrint, 0, false, true, false},
      {false, false, true, kLayerPrintable, 1, false, false, false},
  };
  Letters("A");
  TestDoc().currentObjectIndex = 1;
  for (const Case& c : cases) {
    LabelObject& o = Obj(1);
    o.locked = c.locked, o.hidden = c.hidden, o.noPrint = c.noPrint;
    // The menu command is judged by the snapshots it adds, so the difference has to equal the
    // expected result, 1 or 0.
    const int before = Snapshots();
    LayerMenu_On(TestDoc(), c.command);
    const std::string label = "command " + std::to_string(c.command);
    EXPECT_EQ(Snapshots() - before, c.result) << label;  // the menu records what changed
    EXPECT_EQ(o.locked, c.lockedAfter) << label;
    EXPECT_EQ(o.hidden, c.hiddenAfter) << label;
    EXPECT_EQ(o.noPrint, c.noPrintAfter) << label;
  }
}

TEST_F(Flags, MembersTable) {
  Letters("ABC");
  Select({1, 2, 3});
  Obj(2).hidden = true;
  EXPECT_EQ(LabelEditor::HideSelection(TestDoc()), 1);  // hidden members pass
  EXPECT_EQ(LabelEditor::SetSelectionPrintable(TestDoc(), 1), 0);  // ... but not for the print flag
  EXPECT_EQ(LabelEditor::UnhideSelection(TestDoc()), 1);
  EXPECT_EQ(LabelEditor::SetSelectionPrintable(TestDoc(), 1), 1);
  EXPECT_EQ(LabelEditor::SetSelectionPrintable(TestDoc(), 1), 1);  // members always act
  // One locked member stops the hiding for the whole selection, and A staying visible shows that
  // no member was changed before the refusal. Locking and unlocking accept a mix of locked and
  // unlocked members.
  Obj(3).locked = true;
  EXPECT_EQ(LabelEditor::HideSelection(TestDoc()), 0);
  EXPECT_FALSE(Obj(1).hidden);
  EXPECT_EQ(LabelEditor::LockSelection(TestDoc()), 1);
  EXPECT_TRUE(Obj(1).locked && Obj(2).locked);
  EXPECT_EQ(LabelEditor::UnlockSelection(TestDoc()), 1);
  EXPECT_FALSE(Obj(1).locked || Obj(2).locked || Obj(3).locked);
  // Without an open label the command is refused, even though the selection is still there.
  TestDoc().labelOpen = false;
  EXPECT_EQ(LabelEditor::LockSelection(TestDoc()), 0);
}

// Passwords are asked masked, kept hashed, and compared exactly.
TEST_F(Flags, PasswordLockAndUnlock) {
  Letters("AB");
  TestDoc().currentObjectIndex = 1;
  test::ScriptedUi ui;
  // Cancelling the question is not the same as an empty password: it leaves the object unlocked,
  // while an empty answer, tried at the end, locks it.
  ui.CancelInput();
  EXPECT_EQ(LabelEditor::PasswordLockSelection(TestDoc()), 0);
  EXPECT_FALSE(Obj(1).locked);
  ui.AnswerInput("Secret");
  EXPECT_EQ(LabelEditor::PasswordLockSelection(TestDoc()), 1);
  EXPECT_TRUE(Obj(1).locked);
  EXPECT_TRUE(Password_IsHashed(Obj(1).lockPassword));
  EXPECT_EQ(Obj(1).lockPassword.find("Secret"), Text::npos);
  EXPECT_EQ(ui.asked().back().flags, kInputPassword);
  // The comma runs the command first and then reads the flags. None of these commands may unlock
  // or hide an object locked with a password; the plain unlock is left out because it asks for the
  // password.
  for (int command : {kLayerLock, kLayerPasswordLock, kLayerHide, kLayerShow, kLayerNoPrint, kLayerPrintable})
    EXPECT_EQ((LayerMenu_On(TestDoc(), command), Obj(1).locked && !Obj(1).hidden), true) << command;
  const std::size_t asked = ui.asked().size();
  // One wrong answer differs in case and the other by a trailing space, so neither may be folded
  // or trimmed into a match.
  for (const char* wrong : {"secret", "Secret "}) {
    ui.AnswerInput(wrong);
    EXPECT_EQ(LabelEditor::UnlockSelection(TestDoc()), 0) << wrong;
  }
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"密码输入错误！", "密码输入错误！"}));
  ui.CancelInput();
  EXPECT_EQ(LabelEditor::UnlockSelection(TestDoc()), 0);
  EXPECT_EQ(ui.MessagesUtf8().size(), 2u);
  ui.AnswerInput("Secret");
  EXPECT_EQ(LabelEditor::UnlockSelection(TestDoc()), 1);
  EXPECT_FALSE(Obj(1).locked);
  EXPECT_TRUE(Obj(1).lockPassword.empty());
  // Six entries were added: two wrong passwords with an error message after each, the cancelled
  // question and the right password. Cancelling brings no message.
  EXPECT_EQ(ui.asked().size(), asked + 6);
  // A member with a password refuses the password pair for the whole selection.
  ui.AnswerInput("x");
  TestDoc().currentObjectIndex = 2;
  LabelEditor::PasswordLockSelection(TestDoc());
  Select({1, 2});
  // B now has a password and A has none. Both password commands must refuse the pair without
  // asking anything, which the unchanged count proves. The plain lock still works on the two and
  // keeps B's password.
  const std::size_t before = ui.asked().size();
  EXPECT_EQ(LabelEditor::PasswordLockSelection(TestDoc()), 0);
  EXPECT_EQ(LabelEditor::UnlockSelection(TestDoc()), 0);
  EXPECT_EQ(ui.asked().size(), before);
  EXPECT_EQ(LabelEditor::LockSelection(TestDoc()), 1);
  EXPECT_FALSE(Obj(2).lockPassword.empty());
  // An empty password locks without one.
  TestDoc().labelObjects.Clear();
  Letters("C");
  // The old selection {1, 2} would point past the single object that is left.
  TestDoc().selectedObjects.Clear();
  TestDoc().currentObjectIndex = 1;
  ui.AnswerInput("");
  EXPECT_EQ(LabelEditor::PasswordLockSelection(TestDoc()), 1);
  EXPECT_TRUE(Obj(1).locked && Obj(1).lockPassword.empty());
  // No answer is scripted for this unlock, as an object locked without a password needs none.
  EXPECT_EQ(LabelEditor::UnlockSelection(TestDoc()), 1);
}

TEST_F(SelectionCommands, ByKindAllAndInvert) {
  // After this set-up A and D are free, B and E are hidden, and C is a locked line.
  Letters("ABCDE");
  Obj(2).hidden = Obj(5).hidden = true;
  Obj(3).locked = true;
  Obj(3).body.kind = kKindLine;
  struct Case {
    int (*command)();
    int current;
    std::vector<std::int32_t> selection;
    int result;
    int currentAfter;
    std::vector<std::int32_t> selectionAfter;
  };
  // Several matches fill the selection, while a single match becomes the current object and leaves
  // the selection empty. A kind without matches returns 0 but still drops what was selected.
  // Select all takes just the free objects, topmost first, hence {4, 1}; inverting takes hidden
  // and locked ones too. Inverting {1, 3} lists the rest upwards as {2, 4, 5}, but from the
  // current object 4 it lists them downwards as {5, 3, 2, 1}.
  const Case cases[] = {
      {[] { return LabelEditor::SelectByKind(TestDoc(), LabelEditor::kSelectHidden); }, 1, {}, 1, 0, {2, 5}},
      {[] { return LabelEditor::SelectByKind(TestDoc(), kKindLine); }, 0, {1, 2}, 1, 3, {}},  // locked objects match
      {[] { return LabelEditor::SelectByKind(TestDoc(), kKindText); }, 1, {}, 0, 0, {}},
      {[] { return LabelEditor::SelectByKind(TestDoc(), LabelEditor::kSelectLocked); }, 0, {}, 1, 3, {}},
      {[] { return LabelEditor::SelectAll(TestDoc()); }, 0, {}, 1, 0, {4, 1}},
      {[] { return LabelEditor::SelectAll(TestDoc()); }, 0, {1, 2, 3, 4, 5}, 0, 0, {1, 2, 3, 4, 5}},
      {[] { return LabelEditor::InvertSelection(TestDoc()); }, 0, {1, 3}, 1, 0, {2, 4, 5}},
      {[] { return LabelEditor::InvertSelection(TestDoc()); }, 4, {}, 1, 0, {5, 3, 2, 1}},
      {[] { return LabelEditor::InvertSelection(TestDoc()); }, 0, {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Select(c.selection);
    TestDoc().currentObjectIndex = c.current;
    EXPECT_EQ(c.command(), c.result);
    EXPECT_EQ(TestDoc().currentObjectIndex, c.currentAfter);
    EXPECT_EQ(Selection(), c.selectionAfter);
  }
  // Everything hidden or locked: select all still acts, selecting nothing.
  Obj(1).hidden = Obj(4).hidden = true;
  TestDoc().selectedObjects.Clear();
  EXPECT_EQ(LabelEditor::SelectAll(TestDoc()), 1);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  // One free object: it becomes current and its layer entry is chosen.
  Obj(4).hidden = false;
  LabelEditor::RebuildLayerCombo(TestDoc());
  EXPECT_EQ(LabelEditor::SelectAll(TestDoc()), 1);
  EXPECT_EQ(TestDoc().currentObjectIndex, 4);
  // The entry is compared by its objectIndex, because positions in the list run opposite to the
  // object indexes.
  EXPECT_EQ(state().layerList.entries[std::size_t(state().layerList.selected)].objectIndex, 4);
  // Typing in place refuses select all and invert, not select by kind.
  Obj(4).body.kind = kKindParagraph;
  host_.editorVisible = true;
  EXPECT_EQ(LabelEditor::InvertSelection(TestDoc()), 0);
  EXPECT_EQ(LabelEditor::SelectByKind(TestDoc(), kKindParagraph), 1);
}

TEST_F(SelectionCommands, MenuEntriesSelectThePointerTool) {
  Add(kKindLine, 0, 0, 100, 100);
  Add(kKindRectangle, 0, 0, 100, 100);
  Add(kKindLine, 0, 0, 200, 100);
  // A drawing tool is left pending to show that the menu command drops it. The two lines become a
  // selection and the lone rectangle the current object. Selecting by kind records no snapshot,
  // whereas the select all command records one.
  state().canvas.pendingTool = kKindLine;
  SelectByKindMenu_On(TestDoc(), kKindLine);
  EXPECT_EQ(Selection(), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(state().canvas.pendingTool, 0);
  SelectByKindMenu_On(TestDoc(), kKindRectangle);
  EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  EXPECT_EQ(Snapshots(), 0);
  Edit_SelectAll(TestDoc());
  EXPECT_EQ(Snapshots(), 1);
}

}  // namespace
}  // namespace kv
