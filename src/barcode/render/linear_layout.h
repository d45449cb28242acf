// The geometry core of linear barcodes, shared by every output (design
// canvas, metafile export, and the printer and label pictures that reuse it).
//
// It knows nothing of canvases. It turns a bar pattern string (one character
// per element: "0".."3" spaces, "5".."8" bars, "A".."D" short bars, of width
// classes 1..4) and the symbol's settings into:
// - measures: element widths of the four classes, the pattern's width with
//   the quiet zones, bearer bars and add-on of its symbology, the narrow
//   module that fills a box;
// - a symbol layout: the filled rectangles of the bars and bearer strips and
//   the anchor of the human-readable text, in the coordinates of the target.
//
// Frame. A symbol is laid out along (a, from its start edge in the reading
// direction) and across (c, from its top edge, the text side when the text
// is above, toward its bottom edge), then turned into the box:
//   rotation   0: x = left + a,   y = top + c
//   rotation  90: y = top + a,    x = right - c    (text angle 2700)
//   rotation 180: x = right - a,  y = bottom - c   (text angle 1800)
//   rotation 270: y = bottom - a, x = left + c     (text angle 900)
// A rectangle keeps its corners in frame order: the first at its start and
// top, the second at its end and bottom, so a rotated rectangle may have its
// corners in any order; the outputs fill it whichever way round.
//
// Output rules differ only where a target asks for it; they are parameters:
// - LinearRules::wholeUnits (the metafile): each element width is truncated,
//   the cursor moves in whole units, the text band and short bars are
//   truncated as they are computed. Without it (the canvas) everything stays
//   a float until the output truncates each corner.
//
// Units are the caller's: the widths follow from the narrow module in mil
// times the units per mil (2.54 for hundredths of a millimetre, times the
// view zoom on the design canvas).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "barcode/encode/gs1.h"
#include "model/barcode_settings.h"
#include "render/barcode_target.h"

