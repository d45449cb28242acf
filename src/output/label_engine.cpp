#include "output/label_engine.h"

#include "headers/header_merge.h"
#include "output/kind_drawers.h"
#include "output/print_units.h"
#include "model/app_services.h"
#include "model/layer_list.h"
#include "label_draw/label_redraw.h"

#include <cmath>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace PrintEngine {

namespace {

// The object the page header prints by itself, left out of the labels.
bool IsHeaderObject(const JobLabel& job, const LabelObject& object) {
  const PrintSettings& ps = job.settings;
  if (ps.pageHeaderOn != 1 || ps.pageHeader.source != kHeaderFromObject) return false;
  return Caption_Names(object.caption, object.body.alias, ps.pageHeader.objectName);
}

bool MergedHeaderStartsAt(const JobLabel& job, int index) {
  const PrintSettings& ps = job.settings;
  return ps.pageHeaderOn == 1 && ps.pageHeader.source == kHeaderFromLabelFile && job.headerObjectIndex > 0 &&
         index == job.headerObjectIndex;
}

void ApplyStyle(OutputTarget& t, const JobLabel& job, bool printer, const CanvasStyle& style) {
  if (printer) SetPrinterDrawStyle(t, PrintUnits_Of(job), style);
  else SetCanvasDrawStyle(t, style);
}

// The label's background (unless it is plain white) in the box, by shape.
void DrawBackground(OutputTarget& t, const JobLabel& job, bool printer, int x0, int y0, int x1, int y1,
                    int corner) {
  const LabelPage& page = job.page;
  if (page.backgroundColour == 0xFFFFFF && page.hatchStyle == 1) return;
  CanvasStyle style;
  style.brushStyle = page.hatchStyle;
  style.fillColour = page.hatchStyle == 1 ? page.backgroundColour : page.hatchColour;
  style.textBackColour = page.backgroundColour;
  if (page.shape != kShapeRectangle) style.penColour = page.backgroundColour;
  ApplyStyle(t, job, printer, style);
  switch (page.shape) {
    case kShapeRectangle: t.FillRect(x0, y0, x1, y1); break;
    case kShapeEllipse: t.Ellipse(x0, y0, x1, y1); break;
    case kShapeRoundedRectangle: t.RoundRect(x0, y0, x1, y1, corner, corner); break;
    case kShapeDiamond: {
      const auto v = LabelEditor::DiamondVertices(float(x0), float(y0), float(x1), float(y1));
      t.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}});
      break;
    }
    default: break;
  }
}

// The cell mark the job asks for, the first that is on: the outline, eight
// 3 mm cut lines pointing into the label, or four cut points. lineLength and
// pointRadius are in target units; the corners are the label box's.
void DrawCellMarks(OutputTarget& t, const JobLabel& job, bool printer, double x0, double y0, double x1, double y1,
                   int corner, int lineLength, int halfX, int halfY, int pointRadius) {
  const JobLabel& e = job;
  const LabelPage& page = job.page;
  auto style = [&](const CanvasStyle& s) { ApplyStyle(t, job, printer, s); };
  auto I = [](double v) { return Coord_Truncate(v); };
  if (e.printBorder) {
    style(CanvasStyle{.penStyle = 1, .penWidth = 1, .brushStyle = 0});
    switch (page.shape) {
      case kShapeEllipse: t.Ellipse(I(x0), I(y0), I(x1), I(y1)); break;
      case kShapeRoundedRectangle: t.RoundRect(I(x0), I(y0), I(x1), I(y1), corner, corner); break;
      case kShapeDiamond: {
        const auto v = LabelEditor::DiamondVertices(float(x0), float(y0), float(x1), float(y1));
        t.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}});
        break;
      }
      default: t.Rectangle(I(x0), I(y0), I(x1), I(y1)); break;
    }
  } else if (e.printCutLines) {
    style(CanvasStyle{.penStyle = 1, .penWidth = 1, .brushStyle = 0});
    const int l = I(x0 - halfX), tp = I(y0 - halfY), r = I(x1 - halfX), b = I(y1 - halfY);
    const int n = lineLength;
    t.Line(l, tp, l, tp + n);
    t.Line(l, tp, l + n, tp);
    t.Line(l, b, l, b - n);
    t.Line(l, b, l + n, b);
    t.Line(r, tp, r, tp + n);
    t.Line(r, tp, r - n, tp);
    t.Line(r, b, r, b - n);
    t.Line(r, b, r - n, b);
  } else if (e.printCutPoints) {
    style(CanvasStyle{.penStyle = 0, .penWidth = 1, .brushStyle = 1, .fillColour = 0});
    const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
    for (double x : xs)
      for (double y : ys) t.Ellipse(I(x - pointRadius), I(y - pointRadius), I(x + pointRadius), I(y + pointRadius));
  }
}

