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

#include <algorithm>
#include <string>
#include <vector>

#include "interaction/selection.h"
#include "interaction_fixture.h"
#include "build_paths.h"
#include "test_support.h"
#include "model/design_view.h"
#include "model/global_state.h"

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
    if (inTurn) {
      TestDoc().currentObjectIndex = 0;
      TestDoc().selectedObjects.Clear();
      LabelEditor::Redraw(DesignView_Of(TestDoc()));
      for (int i : objects) LabelEditor::DrawSelectionMarks(TestDoc(), i);
    } else {
      TestDoc().currentObjectIndex = objects.front();
      TestDoc().selectedObjects.Items() = std::vector<std::int32_t>(objects.begin() + 1, objects.end());
      LabelEditor::Redraw(DesignView_Of(TestDoc()));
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

// Many mark colours and paragraph font sizes in one run, more than the run
// resolves at once: each object's marks still in their own colours.
TEST_F(SelectionMarksTest, ManyStylesInOneRunAsEachDrawnInTurn) {
  std::vector<int> objects;
  for (int i = 0; i < 24; ++i) {
    const float x = float(i % 6) * 1200, y = float(i / 6) * 1200;
    const int kind = i % 3 == 0 ? kKindParagraph : (i % 3 == 1 ? kKindBarcode : kKindRectangle);
    const int o = kind == kKindParagraph ? Paragraph(x, y, x + 800, y + 800, 1 + i % 5) : Add(kind, x, y, x + 800, y + 800);
    if (kind == kKindParagraph) Obj(o).body.paragraph().font.size = 6 + i;
    Obj(o).noPrint = i % 4 == 1;
    Obj(o).hidden = i % 7 == 2;
    objects.push_back(o);
  }
  EXPECT_TRUE(Marked(objects, false) == Marked(objects, true));
}

// The canvas is left as the last marks set it, through a run or alone: the
// frame's white pen (one unit wide after a cross), a paragraph's font.
TEST_F(SelectionMarksTest, TheLastMarksLeaveTheirStyle) {
  const int rectangle = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  const int text = Add(kKindText, 3000, 1000, 4000, 2000);
  // Two paragraphs in one font: the second's lines are measured already.
  const int first = Paragraph(5000, 1000, 6000, 2000, 1), paragraph = Paragraph(7000, 1000, 8000, 2000, 3);
  Obj(first).body.paragraph().font.size = 12;
  Obj(paragraph).body.paragraph().font.size = 12;
  View(2, {0, 0}, {0, 0});
  struct Case {
    int last;
    int penWidth;
    int fontSize;
  };
  const Case cases[] = {{rectangle, 1, 9}, {text, 0, 9}, {paragraph, 0, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    std::vector<int> run{first, rectangle, paragraph, text};
    run.erase(std::find(run.begin(), run.end(), c.last));
    run.push_back(c.last);
    for (const bool inTurn : {false, true}) {
      Marked(run, inTurn);
      const gdi::CanvasStyleSet& style = Design_Canvases().main.Style();
      EXPECT_EQ(style.penStyle, 1);
      EXPECT_EQ(style.penWidth, c.penWidth);
      EXPECT_EQ(style.penColour, 0xFFFFFFu);
      EXPECT_EQ(style.fillColour, kMarkOther);
      EXPECT_EQ(style.font.size, c.fontSize);
    }
  }
}

}  // namespace
}  // namespace kv
