// The selection marks' pixels against the picture they drew when it was
// made: the marks of every kind and state (locked, hidden, not printed,
// paragraphs full and not, a data source, a box too small for its cross),
// overlapping one another and cut by the canvas's edge, in each assistance
// line style, at two zooms and with the paragraph editor shown; through a
// redraw of the selection (the marks drawn as a run) and through the marks
// of one object drawn one after another.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "interaction/selection.h"
#include "interaction_fixture.h"
#include "build_paths.h"
#include "test_support.h"

namespace kv {
namespace {

struct EditorHost : InteractionHost {
  bool ParagraphEditorVisible() override { return editorVisible; }
  bool editorVisible = false;
};

class SelectionMarksTest : public test::HostedInteractionTest<EditorHost> {
 protected:
  // Texts of spaces only: the objects' own pixels are shapes, whatever the
  // fonts installed, and only the marks tell a paragraph's fullness.
  int Paragraph(float x1, float y1, float x2, float y2, int lines) {
    const int p = Add(kKindParagraph, x1, y1, x2, y2);
    Obj(p).body.paragraph().lines.Items().assign(std::size_t(lines), Text(" "));
    Obj(p).body.paragraph().backColour = kNoColour;
    return p;
  }
  // The objects, in cells of 1200 label units.
  std::vector<int> MakeLabel() {
    std::vector<int> all;
    const auto cell = [](int column, int row) { return std::array<float, 2>{column * 1200.0f, row * 1200.0f}; };
    const auto add = [&](int kind, int column, int row, float w = 800, float h = 800) {
      const auto [x, y] = cell(column, row);
      all.push_back(Add(kind, x, y, x + w, y + h));
      return all.back();
    };
    add(kKindRectangle, 0, 0);
    add(kKindEllipse, 1, 0);
    add(kKindLine, 2, 0);
    Obj(add(kKindLine, 3, 0, 800, 300)).locked = true;
    Obj(add(kKindRectangle, 4, 0)).locked = true;
    all.push_back(Paragraph(0, 1200, 800, 1500, 8));  // full
    all.push_back(Paragraph(1200, 1200, 2000, 2000, 1));
    Obj(all.emplace_back(Paragraph(2400, 1200, 3200, 2000, 8))).hidden = true;
    add(kKindText, 3, 1);
    add(kKindBarcode, 4, 1);
    Obj(add(kKindBarcode2D, 0, 2)).noPrint = true;
    add(kKindDataSource, 1, 2);
    add(kKindRectangle, 2, 2, 150, 150);  // too small for the cross
    Obj(add(kKindRectangle, 3, 2)).hidden = true;
    // Overlapping the marks of the one before, and over the canvas's right edge.
    add(kKindEllipse, 3, 2, 1100, 600);
    add(kKindRectangle, 5, 2, 2400, 800);
    return all;
  }
  // The main canvas after the marks of the objects: as a redraw of the
  // selection draws them (the first one current), or drawn one by one over a
  // redraw without a selection.
  QImage Marked(const std::vector<int>& objects, bool inTurn) {
    GlobalState& s = state();
    if (inTurn) {
      s.currentObjectIndex = 0;
      s.selectedObjects.Clear();
      LabelEditor::Redraw(DesignView_OfState());
      for (int i : objects) LabelEditor::DrawSelectionMarks(i);
    } else {
      s.currentObjectIndex = objects.front();
      s.selectedObjects.Items() = std::vector<std::int32_t>(objects.begin() + 1, objects.end());
      LabelEditor::Redraw(DesignView_OfState());
    }
    return Design_Canvases().main.Image().convertToFormat(QImage::Format_RGB32);
  }
};

struct MarksCase {
  int lineStyle;
  double zoom;
  bool editing;
};
constexpr MarksCase kCases[] = {
    {0, 1, false}, {1, 1, false}, {2, 1, false}, {3, 1, false}, {0, 2, false},
    {1, 2, false}, {2, 2, false}, {3, 2, false}, {3, 1, true},
};
constexpr int kStripWidth = 560, kStripHeight = 300;

TEST_F(SelectionMarksTest, PixelsAsTheyWereDrawn) {
  Design_Canvases().Resize(kStripWidth, kStripHeight);
  const std::vector<int> objects = MakeLabel();
  const int strips = int(std::size(kCases));
  QImage runs(kStripWidth, kStripHeight * strips, QImage::Format_RGB32);
  QImage inTurn = runs;
  {
    QPainter pr(&runs), pt(&inTurn);
    for (int k = 0; k < strips; ++k) {
      const MarksCase& c = kCases[k];
      state().canvas.assistanceLineStyle = c.lineStyle;
      host_.editorVisible = c.editing;
      View(c.zoom, {1.5f, 1.5f}, {0, 0});
      pr.drawImage(0, k * kStripHeight, Marked(objects, false));
      pt.drawImage(0, k * kStripHeight, Marked(objects, true));
    }
  }
  const QString golden = QString::fromStdString(test::Source("tests/interaction/golden/selection_marks.png"));
  if (qEnvironmentVariableIsSet("KV_UPDATE_GOLDEN")) runs.save(golden);
  const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "golden picture missing";
  ASSERT_EQ(expected.size(), runs.size());
  for (int k = 0; k < strips; ++k) {
    SCOPED_TRACE(testing::Message() << "line style " << kCases[k].lineStyle << ", zoom " << kCases[k].zoom
                                    << (kCases[k].editing ? ", editing" : ""));
    const QRect strip(0, k * kStripHeight, kStripWidth, kStripHeight);
    EXPECT_TRUE(runs.copy(strip) == expected.copy(strip)) << "as a run";
    EXPECT_TRUE(inTurn.copy(strip) == expected.copy(strip)) << "one by one";
  }
}

}  // namespace
}  // namespace kv
