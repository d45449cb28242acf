/*
 * Measures linear barcodes and draws them with their readable text. Draw copies the settings into
 * the engine, then DrawSymbol encodes the text, sets the element widths, fills the background and
 * draws the bars, with a second pass for an EAN/UPC add-on. ComputeSize and Refit encode and
 * measure in the same way but need no target and change the box instead. The measuring methods
 * read widths_, bearerBar_ and sizeOptions_, so these must be set first. Barcode_WriteHumanText
 * uses no engine state, so other outputs can call it with their own target.
 */
#include "barcode/render/barcode_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "barcode/encode/linear_encode.h"
#include "platform/gdi/canvas.h"
#include "platform/saturate.h"

namespace kv {

namespace {

// Starts from an empty string, so text for which the encoder writes nothing gives an empty
// pattern, which ComputeSize and Refit then measure like any other.
std::string EncodeOrEmpty(const std::string& text, int code, bool check, bool autoA, const Gs1Text& gs1) {
  std::string pattern;
  Barcode_Encode(text, code, check, pattern, autoA, gs1);
  return pattern;
}

}  // namespace

// ---- printer resolution

PrintResolution PrintResolution_Of(const PrintSettings& settings, int printerDpi) {
  // The values go in by position and must follow the field order of PrintResolution; the two
  // resolutions are both integers, so swapping them would still compile.
  return {settings.pixelDriver, printerDpi, settings.designResolution};
}

double DotPitch_Mil(int dpi) {
  // Whole dots per millimetre come first: 203 dpi gives 7.99, rounded to 8, and 1 / 8 / 0.0254 =
  // 4.921, rounded to 4.92 mil. Below 12.7 dpi the count rounds to 0, and the next line avoids the
  // division.
  const double dotsPerMm = std::round(dpi / 25.4);
  if (dotsPerMm <= 0) return 0;
  return std::round(1.0 / dotsPerMm / 0.0254 * 100) / 100;
}

float PrintRes_DotPitch(const PrintResolution& resolution) { return float(DotPitch_Mil(resolution.DesignDpi())); }

float PrintRes_SnapToDots(float narrowModule, const PrintResolution& resolution) {
  if (!resolution.pixelDriver) return narrowModule;
  const float pitch = PrintRes_DotPitch(resolution);
  if (pitch <= kRealTolerance) return narrowModule;
  // With a pitch of 4.92, a module of 10 is 2.03 dots, rounded to 2, and becomes 9.84. A module of
  // 2 rounds to 0 dots, so the return line raises it to one pitch.
  const float snapped = float(pitch * std::round(double(narrowModule) / pitch));
  return snapped < pitch ? pitch : snapped;
}

Text Barcode_FullText(const BarcodeSettings& settings) {
  return settings.addCharacters ? settings.prefix + settings.data + settings.suffix : settings.data;
}

Gs1Text Barcode_Gs1Text(const BarcodeSettings& settings) { return {settings.gs1Layout, settings.hideAiBrackets}; }

// ---- engine

void BarcodeEngine::Begin(BarcodeTarget& target, const BarcodeSettings& settings, const Text& data) {
  // Draw calls this before each symbol. An add-on pass overwrites symbology_ and textAbove_, so an
  // engine used again needs both reloaded here.
  target_ = &target;
  symbology_ = settings.symbology;
  text_ = data;
  rotation_ = settings.rotation;
  barColour_ = settings.barColour;
  backgroundColour_ = settings.backgroundColour;
  showText_ = settings.showText;
  fontFace_ = settings.font.face;
  fontSize_ = settings.font.size;
  fontBold_ = settings.font.bold;
  fontItalic_ = settings.font.italic;
  segmented_ = settings.segmented;
  segmentSeparator_ = settings.groupSeparator;
  segmentRule_ = settings.groupRule;
  textAbove_ = settings.options.textAbove;
  textGap_ = TextGapOf(settings.characterSpacing);
}

bool BarcodeEngine::Draw(BarcodeTarget& target, const BarcodeSettings& settings, const Text& data, float left,
                         float top, float right, float bottom) {
  Begin(target, settings, data);
  const bool drawn = DrawSymbol(left, top, right, bottom, settings);
  // The engine borrows the target for one call; clearing the pointer keeps it from referring to a
  // target the caller has since destroyed.
  target_ = nullptr;
  return drawn;
}

// Millimetres become hundredths and then take the output's scale: a gap of 0.5 at zoom 2 gives
// 100. Scale() is virtual, so the result follows the derived output.
float BarcodeEngine::TextGapOf(float textGapMm) const { return float(double(textGapMm) * Scale() * 100); }

float BarcodeEngine::SetModuleWidths(int code, double ratio, float narrowModule) {
  // PatternWidth and AddOnWidth read widths_, so this has to run before either of them whenever
  // the code, ratio or narrow module changes.
  widths_ = ElementWidths_Make(code, ratio, narrowModule);
  return widths_.width[3];
}

float BarcodeEngine::PatternWidth(const std::string& pattern, int code) const {
  return Pattern_Width(pattern, Extras(code), widths_);
}

float BarcodeEngine::AddOnWidth(bool withGap) const { return AddOn_Width(Extras(symbology_), widths_, withGap); }

int BarcodeEngine::FitModuleWidth(const std::string& pattern, float left, float top, float right, float bottom,
                                  int code, float ratio, int rotation, bool pixelDriver) {
  return Barcode_FitModuleWidth(pattern, Extras(code), left, top, right, bottom, ratio, rotation, pixelDriver);
}

void BarcodeEngine::FillBackground(float left, float top, float right, float bottom) {
  // With no background colour nothing is painted, and whatever the target already shows stays
  // visible between the bars.
  if (backgroundColour_ == kNoColour || !target_) return;
  target_->Fill(backgroundColour_, Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom));
}