namespace kv {

inline constexpr float kHundredthMmPerMil = 2.54f;
inline constexpr float kRealTolerance = 1e-7f;

// ---- symbology groups

bool Barcode_IsEanUpc(int code);         // 23..26: quiet zones, add-on, digit groups
bool Barcode_HasBearerBars(int code);    // 36, 39
bool Barcode_IsTwoOfFive(int code);      // 10, 11, 12, 36, 39
bool Barcode_IsCode39Family(int code);   // 13, 14, 48

// The wide/narrow ratio a symbology draws with: 2 .. 3 for the codes whose
// ratio is free, 2.25 .. 3 for matrix 2 of 5, exactly 2 for the module-based
// codes (EAN/UPC, their add-ons and Telepen among them).
float Barcode_LimitRatio(int code, double ratio);

// Narrow modules a stored bearer-bar width stands for: the settings keep the
// index into the "1 X" .. "20 X" lists, so index 0 is one module.
int BearerBar_Modules(std::int32_t storedIndex);

// Left and right quiet zones of an EAN/UPC symbol in narrow modules (0, 0 for
// other codes).
struct QuietZones {
  int left = 0;
  int right = 0;
};
QuietZones Barcode_EanUpcQuietZones(int code);

// Check digits and leading zeros the encoders leave to their callers: the two
// of five family always gets an even length (modulo-10 check digit with the
// flag), the Code 39 family its modulo-43 character with the flag when
// code39Check is set. Other codes come back unchanged.
std::string Barcode_PrepareText(const std::string& text, int code, bool checkDigit, bool code39Check = true);

// Standard bar height in hundredths of a millimetre of a magnification step
// (0 for step 0 or a step outside 1..14).
std::int32_t Barcode_StandardBarHeight(int step, int code);
// Narrow module (mil) and font size (points) of a magnification step; 0 for
// a step outside 1..14.
float Barcode_MagnificationModule(int step);
int Barcode_MagnificationFontSize(int step);
// Position 1..14 of a narrow module in the magnification list, 0 when none.
int Barcode_MagnificationStep(float narrowModule);

// ---- encoding

// The pattern Barcode_Encode gives text in code (empty when it gives none),
// kept per thread for the symbols encoded lately by every input of the
// encoding (the text, code, check flag, set A preference and GS1 rules,
// compared whole) from its second request on, as kept layouts are, so a
// symbol drawn again unchanged is not encoded again; valid until the next
// call on the thread.
const std::string& Barcode_KeptPattern(const std::string& text, int code, bool addCheck, bool autoA,
                                       const Gs1Text& gs1);

// ---- measures

struct ElementWidths {
  std::array<float, 4> width{};  // classes 1..4; class 1 is the narrow module
  float Narrow() const { return width[0]; }
  // Width of one pattern character (0 outside the twelve).
  float Of(char element) const;
};

// The widths of a symbology at a narrow module: class 1 = module x units per
// mil, class 2 = class 1 x the limited ratio, class 3 = 1.5 x class 2, class
// 4 = 2 x class 2, each kept as a float before the next.
ElementWidths ElementWidths_Make(int code, double ratio, float narrowModule, float unitsPerMil = kHundredthMmPerMil);
// The same in narrow modules with the ratio as given (1, r, 1.5 r, 2 r).
ElementWidths ElementWidths_Modules(double ratio);

bool Pattern_IsBar(char element);
bool Pattern_IsShortBar(char element);
float Pattern_ElementsWidth(const std::string& pattern, const ElementWidths& widths);

// What a pattern's width depends on besides its elements.
struct LinearExtras {
  int code = 0;
  BearerBarSettings bearerBar;
  BarcodeSizeOptions sizeOptions;  // read only for EAN/UPC codes
  std::string text;                // the barcode text whose tail is the add-on
};

// Width of the add-on of an EAN/UPC symbol (0 when the add-on is off or the
// code has none); with the gap flag the gap and the quiet-zone mark space.
float AddOn_Width(const LinearExtras& extras, const ElementWidths& widths, bool withGap);
// Width of the symbol: elements, plus bearer bars, quiet zones and add-on.
float Pattern_Width(const std::string& pattern, const LinearExtras& extras, const ElementWidths& widths);

// The narrow module in whole mil that makes a pattern fill the box along its
// bars: 10 for a box without far corner, at least 5 under the standard
// driver. A pattern of 0 modules gives 10 rather than dividing.
int Barcode_FitModuleWidth(const std::string& pattern, const LinearExtras& extras, float left, float top,
                           float right, float bottom, double ratio, int rotation, bool pixelDriver);

// ---- symbol layout

struct LinearRules {
  bool wholeUnits = false;  // element widths and corners whole as computed
};

struct FloatRect {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const FloatRect&) const = default;
};

struct LinearSymbolInput {
  float left = 0, top = 0, right = 0, bottom = 0;  // the symbol's box
  int rotation = 0;
  int code = 0;
  std::string pattern;
  ElementWidths widths;
  float barHeight = 0;   // H, the box's extent across the bars
  bool showText = false;
  bool textAbove = false;
  float textHeight = 0;  // th
  float textGap = 0;     // g
  float guardExtension = 0;  // e: half the text height, EAN/UPC guards only
  BearerBarSettings bearerBar;
  bool truncatedBars = false;
  float barWidthAdjustment = 0;  // added to the far edge of every bar
};

// The input of a symbol drawn in the box with the settings given, for the
// canvas and the metafile export alike. An EAN/UPC symbol's guards reach
// half the height of its human-readable text, `humanTextHeight()`, which is
// asked only for those.
template <typename HumanTextHeight>
LinearSymbolInput LinearSymbol_Input(float left, float top, float right, float bottom, int rotation, int code,
                                     const std::string& pattern, const ElementWidths& widths, float barHeight,
                                     bool showText, bool textAbove, float textHeight, float textGap,
                                     const BearerBarSettings& bearerBar, const BarcodeSizeOptions& sizeOptions,
                                     float barWidthAdjustment, HumanTextHeight&& humanTextHeight) {
  LinearSymbolInput in;
  in.left = left;
  in.top = top;
  in.right = right;
  in.bottom = bottom;
  in.rotation = rotation;
  in.code = code;
  in.pattern = pattern;
  in.widths = widths;
  in.barHeight = barHeight;
  in.showText = showText;
  in.textAbove = textAbove;
  in.textHeight = textHeight;
  in.textGap = textGap;
  in.bearerBar = bearerBar;
  in.truncatedBars = sizeOptions.truncatedBars;
  in.barWidthAdjustment = barWidthAdjustment;
  if (Barcode_IsEanUpc(code)) in.guardExtension = humanTextHeight() / 2.0f;
  return in;
}