// The object loop of every drawer: objects from first to the end of the
// list, hidden and not-printing ones left out; for a whole label (first 1)
// the page header's object is left out too and the merged header ends the
// list. visit gets the index and a working copy of the object; false ends
// the walk, and so does EachObject.
template <typename Visit>
bool EachObject(const JobLabel& job, int first, bool wholeLabel, Visit&& visit) {
  const int count = job.objects.Count();
  LabelObjectBody copy;
  for (int i = first; i <= count; ++i) {
    if (wholeLabel && MergedHeaderStartsAt(job, i)) break;
    const LabelObject* object = job.Object(i);
    if (!object || object->hidden || object->noPrint) continue;
    if (wholeLabel && IsHeaderObject(job, *object)) continue;
    copy = object->body;
    if (!visit(i, copy)) return false;
  }
  return true;
}

// Runs one object through its kind drawer with its content on this label;
// content that is not drawn (no record, an empty barcode value, a serial
// below zero, an abort value) ends the object before the drawer. On a whole
// label the page's mark object leaves its content in the page's marks.
ValueStep RunObject(const LabelContext& label, OutputDrawer drawer, LabelObjectBody& copy, int index,
                    const std::array<float, 4>& box, float originX = 0, float originY = 0) {
  const ObjectContent content = Object_Content(copy, index, label, OutputDrawer_IsPrinter(drawer));
  if (content.step != ValueStep::kDraw) return content.step;
  OutputFrame frame{label, *label.target, PrintUnits_Of(*label.job), drawer, copy, content, index, box, originX,
                    originY};
  if (frame.IsWholeLabel() && content.mark && label.marks &&
      index == label.job->settings.pageNumbers.markObject)
    (label.firstOnPage ? label.marks->first : label.marks->last) = *content.mark;
  return Output_DrawObject(frame);
}

}  // namespace

int PrintLabel(const LabelContext& label) {
  if (!label.target || !label.job || label.target->JobFailed()) return 0;
  OutputTarget& printer = *label.target;
  const JobLabel& job = *label.job;
  const LabelPage& page = job.page;
  const PrintUnits units = PrintUnits_Of(job);
  auto D = [&units](double v) { return float(units.ToDevice(v)); };
  const double cx = label.cellX, cy = label.cellY;
  const float x0 = D(cx), y0 = D(cy);
  const float x1 = D(cx + double(page.width) * 100), y1 = D(cy + double(page.height) * 100);
  const int hx = units.ToDevice(Units_Convert(1, 3) / 2.0), hy = units.ToDevice(Units_Convert(1, 4) / 2.0);
  const int corner = units.ToDevice(Units_Convert(page.cornerAngle, 3));
  printer.SetOrigin(0, 0);
  printer.ClipToShape(page.shape, Coord_Truncate(x0 - hx), Coord_Truncate(y0 - hy), Coord_Truncate(x1 + hx),
                      Coord_Truncate(y1 + hy), corner, corner);
  DrawBackground(printer, job, true, Coord_Truncate(x0), Coord_Truncate(y0), Coord_Truncate(x1),
                 Coord_Truncate(y1), corner);
  const bool whole = EachObject(job, 1, true, [&](int i, LabelObjectBody& copy) {
    const LabelPoint& p1 = *copy.points.At(1);
    const LabelPoint& p2 = *copy.points.At(2);
    const std::array<float, 4> box{D(double(p1.x) + cx), D(double(p1.y) + cy), D(double(p2.x) + cx),
                                   D(double(p2.y) + cy)};
    if (RunObject(label, OutputDrawer::kLabelPrinter, copy, i, box) == ValueStep::kStop) return false;
    printer.WriteEmpty();
    return true;
  });
  if (!whole) return 0;
  ClipPrinterToPage(printer);
  DrawCellMarks(printer, job, true, x0, y0, x1, y1, corner, units.ToDevice(300), 0, 0, hx);
  return 1;
}

