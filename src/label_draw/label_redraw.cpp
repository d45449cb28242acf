#include "label_draw/label_redraw.h"

#include <cmath>

#include "platform/gdi/hard_text.h"
#include "platform/kept_store.h"
#include "render/canvas_style.h"
#include "model/design_view.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

// ------------------------------------------------------------ services

void RedrawServices::DrawLabelOutline(gdi::Canvas& work, const DesignView& view) {
  // A plain white page at its place in the workspace; the page view of the
  // designer draws the real one (shape, shadow, hatch, page lines).
  const double zoom = view.zoom;
  const std::array<float, 2> offset = Mapping_Offset(view.labelOrigin, GetScrollOrigin(), zoom);
  Canvas_ApplyStyle(&work, CanvasStyle{});
  const double w = double(view.page.width) * 100.0 * zoom;
  const double h = double(view.page.height) * 100.0 * zoom;
  if (w <= 0 || h <= 0) return;
  // The redraw has cleared the canvas to the page's white: only the frame is
  // left to draw.
  work.SetBrushStyle(0);
  work.Rectangle(Coord_Truncate(offset[0]), Coord_Truncate(offset[1]), Coord_Truncate(offset[0] + w),
                 Coord_Truncate(offset[1] + h));
  work.SetBrushStyle(1);
}

void RedrawServices::DrawSelectionMarksOf(const std::vector<int>& objectIndices,
                                          const std::vector<ObjectMarkFacts>& /*facts*/) {
  for (int index : objectIndices) DrawSelectionMarks(index);
}

ObjectMarkFacts ObjectMarkFacts_Of(const LabelObject& object) {
  return {*object.body.points.At(1), *object.body.points.At(2), object.body.kind, true, object.hidden, object.locked,
          object.noPrint};
}


// ------------------------------------------------------------ canvases

DesignCanvases::DesignCanvases() {
  for (gdi::Canvas* c : {&work_, &main, &clean_, &paragraph, &textArt}) c->SetUnit(gdi::kUnitHundredthMm);
  work_.SetKeepsFills(true);
}

gdi::Canvas& DesignCanvases::Clean() {
  if (cleanIsWork_) {
    cleanIsWork_ = false;
    work_.CopyWholeTo({&clean_});
  }
  return clean_;
}

gdi::Canvas& DesignCanvases::Work() {
  Clean();
  workRedrawn_ = false;
  return work_;
}


bool DesignCanvases::Resize(int widthPixels, int heightPixels) {
  // Each is made anew, white.
  cleanIsWork_ = false;
  workRedrawn_ = false;
  return work_.Resize(widthPixels, heightPixels) && main.Resize(widthPixels, heightPixels) &&
         clean_.Resize(widthPixels, heightPixels);
}

// ------------------------------------------------------------ mapping

std::array<float, 2> Mapping_Offset(const std::array<float, 2>& labelOrigin, const std::array<float, 2>& scroll,
                                    double zoom) {
  return {float((double(labelOrigin[0]) + scroll[0]) * zoom * 100.0),
          float((double(labelOrigin[1]) + scroll[1]) * zoom * 100.0)};
}

// ------------------------------------------------------------ editor

