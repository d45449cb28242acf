/*
 * Applies align, centre, distribute and same-size commands, the arrow-key nudge and typed
 * positions to a label's objects and guide lines. A command checks a guard, computes its targets
 * from a reference object, the page or the selection's outer edges, and moves or resizes through
 * MoveObjectBox or ResizeObjectBox. Selection order matters: the last selected object is the
 * reference, and the distribute commands sort the selection in place. Toolbar commands and nudges
 * report 1 or 0 and are wrapped in EditStep_Command by their callers, while ApplyTypedPosition
 * opens its own step.
 */
#include "interaction/arrange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "interaction/coordinates.h"
#include "interaction/edit_step.h"
#include "interaction/point_lists.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/edit_guard.h"
#include "platform/ini.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "model/design_view.h"
#include "model/global_state.h"

namespace kv {

namespace {

// An index without an object counts as not free, so after a true result the commands may
// dereference Objects_At for each selected index. An empty selection gives true, which Centre
// relies on when there is just a current object.
bool SelectionFree(LabelDocument& doc) {
  for (std::int32_t i : doc.selectedObjects) {
    const LabelObject* o = Objects_At(doc, i);
    if (!o || !Object_IsFree(*o)) return false;
  }
  return true;
}

bool AlignGuard(LabelDocument& doc, int needed) {
  return doc.selectedObjects.Count() >= needed && doc.labelOpen && SelectionFree(doc);
}

// List positions start at 1. Both helpers dereference without a test, so the object must hold at
// least two points; the returned copies keep their values while the object is moved.
LabelPoint P1(const LabelObject& o) { return *o.body.points.At(1); }
LabelPoint P2(const LabelObject& o) { return *o.body.points.At(2); }

// Moves an object along x so that its first point x becomes nx1 (the other
// point shifting along); polygons and curves through their move operation.
void ShiftX(LabelDocument& doc, int index, double newX1) {
  // The first point is rounded to float and the second is shifted by the rounded distance, which
  // keeps the width: x 100 and 300 with newX1 150 become 150 and 300 + 50 = 350.
  const LabelObject& o = *Objects_At(doc, index);
  const LabelPoint a = P1(o), b = P2(o);
  const float nx1 = float(newX1);
  const float nx2 = float(b.x + (double(nx1) - a.x));
  LabelEditor::MoveObjectBox(doc, index, nx1, a.y, nx2, b.y);
}

void ShiftY(LabelDocument& doc, int index, double newY1) {
  const LabelObject& o = *Objects_At(doc, index);
  const LabelPoint a = P1(o), b = P2(o);
  const float ny1 = float(newY1);
  const float ny2 = float(b.y + (double(ny1) - a.y));
  LabelEditor::MoveObjectBox(doc, index, a.x, ny1, b.x, ny2);
}

// Sets one point's coordinate and shifts the other by the same amount.
void SetSecondX(LabelDocument& doc, int index, double target) {
  // The first point moves by the distance the second one lacks: with x 100 and 300 and target 500
  // it goes to 100 + 200 = 300, and ShiftX brings the second to 500.
  const LabelObject& o = *Objects_At(doc, index);
  ShiftX(doc, index, P1(o).x + (target - P2(o).x));
}
void SetSecondY(LabelDocument& doc, int index, double target) {
  const LabelObject& o = *Objects_At(doc, index);
  ShiftY(doc, index, P1(o).y + (target - P2(o).y));
}

// The end of a line with the smaller x is its first point when it falls to
// the right; the other kinds keep their first point at the left.
bool LineFallsRight(const LabelObject& o) {
  const LabelPoint a = P1(o), b = P2(o);
  return Gt(b.x, a.x) && Ge(b.y, a.y);
}

template <typename F>
int ForOthers(LabelDocument& doc, F&& f) {
  // The loop stops before position n, so the reference, last in the selection, keeps its place.
  // The canvas is redrawn once after the batch, and the result is 1 even when the objects already
  // stood at their targets.
  const int n = doc.selectedObjects.Count();
  for (int k = 1; k < n; ++k) f(*doc.selectedObjects.At(k));
  Interaction_RedrawCanvas(doc);
  return 1;
}

const LabelObject& Reference(LabelDocument& doc) { return *Objects_At(doc, *doc.selectedObjects.At(doc.selectedObjects.Count())); }

}  // namespace

namespace LabelEditor {

int AlignLeft(LabelDocument& doc) {
  if (!AlignGuard(doc, 2)) return 0;
  const double L = P1(Reference(doc)).x;
  return ForOthers(doc, [&](int i) {
    const LabelObject& o = *Objects_At(doc, i);
    // For a line that does not fall to the right the second point is taken as its left end and
    // brought to L.
    if (o.body.kind == kKindLine && !LineFallsRight(o)) SetSecondX(doc, i, L);
    else ShiftX(doc, i, L);
  });
}

int AlignRight(LabelDocument& doc) {
  if (!AlignGuard(doc, 2)) return 0;
  const double R = P2(Reference(doc)).x;
  return ForOthers(doc, [&](int i) {
    const LabelObject& o = *Objects_At(doc, i);
    if (o.body.kind == kKindLine && !LineFallsRight(o)) ShiftX(doc, i, R);
    else SetSecondX(doc, i, R);
  });
}

int AlignTop(LabelDocument& doc) {
  if (!AlignGuard(doc, 2)) return 0;
  const double T = P1(Reference(doc)).y;
  return ForOthers(doc, [&](int i) { ShiftY(doc, i, T); });
}

int AlignBottom(LabelDocument& doc) {
  if (!AlignGuard(doc, 2)) return 0;
  const double B = P2(Reference(doc)).y;
  return ForOthers(doc, [&](int i) { SetSecondY(doc, i, B); });
}

int AlignMiddlesVertically(LabelDocument& doc) {
  if (!AlignGuard(doc, 2)) return 0;
  const double r1 = P1(Reference(doc)).x, r2 = P2(Reference(doc)).x;
  return ForOthers(doc, [&](int i) {
    const LabelObject& o = *Objects_At(doc, i);
    // Half the difference of the widths centres the object on the reference. A reference from 100
    // to 500 and an object 200 wide give (400 - 200) / 2 = 100, so the object starts at 200 and
    // both centres lie at 300. A wider object gives a negative value.
    const float half = float(((r2 - r1) - (double(P2(o).x) - P1(o).x)) / 2);
    ShiftX(doc, i, r1 + half);
  });
}

int AlignMiddlesHorizontally(LabelDocument& doc) {
  if (!AlignGuard(doc, 2)) return 0;
  const double r1 = P1(Reference(doc)).y, r2 = P2(Reference(doc)).y;
  return ForOthers(doc, [&](int i) {
    const LabelObject& o = *Objects_At(doc, i);
    const float half = float(((r2 - r1) - (double(P2(o).y) - P1(o).y)) / 2);
    ShiftY(doc, i, r1 + half);
  });
}

namespace {

int Centre(LabelDocument& doc, bool vertically) {
  // Unlike the align commands this works for a lone current object, and there is no reference:
  // each object is centred on the page by itself.
  if (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty()) return 0;
  if (!SelectionFree(doc)) return 0;
  if (const LabelObject* c = Objects_At(doc, doc.currentObjectIndex); c && !Object_IsFree(*c)) return 0;
  auto centre = [&](int i) {
    const LabelObject& o = *Objects_At(doc, i);
    if (vertically) {
      const float w = float(double(P2(o).x) - P1(o).x);
      // The page size times 100 gives label units: a width of 60 and an object 2000 wide give
      // (6000 - 2000) / 2 = 2000 as the first x. Centring vertically thus moves along x, onto the
      // page's vertical middle line.
      ShiftX(doc, i, float((double(doc.labelPage.width) * 100 - w) / 2));
    } else {
      const float h = float(double(P2(o).y) - P1(o).y);
      ShiftY(doc, i, float((double(doc.labelPage.height) * 100 - h) / 2));
    }
  };
  for (std::int32_t i : doc.selectedObjects) centre(i);
  if (Objects_At(doc, doc.currentObjectIndex)) centre(doc.currentObjectIndex);
  Interaction_RedrawCanvas(doc);
  return 1;
}

// Sorts the multi-selection by the truncated first x (or y), ascending;
// equal keys keep their order.
void SortSelection(LabelDocument& doc, bool byY) {
  // This is the document's own list, so the new order outlasts the command and its last object is
  // the reference if an align command follows. Truncation makes 100.2 and 100.9 equal keys, and
  // the stable sort leaves such objects in selection order.
  std::vector<std::int32_t>& v = doc.selectedObjects.Items();
  std::vector<std::pair<std::int32_t, std::int32_t>> keyed;  // key, index
  keyed.reserve(v.size());
  for (std::int32_t i : v) {
    const LabelPoint a = P1(*Objects_At(doc, i));
    keyed.emplace_back(Trunc(byY ? a.y : a.x), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = keyed[k].second;
}

bool SizeGuard(LabelDocument& doc, bool refuseLinear) {
  if (!AlignGuard(doc, 2)) return false;
  // AlignGuard has shown that each index has an object. Two-dimensional barcodes are refused by
  // all three size commands, linear ones where the width would change.
  for (std::int32_t i : doc.selectedObjects) {
    const int kind = Objects_At(doc, i)->body.kind;
    if (kind == kKindBarcode2D || (refuseLinear && kind == kKindBarcode)) return false;
  }
  return true;
}

int SameExtent(LabelDocument& doc, bool width, bool height) {
  const LabelObject& ref = Reference(doc);
  std::array<float, 4>& b = Bounds();
  b = {P1(ref).x, P1(ref).y, P2(ref).x, P2(ref).y};
  const float w = float(double(b[2]) - b[0]), h = float(double(b[3]) - b[1]);
  return ForOthers(doc, [&](int i) {
    const LabelObject& o = *Objects_At(doc, i);
    const LabelPoint a = P1(o), c = P2(o);
    // The first point stays and the second gives way; an extent not asked for keeps its old second
    // coordinate. With w 400 an object from x 50 to 120 ends at 450.
    ResizeObjectBox(doc, i, a.x, a.y, width ? float(double(a.x) + w) : c.x, height ? float(double(a.y) + h) : c.y);
  });
}

}  // namespace

int CentreOnPageVertically(LabelDocument& doc) { return Centre(doc, true); }
int CentreOnPageHorizontally(LabelDocument& doc) { return Centre(doc, false); }

int DistributeHorizontally(LabelDocument& doc) {
  if (!AlignGuard(doc, 3)) return 0;
  float left = 1e8f, right = -1e8f;
  std::int32_t widths = 0;
  for (std::int32_t i : doc.selectedObjects) {
    const LabelObject& o = *Objects_At(doc, i);
    if (P1(o).x < left) left = P1(o).x;
    if (P2(o).x >= right) right = P2(o).x;
    // The sum is cut to a whole number after each object: widths of 100.6 and 100.6 add up to 100
    // and then 200, not 201.2.
    widths = Trunc(double(widths) + (double(P2(o).x) - P1(o).x));
  }
  SortSelection(doc, false);
  const int n = doc.selectedObjects.Count();
  // The free space is shared by the n - 1 gaps. Three objects 100 wide between 0 and 600 give (600
  // - 300) / 2 = 150, so the middle one starts at 250. Overlapping objects can make the gap
  // negative.
  const float gap = float((double(right) - left - widths) / (n - 1));
  // The first and last in sorted order stay put. The loop must run upwards, because each object is
  // placed from the second point of the one before it, which has its final place by then.
  for (int l = 2; l <= n - 1; ++l) {
    const int i = *doc.selectedObjects.At(l);
    const LabelObject& prev = *Objects_At(doc, *doc.selectedObjects.At(l - 1));
    ShiftX(doc, i, float(double(P2(prev).x) + gap));
  }
  Interaction_RedrawCanvas(doc);
  return 1;
}

int DistributeVertically(LabelDocument& doc) {
  if (!AlignGuard(doc, 3)) return 0;
  std::int32_t top = 99999999, bottom = -99999999, heights = 0;
  for (std::int32_t i : doc.selectedObjects) {
    const LabelObject& o = *Objects_At(doc, i);
    if (top - double(P1(o).y) > 1e-7) top = Trunc(P1(o).y);
    if (!(bottom - double(P2(o).y) > 1e-7)) bottom = Trunc(P2(o).y);
    heights = Trunc(double(heights) + (double(P2(o).y) - P1(o).y));
  }
  SortSelection(doc, true);
  const int n = doc.selectedObjects.Count();
  const float gap = float((double(bottom) - top - heights) / (n - 1));
  for (int l = 2; l <= n - 1; ++l) {
    const int i = *doc.selectedObjects.At(l);
    const LabelObject& prev = *Objects_At(doc, *doc.selectedObjects.At(l - 1));
    const LabelObject& o = *Objects_At(doc, i);
    // The new top is cut to a whole unit: a previous bottom of 100 and a gap of 33.5 give 133.
    const std::int32_t ny1 = Trunc(double(P2(prev).y) + gap);
    const std::int32_t shift = Trunc(double(P1(o).y) - ny1);
    MoveObjectBox(doc, i, P1(o).x, float(ny1), P2(o).x, float(double(P2(o).y) - shift));
  }
  Interaction_RedrawCanvas(doc);
  return 1;
}

int SameWidth(LabelDocument& doc) { return SizeGuard(doc, true) ? SameExtent(doc, true, false) : 0; }
int SameHeight(LabelDocument& doc) { return SizeGuard(doc, false) ? SameExtent(doc, false, true) : 0; }
int SameSize(LabelDocument& doc) { return SizeGuard(doc, true) ? SameExtent(doc, true, true) : 0; }

int NudgeSelection(LabelDocument& doc, int key, int keyState) {
  GlobalState& s = state();
  if (key < kKeyLeft || key > kKeyDown || !doc.labelOpen) return 0;
  // The factor comes before the cut: a step of 10.5 gives 10, and with keyState 2 it gives 52
  // rather than 50.
  const std::int32_t step = Trunc(keyState == 2 ? double(s.nudgeStep) * 5 : double(s.nudgeStep));
  // A step below one unit moves nothing, so it is no edit.
  if (step == 0) return 0;
  const double dx = key == kKeyLeft ? -step : key == kKeyRight ? step : 0;
  const double dy = key == kKeyUp ? -step : key == kKeyDown ? step : 0;
  // A grabbed guide line takes the key before any object. It moves across its own direction, so a
  // vertical one (orientation 1) ignores up and down and the call gives 0.
  if (doc.grabbedGuide != 0) {
    GuideLine* g = doc.guideLines.At(doc.grabbedGuide);
    if (!g) return 0;
    const double d = g->orientation == 1 ? dx : dy;
    if (d == 0) return 0;
    g->position = float(g->position + d);
    Interaction_RedrawCanvas(doc);
    // Guide lines are saved with the label: the move is an edit.
    return 1;
  }
  if (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty()) return 0;
  std::vector<int> moved;
  // A current object is nudged alone, even when a selection exists. Without one the selection
  // moves as a whole, and a single locked object refuses it.
  if (doc.currentObjectIndex == 0) {
    for (std::int32_t i : doc.selectedObjects)
      if (Objects_At(doc, i)->locked) return 0;
    moved.assign(doc.selectedObjects.begin(), doc.selectedObjects.end());
  } else {
    const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
    if (!o) return 0;
    if (Paragraph_BeingTyped(*o)) return 0;
    if (!Object_IsFree(*o)) return 0;
    moved.push_back(doc.currentObjectIndex);
  }
  // Only the moved objects change: the canvas repaints what they covered and cover.
  const ObjectsDamage damage = DamageOf(DesignView_Of(doc), moved);
  // The damage has to be taken before this loop, as it needs the places the objects are about to
  // leave.
  for (int i : moved) {
    const LabelObject& o = *Objects_At(doc, i);
    MoveObjectBox(doc, i, float(P1(o).x + dx), float(P1(o).y + dy), float(P2(o).x + dx), float(P2(o).y + dy));
  }
  RepaintChanged(DesignView_Of(doc), damage);
  Interaction_Host().CanvasChanged();
  return 1;
}

int ApplyTypedPosition(LabelDocument& doc, std::string& x, std::string& y) {
  double mx = 0, my = 0;
  // A text that holds no number moves nothing.
  if (!PositionText_Read(x, mx) || !PositionText_Read(y, my)) return 0;
  if (std::fabs(mx) > kTypedMillimetresMax || std::fabs(my) > kTypedMillimetresMax) return 0;
  // Label units are hundredths of a millimetre: 12.5 becomes 1250.
  const double tx = mx * 100.0;
  const double ty = my * 100.0;
  if (!doc.guideLines.Empty() && doc.currentObjectIndex == 0 && doc.selectedObjects.Count() < 2) {
    GuideLine* g = doc.guideLines.At(doc.grabbedGuide);
    if (!g) return 0;
    return EditStep_Command(doc, [&] {
      if (g->orientation == 1) {
        // A vertical line has an x position alone, so the typed y is dropped and its text becomes
        // that of 0.
        g->position = float(tx);
        x = PositionBox_Text(tx);
        y = PositionBox_Text(0);
      } else {
        g->position = float(ty);
        x = PositionBox_Text(0);
        y = PositionBox_Text(ty);
      }
      Interaction_RedrawCanvas(doc);
      return true;
    });
  }
  if (!doc.labelOpen) return 0;
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || !PropertyEdit_Allowed(*o, EditPath::kTypedPosition)) return 0;
  // The edit is accepted from here on, so the texts may be rewritten; the refusals above leave
  // them as typed.
  x = PositionBox_Text(tx);
  y = PositionBox_Text(ty);
  return EditStep_Command(doc, [&] {
    const LabelPoint a = P1(*o), b = P2(*o);
    // The object alone moves: the canvas repaints what it covered and covers.
    const ObjectsDamage damage = DamageOf(DesignView_Of(doc), {doc.currentObjectIndex});
    MoveObjectBox(doc, doc.currentObjectIndex, float(tx), float(ty), float(b.x + (tx - a.x)), float(b.y + (ty - a.y)));
    RepaintChanged(DesignView_Of(doc), damage);
    Interaction_Host().CanvasChanged();
    return true;
  });
}

}  // namespace LabelEditor

bool PositionText_Read(const std::string& text, double& millimetres) {
  // Blanks (also the full-width one, in UTF-8 or GBK) and every lowercase
  // "m" go first; what stays must start with a number.
  std::string t;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xE3 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        static_cast<unsigned char>(text[i + 2]) == 0x80) {
      i += 2;
      continue;
    }
    if (c == 0xA1 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA1) {
      ++i;
      continue;
    }
    // Blanks inside the number go as well, so "1 2.5 mm" is read as 12.5.
    if (c != ' ' && c != '\t' && c != 'm') t += char(c);
  }
  // Set before the parse so that a failed read leaves 0, which PositionText_Millimetres hands on
  // as its result.
  millimetres = 0;
  const LeadingNumber n = Number_Leading(t, NumberRules{}.Blanks(NumberBlanks::kNone).Overflow(NumberOverflow::kZero));
  if (!n.found) return false;
  millimetres = n.value;
  return true;
}