void BarcodeEngine::ComputeSize(const BarcodeSettings& settings, float left, float top, float& right, float& bottom,
                                float& narrowModule, bool fit, const PrintResolution& resolution) {
  const BarcodeOptions& o = settings.options;
  const int code = settings.symbology;
  const int rotation = settings.rotation;
  const float ratio = o.ratio;
  const std::string prepared = Barcode_PrepareText(Barcode_FullText(settings), code, o.checkDigit);
  // Extras() hands these members to the fitting and width calls below, so they are set first.
  // Other symbologies get default size options, which keeps EAN/UPC settings stored in the object
  // out of their width.
  bearerBar_ = settings.bearerBar;
  sizeOptions_ = Barcode_IsEanUpc(code) ? o.sizeOptions : BarcodeSizeOptions{};
  gs1_ = Barcode_Gs1Text(settings);
  const std::string pattern = EncodeOrEmpty(prepared, code, o.checkDigit, o.code128PreferA, gs1_);
  // Fitting reads the incoming right and bottom, so it must come before they are replaced below.
  // Without fit, narrowModule is used as the caller gave it.
  if (fit)
    narrowModule = PrintRes_SnapToDots(
        float(FitModuleWidth(pattern, left, top, right, bottom, code, ratio, rotation, resolution.pixelDriver)),
        resolution);
  SetModuleWidths(code, ratio, narrowModule);
  const float w = PatternWidth(pattern, code);
  const bool across = rotation == 90 || rotation == 270;
  // The test is on the second corner's coordinates, not on the side lengths. If either is about 0,
  // both are set, the bar height coming from the standard table or, when that gives 0, from 1607.
  // Otherwise just the side along the bars changes, so a height chosen by the user is kept.
  if (std::fabs(right) <= kRealTolerance || std::fabs(bottom) <= kRealTolerance) {
    std::int32_t h = Barcode_IsEanUpc(code) ? Barcode_StandardBarHeight(Saturate32(sizeOptions_.magnificationStep), code) : 0;
    if (h == 0) h = 1607;
    right = across ? left + h : left + w;
    bottom = across ? top + w : top + h;
  } else if (across) {
    bottom = top + w;
  } else {
    right = left + w;
  }
}

