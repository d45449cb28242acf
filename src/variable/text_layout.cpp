#include "variable/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/saturate.h"
#include "platform/text.h"
#include "variable/data_format.h"
#include "variable/date_text.h"
#include "variable/number_text.h"
#include "variable/text_segment.h"
#include "model/global_state.h"

namespace kv {

namespace {

std::int32_t ToInt32(double value) {
  if (!(value > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(value < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);  // cut toward zero
}

// The measuring font of a FontSpec: the installed family's record when the
// face is installed, else all zero with no face, so the system's default font
// is measured. The object's identity is refreshed from it.
MeasureFont BuildMeasureFont(const FontSpec& spec, FontDetails& identity) {
  MatchedFont record;
  Font_FindInstalled(spec.face, record);
  identity = Font_DeviceDetails(record);
  MeasureFont font = MeasureFont_OfFontSpec(spec, identity);
  font.orientation = record.values[kLfOrientation];
  return font;
}

std::int32_t ItalicOverhang(const FontSpec& spec, const MeasureFont& font, TextMeasure& measure) {
  return spec.italic ? ToInt32(measure.Extent(font, "A") / 3.0) : 0;
}

}  // namespace

MeasureFont MeasureFont_OfFontSpec(const FontSpec& spec, const FontDetails& identity) {
  MeasureFont font;
  font.escapement = spec.escapement;
  font.weight = spec.bold ? 700 : 400;
  font.italic = spec.italic;
  font.underline = spec.underline;
  font.strikeout = spec.strikeout;
  font.charSet = identity.charSet;
  font.outPrecision = identity.outPrecision;
  font.clipPrecision = identity.clipPrecision;
  font.quality = identity.quality;
  font.pitchAndFamily = identity.pitchAndFamily;
  const Bytes& face = identity.faceBytes;
  font.face = face.substr(0, std::min<std::size_t>(face.find('\0'), 31));
  return font;
}

Text TextObject_ShownText(LabelDocument& doc, int objectIndex) {
  LabelObject* object = Objects_At(doc, objectIndex);
  if (!object) return Text();
  TextSettings& t = object->body.text();
  Text shown;
  switch (t.sourceMode) {
    case kTextField: shown = state().showBoundFieldNames ? t.link.fieldName : t.content; break;
    case kTextSerial:
      shown = t.content;
      if (t.serial.segmented) shown = Text_Segment(shown, t.serial.rule, t.serial.separator);
      break;
    case kTextDate: shown = DateText_Format(t.date.code, t.date.dayOffset); break;
    case kTextTime: shown = TimeText_Format(t.time.code, t.time.minuteOffset); break;
    default: shown = t.content; break;
  }
  return DataFormat_Apply(doc, t.head + shown + t.tail, objectIndex);
}

FontMetrics TextObject_MeasureAtSize(float pointSize, const FontSpec& font, FontDetails& identity,
                                     TextMeasure& measure) {
  MeasureFont measuring = BuildMeasureFont(font, identity);
  const double points = std::trunc(static_cast<double>(pointSize));
  const double pixels = std::round(points * measure.ScreenPixelsPerInchY() / 72.0);
  measuring.height = measure.PixelsToUnits(ToInt32(pixels));
  measuring.width = 0;
  return measure.Metrics(measuring);
}

TextFit TextObject_FitToBox(const Text& text, const FontSpec& font, std::int32_t length, std::int32_t height,
                            std::int32_t spacing, FontDetails& identity, TextMeasure& measure) {
  const auto n = static_cast<std::int64_t>(Gbk_CharCount(text));
  const double total = n >= 1 ? static_cast<double>(spacing) * static_cast<double>(n - 1) : 0.0;
  MeasureFont measuring = BuildMeasureFont(font, identity);
  measuring.height = height;
  measuring.width = 0;
  const double natural = measure.Extent(measuring, text);
  const double average = measure.Metrics(measuring).averageWidth;

  TextFit fit;
  double width = 0;
  const double room = static_cast<double>(length) - total;
  const bool formed = natural != 0 && room > 0;
  if (formed) width = std::trunc(Number_RoundHalfAway(average / (natural / room), 3));
  double drawn = 0;
  if (!formed || width <= 10 || width >= 10000) {
    // Out of the usable range: width 10, and the box follows the text.
    measuring.width = 10;
    drawn = measure.Extent(measuring, text);
    fit.charWidth = 10;
    fit.length = ToInt32(drawn + total);
  } else {
    measuring.width = static_cast<std::int32_t>(width);
    drawn = measure.Extent(measuring, text);
    fit.charWidth = measuring.width;
    fit.length = length;
  }
  const std::int32_t overhang = ItalicOverhang(font, measuring, measure);
  if (n >= 2) {
    const double gap = (fit.length - overhang - drawn - total) / static_cast<double>(n - 1);
    fit.extraGap = ToInt32(Number_RoundHalfAway(gap, 0));
  }
  return fit;
}

std::int32_t Text_SpacedWidth(const FontSpec& font, const Text& text, std::int32_t charWidth,
                              std::int32_t charHeight, std::int32_t spacing, std::int32_t extraGap,
                              const FontDetails& identity, TextMeasure& measure) {
  MeasureFont measuring = MeasureFont_OfFontSpec(font, identity);
  measuring.height = charHeight;
  measuring.width = charWidth;
  double width = 0;
  const double between = static_cast<double>(spacing) + extraGap;
  Gbk_CharWidths widths;
  const auto extent = [&](std::string_view ch) { return static_cast<std::int64_t>(measure.Extent(measuring, ch)); };
  Gbk_EachChar(text, [&](std::size_t pos, std::size_t len) {
    width = std::trunc(width + static_cast<double>(widths.Of(std::string_view(text).substr(pos, len), extent)));
    if (pos + len < text.size()) width = std::trunc(width + between);
  });
  width += ItalicOverhang(font, measuring, measure);
  return ToInt32(width);
}

void TextObject_Layout(LabelDocument& doc, int objectIndex, bool fitToFont, TextMeasure& measure) {
  LabelObject* object = Objects_At(doc, objectIndex);
  if (!object || object->body.kind != kKindText) return;
  LabelPoint* first = object->body.points.At(1);
  LabelPoint* second = object->body.points.At(2);
  if (!first || !second) return;
  TextSettings& t = object->body.text();
  const bool upright = t.rotation == 90 || t.rotation == 270;
  const std::int32_t length = ToInt32(upright ? second->y - first->y : second->x - first->x);
  std::int32_t height = ToInt32(upright ? second->x - first->x : second->y - first->y);
  const std::int32_t spacing = measure.PixelsToUnits(t.spacing);
  const Text shown = TextObject_ShownText(doc, objectIndex);
  t.font.escapement = Mul32(t.rotation, 10);

  std::int32_t width = 0;
  std::int32_t newLength = 0;
  if (fitToFont) {
    const FontMetrics metrics = TextObject_MeasureAtSize(t.size, t.font, t.fontDetails, measure);
    width = metrics.averageWidth;
    height = metrics.height;
    // Stored upright; drawing turns the font by the rotation again.
    t.font.escapement = 0;
    newLength = Text_SpacedWidth(t.font, shown, width, height, spacing, t.remainder, t.fontDetails, measure);
  } else {
    const TextFit fit = TextObject_FitToBox(shown, t.font, length, height, spacing, t.fontDetails, measure);
    width = fit.charWidth;
    newLength = fit.length;
    t.remainder = fit.extraGap;
  }
  if (upright) {
    second->y = static_cast<float>(static_cast<double>(first->y) + newLength);
    second->x = static_cast<float>(static_cast<double>(first->x) + height);
  } else {
    second->x = static_cast<float>(static_cast<double>(first->x) + newLength);
    second->y = static_cast<float>(static_cast<double>(first->y) + height);
  }
  t.charWidth = width;
  t.charHeight = height;
}

}  // namespace kv
