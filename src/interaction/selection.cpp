#include "interaction/selection.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "interaction/coordinates.h"
#include "interaction/hit_testing.h"
#include "interaction/services.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "render/canvas_style.h"
#include "label_draw/label_redraw.h"
#include "platform/hash_mix.h"
#include "model/design_view.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

constexpr double kCrossThreshold = 7;
constexpr double kAssistanceInset = 31;

// The 8 x 8 pictures of the marks, drawn by code: the bottom row and the
// outer columns of the padlock stay transparent.
const QImage& Padlock() {
  static const QImage image = [] {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QColor shackle(0x80, 0x80, 0x80), body(0x40, 0x40, 0x40), key(0xFF, 0xD7, 0x00);
    for (int x = 2; x <= 5; ++x) img.setPixelColor(x, 0, shackle);
    for (int y = 1; y <= 2; ++y) {
      img.setPixelColor(2, y, shackle);
      img.setPixelColor(5, y, shackle);
    }
    for (int y = 3; y <= 6; ++y)
      for (int x = 1; x <= 6; ++x) img.setPixelColor(x, y, body);
    img.setPixelColor(3, 4, key);
    img.setPixelColor(4, 4, key);
    // Drawn as the canvas's own pixels: converted once, not on every draw.
    return img.convertToFormat(QImage::Format_RGB32);
  }();
  return image;
}

// Paragraph marks: the top mark a hollow box over a bar; the bottom marks a
// bar over a hollow box, filled light green when the text is full.
QImage MakeParagraphMark(bool top, bool full) {
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  const QColor c(0, 84, 124);
  const int boxTop = top ? 0 : 2, barRow = top ? 7 : 0;
  for (int x = 0; x < 8; ++x) img.setPixelColor(x, barRow, c);
  for (int y = boxTop; y < boxTop + 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool edge = y == boxTop || y == boxTop + 5 || x == 0 || x == 7;
      if (edge) img.setPixelColor(x, y, c);
      else if (full) img.setPixelColor(x, y, QColor(36, 255, 36));
    }
  return img;
}

// Each mark made once, as the canvas's own pixels: every paragraph's marks
// draw them.
const QImage& ParagraphMark(bool top, bool full) {
  const auto make = [](bool t, bool f) { return MakeParagraphMark(t, f).convertToFormat(QImage::Format_RGB32); };
  static const QImage marks[2][2] = {{make(false, false), make(false, true)}, {make(true, false), make(true, true)}};
  return marks[top ? 1 : 0][full ? 1 : 0];
}

inline gdi::Rect SquareBox(double x1, double y1, double x2, double y2) {
  return {Trunc(x1), Trunc(y1), Trunc(x2), Trunc(y2)};
}

void Picture(gdi::Canvas& c, const QImage& image, double x, double y) { c.DrawImage(image, Trunc(x), Trunc(y)); }

void Changed() { Interaction_Host().CanvasChanged(); }

}  // namespace

bool Object_IsFree(const LabelObject& object) { return !object.hidden && !object.locked; }

Colour Mark_Colour(const ObjectMarkFacts& object) {
  if (object.noPrint) return kMarkNoPrint;
  if (object.hidden) return kMarkHidden;
  if (object.kind == kKindBarcode || object.kind == kKindBarcode2D) return kMarkBarcode;
  return kMarkOther;
}

void Canvas_ApplyTrackingPen(gdi::Canvas& canvas) {
  Canvas_ApplyStyle(&canvas, CanvasStyle{.penStyle = 3, .mixMode = 5, .brushStyle = 0});
}

