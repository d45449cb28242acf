// The design-canvas redraw: the label composed off-screen on the work canvas
// (page, visible objects in drawing order, guide lines), presented on the
// main canvas, kept as a clean copy for the mouse tracking, then the overlay
// (the dragged guide line or the selection marks) on the main canvas alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "label_draw/object_drawers.h"
#include "model/design_view.h"
#include "model/label_object.h"
#include "platform/gdi/canvas.h"
#include "platform/hook_tables.h"
#include "platform/saturate.h"

namespace kv {

// Colours and pens of the overlay.
inline constexpr Colour kGrabbedGuideColour = 0xFFFF00;
inline constexpr int kDefaultGuidePenType = 3;
inline constexpr Colour kDefaultGuideColour = 0x800080;

// An object's place and what its marks show, as the redraw's pass over the
// objects read them: the marks drawn after every object is drawn read these,
// not the objects again.
struct ObjectMarkFacts {
  LabelPoint a, b;  // points 1 and 2, label units
  std::int32_t kind = 0;
  bool listed = false;  // false: no object at the position
  bool hidden = false, locked = false, noPrint = false;
};
ObjectMarkFacts ObjectMarkFacts_Of(const LabelObject& object);

// What the redraw needs of the page view and the canvas interaction. The
// defaults serve headless use: a plain page outline, a view that is not
// scrolled, no selection marks.
class RedrawServices {
 public:
  virtual ~RedrawServices() = default;
  // Draws the label page of the view on the work canvas at its place in the
  // workspace; the redraw has cleared the canvas (or the part repainted) to
  // white before.
  virtual void DrawLabelOutline(gdi::Canvas& work, const DesignView& view);
  // Scroll origin of the page view, millimetres.
  virtual std::array<float, 2> GetScrollOrigin() { return {0, 0}; }
  // Selection marks of one object (1-based) on the main canvas.
  virtual void DrawSelectionMarks(int /*objectIndex*/) {}
  // The marks of several objects in turn, with the facts of every object
  // of the view by position; by default DrawSelectionMarks of each.
  virtual void DrawSelectionMarksOf(const std::vector<int>& objectIndices,
                                    const std::vector<ObjectMarkFacts>& facts);
  // Whether the in-place paragraph editor is shown.
  virtual bool ParagraphEditorVisible() { return false; }
};

// The canvases of the designer: the three of the redraw and the two
// per-object composition canvases, all drawing in hundredths of a
// millimetre. Found by their names.
//
// The clean canvas holds the label picture the redraw composed on the work
// canvas, for the tracking and the guide lines, which read it to take their
// outlines off again. Copying it on every redraw cost a tenth of a large
// one, and most redraws are followed by another before anything reads it:
// so the redraw only notes that the clean picture is the work canvas's
// (CleanIsWork), and the copy is made when the clean canvas is asked for or
// the work canvas is handed out to be drawn on.
class DesignCanvases {
 public:
  DesignCanvases();
  gdi::Canvas main;
  gdi::Canvas paragraph;
  gdi::Canvas textArt;
  // The work canvas, to draw on or set a style of: the clean canvas first
  // takes the picture it is to keep of it.
  gdi::Canvas& Work();
  // The clean canvas, holding its picture.
  gdi::Canvas& Clean();
  // The work canvas as the redraw composes the label on it, with the clean
  // canvas left as it is: the redraw makes both hold the new picture.
  gdi::Canvas& RedrawWork() { return work_; }
  // From now the clean picture is the work canvas's as it stands, copied
  // when Clean or Work is next asked for.
  void CleanIsWork() { cleanIsWork_ = true; }
  // Whether the clean picture is still the work canvas's own.
  bool CleanFollowsWork() const { return cleanIsWork_; }
  // Whether the work canvas holds the picture of the objects the last whole
  // redraw made, nothing else drawn on it since it was last handed out.
  bool WorkIsRedrawn() const { return workRedrawn_; }
  void WorkRedrawn() { workRedrawn_ = true; }
  // Sizes the work, main and clean canvases together (pixels).
  bool Resize(int widthPixels, int heightPixels);

