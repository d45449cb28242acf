/*
 * Works out the geometry of linear barcodes: element widths, a module width that fits a box, the
 * rectangles of bars and bearer strips, and the places of the readable characters. An encoded
 * pattern is a string of element characters; ElementWidths gives each its width, and
 * LinearSymbol_Layout walks the pattern with a running cursor to place the bars. Positions are
 * worked out along the reading direction and across it from the symbol's top edge, then turned
 * into x and y for the rotation. The Kept functions put per-thread stores in front of the encoder
 * and the layout; a reference they return lasts until the same function's next call on that
 * thread.
 */
#include "barcode/render/linear_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "barcode/encode/barcode_base.h"
#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "platform/kept_store.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "variable/text_segment.h"
#include "platform/hash_mix.h"

namespace kv {

namespace {

float Trunc(double v) { return float(std::trunc(v)); }

// The last count bytes, or the whole text when it is shorter.
std::string Tail(const std::string& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

// substr throws when it starts past the end, so a text too short for the part asked for gives an
// empty string. The EAN/UPC digit groups rely on this when the data is incomplete.
std::string Sub(const std::string& text, std::size_t from, std::size_t count) {
  return from >= text.size() ? std::string() : text.substr(from, count);
}

}  // namespace

// ---- symbology groups

bool Barcode_IsEanUpc(int code) { return code >= 23 && code <= 26; }
bool Barcode_HasBearerBars(int code) { return code == 36 || code == 39; }
bool Barcode_IsTwoOfFive(int code) { return code == 10 || code == 11 || code == 12 || code == 36 || code == 39; }
bool Barcode_IsCode39Family(int code) { return code == 13 || code == 14 || code == 48; }

float Barcode_LimitRatio(int code, double ratio) {
  double low = 0;
  switch (code) {
    case 10: case 11: case 13: case 14: case 22: case 36: case 39: case 46: case 48:
      low = 2.0;
      break;
    case 12:
      low = 2.25;
      break;
    default:
      return 2.0f;  // module-based symbologies
  }
  if (ratio < low - kRealTolerance) return float(low);
  if (ratio > 3.0 + kRealTolerance) return 3.0f;
  return float(ratio);
}

// The stored index counts from zero: 0 means 1 module, 9 means 10, and 99 or more means 100. A
// negative index means no modules at all.
int BearerBar_Modules(std::int32_t storedIndex) { return storedIndex < 0 ? 0 : std::min(storedIndex, 99) + 1; }

// Blank modules to the left and right of the bars. The text offsets in EanUpc_TextPlacements have
// these numbers built in, so the two must change together.
QuietZones Barcode_EanUpcQuietZones(int code) {
  switch (code) {
    case 23: return {7, 7};
    case 24: return {11, 7};
    case 25: return {9, 9};
    case 26: return {9, 7};
    default: return {};
  }
}

// The two-of-five codes are tested first and leave their check digit to their own routine. The
// Code 39 family gets its check character only when both flags are set.
std::string Barcode_PrepareText(const std::string& text, int code, bool checkDigit, bool code39Check) {
  if (Barcode_IsTwoOfFive(code)) return Barcode_PrepareTwoOfFiveText(text, checkDigit);
  if (Barcode_IsCode39Family(code) && checkDigit && code39Check) return text + BarcodeBase().Code39CheckChar(text);
  return text;
}

std::int32_t Barcode_StandardBarHeight(int step, int code) {
  static constexpr std::int32_t kEan8[] = {1705, 1811, 1918, 2131, 2344, 2557, 2770,
                                           2983, 3197, 3410, 3623, 3836, 4049, 4262};
  static constexpr std::int32_t kOther[] = {2074, 2204, 2334, 2593, 2852, 3112, 3371,
                                            3630, 3890, 4149, 4408, 4667, 4927, 5186};
  if (step < 1 || step > 14) return 0;
  return code == 23 ? kEan8[step - 1] : kOther[step - 1];
}

namespace {
constexpr float kModules[] = {10.393f, 11.045f, 11.693f, 12.992f, 14.288f, 15.591f, 16.891f,
                              18.189f, 19.49f,  20.786f, 22.086f, 23.385f, 24.685f, 25.984f};
constexpr int kStepFontSizes[] = {9, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
}  // namespace

// Steps run from 1 to 14; outside them the result is 0, the same value Barcode_MagnificationStep
// gives for a module that matches no step.
float Barcode_MagnificationModule(int step) { return step < 1 || step > 14 ? 0 : kModules[step - 1]; }

int Barcode_MagnificationFontSize(int step) { return step < 1 || step > 14 ? 0 : kStepFontSizes[step - 1]; }

// Finds the step whose module equals the given one within the tolerance, so 12.992 gives 4. A
// module between two steps gives 0 and is not moved to the nearest.
int Barcode_MagnificationStep(float narrowModule) {
  for (int i = 0; i < 14; ++i)
    if (std::fabs(narrowModule - kModules[i]) <= kRealTolerance) return i + 1;
  return 0;
}

// ---- measures

float ElementWidths::Of(char element) const {
  // Three ranges of characters share the same four widths: '1', '6' and 'B' are equally wide and
  // differ only in being a space, a bar or a short bar. A character outside the ranges, '4'
  // included, takes no room.
  if (element >= '0' && element <= '3') return width[element - '0'];
  if (element >= '5' && element <= '8') return width[element - '5'];
  if (element >= 'A' && element <= 'D') return width[element - 'A'];
  return 0;
}

// Each wider element is derived from the second width: a narrow module of 10 at one unit per mil
// and ratio 2 gives 10, 20, 30 and 40, while ratio 3 gives 10, 30, 45 and 60.
ElementWidths ElementWidths_Make(int code, double ratio, float narrowModule, float unitsPerMil) {
  const float r = Barcode_LimitRatio(code, ratio);
  ElementWidths w;
  w.width[0] = float(double(narrowModule) * unitsPerMil);
  w.width[1] = float(double(w.width[0]) * r);
  w.width[2] = float(double(w.width[1]) * 3 / 2);
  w.width[3] = float(double(w.width[1]) * 2);
  return w;
}

// The same proportions with the narrow element as 1, for measuring in modules. The ratio is taken
// as given, so the caller limits it first, as Barcode_FitModuleWidth does.
ElementWidths ElementWidths_Modules(double ratio) {
  ElementWidths w;
  w.width = {1.0f, float(ratio), float(ratio * 3 / 2), float(ratio * 2)};
  return w;
}

bool Pattern_IsBar(char element) { return (element >= '5' && element <= '8') || (element >= 'A' && element <= 'D'); }
bool Pattern_IsShortBar(char element) { return element >= 'A' && element <= 'D'; }

// The sum is rounded to float after each element, the way the layout's cursor advances, so that
// without whole units both arrive at the same end position.
float Pattern_ElementsWidth(const std::string& pattern, const ElementWidths& widths) {
  double sum = 0;
  for (char c : pattern) sum = float(sum + widths.Of(c));
  return float(sum);
}

float AddOn_Width(const LinearExtras& extras, const ElementWidths& widths, bool withGap) {
  // A stale add-on flag on a symbology without add-on is ignored.
  if (!Barcode_IsEanUpc(extras.code) || !extras.sizeOptions.addOn) return 0;
  // A stored length of 0 means the two-digit add-on; any other value means five digits. The digits
  // are the last ones of the symbol's text.
  const bool five = extras.sizeOptions.addOnLength != 0;
  std::string pattern;
  Barcode_Encode(Tail(extras.text, five ? 5 : 2), five ? 29 : 28, false, pattern, false);
  double w = Pattern_ElementsWidth(pattern, widths);
  if (withGap) {
    w = float(w + double(extras.sizeOptions.addOnGap) * widths.Narrow());
    if (extras.sizeOptions.quietZoneMarks) w = float(w + 7.0 * widths.Narrow());
  }
  return float(w);
}

// Full width of the symbol along the reading direction, margins included. Stored bearer indexes of
// 9 for the quiet zone and 3 for the bar add 10 + 4 modules on each side, 28 in all; code 24 adds
// 11 + 7.
float Pattern_Width(const std::string& pattern, const LinearExtras& extras, const ElementWidths& widths) {
  double w = Pattern_ElementsWidth(pattern, widths);
  const float n = widths.Narrow();
  if (Barcode_HasBearerBars(extras.code)) {
    if (extras.bearerBar.shown) {
      const int modules =
          BearerBar_Modules(extras.bearerBar.quietZoneWidth) + BearerBar_Modules(extras.bearerBar.barWidth);
      w = float(w + double(modules) * n * 2);
    }
  } else if (Barcode_IsEanUpc(extras.code)) {
    const QuietZones q = Barcode_EanUpcQuietZones(extras.code);
    w = float(w + double(n) * (q.left + q.right));
    w = float(w + AddOn_Width(extras, widths, true));
  }
  return float(w);
}

// Finds the narrow module that makes the symbol fill its box. With an extent of 2870 and a symbol
// of 113 modules, 2870 / 113 / 2.54 rounds to 10. The result is at least 1.
int Barcode_FitModuleWidth(const std::string& pattern, const LinearExtras& extras, float left, float top,
                           float right, float bottom, double ratio, int rotation, bool pixelDriver) {
  // A right edge of zero counts as a box not yet set, which gets the default module.
  if (std::fabs(right) <= kRealTolerance) return 10;
  const double extent = (rotation == 0 || rotation == 180) ? double(right) - left : double(bottom) - top;
  // Measured with the ratio the drawing uses, so the fitted module fills the box.
  const float u = Pattern_Width(pattern, extras, ElementWidths_Modules(Barcode_LimitRatio(extras.code, ratio)));
  if (u <= kRealTolerance) return 10;  // nothing to measure: keep the default module
  // Five units a module or fewer give a fixed module of 5 unless the target is a pixel driver. The
  // comparison is negated so that a NaN extent also ends here and does not reach the rounding.
  if (!(extent > 5.0 * u + kRealTolerance) && !pixelDriver) return 5;
  return std::max(1, Round32(extent / u / 2.54));
}

// ---- symbol layout

int Frame_TextAngle(int rotation) {
  switch (rotation) {
    case 90: return 2700;
    case 180: return 1800;
    case 270: return 900;
    default: return 0;
  }
}

// Moves a point by a distance along the reading direction and one across it, with y growing
// downwards. At rotation 90 the reading direction points down and the across direction left, so
// along 10 and across 3 add 10 to y and take 3 from x.
void Frame_Move(int rotation, float& x, float& y, float along, float across) {
  switch (rotation) {
    case 90: y += along; x -= across; break;
    case 180: x -= along; y -= across; break;
    case 270: y -= along; x += across; break;
    default: x += along; y += across; break;
  }
}

namespace {

// Maps along/across positions onto the target. The origin is the corner of the box where the
// turned symbol starts: top right at 90, bottom right at 180, bottom left at 270. It refers to the
// input without copying it, so it must not outlive it.
struct Frame {
  const LinearSymbolInput& in;
  bool whole;
  float OriginX() const { return (in.rotation == 90 || in.rotation == 180) ? in.right : in.left; }
  float OriginY() const { return (in.rotation == 180 || in.rotation == 270) ? in.bottom : in.top; }
  void Map(float a, float c, float& x, float& y) const {
    x = OriginX();
    y = OriginY();
    Frame_Move(in.rotation, x, y, a, c);
    // Truncation comes after the move, so it acts on the final coordinates and not on the
    // distances.
    if (whole) {
      x = Trunc(x);
      y = Trunc(y);
    }
  }
  // The corners keep the order in which they were mapped: at 90 or 180 x1 lies to the right of x2.
  // A caller that needs sorted edges sorts them itself.
  FloatRect Rect(float a1, float c1, float a2, float c2) const {
    FloatRect r;
    Map(a1, c1, r.x1, r.y1);
    Map(a2, c2, r.x2, r.y2);
    return r;
  }
  float AcrossExtent() const {
    return (in.rotation == 90 || in.rotation == 270) ? in.right - in.left : in.bottom - in.top;
  }
  float AlongExtent() const {
    return (in.rotation == 90 || in.rotation == 270) ? in.bottom - in.top : in.right - in.left;
  }
};

// Is the element at 1-based position n a guard of the EAN/UPC code?
bool IsGuard(int code, int n) {
  auto in = [n](int a, int b) { return n >= a && n <= b; };
  switch (code) {
    case 24: return in(1, 3) || in(28, 32) || in(57, 59);
    case 23: return in(1, 3) || in(20, 24) || in(41, 43);
    case 25: return in(1, 7) || in(28, 32) || in(52, 59);
    case 26: return in(1, 3) || in(28, 33);
    default: return false;
  }
}

}  // namespace

// Lays out the symbol in a fixed order: the text band, then the bearer strips or quiet zone that
// set where the cursor starts, then the bars, then the text origin. The later steps use the bar
// height as the bearer step has left it.
LinearSymbolLayout LinearSymbol_Layout(const LinearSymbolInput& in, const LinearRules& rules) {
  const bool whole = rules.wholeUnits;
  auto W = [whole](double v) { return whole ? Trunc(v) : float(v); };
  const Frame frame{in, whole};
  LinearSymbolLayout out;
  float H = in.barHeight;

  float u = 0;
  if (in.showText) {
    // The band taken from the bars is the text height plus the gap; 20 and 2.5 give 22 in whole
    // units and 22.5 otherwise. A band as high as the bars or higher is cut to the bar height.
    const double band = whole ? std::trunc(double(in.textHeight) + in.textGap) : double(in.textHeight) + in.textGap;
    u = (band - H >= -kRealTolerance) ? H : float(band);
  }

  const float n = W(in.widths.Narrow());
  float cursor = 0;      // along, from the start edge
  float contentTop = 0;  // across, from the symbol top edge
  float extension = 0;
  const bool bearer = Barcode_HasBearerBars(in.code) && in.bearerBar.shown;
  if (bearer) {
    // The modules are multiplied before truncation, so in whole units 4 modules of 2.6 give 10,
    // not 4 times a truncated 2. The same holds for the inset below.
    const float b = W(double(BearerBar_Modules(in.bearerBar.barWidth)) * in.widths.Narrow());
    const float inset = W(double(BearerBar_Modules(in.bearerBar.quietZoneWidth) +
                                 BearerBar_Modules(in.bearerBar.barWidth)) * in.widths.Narrow());
    const bool holdsText = in.bearerBar.type == kBearerRectangleWithText || in.bearerBar.type == kBearerTopBottomWithText;
    float frameTop = 0, frameBottom = frame.AcrossExtent();
    // When the frame does not hold the text, it gives up the text band on the side where the text
    // stands.
    if (!holdsText) (in.textAbove ? frameTop : frameBottom) += in.textAbove ? u : -u;
    const FloatRect f = frame.Rect(0, frameTop, frame.AlongExtent(), frameBottom);
    // The strips are built from sorted edges, since rotation can swap the mapped corners.
    const float fl = std::min(f.x1, f.x2), fr = std::max(f.x1, f.x2);
    const float ft = std::min(f.y1, f.y2), fb = std::max(f.y1, f.y2);
    const FloatRect top{fl, ft, fr, ft + b}, bottom{fl, fb - b, fr, fb};
    const FloatRect leftStrip{fl, ft, fl + b, fb}, rightStrip{fr - b, ft, fr, fb};
    const bool all = in.bearerBar.type == kBearerRectangle || in.bearerBar.type == kBearerRectangleWithText;
    // A type without side strips closes only the ends of the bars. Upright or upside down those
    // ends lie at the top and bottom; at 90 or 270 the bars lie flat and their ends are at the
    // left and right.
    if (all || in.rotation == 0 || in.rotation == 180) out.bearerStrips = {top, bottom};
    if (all) out.bearerStrips.insert(out.bearerStrips.end(), {leftStrip, rightStrip});
    else if (in.rotation == 90 || in.rotation == 270) out.bearerStrips = {leftStrip, rightStrip};
    cursor = inset;
    // Text inside the frame has to clear one strip. With a height of 100, a strip of 4 and a text
    // height of 20, the height becomes 96 and text below starts at 76, ending where the strip
    // begins. Text above is moved down by the strip instead.
    if (holdsText) {
      if (in.textAbove) contentTop = b;
      H = Trunc(double(H) - b);
    }
  } else if (Barcode_IsEanUpc(in.code)) {
    cursor = n * Barcode_EanUpcQuietZones(in.code).left;
    extension = in.guardExtension;
  }
  out.textBand = u;
  out.barHeight = H;

  const float barTop = contentTop + (in.textAbove ? u : 0);
  // Guard bars reach down between the digits, so they are lengthened only when digits are shown
  // and the bars are not truncated.
  const bool guards = in.showText && !in.truncatedBars;
  for (std::size_t k = 0; k < in.pattern.size(); ++k) {
    const char c = in.pattern[k];
    const float width = W(in.widths.Of(c));
    if (Pattern_IsBar(c)) {
      float length;
      // Short bars take two fifths of the full length and start at the same top edge: with a
      // height of 100 and a band of 20, full bars are 80 long and short ones 32.
      if (Pattern_IsShortBar(c)) length = W((double(H) - u) * 2 / 5);
      else length = float(double(H) - u + (guards && IsGuard(in.code, int(k) + 1) ? extension : 0));
      out.bars.push_back(frame.Rect(cursor, barTop, cursor + width + in.barWidthAdjustment, barTop + length));
    }
    // The cursor moves by the nominal width, without the bar width adjustment. An adjustment of -1
    // on a bar of 10 draws 9 and widens the space after it, while the length of the symbol stays
    // the same.
    cursor = float(double(cursor) + width);
  }

  // Text below is set against the bottom of the height, which leaves the gap between it and the
  // bars: height 100, text 20 and gap 2 end the bars at 78 and start the text at 80. Its origin is
  // the start edge, before any quiet zone.
  const float line = in.textAbove ? contentTop : float(double(H) - in.textHeight);
  frame.Map(0, line, out.textX, out.textY);
  out.textAngle = Frame_TextAngle(in.rotation);
  return out;
}

// ---- text placement

namespace {

int RotationOfAngle(int angle) {
  switch (angle) {
    case 2700: return 90;
    case 1800: return 180;
    case 900: return 270;
    default: return 0;
  }
}

std::vector<std::string> SplitCharacters(const std::string& text) {
  std::vector<std::string> out;
  Gbk_EachChar(text, [&](std::size_t pos, std::size_t len) { out.push_back(text.substr(pos, len)); });
  return out;
}

}  // namespace

// Spreads the characters evenly over a width. For six characters measuring 300 in a width of 430,
// the gap is 130 / 6 - 1 = 20; the first starts half a gap in, and each next one follows after the
// character's own width plus 20. The measure must hold the same font that gave textWidth.
std::vector<TextPlacement> Text_SpreadPlacements(BarcodeTextMeasure& measure, const std::string& text, int width,
                                                 int textWidth, float x, float y, int angle) {
  const std::vector<std::string> chars = SplitCharacters(text);
  const int count = int(chars.size());
  // Widths come from label values and fonts: work in 64 bits and saturate
  // so a hostile width cannot overflow.
  const std::int64_t gap = count < 2 ? 0 : (std::int64_t(width) - textWidth) / count - 1;
  const double half = double(gap) / 2.0;
  std::int32_t px, py;
  switch (angle) {
    case 0: px = Saturate32(std::trunc(x + half)); py = Saturate32(std::trunc(y)); break;
    case 1800: px = Saturate32(std::trunc(x - half)); py = Saturate32(std::trunc(y)); break;
    case 2700: px = Saturate32(std::trunc(x)); py = Saturate32(std::trunc(y + half)); break;
    default: px = Saturate32(std::trunc(x)); py = Saturate32(std::trunc(y - half)); break;
  }
  std::vector<TextPlacement> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({px, py, chars[i], 0});
    if (i + 1 == count) break;
    const double step = double(measure.Width(chars[i])) + double(gap);
    switch (angle) {
      case 0: px = Saturate32(px + step); break;
      case 1800: px = Saturate32(px - step); break;
      case 2700: py = Saturate32(py + step); break;
      default: py = Saturate32(py - step); break;
    }
  }
  return out;
}

// The steps build on each other: start and stop asterisks first, then the code's own formatting,
// and grouping last, so that the group rule applies to the text as it will be shown.
std::string Barcode_DecorateText(const std::string& text, int code, bool startStop, bool segmented,
                                 const std::string& groupRule, const std::string& groupSeparator,
                                 const Gs1Text& gs1) {
  std::string t = text;
  if (startStop) t = "*" + t + "*";
  if (code == 35) t = Sub(t, 2, std::string::npos);
  switch (code) {
    case 30: case 31: case 32: case 34: case 37: case 38: case 40:
      t = Gs1_HumanText(t, gs1.hideBrackets);
      break;
    case 43: {
      std::string rest = t;
      t = Gs1_FormatText(rest, false, gs1);
      break;
    }
    default:
      break;
  }
  if (segmented) {
    Text separator = groupSeparator;
    t = Text_Segment(t, groupRule, separator);
  }
  return t;
}

// Places the digits of an EAN/UPC symbol in groups under their halves, counted in modules from the
// start edge. The measure's font size is changed along the way but is back at its first value on
// return. A placement size of 0 stands for that unchanged size.
std::vector<TextPlacement> EanUpc_TextPlacements(BarcodeTextMeasure& measure, const EanUpcTextInput& in) {
  std::vector<TextPlacement> out;
  const int rotation = RotationOfAngle(in.angle);
  const float n = in.narrow;
  auto at = [&](float along, float across, const std::string& text, int size) {
    if (text.empty()) return;
    float x = in.x, y = in.y;
    Frame_Move(rotation, x, y, along, across);
    out.push_back({Saturate32(std::trunc(x)), Saturate32(std::trunc(y)), text, size});
  };
  auto spread = [&](const std::string& group, float along, float over) {
    if (group.empty()) return;
    float x = in.x, y = in.y;
    Frame_Move(rotation, x, y, along, 0);
    // A group whose digits would touch each other or the guard bars (a small
    // module under a large font) is written smaller, over one module less,
    // until two units stay between its digits and one each side: units of
    // the rule (ruleUnit target units each), whole target units when it is 1.
    const int full = measure.FontSize();
    const std::int64_t count = std::int64_t(SplitCharacters(group).size());
    // With a rule unit of 1 this repeats the whole-number division of Text_SpreadPlacements, so
    // the test sees the gap that will be drawn. Other rule units need the fraction and divide in
    // real numbers.
    const auto gap = [&](float width) -> double {
      if (in.ruleUnit == 1) return double((std::int64_t(Saturate32(width)) - measure.Width(group)) / count - 1);
      return (double(width) - measure.Width(group)) / double(count) / in.ruleUnit - 1;
    };
    int size = full;
    // With a module of 2, six digits measuring 72 over 86 leave a gap of 14 / 6 - 1 = 1. The width
    // drops to 84, and the font shrinks until the digits measure 66 or less, as 18 / 6 - 1 = 2. A
    // single digit is not shrunk.
    if (count > 1 && gap(over) < 2) {
      over -= n;
      // Sizes are tried one by one from the font's own down. A stored size
      // may be two thousand million points: above the sizes a label uses,
      // where widths grow with the size, the largest that fits is found by
      // halving, so the search takes steps in the size's digits, not its
      // value.
      constexpr int kTriedOneByOne = 512;
      // Leaves the measure at the size it tried, so the size must be set again after the search.
      const auto fits = [&](int points) {
        measure.SetFontSize(points);
        return gap(over) >= 2;
      };
      if (size > kTriedOneByOne && !fits(size)) {
        int low = kTriedOneByOne, high = size;  // high does not fit
        if (fits(low)) {
          // Throughout the search low fits and high does not, so it ends with low as the largest
          // size that fits.
          while (high - low > 1) {
            const int middle = low + (high - low) / 2;
            (fits(middle) ? low : high) = middle;
          }
        }
        size = low;
        measure.SetFontSize(size);
      }
      while (size > 1 && gap(over) < 2) measure.SetFontSize(--size);
    }
    auto placed = Text_SpreadPlacements(measure, group, Saturate32(std::trunc(over)), measure.Width(group), x, y,
                                        in.angle);
    // The smaller size is written into the placements because they would otherwise be drawn at the
    // font's own size, and the measure is reset for the next group.
    if (size != full) {
      for (TextPlacement& p : placed) p.fontSize = size;
      measure.SetFontSize(full);
    }
    out.insert(out.end(), placed.begin(), placed.end());
  };
  // Puts the closing mark so that its right side meets the end of the quiet zone, or the end of
  // the add-on when there is one. With an add-on whose text style is not 2 it moves up by the bar
  // height less the text height, to the top of the bars.
  auto endMark = [&](int endModules) {
    if (!in.quietZoneMarks) return;
    double d = 7.0 * n - measure.Width(">");
    float across = 0;
    if (in.addOn) {
      d += in.addOnWidth;
      if (in.addOnTextStyle != 2) across = float(double(in.textHeight) - in.barHeight);
    }
    at(float(double(endModules) * n + d), across, ">", 0);
  };

  switch (in.code) {
    case 24:
      at(0, 0, Sub(in.text, 0, 1), 0);
      // The 14 modules are the quiet zone of 11 and the guard of 3. The width is one module more
      // than the 42 of six digits, and the second group starts one module early, at 60 instead of
      // 61. The other codes follow the same scheme.
      spread(Sub(in.text, 1, 6), 14 * n, 43 * n);
      spread(Sub(in.text, 7, 6), 60 * n, 43 * n);
      endMark(106);
      break;
    case 23:
      if (in.quietZoneMarks) at(0, 0, "<", 0);
      spread(Sub(in.text, 0, 4), 10 * n, 29 * n);
      spread(Tail(in.text, 4), 42 * n, 29 * n);
      endMark(74);
      break;
    case 25:
    case 26: {
      const int full = measure.FontSize();
      // Outer digits smaller; at least 1 point, so a tiny font still writes them.
      const int small = std::max(1, (in.fullOuterWithMarks && in.quietZoneMarks) ? full : full - 3);
      const int hf = measure.Height(in.text);
      measure.SetFontSize(small);
      // The smaller outer digits are moved down by the difference in height so that they end level
      // with the others: heights of 20 and 16 give 4.
      const int delta = hf - measure.Height(in.text);
      at(0, float(delta), in.code == 25 ? Sub(in.text, 0, 1) : std::string("0"), small);
      // The groups take the current size as their full size, so it must be restored before they
      // are spread.
      measure.SetFontSize(full);
      if (in.code == 25) {
        spread(Sub(in.text, 1, 5), 19 * n, 36 * n);
        spread(Sub(in.text, 6, 5), 58 * n, 36 * n);
      } else {
        spread(Sub(in.text, 0, 6), 12 * n, 43 * n);
      }
      const std::string last = Tail(in.text, 1);
      measure.SetFontSize(small);
      const int w = measure.Width(last);
      const int r = in.code == 25 ? 104 : 60, q = in.code == 25 ? 9 : 7;
      // The last digit is aligned to the right end of the quiet zone, 104 + 9 = 113 modules for
      // code 25, so its width has to be measured at the small size.
      at(float(double(r) * n + double(q) * n - w), float(delta), last, small);
      measure.SetFontSize(full);
      break;
    }
    default:
      break;
  }
  return out;
}

// Rectangles in whole units, bearer strips first and then bars in pattern order. Corners are
// passed on as laid out, unsorted for a turned symbol, and values too large for 32 bits are held
// at the limit.
std::vector<IntRect> LinearSymbol_FillRects(const LinearSymbolLayout& layout) {
  std::vector<IntRect> rects;
  rects.reserve(layout.bearerStrips.size() + layout.bars.size());
  auto add = [&](const FloatRect& r) {
    rects.push_back({Saturate32(r.x1), Saturate32(r.y1), Saturate32(r.x2), Saturate32(r.y2)});
  };
  for (const FloatRect& r : layout.bearerStrips) add(r);
  for (const FloatRect& r : layout.bars) add(r);
  return rects;
}

namespace {

// Every input of a layout but the pattern as words, the floats by their bits
// (a NaN box still finds its layout).
using LayoutNumbers = std::array<std::uint32_t, 19>;
// An input added to a layout's must join its key below.
static_assert(sizeof(LinearSymbolInput) == 120 && sizeof(LinearRules) == 1, "a layout input the key leaves out");

// Comparing bits makes a NaN equal to itself, which a float comparison would not. Zero and minus
// zero count as different, which costs no more than a second entry. Each flag has its own bit, so
// no two settings share a value.
LayoutNumbers NumbersOf(const LinearSymbolInput& in, const LinearRules& rules) {
  const auto bits = [](float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  const std::uint32_t flags = std::uint32_t(in.showText) | std::uint32_t(in.textAbove) << 1 |
                              std::uint32_t(in.truncatedBars) << 2 | std::uint32_t(in.bearerBar.shown) << 3 |
                              std::uint32_t(rules.wholeUnits) << 4;
  return {bits(in.left),         bits(in.top),          bits(in.right),
          bits(in.bottom),       bits(in.widths.width[0]), bits(in.widths.width[1]),
          bits(in.widths.width[2]), bits(in.widths.width[3]), bits(in.barHeight),
          bits(in.textHeight),   bits(in.textGap),      bits(in.guardExtension),
          bits(in.barWidthAdjustment), std::uint32_t(in.rotation), std::uint32_t(in.code),
          std::uint32_t(in.bearerBar.type), std::uint32_t(in.bearerBar.quietZoneWidth),
          std::uint32_t(in.bearerBar.barWidth), flags};
}

struct KeptLayout {
  LayoutNumbers numbers;
  std::string pattern;
  LinearSymbolFill result;
  // Counts reserved capacity, not used length, because that is the memory the store's budget has
  // to cover.
  std::size_t Bytes() const {
    return sizeof(KeptLayout) + pattern.capacity() + result.rects.capacity() * sizeof(IntRect) +
           (result.layout.bars.capacity() + result.layout.bearerStrips.capacity()) * sizeof(FloatRect);
  }
};

}  // namespace

namespace {

// Every input of an encoding, compared whole; the pattern it gave.
struct KeptPattern {
  std::string text;
  std::string aiRules;
  std::uint64_t numbers = 0;  // code and flags
  std::string result;  // the pattern
  std::size_t Bytes() const { return sizeof(KeptPattern) + text.capacity() + aiRules.capacity() + result.capacity(); }
};
// An input added to the GS1 rules must join the key below.
static_assert(sizeof(Gs1Text) == sizeof(std::string) + 8, "a GS1 rule the kept patterns' key leaves out");

}  // namespace

// The pattern for a text and its settings, encoded anew only when the store has no matching entry.
// Copy the result if it must outlast the next call.
const std::string& Barcode_KeptPattern(const std::string& text, int code, bool addCheck, bool autoA,
                                       const Gs1Text& gs1) {
  thread_local KeptResults<KeptPattern, std::string> kept{KeptUse::kView};
  // The code goes through 32 unsigned bits first, so a negative one cannot spread into the flag
  // bits from 32 upwards.
  const std::uint64_t numbers = std::uint64_t(std::uint32_t(code)) | std::uint64_t(addCheck) << 32 |
                                std::uint64_t(autoA) << 33 | std::uint64_t(gs1.hideBrackets) << 34;
  std::size_t key = std::hash<std::string_view>()(text);
  key = Hash_Mix(key, std::hash<std::string_view>()(gs1.aiRules));
  key = Hash_Mix(key, numbers);
  return kept.Get(
      key,
      [&](const KeptPattern& k) { return k.numbers == numbers && k.text == text && k.aiRules == gs1.aiRules; },
      [&] {
        std::string pattern;
        Barcode_Encode(text, code, addCheck, pattern, autoA, gs1);
        return pattern;
      },
      [&](std::string pattern) { return KeptPattern{text, gs1.aiRules, numbers, std::move(pattern)}; });
}

// The layout and its fill rectangles, kept together under the pattern and the numbers of the
// input. Both parts come from one run, so the rectangles match the layout beside them.
const LinearSymbolFill& LinearSymbol_KeptLayout(const LinearSymbolInput& in, const LinearRules& rules) {
  thread_local KeptResults<KeptLayout, LinearSymbolFill> kept{KeptUse::kView};
  const LayoutNumbers numbers = NumbersOf(in, rules);
  std::size_t key = std::hash<std::string_view>()(in.pattern);
  for (std::uint32_t n : numbers) key = Hash_Mix(key, n);
  return kept.Get(
      key, [&](const KeptLayout& k) { return k.numbers == numbers && k.pattern == in.pattern; },
      [&] {
        LinearSymbolFill laidOut{LinearSymbol_Layout(in, rules), {}};
        laidOut.rects = LinearSymbol_FillRects(laidOut.layout);
        return laidOut;
      },
      [&](LinearSymbolFill laidOut) {
        // The identity is given only when the layout enters the store. A result that is let go
        // after its first request still carries the default one.
        laidOut.identity = KeptIdentity_New();
        return KeptLayout{numbers, in.pattern, std::move(laidOut)};
      });
}

}  // namespace kv