void BarcodeEngine::Refit(LabelObjectBody& target) {
  // All the work is done on a copy that is assigned back at the end, so the caller's object
  // changes in one step. The references taken below point into this copy. The object must already
  // have points 1 and 2.
  LabelObjectBody body = target;
  const BarcodeSettings& s = body.barcode();
  const BarcodeOptions& o = s.options;
  const int code = s.symbology;
  if (Barcode_HasBearerBars(code)) SetBearerBar(s.bearerBar);
  if (Barcode_IsEanUpc(code)) SetSizeOptions(o.sizeOptions);
  narrowModule_ = o.narrowModule;
  // The narrow module is used unscaled here because the box is stored in the object's own units;
  // DrawSymbol multiplies it by Scale().
  SetModuleWidths(code, o.ratio, narrowModule_);
  const Text full = Barcode_FullText(s);
  // The GS1 state is the object's own before anything is encoded.
  gs1_ = Barcode_Gs1Text(s);
  const std::string text = Barcode_PrepareText(full, code, o.checkDigit, false);
  patternWidth_ = PatternWidth(EncodeOrEmpty(text, code, o.checkDigit, o.code128PreferA, gs1_), code);
  LabelPoint& p1 = *body.points.At(1);
  LabelPoint& p2 = *body.points.At(2);
  if (s.rotation == 90 || s.rotation == 270) p2.y = p1.y + patternWidth_;
  else p2.x = p1.x + patternWidth_;
  if (o.checkDigit) {
    // ComputeSize takes the narrow module by reference. The local copy leaves the stored value
    // alone, and with fit false the default PrintResolution is not consulted.
    float narrow = o.narrowModule;
    ComputeSize(s, p1.x, p1.y, p2.x, p2.y, narrow, false, PrintResolution{});
  }
  target = body;
}

bool BarcodeEngine::DrawSymbol(float left, float top, float right, float bottom, const BarcodeSettings& settings) {
  if (!target_) return false;
  const BarcodeOptions& o = settings.options;
  const float ratio = o.ratio;
  const bool checkDigit = o.checkDigit;
  const float narrowModule = o.narrowModule;
  const bool startStop = o.startStop;
  const int alignment = settings.textAlignment;
  const BarcodeSizeOptions& sizeOptions = o.sizeOptions;
  const bool autoA = o.code128PreferA;
  const int code = symbology_;
  Text work = Barcode_PrepareText(text_, code, checkDigit);
  // The font must be selected before Height is asked for, since textHeight_ later decides the room
  // left for bars and digits.
  target_->SetFont(fontFace_, Saturate32(fontSize_ * Scale()), fontBold_, fontItalic_);
  target_->SetTextColour(barColour_);
  textHeight_ = float(target_->Height(work));

  static constexpr std::size_t kMainDigits[] = {8, 13, 12, 7};  // codes 23..26
  if (Barcode_IsEanUpc(code)) {
    sizeOptions_ = sizeOptions;
    // The table is indexed by code - 23. For code 24 an 18-character text gives its first 13
    // characters to the main symbol and leaves 5 for the add-on. The cut is made on text_, not on
    // the prepared text.
    if (sizeOptions_.addOn) work = text_.substr(0, std::min(text_.size(), kMainDigits[code - 23]));
  } else {
    sizeOptions_ = BarcodeSizeOptions{};
  }
  bearerBar_ = settings.bearerBar;
  gs1_ = Barcode_Gs1Text(settings);

  narrowModule_ = float(double(narrowModule) * Scale());
  SetModuleWidths(code, ratio, narrowModule_);
  // Valid until the add-on's pattern is asked for below.
  const std::string& pattern = Barcode_KeptPattern(work, code, checkDigit, autoA, gs1_);
  // Noted now because the pattern reference does not outlive the add-on's lookup, while the result
  // is returned after it. An empty pattern still gets its background and text drawn.
  const bool encoded = !pattern.empty();
  patternWidth_ = PatternWidth(pattern, code);

  const bool across = rotation_ == 90 || rotation_ == 270;
  // At 90 and 270 degrees the bars follow one another down the page, so the bar height is the
  // box's width. The far edge is moved to the measured length before the background is filled.
  if (across) {
    barHeight_ = Saturate32(right - left);
    bottom = top + patternWidth_;
  } else {
    barHeight_ = Saturate32(bottom - top);
    right = left + patternWidth_;
  }
  FillBackground(left, top, right, bottom);
  if (!sizeOptions_.addOn) {
    DrawBarsAndText(left, top, right, bottom, pattern, work, startStop, alignment);
    return encoded;
  }

  const float n = widths_.Narrow();
  const float w = AddOnWidth(false);
  const float gap = float(double(sizeOptions_.addOnGap) * n);
  const float marks = sizeOptions_.quietZoneMarks ? 7 * n : 0;
  // The main symbol gives up this length at its end edge. With n = 10, a gap of 5 modules, marks
  // on and w = 200, t is 200 + 50 + 70 = 320: in a box from 0 to 1000 the main symbol ends at 680
  // and the add-on runs from 730 to 930, leaving 70 for the marks.
  const float t = w + gap + marks;
  float ml = left, mt = top, mr = right, mb = bottom;
  switch (rotation_) {
    case 90: mb -= t; break;
    case 180: ml += t; break;
    case 270: mt += t; break;
    default: mr -= t; break;
  }
  DrawBarsAndText(ml, mt, mr, mb, pattern, work, startStop, alignment);

  // The add-on box: gap beyond the main symbol's end edge, w long.
  float al = left, at = top, ar = right, ab = bottom;
  switch (rotation_) {
    case 90: at = mb + gap; ab = at + w; break;
    case 180: ar = ml - gap; al = ar - w; break;
    case 270: ab = mt - gap; at = ab - w; break;
    default: al = mr + gap; ar = al + w; break;
  }
  // DrawBarsAndText passes patternWidth_ on as the length the digits are aligned on, so it must
  // now be the add-on's own.
  patternWidth_ = w;
  const bool five = sizeOptions_.addOnLength != 0;
  const std::size_t digits = five ? 5 : 2;
  Text addOnText = work.size() < text_.size() ? text_.substr(work.size()) : Text();
  // This both cuts and pads: with five digits wanted, "12" becomes "12000" and "1234567" becomes
  // "12345".
  addOnText.resize(digits, '0');
  symbology_ = five ? 29 : 28;
  const std::string& addOnPattern = Barcode_KeptPattern(addOnText, symbology_, false, autoA, gs1_);

  const float th = textHeight_, g = textGap_;
  // Sets the two sides across the bars' run; the sides along it were fixed by the rotation switch
  // above.
  auto acrossBox = [&](float from, float length) {
    if (across) {
      al = from;
      ar = from + length;
    } else {
      at = from;
      ab = from + length;
    }
  };
  switch (sizeOptions_.addOnTextStyle) {
    case 0: {
      textAbove_ = true;
      // The main pass has already stored its laid-out height in barHeight_, so the add-on starts
      // from that. A height of 1000 with th = 30 and g = 20 leaves 950, the 50 being the room for
      // the digits above the bars.
      barHeight_ = Saturate32(barHeight_ - (th + g));
      const float from = rotation_ == 0 ? top : rotation_ == 270 ? left : rotation_ == 90 ? left + th + g : top + th + g;
      acrossBox(from, float(barHeight_));
      break;
    }
    case 1: {
      textAbove_ = true;
      const float ta = target_->Height(addOnText) / 2.0f;
      // Style 1 gives half the digits' height back to the bars: 1000 - 50 + 15 = 965 for digits 30
      // high.
      barHeight_ = Saturate32(barHeight_ - (th + g) + ta);
      const float from = rotation_ == 0 ? top : rotation_ == 270 ? left : rotation_ == 90 ? left + ta : top + ta;
      acrossBox(from, float(barHeight_));
      break;
    }
    case 2:
      break;
    default:
      if (!DrawsUnknownAddOnStyle()) return encoded;
      break;
  }
  DrawBarsAndText(al, at, ar, ab, addOnPattern, addOnText, startStop, alignment);
  return encoded;
}