namespace LabelEditor {

namespace {

using MarkLine = std::array<int, 4>;
// At most four lines an object; `repeated` has bit i set when a later
// object of the run draws line i again.
struct MarkLines {
  std::array<MarkLine, 4> lines{};
  int count = 0;
  unsigned repeated = 0;
  bool AnyDrawn() const { return count > 0 && repeated != (1u << count) - 1; }
};

// The marks' style of a mark colour (and of a paragraph's font size at the
// zoom: its font measures its lines), resolved once for a run of marks.
struct MarkStyle {
  Colour fill = 0;
  std::int32_t fontSize = 0;  // kNoMarkFont: the default font
  gdi::CanvasStyleSet set;
  float lineHeight = -1;  // the font's line height, once measured
};
constexpr std::int32_t kNoMarkFont = std::numeric_limits<std::int32_t>::min();

// What every object's marks in a run share, read once for the run, and the
// run's resolved styles.
struct MarksRun {
  gdi::Canvas& canvas;
  ViewMapping mapping;
  InteractionHost& host;
  bool editing;  // the in-place paragraph editor shows: no assistance lines, paragraph marks not full
  int lineStyle;
  Colour lineColour;
  int canvasWidth, canvasHeight;  // the canvas's extent in its units
  // The marks' sizes, design pixels in canvas units.
  double gap = Units_Convert(2, 3), cross = Units_Convert(3, 3);
  double half = Units_Convert(4, 3), reach = Units_Convert(10, 3);
  double dataSourceSide = Units_Convert(kDataSourceIconSide, 3);
  // The styles met in the run; a few colours and font sizes.
  std::array<MarkStyle, 8> styles{};
  std::size_t styleCount = 0, nextStyle = 0;
  std::vector<gdi::Rect> squares;

  // The squares' white frame over the mark colour, in the font size given.
  MarkStyle& StyleOf(Colour fill, std::int32_t fontSize) {
    for (std::size_t i = 0; i < styleCount; ++i)
      if (styles[i].fill == fill && styles[i].fontSize == fontSize) return styles[i];
    CanvasStyle style{.penColour = 0xFFFFFF, .fillColour = fill};
    if (fontSize != kNoMarkFont) {
      FontSpec font;
      font.size = fontSize;
      style.font = font;
    }
    MarkStyle& made = styles[nextStyle];
    made = MarkStyle{fill, fontSize, CanvasStyleSet_Of(CanvasStyle_Resolve(style))};
    nextStyle = (nextStyle + 1) % styles.size();
    styleCount = std::max(styleCount, nextStyle == 0 ? styles.size() : nextStyle);
    return made;
  }
};

MarksRun MarksRun_Read(LabelDocument& doc) {
  const GlobalState& s = state();
  gdi::Canvas& c = Design_Canvases().main;
  InteractionHost& host = Interaction_Host();
  return MarksRun{.canvas = c,
                  .mapping = View_Mapping(doc),
                  .host = host,
                  .editing = host.ParagraphEditorVisible(),
                  .lineStyle = s.canvas.assistanceLineStyle,
                  .lineColour = s.canvas.assistanceLineColour,
                  .canvasWidth = c.FromPixels(c.PixelWidth()),
                  .canvasHeight = c.FromPixels(c.PixelHeight())};
}

// The assistance lines of an object's marks (x1, y1, x2, y2 on the canvas):
// none for a data source, while the in-place editor shows, or with the
// lines set off.
MarkLines AssistanceLines(const ObjectMarkFacts& o, const MarksRun& run) {
  MarkLines out;
  const int style = run.lineStyle;
  const int kind = o.kind;
  if (kind == kKindDataSource || run.editing || style <= 0) return out;
  const ViewMapping& m = run.mapping;
  const LabelPoint a = o.a, b = o.b;
  const double X = float((a.x + m.offsetX) * m.zoom), Y = float((a.y + m.offsetY) * m.zoom);
  const double Z = float((b.x + m.offsetX) * m.zoom), A = float((b.y + m.offsetY) * m.zoom);
  const int W = run.canvasWidth, H = run.canvasHeight;
  const int x = Trunc(X), y = Trunc(Y), z = Trunc(Z - kAssistanceInset), aa = Trunc(A - kAssistanceInset);
  auto line = [&](int x1, int y1, int x2, int y2) { out.lines[std::size_t(out.count++)] = {x1, y1, x2, y2}; };
  if (style == 1) {
    line(0, y, W, y), line(x, 0, x, H);
  } else if (style == 2) {
    line(0, y, W, y), line(x, 0, x, H), line(0, aa, W, aa), line(z, 0, z, H);
  } else if (style == 3) {
    if (kind == kKindLine) {
      line(0, y, x, y), line(x, 0, x, y), line(0, aa, z, aa), line(z, 0, z, aa);
    } else if (kind == kKindEllipse) {
      line(0, y, z, y), line(x, 0, x, aa), line(0, aa, z, aa), line(z, 0, z, aa);
    } else {
      line(0, y, x, y), line(x, 0, x, y), line(0, aa, x, aa), line(z, 0, z, y);
    }
  }
  return out;
}

// The lines met so far in a run of marks, in open addressing: a redraw of a
// thousand marked objects meets a few thousand.
class MarkLineSet {
 public:
  explicit MarkLineSet(std::size_t most) {
    while ((std::size_t(1) << bits_) < 2 * most) ++bits_;
    slots_.resize(std::size_t(1) << bits_);
  }
  // Adds the line; false when it was there already.
  bool Insert(const MarkLine& l) {
    std::uint64_t h = 0;
    for (int v : l) h = Hash_Mix(h, std::uint32_t(v));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t(h >> (64 - bits_)) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = {l, true};
        return true;
      }
      if (slot.line == l) return false;
    }
  }

