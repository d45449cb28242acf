#include "render/label_redraw.h"

#include <cmath>
#include <type_traits>

#include "platform/gdi/hard_text.h"
#include "render/canvas_style.h"
#include "render/object_drawers.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

// ------------------------------------------------------------ services

void RedrawServices::DrawLabelOutline(gdi::Canvas& work) {
  // A plain white page at its place in the workspace; the page view of the
  // designer draws the real one (shape, shadow, hatch, page lines).
  GlobalState& s = state();
  const double zoom = s.viewZoom > 0 ? s.viewZoom : 1.0;
  const std::array<float, 2> offset = Mapping_Offset(s.labelOrigin, GetScrollOrigin(), zoom);
  Canvas_ApplyStyle(&work, CanvasStyle{});
  const double w = double(s.labelPage.width) * 100.0 * zoom;
  const double h = double(s.labelPage.height) * 100.0 * zoom;
  if (w <= 0 || h <= 0) return;
  work.Rectangle(Coord_Truncate(offset[0]), Coord_Truncate(offset[1]), Coord_Truncate(offset[0] + w),
                 Coord_Truncate(offset[1] + h));
}

void RedrawServices::DrawSelectionMarksOf(const std::vector<int>& objectIndices) {
  for (int index : objectIndices) DrawSelectionMarks(index);
}

std::array<float, 2> RedrawServices::GetScrollOrigin() { return state().pageView.scrollOrigin; }


// ------------------------------------------------------------ canvases

DesignCanvases::DesignCanvases() {
  for (gdi::Canvas* c : {&work, &main, &clean, &paragraph, &textArt}) c->SetUnit(gdi::kUnitHundredthMm);
}

gdi::Canvas* DesignCanvases::Find(const std::string& name) {
  if (name == kWorkCanvasName) return &work;
  if (name == kMainCanvasName) return &main;
  if (name == kCleanCanvasName) return &clean;
  if (name == kParagraphCanvasName) return &paragraph;
  if (name == kTextArtCanvasName) return &textArt;
  return nullptr;
}

bool DesignCanvases::Resize(int widthPixels, int heightPixels) {
  return work.Resize(widthPixels, heightPixels) && main.Resize(widthPixels, heightPixels) &&
         clean.Resize(widthPixels, heightPixels);
}

// ------------------------------------------------------------ mapping

std::int32_t Coord_Truncate(double value) {
  constexpr double kLimit = 1 << 30;
  if (!(value == value)) return 0;  // NaN
  if (value > kLimit) return std::int32_t(kLimit);
  if (value < -kLimit) return -std::int32_t(kLimit);
  return std::int32_t(std::trunc(value));
}

gdi::Point Canvas_Truncate(float x, float y) { return {Coord_Truncate(x), Coord_Truncate(y)}; }

std::array<float, 2> Mapping_Offset(const std::array<float, 2>& labelOrigin, const std::array<float, 2>& scroll,
                                    double zoom) {
  return {float((double(labelOrigin[0]) + scroll[0]) * zoom * 100.0),
          float((double(labelOrigin[1]) + scroll[1]) * zoom * 100.0)};
}

std::array<float, 2> Mapping_Apply(const DrawContext& context, const LabelPoint& p) {
  return {float(double(p.x) * context.zoom + context.offset[0]), float(double(p.y) * context.zoom + context.offset[1])};
}

// ------------------------------------------------------------ editor

namespace {

RedrawServices g_defaultServices;

void DrawGuideLine(gdi::Canvas& canvas, const GuideLine& guide, const std::array<float, 2>& offset) {
  const double zoom = state().viewZoom > 0 ? state().viewZoom : 1.0;
  const int width = canvas.FromPixels(canvas.PixelWidth());
  const int height = canvas.FromPixels(canvas.PixelHeight());
  if (guide.orientation != 0) {
    const std::int32_t x = Coord_Truncate(float(double(guide.position) * zoom + offset[0]));
    canvas.Line(x, 0, x, height);
  } else {
    const std::int32_t y = Coord_Truncate(float(double(guide.position) * zoom + offset[1]));
    canvas.Line(0, y, width, y);
  }
}

}  // namespace

RedrawState& Redraw_State() {
  static RedrawState instance;
  return instance;
}

DesignCanvases& Design_Canvases() {
  static DesignCanvases canvases;
  return canvases;
}

