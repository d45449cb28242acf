/*
 * Turns zoom, bar positions and label size into the millimetre offsets at which the canvas, rulers
 * and page box are drawn. The shared state is the page view's values in state(), labelOrigin and
 * the document's viewZoom. Every zoom change here runs in one order: viewZoom, then
 * UpdateScrollScale, then the scroll origin read back from the bars, then rulers and repaint; a
 * scale left from the old zoom would put the origin in the wrong place. Ruler_Ticks and
 * Outline_Compute only read the result. Bar offsets are screen pixels, origins are millimetres,
 * and drawing coordinates are hundredths of a millimetre.
 */
#include "designer_core/page_view.h"

#include <cmath>
#include <cstdlib>

#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/ini.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printjob/page_layout.h"

namespace kv {

namespace {

// Tolerance for comparing computed sizes and zooms, so a rounding error at a limit does not decide
// the outcome.
constexpr double kEpsilon = 0.0000001;

class HeadlessWindow : public PageViewWindow {
 public:
  int CanvasWidth() const override { return 800; }
  int CanvasHeight() const override { return 600; }
  int HScrollPosition() const override { return h_; }
  int VScrollPosition() const override { return v_; }
  void SetScrollPositions(int h, int v) override {
    h_ = h;
    v_ = v;
  }
  void RulersChanged(const std::string&) override {}
  void Redraw() override {}