struct LinearSymbolLayout {
  std::vector<FloatRect> bearerStrips;  // in drawing order, before the bars
  std::vector<FloatRect> bars;          // one per bar or short bar
  float textBand = 0;     // u
  float barHeight = 0;    // H after a bearer frame that holds the text
  // The text's anchor: the start edge's point on the text line, and the
  // offset along for d = 0 (the box's start edge).
  float textX = 0, textY = 0;
  int textAngle = 0;
  bool operator==(const LinearSymbolLayout&) const = default;
};

LinearSymbolLayout LinearSymbol_Layout(const LinearSymbolInput& in, const LinearRules& rules);

// The rectangles a layout fills: its bearer strips, then its bars, each
// corner truncated.
std::vector<IntRect> LinearSymbol_FillRects(const LinearSymbolLayout& layout);

// A layout and the rectangles it fills, and the name they are kept under
// (0 while not kept).
struct LinearSymbolFill {
  LinearSymbolLayout layout;
  std::vector<IntRect> rects;
  KeptIdentity identity = 0;
};
// LinearSymbol_Layout and its fill rectangles, kept per thread for the
// symbols laid out lately by everything they are laid out from (the whole
// input and the rules), so a symbol drawn again unchanged is not laid out
// again; valid until the next call on the thread. Each layout kept anew
// has a new name.
const LinearSymbolFill& LinearSymbol_KeptLayout(const LinearSymbolInput& in, const LinearRules& rules);

// Moves a frame point: along in the reading direction, across toward the
// symbol's bottom edge.
void Frame_Move(int rotation, float& x, float& y, float along, float across);
int Frame_TextAngle(int rotation);

// ---- text placement

// One text to write: its top-left corner, its text and the font size (0 for
// the current one).
struct TextPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string text;
  int fontSize = 0;
  bool operator==(const TextPlacement&) const = default;
};

// Spreads the characters of a text over a width from (x, y) in the direction
// of the angle: gap (width - textWidth) / n - 1 with n characters.
std::vector<TextPlacement> Text_SpreadPlacements(BarcodeTextMeasure& measure, const std::string& text, int width,
                                                 int textWidth, float x, float y, int angle);

// Decorates the human-readable text: start/stop stars, code 35 trimmed,
// GS1 brackets, code 43 display form (by the object's GS1 rules), groups.
std::string Barcode_DecorateText(const std::string& text, int code, bool startStop, bool segmented,
                                 const std::string& groupRule, const std::string& groupSeparator,
                                 const Gs1Text& gs1 = {});

// The digit groups and marks of an EAN/UPC symbol from its anchor. n is the
// narrow module, th and H the main symbol's text and bar heights, addOnWidth
// the add-on's width with gap and marks (0 without add-on). smallOuterOnMarks
// is the canvas rule (outer digits at full size when the marks are on); the
// metafile always writes them smaller.
struct EanUpcTextInput {
  float x = 0, y = 0;
  int angle = 0;
  int code = 0;
  std::string text;
  bool quietZoneMarks = false;
  float narrow = 0;
  float textHeight = 0;
  float barHeight = 0;
  bool addOn = false;
  int addOnTextStyle = 0;
  float addOnWidth = 0;
  bool fullOuterWithMarks = true;
  // Target units in a unit of the digits' gap rule (1: the target's own).
  float ruleUnit = 1;
};
std::vector<TextPlacement> EanUpc_TextPlacements(BarcodeTextMeasure& measure, const EanUpcTextInput& in);

}  // namespace kv