namespace {
RedrawHooks& Hooks() { return HookTable<RedrawHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kRedrawHooksListed = (Hooks(), true);
}  // namespace

void Redraw_SetServices(RedrawServices* services) { Hooks().services = services; }
void Redraw_SetBarcodeRenderer(BarcodeRenderer* barcodes) { Hooks().barcodes = barcodes; }
RedrawServices& Redraw_Services() { return Hooks().services ? *Hooks().services : g_defaultServices; }
BarcodeRenderer* Redraw_BarcodeRenderer() { return Hooks().barcodes; }

namespace LabelEditor {

std::array<std::int32_t, 8> DiamondVertices(float left, float top, float right, float bottom) {
  const std::int32_t xm = Coord_Truncate(left + (double(right) - left) / 2);
  const std::int32_t ym = Coord_Truncate(top + (double(bottom) - top) / 2);
  return {xm, Coord_Truncate(top), Coord_Truncate(right), ym, xm, Coord_Truncate(bottom), Coord_Truncate(left), ym};
}

void DrawGrabbedGuideLine(int index, const std::array<float, 2>& offset) {
  const GuideLine* guide = state().guideLines.At(index);
  if (!guide) return;
  Canvas_ApplyStyle(&Design_Canvases().main, CanvasStyle{.penStyle = state().pageGuideStyle, .penColour = kGrabbedGuideColour});
  DrawGuideLine(Design_Canvases().main, *guide, offset);
}

namespace {

double ViewZoom() { return state().viewZoom > 0 ? state().viewZoom : 1.0; }

// The canvas offset the redraw maps with; (0, 0) for a label without objects
// and guide lines.
std::array<float, 2> CanvasOffset(double zoom) {
  const GlobalState& s = state();
  if (s.labelObjects.Empty() && s.guideLines.Empty()) return {0, 0};
  return Mapping_Offset(s.labelOrigin, Redraw_Services().GetScrollOrigin(), zoom);
}

RedrawView CurrentView(const gdi::Canvas& work, double zoom, const std::array<float, 2>& offset) {
  const GlobalState& s = state();
  return {work.PixelWidth(), work.PixelHeight(), zoom, offset, s.labelObjects.Count(), s.guideLines.Count(),
          s.grabbedGuide};
}

DrawContext WorkContext(double zoom, const std::array<float, 2>& offset) {
  DrawContext context;
  context.target = &Design_Canvases().work;
  context.paragraph = &Design_Canvases().paragraph;
  context.textArt = &Design_Canvases().textArt;
  context.zoom = zoom;
  context.offset = offset;
  context.services = &Redraw_Services();
  context.barcodes = Redraw_BarcodeRenderer();
  context.paragraphLineHeight = &Redraw_State().paragraphLineHeight;
  return context;
}

// Draws object i on the work canvas from a working copy of its body; false
// for a hidden or missing one.
bool DrawObject(DrawContext& context, int i) {
  const LabelObject* object = Objects_At(i);
  if (!object || object->hidden) return false;
  // The working copy is assigned into the last one's storage: its texts and
  // lists are not allocated again for every object of every redraw. A
  // drawer reads the kind, the box and the kind's own record alone, so only
  // they are copied, not the records of every other kind.
  LabelObjectBody& copy = Redraw_State().workingCopy;
  const LabelObjectBody& body = object->body;
  copy.kind = body.kind;
  copy.points = body.points;
  Body_WithOwnRecord(copy, [&](auto& to) {
    Body_WithOwnRecord(body, [&](const auto& from) {
      // Both bodies are of one kind: the record met here is the same member.
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(to)>, std::remove_cvref_t<decltype(from)>>) to = from;
    });
  });
  const std::array<float, 2> a = Mapping_Apply(context, *copy.points.At(1));
  const std::array<float, 2> b = Mapping_Apply(context, *copy.points.At(2));
  Object_Draw(context, copy, i, {a[0], a[1], b[0], b[1]});
  return true;
}

QRect United(const std::vector<QRect>& rects) {
  QRect all;
  for (const QRect& r : rects) all |= r;
  return all;
}

void DrawGuideLines(gdi::Canvas& work, const std::array<float, 2>& offset) {
  const GlobalState& s = state();
  for (int i = 1; i <= s.guideLines.Count(); ++i) {
    if (i == s.grabbedGuide) continue;
    Canvas_ApplyStyle(&work, CanvasStyle{.penStyle = s.pageGuideStyle, .penColour = s.pageGuideColour});
    DrawGuideLine(work, *s.guideLines.At(i), offset);
  }
}

bool Marked(int index) {
  const GlobalState& s = state();
  if (index == s.currentObjectIndex) return true;
  for (std::int32_t j : s.selectedObjects)
    if (j == index) return true;
  return false;
}

// The dragged guide line, or the marks of the current and the selected
// objects, on the main canvas.
void DrawOverlay(const std::array<float, 2>& offset) {
  const GlobalState& s = state();
  if (s.grabbedGuide >= 1) {
    LabelEditor::DrawGrabbedGuideLine(s.grabbedGuide, offset);
    return;
  }
  std::vector<int> marked;
  marked.reserve(s.selectedObjects.Items().size() + 1);
  if (s.currentObjectIndex != 0) marked.push_back(s.currentObjectIndex);
  marked.insert(marked.end(), s.selectedObjects.begin(), s.selectedObjects.end());
  Redraw_Services().DrawSelectionMarksOf(marked);
}

// Copies a part of the work canvas onto another at the same place.
void CopyPart(gdi::Canvas& to, const gdi::Canvas& work, const QRect& part) {
  const QRect r = part & QRect(0, 0, work.PixelWidth(), work.PixelHeight());
  if (!r.isEmpty()) to.CopyFrom(work, r.x(), r.y(), r.width(), r.height(), r.x(), r.y());
}

}  // namespace

void Redraw(int, int) {
  gdi::Canvas& work = Design_Canvases().work;
  const gdi::HardTextRedraw keepTexts(work.Image().sizeInBytes());
  RedrawState& r = Redraw_State();
  GlobalState& s = state();
  work.Dc().SetDeviceLimit(std::nullopt);
  work.Clear();
  Redraw_Services().DrawLabelOutline(work);

  const double zoom = ViewZoom();
  r.offset = CanvasOffset(zoom);
  DrawContext context = WorkContext(zoom, r.offset);

  // Each object's drawing is followed, so that a later change of a few of
  // them repaints only what they cover.
  const int count = s.labelObjects.Count();
  r.objectInk.assign(std::size_t(count), QRect());
  r.objectsDrawn = 0;
  std::vector<QRect> ink;
  work.Dc().SetInkSink(&ink);
  for (int i = 1; i <= count; ++i) {
    ink.clear();
    if (!DrawObject(context, i)) continue;
    r.objectInk[std::size_t(i - 1)] = United(ink);
    ++r.objectsDrawn;
  }
  work.Dc().SetInkSink(nullptr);
  DrawGuideLines(work, r.offset);

  Design_Canvases().main.CopyFrom(work, 0, 0, work.PixelWidth(), work.PixelHeight(), 0, 0);
  Design_Canvases().clean.CopyFrom(work, 0, 0, work.PixelWidth(), work.PixelHeight(), 0, 0);
  r.view = CurrentView(work, zoom, r.offset);
  DrawOverlay(r.offset);
}

ObjectsDamage DamageOf(const std::vector<int>& indices) {
  ObjectsDamage damage;
  damage.indices = indices;
  const RedrawState& r = Redraw_State();
  const GlobalState& s = state();
  const int count = s.labelObjects.Count();
  // Past a few objects a repaint measures and draws more than a whole
  // redraw would (and their marks are found in the selection one by one).
  constexpr std::size_t kMostRepaired = 32;
  if (!r.view || r.objectInk.size() != std::size_t(count) || indices.size() > kMostRepaired) return damage;
  for (int i : indices) {
    if (i < 1 || i > count) continue;
    damage.work.push_back(r.objectInk[std::size_t(i - 1)]);
    if (s.grabbedGuide >= 1 || !Marked(i)) continue;
    const std::vector<QRect> marks =
        Design_Canvases().main.InkOf([i] { Redraw_Services().DrawSelectionMarks(i); });
    damage.marks.insert(damage.marks.end(), marks.begin(), marks.end());
  }
  damage.whole = false;
  return damage;
}

void RepaintChanged(const ObjectsDamage& before, const std::vector<QRect>& alsoMain) {
  gdi::Canvas& work = Design_Canvases().work;
  RedrawState& r = Redraw_State();
  const GlobalState& s = state();
  const int count = s.labelObjects.Count();
  const double zoom = ViewZoom();
  if (before.whole || !r.view || r.objectInk.size() != std::size_t(count)) return Redraw();
  const std::array<float, 2> offset = CanvasOffset(zoom);
  if (!(CurrentView(work, zoom, offset) == *r.view)) return Redraw();
  DrawContext context = WorkContext(zoom, offset);

  // What the changed objects covered and what they cover now.
  QRect damage = United(before.work);
  for (int i : before.indices) {
    if (i < 1 || i > count) continue;
    QRect& ink = r.objectInk[std::size_t(i - 1)];
    ink = United(work.InkOf([&] { DrawObject(context, i); }));
    damage |= ink;
  }
  damage &= QRect(0, 0, work.PixelWidth(), work.PixelHeight());
  r.objectsDrawn = 0;
  if (!damage.isEmpty()) {
    work.Dc().SetDeviceLimit(damage);
    work.Clear();
    Redraw_Services().DrawLabelOutline(work);
    for (int i = 1; i <= count; ++i)
      if (r.objectInk[std::size_t(i - 1)].intersects(damage) && DrawObject(context, i)) ++r.objectsDrawn;
    DrawGuideLines(work, offset);
    work.Dc().SetDeviceLimit(std::nullopt);
    CopyPart(Design_Canvases().clean, work, damage);
    CopyPart(Design_Canvases().main, work, damage);
  }
  // The old marks and whatever else lies on the main canvas go; the marks
  // are all drawn again, each over what it covered before.
  for (const QRect& part : before.marks) CopyPart(Design_Canvases().main, work, part);
  for (const QRect& part : alsoMain) CopyPart(Design_Canvases().main, work, part);
  DrawOverlay(offset);
}

}  // namespace LabelEditor

}  // namespace kv