 private:
  struct Slot {
    MarkLine line{};
    bool used = false;
  };
  int bits_ = 4;
  std::vector<Slot> slots_;
};

// The marks of one object, its assistance lines but those a later object of
// the run draws again (the same line drawn later overwrites the same pixels
// with the same pen, so the earlier drawings of it cannot show). The next
// object's marks set their whole style, so only the run's last puts the
// frame's pen back after its cross.
void DrawMarks(LabelDocument& doc, MarksRun& run, int index, const ObjectMarkFacts& o, const MarkLines& lines, bool lastOfRun) {
  GlobalState& s = state();
  if (index == 0 || !o.listed) return;
  gdi::Canvas& c = run.canvas;
  const ViewMapping& m = run.mapping;
  const int kind = o.kind;
  // Only a paragraph's and a data source's marks need more of the object.
  const bool readsObject = kind == kKindParagraph || kind == kKindDataSource;
  LabelObject* object = readsObject ? Objects_At(doc, index) : nullptr;
  if (readsObject && !object) return;
  // The squares' white frame over the mark colour, set at once (a thousand
  // marks a redraw). The marks draw no text: a paragraph's font is set only
  // to measure its lines, once a run, and by the run's last marks, which
  // leave it on the canvas.
  const Colour mark = Mark_Colour(o);
  bool styled = false;
  if (kind == kKindParagraph) {
    MarkStyle& own = run.StyleOf(mark, Trunc(object->body.paragraph().font.size * m.zoom));
    if (own.lineHeight < 0 || lastOfRun) {
      c.SetStyle(own.set);
      styled = true;
    }
    if (own.lineHeight < 0) own.lineHeight = float(c.TextHeight("b"));
    s.canvas.textLineHeight = own.lineHeight;
  }
  if (!styled) c.SetStyle(run.StyleOf(mark, kNoMarkFont).set);
  const double gap = run.gap, cross = run.cross, half = run.half, reach = run.reach;
  if (s.canvas.markedFrame.Count() != 2) s.canvas.markedFrame = List<LabelPoint>{LabelPoint{}, LabelPoint{}};

  const LabelPoint a = o.a, b = o.b;
  double X = float((a.x + m.offsetX) * m.zoom), Y = float((a.y + m.offsetY) * m.zoom);
  double Z = float((b.x + m.offsetX) * m.zoom), A = float((b.y + m.offsetY) * m.zoom);
  if (lines.AnyDrawn()) {
    c.SetPen(3, c.PenWidth(), run.lineColour);
    for (int i = 0; i < lines.count; ++i) {
      if (lines.repeated & (1u << i)) continue;
      const MarkLine& l = lines.lines[std::size_t(i)];
      c.Line(l[0], l[1], l[2], l[3]);
    }
    c.SetPen(1, c.PenWidth(), 0xFFFFFF);
  }
  if (kind == kKindDataSource) {
    const double side = run.dataSourceSide;
    Z = X + side;
    A = Y + side;
    *object->body.points.At(2) = {float(a.x + side / m.zoom), float(a.y + side / m.zoom)};
  }
  *s.canvas.markedFrame.At(1) = {float(X), float(Y)};
  *s.canvas.markedFrame.At(2) = {float(Z), float(A)};
  if (kind == kKindLine) {
    if (o.locked) {
      Picture(c, Padlock(), X - half, Y - half);
      Picture(c, Padlock(), Z - half, A - half);
    } else {
      run.squares.assign({SquareBox(X - half, Y - half, X + half, Y + half),
                          SquareBox(Z - half, A - half, Z + half, A + half)});
      c.Rectangles(run.squares);
    }
    run.host.CanvasChanged();
    return;
  }
  const double mx = X + (Z - X) / 2, my = Y + (A - Y) / 2;
  struct Place {
    double x1, y1, x2, y2;
  };
  const Place places[8] = {
      {X - reach, Y - reach, X - gap, Y - gap},     // top-left
      {Z + gap, Y - reach, Z + reach, Y - gap},     // top-right
      {mx - half, Y - reach, mx + half, Y - gap},   // top-middle
      {mx - half, A + gap, mx + half, A + reach},   // bottom-middle
      {X - reach, my - half, X - gap, my + half},   // left-middle
      {Z + gap, my - half, Z + reach, my + half},   // right-middle
      {Z + gap, A + gap, Z + reach, A + reach},     // bottom-right
      {X - reach, A + gap, X - gap, A + reach},     // bottom-left
  };
  if (o.locked) {
    for (const Place& p : places) Picture(c, Padlock(), p.x1, p.y1);
    run.host.CanvasChanged();
    return;
  }
  const bool paragraphMarks = kind == kKindParagraph && !o.hidden;
  // The squares in one pen and brush, drawn together.
  std::vector<gdi::Rect>& squares = run.squares;
  squares.clear();
  for (int i = 0; i < 8; ++i) {
    if (paragraphMarks && (i == 2 || i == 3)) continue;
    squares.push_back(SquareBox(places[i].x1, places[i].y1, places[i].x2, places[i].y2));
  }
  c.Rectangles(squares);
  if (paragraphMarks) {
    Picture(c, ParagraphMark(true, false), mx - half, Y - reach);
    bool full;
    if (run.editing) {
      full = false;  // the editor grows with its text; its marks follow the paragraph box
    } else {
      const double need = double(object->body.paragraph().lines.Count()) * s.canvas.textLineHeight;
      const double room = (double(b.y) - a.y) * m.zoom;
      full = need - room > 1e-7;
    }
    Picture(c, ParagraphMark(false, full), mx - half, A + gap);
  }
  if (std::fabs(Z - X) - kCrossThreshold > 1e-7 && std::fabs(A - Y) - kCrossThreshold > 1e-7 &&
      kind != kKindParagraph && kind != kKindDataSource && kind != kKindText) {
    c.SetPen(c.PenStyle(), Trunc(gap), mark);
    c.Line(Trunc(mx - cross), Trunc(my - cross), Trunc(mx + cross), Trunc(my + cross));
    c.Line(Trunc(mx - cross), Trunc(my + cross), Trunc(mx + cross), Trunc(my - cross));
    if (lastOfRun) c.SetPen(c.PenStyle(), 1, 0xFFFFFF);
  }
  run.host.CanvasChanged();
}

}  // namespace

