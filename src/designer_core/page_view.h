// The page view: the workspace in which the label lies, the zoom, the
// scrolling of that workspace in the design canvas, the ruler ticks and the
// box of the drawn label page. The arithmetic is headless; what it needs of
// the main window (canvas size, scroll bars, repainting) comes through
// PageViewWindow (page_view_window.h). The view's values live in state().pageView, labelOrigin
// and viewZoom.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "designer_core/page_view_window.h"
#include "model/label_page.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

inline constexpr int kScrollMax = 32767;
// Zoom bounds: the zoom box and zoom-out refuse below 10 %, the zoom-box tool
// stops at 500 %, and nothing goes above kZoomMax (a canvas of that zoom
// still fits the drawing coordinates).
inline constexpr double kZoomMin = 0.1;
inline constexpr double kZoomBoxToolMax = 5.0;
inline constexpr double kZoomMax = 20.0;
// The smallest zoom fitting may give: a huge label still shows.
inline constexpr double kZoomFitMin = 0.01;

// The window the view works on; none gives a headless one of 800 x 600
// pixels whose scroll bars keep their positions.
struct PageViewHooks {
  PageViewWindow* window = nullptr;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(window)}; }
};
void PageView_SetWindow(PageViewWindow* window);
PageViewWindow& PageView_Window();

namespace PageView {

void SetWorkspaceSize(float width, float height);
void SetScrollOrigin(LabelDocument& doc, float x, bool hasX, float y, bool hasY);  // pixel offsets
std::array<float, 2> GetScrollOrigin();
void DrawRulers(LabelDocument& doc);
void UpdateScrollScale(LabelDocument& doc);
float GetScrollScaleX();
float GetScrollScaleY();
void SetRulerUnit(LabelDocument& doc, bool millimetres);  // writes [unit] show when it changes
void SetPaperSize(float width, float height);
void UpdateWorkspace(LabelDocument& doc);
void ScrollFromBars(LabelDocument& doc);
void ZoomActualSize(LabelDocument& doc);
void ZoomFitWindow(LabelDocument& doc);
// Sets the zoom, keeping the bar positions; false (nothing changed) for a
// zoom that is not a number, not above 0 or above kZoomMax.
bool SetZoom(LabelDocument& doc, double zoom);
void ZoomToRect(LabelDocument& doc, std::array<float, 2> first, std::array<float, 2> second);
void NormaliseRect(std::array<float, 2>& first, std::array<float, 2>& second);
void SetShadowColour(Colour colour);
// Colours the rulers and their corner; nothing unless apply.
void SetRulerColour(LabelDocument& doc, Colour colour, bool apply);
// The design canvas's colour round the page; redraws when it changed.
void SetCanvasBackground(Colour colour);

// Label-page edits from the panel: only the given values. A given value equal
// to the page's ends the call there (0, values after it not applied); the
// corner size comes from the text of the corner box when the shape is 2.
struct LabelPageEdit {
  std::optional<float> width;
  std::optional<float> height;
  std::optional<int> shape;
  std::optional<Colour> background;
  std::optional<int> hatch;
  std::optional<Colour> hatchColour;
  std::string cornerText;  // the corner box 标签圆角角度
};
int ApplyLabelPagePanel(LabelDocument& doc, const LabelPageEdit& edit);

}  // namespace PageView

// ---- Zoom commands and the zoom box

void View_ZoomIn(LabelDocument& doc);
void View_ZoomOut(LabelDocument& doc);
void View_FitPage(LabelDocument& doc);
void View_ActualSize(LabelDocument& doc);
// The zoom box's Enter: the number at the start of the text as a percentage.
// false after the message for a value below 10 %, not a number or above the
// cap; the box then shows ZoomBox_Text() again.
bool ZoomBox_Apply(LabelDocument& doc, const std::string& text);
// The entries of the zoom box; the value of the entries past "300%" is 0.
struct ZoomBoxEntry {
  const char* text;
  int value;
};
extern const std::array<ZoomBoxEntry, 11> kZoomBoxEntries;
// A list entry chosen (0-based).
void ZoomBox_Select(LabelDocument& doc, int entry);
// The zoom in force as the box shows it ("100%").
std::string ZoomBox_Text(LabelDocument& doc);

// ---- Horizontal and vertical scrolling from the bars

void HScrollBar_OnChange(LabelDocument& doc);
void VScrollBar_OnChange(LabelDocument& doc);

// ---- Ruler ticks

struct RulerTick {
  int position = 0;   // canvas units along the ruler
  int kind = 0;       // 0 long with a number, 1 medium, 2 short
  std::string label;  // the number of a long tick
};
// The ticks of a ruler of a length (canvas units); start is the label's
// offset in the workspace plus the scroll origin (mm) on that axis.
std::vector<RulerTick> Ruler_Ticks(LabelDocument& doc, int length, float start);

// ---- Label page box

struct LabelOutline {
  std::array<float, 4> box{};     // x0, y0, x1, y1, canvas units
  std::array<float, 2> shadow{};  // offset of the shadow
  float corner = 0;               // rounded-rectangle corner, canvas units
  bool pageLines = false;         // [Edit] PageLine: black outline
};
LabelOutline Outline_Compute(LabelDocument& doc);

}  // namespace kv