 private:
  int h_ = 0;
  int v_ = 0;
};

HeadlessWindow headlessWindow;
PageViewHooks& Hooks() { return HookTable<PageViewHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPageViewHooksListed = (Hooks(), true);

// Rounds to two decimals: hundredths of a millimetre for origins, whole percents for zooms.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// The pixel offset a bar position stands for: -position / scale, 0 where the
// scale is 0 (the zoomed workspace exactly as wide as the canvas).
float BarOffset(int position, float scale, bool roundToPixel) {
  // The scale may also be negative, when the canvas is wider than the workspace; the offset then
  // comes out positive and moves the workspace inwards.
  if (scale == 0 || !std::isfinite(scale)) return 0;
  // Example: a 320 mm workspace at zoom 1 is about 1209 pixels wide, which overhangs an 800 pixel
  // canvas by 409. The scale is 32767 / 409 = 80.1, so position 16384 gives about -204.5 pixels,
  // half the overhang. Rounding makes that -205.
  double offset = -static_cast<double>(position) / scale;
  if (roundToPixel) offset = std::round(offset);
  return static_cast<float>(offset);
}

// Brings a computed position into 0..kScrollMax. The range is checked before lround, since a huge
// or non-finite value has no usable integer result.
int ClampPosition(double position) {
  if (!std::isfinite(position)) return 0;
  if (position < 0) return 0;
  if (position > kScrollMax) return kScrollMax;
  return static_cast<int>(std::lround(position));
}

// Keeps the bar positions and takes the scroll origin from them.
void OriginFromBarsRounded(LabelDocument& doc) {
  PageViewWindow& w = PageView_Window();
  PageView::SetScrollOrigin(doc, BarOffset(w.HScrollPosition(), state().pageView.scrollScaleX, true), true,
                            BarOffset(w.VScrollPosition(), state().pageView.scrollScaleY, true), true);
}

// The literals here are UTF-8, while Lang_Translate is handed GBK text.
Text Gbk(const char* utf8) { return Text_Utf8ToGbk(utf8); }

}  // namespace

// Keeps the bare pointer without taking ownership, so the window must outlive its use here or be
// replaced first; null brings back the headless window.
void PageView_SetWindow(PageViewWindow* window) { Hooks().window = window; }
PageViewWindow& PageView_Window() { return Hooks().window ? *Hooks().window : headlessWindow; }

namespace PageView {

void SetWorkspaceSize(float width, float height) {
  state().pageView.workspaceWidth = width;
  state().pageView.workspaceHeight = height;
}

// Takes pixels at the current zoom and stores millimetres at zoom 1. An axis whose flag is false
// keeps its origin, which lets one bar move without disturbing the other.
void SetScrollOrigin(LabelDocument& doc, float x, bool hasX, float y, bool hasY) {
  GlobalState& s = state();
  // The zoom is a divisor below; without a positive one the origin stays as it was.
  if (doc.viewZoom <= 0) return;
  if (hasX) {
    // Example: -400 pixels at zoom 4 are -100 pixels at zoom 1, stored as about -26.46 mm.
    int px = static_cast<int>(std::trunc(x / doc.viewZoom));
    s.pageView.scrollOrigin[0] = static_cast<float>(Round2(Units_Convert(px, 3) / 100.0));
  }
  if (hasY) {
    int py = static_cast<int>(std::trunc(y / doc.viewZoom));
    s.pageView.scrollOrigin[1] = static_cast<float>(Round2(Units_Convert(py, 4) / 100.0));
  }
}


std::array<float, 2> GetScrollOrigin() { return state().pageView.scrollOrigin; }

// The zoom text travels with the notice, so the zoom box is refreshed together with the rulers.
void DrawRulers(LabelDocument& doc) { PageView_Window().RulersChanged(ZoomBox_Text(doc)); }

// Computes bar units per pixel of overhang on each axis. The result depends on zoom, workspace
// size and canvas size, so it goes stale when one of them changes.
void UpdateScrollScale(LabelDocument& doc) {
  GlobalState& s = state();
  PageViewWindow& w = PageView_Window();
  auto scale = [&](float workspace, int mode, int canvas) {
    // Workspace millimetres become hundredths at the zoom, then pixels, to be comparable with the
    // canvas size.
    int zoomed = static_cast<int>(std::trunc(workspace * doc.viewZoom * 100.0));
    int overhang = Units_Convert(zoomed, mode) - canvas;
    // With no overhang there is nothing to scroll; 0 avoids the division and BarOffset reads it as
    // no offset.
    return overhang == 0 ? 0.0f : static_cast<float>(static_cast<double>(kScrollMax) / overhang);
  };
  s.pageView.scrollScaleX = scale(s.pageView.workspaceWidth, 1, w.CanvasWidth());
  s.pageView.scrollScaleY = scale(s.pageView.workspaceHeight, 2, w.CanvasHeight());
}

float GetScrollScaleX() { return state().pageView.scrollScaleX; }
float GetScrollScaleY() { return state().pageView.scrollScaleY; }

void SetRulerUnit(LabelDocument& doc, bool millimetres) {
  GlobalState& s = state();
  int unit = millimetres ? 1 : 2;
  // An unchanged unit neither touches the settings file nor redraws.
  if (s.pageView.rulerUnit == unit) return;
  Ini_WriteString(Paths_SettingsFile(), "unit", "show", millimetres ? "1" : "2");
  s.pageView.rulerUnit = unit;
  DrawRulers(doc);
}

// Only stores the size; the workspace follows at the next UpdateWorkspace.
void SetPaperSize(float width, float height) {
  state().pageView.paperWidth = width;
  state().pageView.paperHeight = height;
}

// The workspace is the paper but at least 320 mm each way, with the label centred on whole
// millimetres. Example: paper 210 x 297 gives 320 x 320, and a 100 x 60 label then starts at 110,
// 130. A label larger than the workspace gets a negative origin.
void UpdateWorkspace(LabelDocument& doc) {
  GlobalState& s = state();
  float width = s.pageView.paperWidth - 320 >= -kEpsilon ? s.pageView.paperWidth : 320;
  float height = s.pageView.paperHeight - 320 >= -kEpsilon ? s.pageView.paperHeight : 320;
  // Must come before the label origin, which is computed from the stored workspace size.
  SetWorkspaceSize(width, height);
  s.labelOrigin[0] = std::trunc((s.pageView.workspaceWidth - doc.labelPage.width) / 2);
  s.labelOrigin[1] = std::trunc((s.pageView.workspaceHeight - doc.labelPage.height) / 2);
}

void ScrollFromBars(LabelDocument& doc) {
  GlobalState& s = state();
  if (!doc.labelOpen) return;
  PageViewWindow& w = PageView_Window();
  // Both bars go to the middle of 0..kScrollMax first, so the origin read next centres the
  // workspace in the canvas, whether it is larger or smaller than the canvas.
  w.SetScrollPositions(16384, 16384);
  SetScrollOrigin(doc, BarOffset(w.HScrollPosition(), s.pageView.scrollScaleX, false), true,
                  BarOffset(w.VScrollPosition(), s.pageView.scrollScaleY, false), true);
  DrawRulers(doc);
  w.Redraw();
}

void ZoomActualSize(LabelDocument& doc) {
  if (!doc.labelOpen) return;
  doc.viewZoom = 1;
  UpdateScrollScale(doc);
  ScrollFromBars(doc);
}

// Fits the whole label with a tenth of the canvas to spare, then centres the view through
// ScrollFromBars.
void ZoomFitWindow(LabelDocument& doc) {
  if (!doc.labelOpen || doc.labelPage.width <= 0 || doc.labelPage.height <= 0) return;
  PageViewWindow& w = PageView_Window();
  double rx = Units_Convert(w.CanvasWidth(), 3) / (doc.labelPage.width * 100.0);
  double ry = Units_Convert(w.CanvasHeight(), 4) / (doc.labelPage.height * 100.0);
  // The smaller ratio wins, so both sides fit. Example: a 100 x 100 mm label on 800 x 600 pixels
  // gives 2.12 and 1.59 at 96 pixels an inch; 1.59 less a tenth rounds to a zoom of 1.43.
  double ratio = rx - ry >= -kEpsilon ? ry : rx;
  double zoom = Round2(ratio * 0.9);
  // Rounding can bring the zoom of a huge label down to 0, which the later divisions could not
  // take.
  if (!(zoom >= kZoomFitMin)) zoom = kZoomFitMin;
  if (zoom > kZoomMax) zoom = kZoomMax;
  doc.viewZoom = zoom;
  UpdateScrollScale(doc);
  ScrollFromBars(doc);
}

bool SetZoom(LabelDocument& doc, double zoom) {
  // Only the upper limit and sign are checked; the 10 % floor is left to View_ZoomOut and
  // ZoomBox_Apply.
  if (!std::isfinite(zoom) || zoom <= 0 || zoom - kZoomMax > kEpsilon) return false;
  doc.viewZoom = zoom;
  UpdateScrollScale(doc);
  OriginFromBarsRounded(doc);
  DrawRulers(doc);
  if (doc.labelOpen) PageView_Window().Redraw();
  return true;
}

// Orders each axis on its own, so a box dragged in any direction ends up as top-left and
// bottom-right.
void NormaliseRect(std::array<float, 2>& first, std::array<float, 2>& second) {
  for (int axis = 0; axis < 2; ++axis) {
    if (first[axis] > second[axis]) std::swap(first[axis], second[axis]);
  }
}

// Enlarges the box, given in canvas pixels, to fill the canvas along its longer side and brings
// its centre to the canvas centre.
void ZoomToRect(LabelDocument& doc, std::array<float, 2> first, std::array<float, 2> second) {
  GlobalState& s = state();
  if (!doc.labelOpen) return;
  NormaliseRect(first, second);
  double dx = second[0] - first[0];
  double dy = second[1] - first[1];
  if (std::fabs(dx) <= kEpsilon && std::fabs(dy) <= kEpsilon) return;  // an empty box
  PageViewWindow& w = PageView_Window();
  // The longer side is the divisor, and the empty-box test ensures it is not 0. Example: a 200 x
  // 100 box on an 800 pixel wide canvas gives a factor of 4.
  double f = std::fabs(dx) - std::fabs(dy) > kEpsilon ? Round2(w.CanvasWidth() / std::fabs(dx))
                                                       : Round2(w.CanvasHeight() / std::fabs(dy));
  double oldZoom = doc.viewZoom;
  double zoom = oldZoom * f;
  if (zoom - kZoomBoxToolMax > kEpsilon) zoom = kZoomBoxToolMax;
  // A box far larger than the canvas can round the factor to 0.
  if (zoom <= 0) return;
  // The workspace millimetre under the box centre, at the old zoom.
  const double mmPerPixel = 2540.0 / 96.0 / 100.0;
  // Needs the old zoom and the old scroll origin, so it is taken before either changes.
  double ux = (first[0] + dx / 2) * mmPerPixel / oldZoom - s.pageView.scrollOrigin[0];
  double uy = (first[1] + dy / 2) * mmPerPixel / oldZoom - s.pageView.scrollOrigin[1];
  doc.viewZoom = zoom;
  UpdateScrollScale(doc);
  // The scroll origin that brings it to the canvas centre, and its bar positions.
  double originX = w.CanvasWidth() / 2.0 * mmPerPixel / zoom - ux;
  double originY = w.CanvasHeight() / 2.0 * mmPerPixel / zoom - uy;
  // The inverse of BarOffset and SetScrollOrigin. Example: an origin of -26.46 mm at zoom 4 is 400
  // pixels, which is multiplied by the new scale; hence UpdateScrollScale runs first.
  double posX = -originX / mmPerPixel * zoom * s.pageView.scrollScaleX;
  double posY = -originY / mmPerPixel * zoom * s.pageView.scrollScaleY;
  w.SetScrollPositions(ClampPosition(posX), ClampPosition(posY));
  // The origin is read back from the bars rather than taken from originX and originY, so the view
  // agrees with the clamped whole positions.
  OriginFromBarsRounded(doc);
  DrawRulers(doc);
  w.Redraw();
}

void SetShadowColour(Colour colour) {
  if (state().pageView.shadowColour == colour) return;
  state().pageView.shadowColour = colour;
  PageView_Window().Redraw();
}

void SetRulerColour(LabelDocument& doc, Colour colour, bool apply) {
  if (!apply) return;
  state().pageView.rulerColour = colour;
  DrawRulers(doc);
}

void SetCanvasBackground(Colour colour) {
  if (state().pageView.canvasBackground == colour) return;
  state().pageView.canvasBackground = colour;
  PageView_Window().Redraw();
}

int ApplyLabelPagePanel(LabelDocument& doc, const LabelPageEdit& edit) {
  GlobalState& s = state();
  // Edits that arrive while updatingControls is set are ignored.
  if (!doc.labelOpen || s.updatingControls) return 0;
  LabelPage& page = doc.labelPage;
  if (edit.width) {
    if (*edit.width == page.width) return 0;
    page.width = *edit.width;
  }
  if (edit.height) {
    if (*edit.height == page.height) return 0;
    page.height = *edit.height;
  }
  if (edit.width || edit.height) {
    UpdateWorkspace(doc);
    DrawRulers(doc);
  }
  if (edit.shape) {
    // A rounded rectangle passes even when the shape is unchanged, because the corner text may
    // have changed.
    if (*edit.shape == page.shape && *edit.shape != kShapeRoundedRectangle) return 0;
    page.shape = *edit.shape;
    if (page.shape == kShapeRoundedRectangle) {
      page.cornerAngle = Layout_CornerFromText(edit.cornerText);
    }
  }
  if (edit.background) {
    if (*edit.background == page.backgroundColour) return 0;
    page.backgroundColour = *edit.background;
  }
  if (edit.hatch) {
    if (*edit.hatch == page.hatchStyle) return 0;
    page.hatchStyle = *edit.hatch;
  }
  if (edit.hatchColour) {
    // An equal colour still goes through when a hatch style came with it, so the style change
    // reaches the redraw below.
    if (*edit.hatchColour == page.hatchColour && !edit.hatch) return 0;
    page.hatchColour = *edit.hatchColour;
  }
  PageView_Window().Redraw();
  doc.labelModified = true;
  return 1;
}

}  // namespace PageView

// ---- Zoom commands

const std::array<ZoomBoxEntry, 11> kZoomBoxEntries = {{{"50%", 50},
                                                       {"75%", 75},
                                                       {"100%", 100},
                                                       {"150%", 150},
                                                       {"200%", 200},
                                                       {"250%", 250},
                                                       {"300%", 300},
                                                       {"350%", 0},
                                                       {"400%", 0},
                                                       {"450%", 0},
                                                       {"500%", 0}}};

std::string ZoomBox_Text(LabelDocument& doc) { return std::to_string(std::lround(doc.viewZoom * 100)) + "%"; }

// A step that would pass kZoomMax is refused by SetZoom, not shortened to the limit.
void View_ZoomIn(LabelDocument& doc) { PageView::SetZoom(doc, doc.viewZoom + 0.25); }

void View_ZoomOut(LabelDocument& doc) {
  double z = doc.viewZoom - 0.25;
  // The tolerance matters here: 0.35 - 0.25 falls just under 0.1 in floating point and is still
  // allowed, while 0.3 - 0.25 is refused.
  if (z - kZoomMin < -kEpsilon) return;
  PageView::SetZoom(doc, z);
}

void View_FitPage(LabelDocument& doc) {
  if (doc.labelOpen) PageView::ZoomFitWindow(doc);
}

void View_ActualSize(LabelDocument& doc) { PageView::ZoomActualSize(doc); }

bool ZoomBox_Apply(LabelDocument& doc, const std::string& text) {
  const double v = Number_ReadTyped(text);
  // The limits apply to the percentage as typed: 10 to 2000.
  if (std::fabs(v) <= kEpsilon || v - 10 < -kEpsilon || v / 100 - kZoomMax > kEpsilon) {
    Ui_MessageBox(Lang_Translate(Gbk("无效显示比例，请重新输入！")), kMbIconWarning);
    PageView_Window().RulersChanged(ZoomBox_Text(doc));  // the box shows the zoom in force again
    return false;
  }
  double z = v / 100;
  if (z != doc.viewZoom) return PageView::SetZoom(doc, z);
  // The zoom is unchanged, but the typed text may differ in form, so "100" becomes "100%" again.
  PageView_Window().RulersChanged(ZoomBox_Text(doc));
  return true;
}

void ZoomBox_Select(LabelDocument& doc, int entry) {
  if (entry < 0 || entry >= static_cast<int>(kZoomBoxEntries.size())) return;
  const ZoomBoxEntry& e = kZoomBoxEntries[entry];
  // The zoom comes from the entry's text, where atoi stops at the percent sign: "350%" gives 3.5.
  // Entries with value 0 are applied without comparing them to the current zoom.
  if (e.value == 0 || e.value / 100.0 != doc.viewZoom) PageView::SetZoom(doc, std::atoi(e.text) / 100.0);
}

void HScrollBar_OnChange(LabelDocument& doc) {
  // Moves the horizontal origin only, using the scale from the last UpdateScrollScale.
  PageView::SetScrollOrigin(doc, BarOffset(PageView_Window().HScrollPosition(), state().pageView.scrollScaleX, false),
                            true, 0, false);
  PageView::DrawRulers(doc);
  if (doc.labelOpen) PageView_Window().Redraw();
}

void VScrollBar_OnChange(LabelDocument& doc) {
  PageView::SetScrollOrigin(doc, 0, false,
                            BarOffset(PageView_Window().VScrollPosition(), state().pageView.scrollScaleY, false),
                            true);
  PageView::DrawRulers(doc);
  if (doc.labelOpen) PageView_Window().Redraw();
}

// ---- Rulers

std::vector<RulerTick> Ruler_Ticks(LabelDocument& doc, int length, float start) {
  std::vector<RulerTick> ticks;
  const GlobalState& s = state();
  const double perMm = doc.viewZoom * 100;  // canvas units a millimetre
  if (perMm < 1 || length <= 0) return ticks;
  // Above 70 % each millimetre gets a tick, numbered every 10; at or below it only every tenth
  // does, numbered every 50.
  bool fine = doc.viewZoom - 0.7 > kEpsilon;
  auto multiple = [](double v, double k) { return std::fabs(std::fmod(v, k)) <= kEpsilon; };
  // Millimetre v of the label lies where the canvas draws it, start + v
  // millimetres from the ruler's end at the zoom: the fraction of the
  // scrolled offset and of the zoom's step are kept, never rounded per tick.
  const double origin = static_cast<double>(start);
  // Starts at the first whole millimetre on the ruler; the small allowance keeps a tick that lies
  // on its very end. Example: start 56.02 begins at v = -56, which at zoom 1 lies 2 units in.
  // Ticks left of the label have negative numbers.
  for (double v = std::ceil(-origin - 1e-9);; ++v) {
    const double at = (origin + v) * perMm;
    if (at >= length) break;
    RulerTick tick;
    tick.position = static_cast<int>(std::lround(at));
    bool numbered = fine ? multiple(v, 10) : multiple(v, 50);
    if (numbered) {
      tick.kind = 0;
      if (s.pageView.rulerUnit == 1) {
        tick.label = std::to_string(static_cast<long>(v));
      } else {
        // Numbered ticks are multiples of 10 mm, so 50 mm shows as "5".
        double cm = v / 10;
        tick.label = multiple(cm, 1) ? std::to_string(static_cast<long>(cm)) : std::to_string(cm);
      }
    } else if (fine && multiple(v, 5)) {
      tick.kind = 1;
    } else if (fine || multiple(v, 10)) {
      tick.kind = 2;
    } else {
      continue;
    }
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

// ---- Label page box

LabelOutline Outline_Compute(LabelDocument& doc) {
  const GlobalState& s = state();
  LabelOutline o;
  // Position of the label's corner on the canvas in millimetres. Example: label origin 110 and
  // scroll origin -53.98 give 56.02, so at zoom 1 the box starts at 5602 and a 100 mm wide label
  // ends at 15602.
  double ox = s.labelOrigin[0] + s.pageView.scrollOrigin[0];
  double oy = s.labelOrigin[1] + s.pageView.scrollOrigin[1];
  o.box[0] = static_cast<float>(ox * doc.viewZoom * 100);
  o.box[1] = static_cast<float>(oy * doc.viewZoom * 100);
  o.box[2] = static_cast<float>((ox * 100 + doc.labelPage.width * 100) * doc.viewZoom);
  o.box[3] = static_cast<float>((oy * 100 + doc.labelPage.height * 100) * doc.viewZoom);
  o.corner = static_cast<float>(Units_Convert(doc.labelPage.cornerAngle, 3) * doc.viewZoom);
  // Not multiplied by the zoom, unlike the box and corner. A diamond's shadow falls straight down,
  // that of other shapes to the right and down.
  o.shadow = doc.labelPage.shape == kShapeDiamond ? std::array<float, 2>{0, 220} : std::array<float, 2>{200, 200};
  // Read from the settings file on each call, so a changed setting shows at the next drawing; any
  // value but "0" turns the lines on.
  o.pageLines = Ini_ReadString(Paths_SettingsFile(), "Edit", "PageLine", "0") != "0";
  return o;
}

}  // namespace kv