void DrawSelectionMarks(LabelDocument& doc, int index) {
  MarksRun run = MarksRun_Read(doc);
  const LabelObject* o = index != 0 ? Objects_At(doc, index) : nullptr;
  if (!o) return;
  const ObjectMarkFacts facts = ObjectMarkFacts_Of(*o);
  DrawMarks(doc, run, index, facts, AssistanceLines(facts, run), true);
}

void DrawSelectionMarksOf(LabelDocument& doc, const std::vector<int>& indices, const std::vector<ObjectMarkFacts>& facts) {
  MarksRun run = MarksRun_Read(doc);
  const auto factsOf = [&](int index) -> const ObjectMarkFacts* {
    if (index < 1 || std::size_t(index) > facts.size()) return nullptr;
    const ObjectMarkFacts& f = facts[std::size_t(index - 1)];
    return f.listed ? &f : nullptr;
  };
  // Each object's lines, then from the last line back: a line met again is
  // drawn later in the run.
  std::vector<MarkLines> lines(indices.size());
  std::size_t lineCount = 0, last = indices.size();
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const ObjectMarkFacts* f = factsOf(indices[i]);
    if (!f) continue;
    lines[i] = AssistanceLines(*f, run);
    lineCount += std::size_t(lines[i].count);
    last = i;
  }
  MarkLineSet met(lineCount);
  for (std::size_t i = indices.size(); i-- > 0;)
    for (int k = lines[i].count; k-- > 0;)
      if (!met.Insert(lines[i].lines[std::size_t(k)])) lines[i].repeated |= 1u << k;
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (const ObjectMarkFacts* f = factsOf(indices[i])) DrawMarks(doc, run, indices[i], *f, lines[i], i == last);
}