void BarcodeEngine::DrawBarsAndText(float left, float top, float right, float bottom, const std::string& pattern,
                                    const Text& humanText, bool startStop, int alignment) {
  if (!target_) return;
  const LinearSymbolInput in = LinearSymbol_Input(
      left, top, right, bottom, rotation_, symbology_, pattern, widths_, float(barHeight_), showText_, textAbove_,
      textHeight_, textGap_, bearerBar_, sizeOptions_, barWidthAdjustment_,
      [&] { return float(target_->Height(humanText)); });
  const LinearSymbolFill& fill = LinearSymbol_KeptLayout(in, LinearRules{});
  const LinearSymbolLayout& layout = fill.layout;
  // Stored before EanUpcInput reads it, so the digits are placed by the height actually drawn.
  barHeight_ = Saturate32(layout.barHeight);

  target_->FillKeptRects(barColour_, fill.rects, fill.identity);
  if (!showText_) return;

  HumanTextInput text;
  text.x = layout.textX;
  text.y = layout.textY;
  text.rotation = rotation_;
  text.code = symbology_;
  text.text = humanText;
  text.startStop = startStop;
  text.segmented = segmented_;
  text.groupRule = segmentRule_;
  text.groupSeparator = segmentSeparator_;
  text.alignment = alignment;
  text.symbolLength = patternWidth_;
  text.eanUpc = EanUpcInput(sizeOptions_.quietZoneMarks);
  text.gs1 = gs1_;
  Barcode_WriteHumanText(*target_, text);
}