 private:
  gdi::Canvas work_;
  gdi::Canvas clean_;
  bool cleanIsWork_ = false;
  bool workRedrawn_ = false;
};

// Canvas offset of the design canvas: (labelOrigin + scroll origin) x zoom x 100.
std::array<float, 2> Mapping_Offset(const std::array<float, 2>& labelOrigin, const std::array<float, 2>& scroll,
                                    double zoom);
// What a picture of the work canvas was drawn for: a later repaint of part
// of it keeps the rest only for the same view and object list length.
struct RedrawView {
  int width = 0, height = 0;  // pixels of the work canvas
  double zoom = 0;
  std::array<float, 2> offset{};
  int objects = 0, guides = 0, grabbedGuide = 0;
  bool operator==(const RedrawView&) const = default;
};

// The redraw's lasting settings and results, one instance.
struct RedrawState {
  // Line height of the paragraph last drawn.
  std::int32_t paragraphLineHeight = 0;
  // Canvas offset of the last redraw.
  std::array<float, 2> offset{};
  // The view of the work canvas's picture, and the device pixels each
  // object's drawing can reach in it (by position in the object list; empty
  // for a hidden object); unknown until the first whole redraw.
  std::optional<RedrawView> view;
  std::vector<QRect> objectInk;
  // Objects drawn by the last redraw or repaint.
  int objectsDrawn = 0;
  // The facts the last redraw's marks were drawn from, by position.
  std::vector<ObjectMarkFacts> markFacts;
  // The kept stores' clock when the last whole redraw began: what the view
  // kept (KeptUse::kView) and neither that redraw nor any use since asked
  // for goes at the end of the next.
  std::uint64_t lastRedrawBegan = 0;
};

// What a change of some objects repaints, taken before they change: where
// they are drawn on the work canvas and where their marks are on the main
// canvas.
struct ObjectsDamage {
  std::vector<int> indices;
  std::vector<QRect> work;  // device pixels
  std::vector<QRect> marks;
  bool whole = true;  // the picture cannot be repaired in part: redraw it all
};
RedrawState& Redraw_State();

// The designer's canvases (made on first use; needs the Qt application).
DesignCanvases& Design_Canvases();
// What the design-canvas redraw calls above it: the page-view and interaction
// services (empty: the defaults, which draw no marks).
struct RedrawHooks {
  RedrawServices* services = nullptr;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(services)}; }
};
// Installs the page-view and interaction services the redraw calls; nullptr
// puts the default services back.
void Redraw_SetServices(RedrawServices* services);
RedrawServices& Redraw_Services();

namespace LabelEditor {

// Repaints the whole label of the view.
void Redraw(const DesignView& view);
// Where the objects (1-based) and their marks are drawn now; taken before
// they change, for RepaintChanged.
ObjectsDamage DamageOf(const DesignView& view, const std::vector<int>& indices);
// After only the objects of the damage changed (no other object, the
// selection, the page or the view): repaints what they covered and cover
// now, with every object that meets it, clipped, the same pixels a whole
// redraw gives; restores alsoMain (device pixels of the main canvas, such as
// the tracking outlines) and draws the overlay again. A whole redraw when the
// last picture was made for another view or object list.
void RepaintChanged(const DesignView& view, const ObjectsDamage& before, const std::vector<QRect>& alsoMain = {});
// After only the selection changed (the current object, the selected ones):
// the marks drawn again over the kept picture of the objects, which the main
// canvas takes back whole (so the old marks and any tracking outlines go, as
// after a whole redraw). A whole redraw when the kept picture was made for
// another view or object list.
void RedrawMarks(const DesignView& view);
// The view's guide line of a 1-based index, as dragged, on the main canvas.
void DrawGrabbedGuideLine(const DesignView& view, int index, const std::array<float, 2>& offset);

}  // namespace LabelEditor

}  // namespace kv