namespace {

// Nothing selected; the label drawn again, or only its marks over the kept
// picture of the objects.
void EmptySelection(LabelDocument& doc, bool marksOnly) {
  doc.currentObjectIndex = 0;
  doc.selectedObjects.Clear();
  if (marksOnly) RedrawMarks(DesignView_Of(doc));
  else Redraw(DesignView_Of(doc));
  Changed();
}

}  // namespace

void ClearSelection(LabelDocument& doc) { EmptySelection(doc, false); }
void Deselect(LabelDocument& doc) { EmptySelection(doc, true); }

void SelectLayerComboEntry(LabelDocument& doc) {
  if (doc.currentObjectIndex == 0) return;
  kv::LabelEditor::SelectLayerComboEntry(doc.currentObjectIndex);
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(state().layerList);
}

namespace {

// A Shift-click on a free object: it joins the selection, which then has no
// current object.
void JoinSelection(LabelDocument& doc, int e) {
  doc.selectedObjects.Append(e);
  doc.currentObjectIndex = 0;
  DrawSelectionMarks(doc, e);
}

// A plain click on an object: it alone is selected, as the current object.
template <typename Clear>
void SelectAlone(LabelDocument& doc, int e, const Clear& clear) {
  clear();
  doc.currentObjectIndex = e;
  DrawSelectionMarks(doc, e);
  SelectLayerComboEntry(doc);
}

}  // namespace

int SelectAtPoint(LabelDocument& doc, int x, int y, int keyState) {
  GlobalState& s = state();
  CanvasInteractionState& st = s.canvas;
  if (st.hitCode == kHandleCentre) return 1;
  InteractionHost& host = Interaction_Host();
  // A paragraph typed in place and taken in by this press, or its editor
  // closed now, is drawn anew with the rest; else only the marks change.
  const bool marksOnly = !st.gesture.textCommitted && !host.ParagraphEditorVisible();
  if (host.ParagraphEditorVisible()) host.HideParagraphEditor();
  const auto clear = [marksOnly, &doc] { marksOnly ? Deselect(doc) : ClearSelection(doc); };
  const LabelPoint l = MouseLabelPoint(doc, x, y);
  int e = 0;
  for (int i = doc.labelObjects.Count(); i >= 1; --i) {
    if (ObjectMeasure(int(l.x), int(l.y), *Objects_At(doc, i)) < kObjectHitLimit) {
      e = i;
      break;
    }
  }
  if (e == 0) {
    if (doc.labelOpen && st.mouseMode == kModeSelect && s.currentTool == 0) {
      clear();
      if (!host.LabelPageShowing()) {
        Canvas_SetCursor(1);
        host.ShowLabelPagePanel();
      }
      s.layerList.selected = int(s.layerList.entries.size()) - 1;
      if (LayerList_Hooks().changed) LayerList_Hooks().changed(s.layerList);
    }
    return 0;
  }
  const LabelObject& hit = *Objects_At(doc, e);
  if (doc.selectedObjects.Empty()) {
    if (doc.currentObjectIndex == 0) {
      doc.currentObjectIndex = e;
      DrawSelectionMarks(doc, e);
      SelectLayerComboEntry(doc);
      st.hitCode = kHandleInside;
    } else if (doc.currentObjectIndex == e) {
      // The object stays current; a press on it moves it, also when the
      // mouse did not move since the click that selected it (no hover
      // gave a handle code).
      if (st.hitCode == kHandleNone) st.hitCode = kHandleInside;
    } else if (ShiftOnly(keyState)) {
      if (Object_IsFree(hit)) {
        // The current object, when free too, is the selection's first member.
        const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
        if (current && Object_IsFree(*current)) {
          doc.selectedObjects.Append(doc.currentObjectIndex);
        } else {
          clear();
        }
        JoinSelection(doc, e);
      }
    } else {
      SelectAlone(doc, e, clear);
      st.hitCode = kHandleInside;
    }
    return 1;
  }
  int member = 0;
  for (int k = 1; k <= doc.selectedObjects.Count(); ++k)
    if (*doc.selectedObjects.At(k) == e) {
      member = k;
      break;
    }
  if (member) {
    if (ShiftOnly(keyState)) {
      doc.selectedObjects.Remove(member);
      if (marksOnly) RedrawMarks(DesignView_Of(doc));
      else Redraw(DesignView_Of(doc));
      Changed();
    }
    st.hitInSelection = true;
  } else if (ShiftOnly(keyState)) {
    if (Object_IsFree(hit)) JoinSelection(doc, e);
  } else {
    SelectAlone(doc, e, clear);
  }
  return 1;
}

