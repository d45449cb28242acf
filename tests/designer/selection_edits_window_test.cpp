// The edits of a multi-selection through the main window's keys and menus:
// each leaves the right objects in the right order and a layer list that
// shows them; undo brings back the label and its layer list exactly, redo
// the edit again.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "model/global_state.h"
#include "model/layer_list.h"
#include "undo/undo_history.h"
#include "window_fixture.h"

namespace kv {
namespace {

constexpr float kPitch = 1000;  // object i (from 0) stands at x = i * kPitch

class SelectionEditsWindowTest : public test::WindowTest {
 protected:
  // Rectangles named by letter, in drawing order, captioned and listed as
  // after an open.
  void Letters(const std::string& names) {
    TestDoc().labelObjects.Clear();
    for (char c : names) {
      LabelObject o;
      o.body.kind = kKindRectangle;
      const float x = float(c - 'A') * kPitch;
      o.body.points = List<LabelPoint>{{x, 100}, {x + 500, 600}};
      TestDoc().labelObjects.Append(o);
    }
    TestDoc().selectedObjects.Clear();
    TestDoc().currentObjectIndex = 0;
    LabelEditor::RenumberCaptions(TestDoc());
    UndoHistory::ResetHistoryClean(TestDoc());
  }
  // The letters in drawing order; a copy made by duplicating is lower case.
  std::string Order() {
    std::string out;
    for (const LabelObject& o : TestDoc().labelObjects) {
      const float x = o.body.points.At(1)->x;
      const int i = int(x / kPitch);
      out += char((x - float(i) * kPitch > 1 ? 'a' : 'A') + i);
    }
    return out;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
    ASSERT_NE(canvas, nullptr);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key(key), modifiers);
  }
  void Trigger(const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
};

TEST_F(SelectionEditsWindowTest, EachEditOfASelectionUndoneAndRedone) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> selection;  // a repeated member counts once
    std::function<void()> edit;
    const char* order;
    std::vector<std::int32_t> selectionAfter;
  };
  const Case cases[] = {
      {"Delete", {2, 5, 5, 7}, [&] { Key(Qt::Key_Delete); }, "ACDFH", {}},
      {"Delete, all", {8, 7, 6, 5, 4, 3, 2, 1}, [&] { Key(Qt::Key_Delete); }, "", {}},
      {"Ctrl+X", {6, 3, 3}, [&] { Key(Qt::Key_X, Qt::ControlModifier); }, "ABDEGH", {}},
      {"toolbar cut", {1, 8}, [&] { Trigger("工具条_剪切"); }, "BCDEFG", {}},
      {"to the top", {2, 6, 4}, [&] { Trigger("移到最上层"); }, "ACEGHBDF", {8, 7, 6}},
      {"to the bottom", {7, 3}, [&] { Trigger("移到最下层"); }, "CGABDEFH", {2, 1}},
      {"Ctrl+T, one up", {1, 2, 5}, [&] { Key(Qt::Key_T, Qt::ControlModifier); }, "CABDFEGH", {6, 3, 2}},
      {"Ctrl+B, one down", {8, 3, 4}, [&] { Key(Qt::Key_B, Qt::ControlModifier); }, "ACDBEFHG", {7, 3, 2}},
      {"Ctrl+D", {2, 4}, [&] { Key(Qt::Key_D, Qt::ControlModifier); }, "ABbCDdEFGH", {3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Letters("ABCDEFGH");
    const List<LabelObject> objectsBefore = TestDoc().labelObjects;
    const LayerList layersBefore = state().layerList;
    TestDoc().selectedObjects.Items() = c.selection;
    c.edit();
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(TestDoc().selectedObjects.Items(), c.selectionAfter);
    // The layer list shows the objects as they now stand, each entry once.
    LayerList shown;
    LayerList_Fill(shown, TestDoc().labelObjects);
    EXPECT_EQ(state().layerList.entries, shown.entries);
    const List<LabelObject> objectsAfter = TestDoc().labelObjects;
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(TestDoc().labelObjects == objectsBefore);
    EXPECT_EQ(state().layerList.entries, layersBefore.entries);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(TestDoc().labelObjects == objectsAfter);
    EXPECT_EQ(Order(), c.order);
  }
}

// A cut selection pastes back at the top in its drawing order; the inverse
// of a selection that names a member twice leaves that member out once.
TEST_F(SelectionEditsWindowTest, CutThenPasteAndInvert) {
  Letters("ABCDEFGH");
  TestDoc().selectedObjects.Items() = {6, 3, 3};
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Order(), "ABDEGHCF");
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{7, 8}));
  TestDoc().selectedObjects.Items() = {2, 2, 3};
  Trigger("反选(&E)");
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{1, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace kv