int DrawLabelOnCanvas(const LabelContext& label) {
  if (!label.target || !label.job) return 0;
  OutputTarget& canvas = *label.target;
  const JobLabel& job = *label.job;
  const LabelPage& page = job.page;
  const int w = Coord_Truncate(double(page.width) * 100), h = Coord_Truncate(double(page.height) * 100);
  const int corner = Units_Convert(page.cornerAngle, 3);
  // The label is drawn label-relative at its cell and kept inside its shape,
  // as the label picture masked by the shape would be.
  canvas.SetOrigin(label.cellX, label.cellY);
  canvas.ClipToShape(page.shape, 0, 0, w, h, corner, corner);
  DrawBackground(canvas, job, false, 0, 0, w, h, corner);
  const bool whole = EachObject(job, 1, true, [&](int i, LabelObjectBody& copy) {
    const LabelPoint& p1 = *copy.points.At(1);
    const LabelPoint& p2 = *copy.points.At(2);
    return RunObject(label, OutputDrawer::kLabelCanvas, copy, i, {p1.x, p1.y, p2.x, p2.y}) != ValueStep::kStop;
  });
  canvas.ClipToPage();
  canvas.SetOrigin(0, 0);
  if (!whole) return 0;
  const int px = Units_Convert(1, 3), py = Units_Convert(1, 4);
  DrawCellMarks(canvas, job, false, label.cellX, label.cellY, double(label.cellX) + w, double(label.cellY) + h, corner,
                300, px / 2, py / 2, px);
  return 1;
}

namespace {

// 1 drawn, -1 stopped by the abort marker, 0 not drawn otherwise.
int Outcome(ValueStep step) { return step == ValueStep::kDraw ? 1 : step == ValueStep::kStop ? -1 : 0; }

int OneObject(const LabelContext& header, OutputDrawer drawer, int index, float x, float y) {
  if (!header.target || !header.job) return 0;
  const LabelObject* object = header.job->Object(index);
  if (!object || object->hidden || object->noPrint) return 0;
  const PrintUnits units = PrintUnits_Of(*header.job);
  LabelObjectBody copy = object->body;
  const LabelPoint& p1 = *copy.points.At(1);
  const LabelPoint& p2 = *copy.points.At(2);
  const bool printer = drawer == OutputDrawer::kObjectPrinter;
  const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
  const std::array<float, 4> box{x, y, float(x + (printer ? units.ToDevice(dx) : dx)),
                                 float(y + (printer ? units.ToDevice(dy) : dy))};
  return Outcome(RunObject(header, drawer, copy, index, box, x, y));
}

// The merged header objects, each moved by (x, y); any object that does not
// draw (no record, an empty or abort value, a missing picture) ends the
// header label there.
int HeaderLabel(const LabelContext& header, OutputDrawer drawer, float x, float y) {
  if (!header.job) return 0;
  const JobLabel& job = *header.job;
  const int first = job.headerObjectIndex;
  if (first <= 0) return 1;
  if (!header.target) return 0;
  const bool printer = drawer == OutputDrawer::kHeaderLabelPrinter;
  const PrintUnits units = PrintUnits_Of(job);
  auto D = [&](float v) { return printer ? float(units.ToDevice(v)) : v; };
  ValueStep last = ValueStep::kDraw;
  // A hidden or not-printing object is left out; the rest of the header still prints.
  EachObject(job, first, false, [&](int i, LabelObjectBody& copy) {
    const LabelPoint& p1 = *copy.points.At(1);
    const LabelPoint& p2 = *copy.points.At(2);
    const std::array<float, 4> box{D(p1.x) + x, D(p1.y) + y, D(p2.x) + x, D(p2.y) + y};
    last = RunObject(header, drawer, copy, i, box, x, y);
    return last == ValueStep::kDraw;
  });
  return Outcome(last);
}

}  // namespace

int DrawHeaderLabelOnCanvas(const LabelContext& header, float x, float y) {
  return HeaderLabel(header, OutputDrawer::kHeaderLabelCanvas, x, y);
}

int PrintHeaderLabel(const LabelContext& header, float x, float y) {
  return HeaderLabel(header, OutputDrawer::kHeaderLabelPrinter, x, y);
}

int DrawObjectOnCanvas(const LabelContext& header, int index, float x, float y) {
  return OneObject(header, OutputDrawer::kObjectCanvas, index, x, y);
}

int PrintObject(const LabelContext& header, int index, float x, float y) {
  return OneObject(header, OutputDrawer::kObjectPrinter, index, x, y);
}

}  // namespace PrintEngine

}  // namespace kv