double PositionText_Millimetres(const std::string& text) {
  double v = 0;
  PositionText_Read(text, v);
  return v;
}

void PositionBox_OnEnter(LabelDocument& doc) {
  InteractionHost& host = Interaction_Host();
  // For a locked current object Enter does nothing at all: the boxes are not refreshed and the
  // focus is not moved.
  if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex); o && o->locked) return;
  EditStep_Command(doc, [&] {
    if (!host.ParagraphEditorVisible() || !host.ParagraphEditorHasText()) return false;
    host.CommitParagraphEditor();
    host.HideParagraphEditor();
    return true;
  });
  std::array<std::string, 2> texts = host.PositionTexts();
  if (LabelEditor::ApplyTypedPosition(doc, texts[0], texts[1]) == 1) {
    // A guide line keeps the box of the other axis disabled.
    const GuideLine* g = doc.currentObjectIndex == 0 ? doc.guideLines.At(doc.grabbedGuide) : nullptr;
    host.ShowPosition(texts[0], !g || g->orientation == 1, texts[1], !g || g->orientation != 1);
  } else {
    // Refused: the boxes show the position in force again.
    LabelEditor::ShowPosition(doc);
  }
  host.FocusCanvas();
}

std::string NudgeBox_OnEnter(const std::string& text) {
  GlobalState& s = state();
  // "0.1 mm" gives a step of 10. A text without a number gives 0, with which NudgeSelection
  // refuses to move.
  s.nudgeStep = float(PositionText_Millimetres(text) * 100.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", double(s.nudgeStep));
  // The setting is stored in label units, not in millimetres: 10 for the example above.
  Ini_WriteString(Paths_SettingsFile(), "Move_mm", "Default", buf);
  Interaction_Host().FocusCanvas();
  return PositionBox_Text(s.nudgeStep);
}

int AlignToolbar_Dispatch(LabelDocument& doc, int index) {
  if (!Interaction_Host().CanvasEnabled()) return 0;
  int result = 0;
  // The callback's value decides the recording while result goes to the caller, so a refused
  // command gives 0 without a recorded step. An unknown index leaves before the position boxes are
  // refreshed.
  EditStep_Command(doc, [&] {
    switch (index) {
      case kAlignLeft: result = LabelEditor::AlignLeft(doc); break;
      case kAlignRight: result = LabelEditor::AlignRight(doc); break;
      case kAlignTop: result = LabelEditor::AlignTop(doc); break;
      case kAlignBottom: result = LabelEditor::AlignBottom(doc); break;
      case kCentreVertically: result = LabelEditor::CentreOnPageVertically(doc); break;
      case kCentreHorizontally: result = LabelEditor::CentreOnPageHorizontally(doc); break;
      case kMiddlesHorizontally: result = LabelEditor::AlignMiddlesHorizontally(doc); break;
      case kMiddlesVertically: result = LabelEditor::AlignMiddlesVertically(doc); break;
      case kDistributeHorizontally: result = LabelEditor::DistributeHorizontally(doc); break;
      case kDistributeVertically: result = LabelEditor::DistributeVertically(doc); break;
      case kSameWidth: result = LabelEditor::SameWidth(doc); break;
      case kSameHeight: result = LabelEditor::SameHeight(doc); break;
      case kSameSize: result = LabelEditor::SameSize(doc); break;
      default: return false;
    }
    LabelEditor::ShowPosition(doc);
    return result == 1;
  });
  return result;
}

}  // namespace kv