namespace {

RedrawServices g_defaultServices;

void DrawGuideLine(gdi::Canvas& canvas, const GuideLine& guide, const std::array<float, 2>& offset, double zoom) {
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
RedrawServices& Redraw_Services() { return Hooks().services ? *Hooks().services : g_defaultServices; }

namespace LabelEditor {

void DrawGrabbedGuideLine(const DesignView& view, int index, const std::array<float, 2>& offset) {
  const GuideLine* guide = view.guides.At(index);
  if (!guide) return;
  Canvas_ApplyStyle(&Design_Canvases().main, CanvasStyle{.penStyle = view.guideStyle, .penColour = kGrabbedGuideColour});
  DrawGuideLine(Design_Canvases().main, *guide, offset, view.zoom);
}

namespace {

// The canvas offset the redraw maps with; (0, 0) for a label without objects
// and guide lines.
std::array<float, 2> CanvasOffset(const DesignView& view) {
  if (view.objects.Empty() && view.guides.Empty()) return {0, 0};
  return Mapping_Offset(view.labelOrigin, Redraw_Services().GetScrollOrigin(), view.zoom);
}

RedrawView CurrentView(const DesignView& view, const gdi::Canvas& work, const std::array<float, 2>& offset) {
  return {work.PixelWidth(), work.PixelHeight(), view.zoom,          offset,
          view.objects.Count(), view.guides.Count(), view.grabbedGuide};
}

DrawContext WorkContext(const DesignView& view, const std::array<float, 2>& offset) {
  DrawContext context;
  context.view = &view;
  context.target = &Design_Canvases().RedrawWork();
  context.paragraph = &Design_Canvases().paragraph;
  context.textArt = &Design_Canvases().textArt;
  context.zoom = view.zoom;
  context.offset = offset;
  context.paragraphEditorShown = Redraw_Services().ParagraphEditorVisible();
  context.paragraphLineHeight = &Redraw_State().paragraphLineHeight;
  return context;
}

// Draws object i on the work canvas; false for a hidden or missing one.
// The facts its marks need are taken while it is at hand, after its drawing
// (a text's drawing sets the extent it takes).
bool DrawObject(DrawContext& context, int i, ObjectMarkFacts* facts) {
  const LabelObject* object = context.view->objects.At(i);
  if (!object) return false;
  const bool drawn = !object->hidden;
  if (drawn) {
    const std::array<float, 2> a = Mapping_Apply(context, *object->body.points.At(1));
    const std::array<float, 2> b = Mapping_Apply(context, *object->body.points.At(2));
    Object_Draw(context, object->body, i, {a[0], a[1], b[0], b[1]});
  }
  if (facts) *facts = ObjectMarkFacts_Of(*object);
  return drawn;
}

QRect United(const std::vector<QRect>& rects) {
  QRect all;
  for (const QRect& r : rects) all |= r;
  return all;
}

void DrawGuideLines(const DesignView& view, gdi::Canvas& work, const std::array<float, 2>& offset) {
  for (int i = 1; i <= view.guides.Count(); ++i) {
    if (i == view.grabbedGuide) continue;
    Canvas_ApplyStyle(&work, CanvasStyle{.penStyle = view.guideStyle, .penColour = view.guideColour});
    DrawGuideLine(work, *view.guides.At(i), offset, view.zoom);
  }
}

// The current object, then the selected ones, as their marks are drawn.
std::vector<int> MarkedObjects(const DesignView& view) {
  std::vector<int> marked;
  if (view.grabbedGuide >= 1) return marked;
  marked.reserve(view.selected.Items().size() + 1);
  if (view.currentObject != 0) marked.push_back(view.currentObject);
  marked.insert(marked.end(), view.selected.begin(), view.selected.end());
  return marked;
}

bool Marked(const DesignView& view, int index) {
  if (index == view.currentObject) return true;
  for (std::int32_t j : view.selected)
    if (j == index) return true;
  return false;
}

// The dragged guide line, or the marks of the current and the selected
// objects, on the main canvas.
void DrawOverlay(const DesignView& view, const std::array<float, 2>& offset, const std::vector<int>& marked,
                 const std::vector<ObjectMarkFacts>& facts) {
  if (view.grabbedGuide >= 1) {
    LabelEditor::DrawGrabbedGuideLine(view, view.grabbedGuide, offset);
    return;
  }
  Redraw_Services().DrawSelectionMarksOf(marked, facts);
}

// The overlay of the view, its marks' facts read from the objects marked.
void DrawMarksOfView(const DesignView& view, const std::array<float, 2>& offset) {
  RedrawState& r = Redraw_State();
  const std::vector<int> marked = MarkedObjects(view);
  r.markFacts.assign(marked.empty() ? 0 : std::size_t(view.objects.Count()), ObjectMarkFacts{});
  for (int i : marked)
    if (const LabelObject* object = view.objects.At(i)) r.markFacts[std::size_t(i - 1)] = ObjectMarkFacts_Of(*object);
  DrawOverlay(view, offset, marked, r.markFacts);
}

// Copies a part of the work canvas onto another at the same place.
void CopyPart(gdi::Canvas& to, const gdi::Canvas& work, const QRect& part) {
  const QRect r = part & QRect(0, 0, work.PixelWidth(), work.PixelHeight());
  if (!r.isEmpty()) to.CopyFrom(work, r.x(), r.y(), r.width(), r.height(), r.x(), r.y());
}

}  // namespace

void Redraw(const DesignView& view) {
  DesignCanvases& canvases = Design_Canvases();
  gdi::Canvas& work = canvases.RedrawWork();
  const gdi::HardTextRedraw keepTexts;
  RedrawState& r = Redraw_State();
  const std::uint64_t began = KeptStores_Clock();
  work.Dc().SetDeviceLimit(std::nullopt);
  work.Clear();
  Redraw_Services().DrawLabelOutline(work, view);

  r.offset = CanvasOffset(view);
  DrawContext context = WorkContext(view, r.offset);
  // What cannot reach the picture is not drawn: most of a large label lies
  // off it. A recorded canvas logs every object's primitives.
  if (!work.Dc().Recording()) context.shows = Canvas_ShownBox(work);

  // Each object's drawing is followed, so that a later change of a few of
  // them repaints only what they cover.
  const int count = view.objects.Count();
  r.objectInk.assign(std::size_t(count), QRect());
  r.objectsDrawn = 0;
  const std::vector<int> marked = MarkedObjects(view);
  r.markFacts.assign(marked.empty() ? 0 : std::size_t(count), ObjectMarkFacts{});
  std::vector<QRect> ink;
  work.Dc().SetInkSink(&ink);
  for (int i = 1; i <= count; ++i) {
    ink.clear();
    if (!DrawObject(context, i, marked.empty() ? nullptr : &r.markFacts[std::size_t(i - 1)])) continue;
    r.objectInk[std::size_t(i - 1)] = United(ink);
    ++r.objectsDrawn;
  }
  work.Dc().SetInkSink(nullptr);
  DrawGuideLines(view, work, r.offset);

  work.CopyWholeTo({&canvases.main});
  canvases.CleanIsWork();
  canvases.WorkRedrawn();
  r.view = CurrentView(view, work, r.offset);
  DrawOverlay(view, r.offset, marked, r.markFacts);
  // The view keeps what this redraw and the one before drew (a zoom back
  // and forth finds both); the symbols, fills and texts of other zoom levels
  // and of objects gone are let go.
  KeptStores_DropViewUnusedSince(r.lastRedrawBegan);
  r.lastRedrawBegan = began;
}

void RedrawMarks(const DesignView& view) {
  DesignCanvases& canvases = Design_Canvases();
  gdi::Canvas& work = canvases.RedrawWork();
  RedrawState& r = Redraw_State();
  const std::array<float, 2> offset = CanvasOffset(view);
  if (!canvases.WorkIsRedrawn() || !r.view || !(CurrentView(view, work, offset) == *r.view)) return Redraw(view);
  work.CopyWholeTo({&canvases.main});
  DrawMarksOfView(view, offset);
}

ObjectsDamage DamageOf(const DesignView& view, const std::vector<int>& indices) {
  ObjectsDamage damage;
  damage.indices = indices;
  const RedrawState& r = Redraw_State();
  const int count = view.objects.Count();
  // Past a few objects a repaint measures and draws more than a whole
  // redraw would (and their marks are found in the selection one by one).
  constexpr std::size_t kMostRepaired = 32;
  if (!Design_Canvases().WorkIsRedrawn() || !r.view || r.objectInk.size() != std::size_t(count) ||
      indices.size() > kMostRepaired)
    return damage;
  for (int i : indices) {
    if (i < 1 || i > count) continue;
    damage.work.push_back(r.objectInk[std::size_t(i - 1)]);
    if (view.grabbedGuide >= 1 || !Marked(view, i)) continue;
    const std::vector<QRect> marks =
        Design_Canvases().main.InkOf([i] { Redraw_Services().DrawSelectionMarks(i); });
    damage.marks.insert(damage.marks.end(), marks.begin(), marks.end());
  }
  damage.whole = false;
  return damage;
}

void RepaintChanged(const DesignView& view, const ObjectsDamage& before, const std::vector<QRect>& alsoMain) {
  DesignCanvases& canvases = Design_Canvases();
  gdi::Canvas& work = canvases.RedrawWork();
  RedrawState& r = Redraw_State();
  const int count = view.objects.Count();
  if (before.whole || !r.view || r.objectInk.size() != std::size_t(count)) return Redraw(view);
  const std::array<float, 2> offset = CanvasOffset(view);
  if (!(CurrentView(view, work, offset) == *r.view)) return Redraw(view);
  DrawContext context = WorkContext(view, offset);
  if (!work.Dc().Recording()) context.shows = Canvas_ShownBox(work);

  // What the changed objects covered and what they cover now.
  QRect damage = United(before.work);
  for (int i : before.indices) {
    if (i < 1 || i > count) continue;
    QRect& ink = r.objectInk[std::size_t(i - 1)];
    ink = United(work.InkOf([&] { DrawObject(context, i, nullptr); }));
    damage |= ink;
  }
  damage &= QRect(0, 0, work.PixelWidth(), work.PixelHeight());
  r.objectsDrawn = 0;
  if (!damage.isEmpty()) {
    work.Dc().SetDeviceLimit(damage);
    if (context.shows) context.shows = Canvas_ShownBox(work, damage);
    work.Clear();
    Redraw_Services().DrawLabelOutline(work, view);
    for (int i = 1; i <= count; ++i)
      if (r.objectInk[std::size_t(i - 1)].intersects(damage) && DrawObject(context, i, nullptr)) ++r.objectsDrawn;
    DrawGuideLines(view, work, offset);
    work.Dc().SetDeviceLimit(std::nullopt);
    // A clean picture still the work canvas's follows it as it is.
    if (!canvases.CleanFollowsWork()) CopyPart(canvases.Clean(), work, damage);
    CopyPart(canvases.main, work, damage);
  }
  // The old marks and whatever else lies on the main canvas go; the marks
  // are all drawn again, each over what it covered before.
  for (const QRect& part : before.marks) CopyPart(Design_Canvases().main, work, part);
  for (const QRect& part : alsoMain) CopyPart(Design_Canvases().main, work, part);
  DrawMarksOfView(view, offset);
}

}  // namespace LabelEditor

}  // namespace kv