namespace {

void DrawBandFrame(gdi::Canvas& c) {
  const GlobalState& s = state();
  c.Rectangle(Trunc(s.rubberBandStart.x), Trunc(s.rubberBandStart.y), Trunc(s.rubberBandEnd.x),
              Trunc(s.rubberBandEnd.y));
}

bool BandOnCanvas() {
  const GlobalState& s = state();
  return !(s.rubberBandStart == LabelPoint{} && s.rubberBandEnd == LabelPoint{});
}

}  // namespace

void TrackRubberBand(const LabelPoint& press, const LabelPoint& mouse) {
  GlobalState& s = state();
  std::array<float, 4>& b = Bounds();
  b = {MouseToCanvasX(press.x), MouseToCanvasY(press.y), MouseToCanvasX(mouse.x), MouseToCanvasY(mouse.y)};
  gdi::Canvas& c = Design_Canvases().main;
  Canvas_ApplyTrackingPen(c);
  // Two zero corners stand for no band: nothing to take off.
  if (BandOnCanvas()) DrawBandFrame(c);
  c.Rectangle(Trunc(b[0]), Trunc(b[1]), Trunc(b[2]), Trunc(b[3]));
  s.rubberBandStart = {b[0], b[1]};
  s.rubberBandEnd = {b[2], b[3]};
  Changed();
}

void EraseRubberBand() {
  GlobalState& s = state();
  if (BandOnCanvas()) {
    gdi::Canvas& c = Design_Canvases().main;
    Canvas_ApplyTrackingPen(c);
    DrawBandFrame(c);
    Changed();
  }
  s.rubberBandStart = LabelPoint{};
  s.rubberBandEnd = LabelPoint{};
}

int SelectInRubberBand(LabelDocument& doc) {
  EraseRubberBand();
  std::array<float, 4>& b = Bounds();
  BoundsFromTrackedBox(doc, b[0], b[1], b[2], b[3], true, false);
  const ViewMapping m = View_Mapping(doc);
  const float ox = float(m.offsetX), oy = float(m.offsetY);
  for (int i = doc.labelObjects.Count(); i >= 1; --i) {
    const LabelObject& o = *Objects_At(doc, i);
    if (o.hidden || o.locked) continue;
    bool inside = true;
    for (const LabelPoint& p : o.body.points) {
      const float x = float((double(p.x) + ox) * m.zoom), y = float((double(p.y) + oy) * m.zoom);
      if (!(b[0] <= x && x <= b[2] && b[1] <= y && y <= b[3])) inside = false;
    }
    if (!inside) continue;
    doc.selectedObjects.Append(i);
    DrawSelectionMarks(doc, i);
  }
  if (doc.selectedObjects.Count() == 1) {
    doc.currentObjectIndex = *doc.selectedObjects.At(1);
    doc.selectedObjects.Clear();
    return 1;
  }
  return doc.selectedObjects.Empty() ? 0 : 1;
}

}  // namespace LabelEditor

}  // namespace kv