EanUpcTextInput BarcodeEngine::EanUpcInput(bool quietZoneMarks) const {
  EanUpcTextInput in;
  in.quietZoneMarks = quietZoneMarks;
  in.narrow = widths_.Narrow();
  in.textHeight = textHeight_;
  in.barHeight = float(barHeight_);
  in.addOn = sizeOptions_.addOn;
  in.addOnTextStyle = sizeOptions_.addOnTextStyle;
  in.addOnWidth = Barcode_IsEanUpc(symbology_) ? AddOnWidth(true) : 0;
  in.fullOuterWithMarks = true;
  in.ruleUnit = DigitGapUnit();
  return in;
}

void Barcode_FillLayout(BarcodeTarget& target, const LinearSymbolLayout& layout, Colour colour) {
  target.FillRects(colour, LinearSymbol_FillRects(layout));
}

void Barcode_WriteHumanText(BarcodeTarget& target, const HumanTextInput& in) {
  const Text text =
      Barcode_DecorateText(in.text, in.code, in.startStop, in.segmented, in.groupRule, in.groupSeparator, in.gs1);
  // Measured after decoration, so added characters count towards the width used for alignment.
  const int tw = target.Width(text);
  const int angle = Frame_TextAngle(in.rotation);
  // Set every time: a device keeps the angle of the previous barcode otherwise.
  target.SetTextAngle(angle);
  if (Barcode_IsEanUpc(in.code)) {
    EanUpcTextInput ean = in.eanUpc;
    ean.x = in.x;
    ean.y = in.y;
    ean.angle = angle;
    ean.code = in.code;
    ean.text = text;
    // A placement with font size 0 uses the current size, so the full size is put back after each
    // one that changes it.
    const int full = target.FontSize();
    for (const TextPlacement& t : EanUpc_TextPlacements(target, ean)) {
      if (t.fontSize != 0) target.SetFontSize(t.fontSize);
      target.Write(t.x, t.y, t.text);
      if (t.fontSize != 0) target.SetFontSize(full);
    }
    return;
  }
  const float p = in.symbolLength;
  float x = in.x, y = in.y;
  // An add-on's digits stay over its bars, as the main digits stay between
  // the guards: past them they would leave the symbol's box. A font too
  // large for them writes them at the largest size that fits, found by
  // halving (a stored size may be two thousand million points).
  if (const int full = target.FontSize(); (in.code == 28 || in.code == 29) && tw > p && p >= 1 && full > 1) {
    int low = 1, high = full;  // high does not fit
    // Size 1 is accepted unmeasured. With full = 12 and 7 the largest that fits, the sizes tried
    // are 6, 9, 7 and 8, ending with low = 7 and high = 8.
    while (high - low > 1) {
      const int middle = low + (high - low) / 2;
      target.SetFontSize(middle);
      (target.Width(text) <= p ? low : high) = middle;
    }
    target.SetFontSize(low);
    const float d = (p - float(target.Width(text))) / 2;
    Frame_Move(in.rotation, x, y, std::max(0.0f, d), 0);
    target.Write(Saturate32(x), Saturate32(y), text);
    target.SetFontSize(full);
    return;
  }
  if (in.alignment == kBarcodeTextCentre || in.alignment == kBarcodeTextLeft || in.alignment == kBarcodeTextRight) {
    // For p = 300 and tw = 200 the shift is 50 centred, 0 left and 100 right. Text wider than the
    // symbol gives a negative shift when centred or right-aligned, so it starts before the bars.
    const float d = in.alignment == kBarcodeTextCentre ? (p - tw) / 2 : in.alignment == kBarcodeTextLeft ? 0 : p - tw;
    Frame_Move(in.rotation, x, y, d, 0);
    target.Write(Saturate32(x), Saturate32(y), text);
  } else {
    BarcodeEngine::DrawSpreadText(target, text, Saturate32(p), tw, x, y, angle);
  }
}

void BarcodeEngine::DrawSpreadText(BarcodeTarget& target, const Text& text, int width, int textWidth, float x,
                                   float y, int angle) {
  // The angle is used here just to compute positions; the caller must have set it on the target
  // already.
  for (const TextPlacement& t : Text_SpreadPlacements(target, text, width, textWidth, x, y, angle))
    target.Write(t.x, t.y, t.text);
}

}  // namespace kv
