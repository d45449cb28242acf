#include "render/canvas_style.h"

#include <cmath>
#include <cstring>

#include "model/app_services.h"
#include "model/translation.h"
#include "render/gdi_text_measure.h"
#include "platform/kept_store.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "platform/hash_mix.h"

namespace kv {

namespace {

// Folds every member of a font record into h.
std::uint64_t LogFontHash(const gdi::LogFont& f, std::uint64_t h) {
  const auto mix = [&h](std::uint64_t v) { h = Hash_Mix(h, v); };
  mix(std::hash<std::string>{}(f.faceName));
  for (std::int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight}) mix(std::uint32_t(v));
  mix(std::uint64_t(f.italic) | std::uint64_t(f.underline) << 8 | std::uint64_t(f.strikeOut) << 16 |
      std::uint64_t(f.charSet) << 24 | std::uint64_t(f.outPrecision) << 32 | std::uint64_t(f.clipPrecision) << 40 |
      std::uint64_t(f.quality) << 48 | std::uint64_t(f.pitchAndFamily) << 56);
  return h;
}

// The font of the text routines, sizes in hundredths of a millimetre, kept
// per thread by its record and handed out again for the same record: a
// spaced text asks for its font several times a redraw, and these fonts are
// only ever selected into the routines' own contexts, never deleted.
gdi::Font SpacedFont(const gdi::LogFont& logFont) {
  struct Made {
    gdi::LogFont logFont;
    gdi::Font font;
    std::size_t Bytes() const { return sizeof(Made) + sizeof(gdi::FontObject) + 2 * logFont.faceName.capacity(); }
  };
  // Never destroyed: its fonts must not outlive the font database.
  thread_local KeptStore<Made>* kept = new KeptStore<Made>;
  return kept
      ->Get(
          LogFontHash(logFont, 0), [&logFont](const Made& m) { return m.logFont == logFont; },
          [&logFont] {
            return Made{logFont, gdi::Font_Create(logFont, gdi::MapMode_PixelsPerUnit(gdi::kMmHiMetric))};
          })
      .font;
}
gdi::Font SpacedFont(const FontSpec& fontSpec, std::int32_t fontWidth, std::int32_t fontHeight,
                     const FontDetails& details) {
  return SpacedFont(LogFont_FromFontSpec(fontSpec, fontWidth, fontHeight, details));
}

}  // namespace

gdi::LogFont LogFont_FromFontSpec(const FontSpec& fontSpec, std::int32_t width, std::int32_t height,
                                  const FontDetails& details) {
  MeasureFont font = MeasureFont_OfFontSpec(fontSpec, details);
  font.width = width;
  font.height = height;
  return LogFont_OfMeasureFont(font);
}

CanvasStyle CanvasStyle_OfShape(int penType, int borderWidth, Colour borderColour, Colour fillColour, int hatchStyle,
                                Colour hatchColour, double zoom) {
  CanvasStyle s;
  s.penStyle = penType;
  s.penColour = borderColour;
  if (penType == 1) s.penWidth = Coord_Truncate(borderWidth * zoom);
  if (hatchStyle == 1) {
    s.brushStyle = fillColour != kNoColour ? 1 : 0;
    s.fillColour = fillColour;
  } else {
    s.brushStyle = hatchStyle;
    s.fillColour = hatchColour;
    s.textBackColour = fillColour;
  }
  return s;
}

FontSpec DefaultFont() {
  FontSpec font;
  // The interface languages 1 and 2 write the default face as Tahoma.
  font.face = Font_FaceForLanguage(font.face);
  return font;
}

FontSpec Font_Zoomed(FontSpec font, double zoom) {
  font.size = Coord_Truncate(font.size * zoom);
  return font;
}

OutputStyle CanvasStyle_Resolve(const CanvasStyle& style, const std::function<std::int32_t(double)>& toTarget) {
  OutputStyle s;
  s.penType = style.penStyle.value_or(1);
  s.drawMode = style.mixMode.value_or(12);
  if (style.penWidth) {
    const int units = Units_Convert(*style.penWidth, 3);
    s.penWidth = toTarget ? toTarget(units) : units;
  }
  s.penColour = style.penColour.value_or(0);
  s.brushType = style.brushStyle.value_or(1);
  s.brushColour = style.fillColour.value_or(0xFFFFFF);
  s.textColour = style.textColour.value_or(0);
  s.textBackColour = style.textBackColour.value_or(kNoColour);
  s.font = style.font ? *style.font : DefaultFont();
  return s;
}

gdi::CanvasStyleSet CanvasStyleSet_Of(const OutputStyle& style) {
  const FontSpec& font = style.font;
  return gdi::CanvasStyleSet{style.penType,     style.drawMode,   style.penWidth,   style.penColour,
                             style.brushType,   style.brushColour, style.textColour, style.textBackColour,
                             gdi::CanvasFont{font.escapement, font.bold, font.italic, font.strikeout, font.underline,
                                             font.size, font.face}};
}

void Canvas_SetStyle(gdi::Canvas& canvas, const OutputStyle& style) { canvas.SetStyle(CanvasStyleSet_Of(style)); }

void Canvas_ApplyStyle(gdi::Canvas* canvas, const CanvasStyle& style) {
  if (!canvas) return;
  Canvas_SetStyle(*canvas, CanvasStyle_Resolve(style));
}

std::int32_t Text_DesignWidth(const FontSpec& font, std::string_view text) {
  thread_local gdi::Canvas* measure = [] {
    auto* canvas = new gdi::Canvas(1, 1);  // never destroyed, as the kept contexts
    canvas->SetUnit(gdi::kUnitHundredthMm);
    return canvas;
  }();
  Canvas_ApplyStyle(measure, CanvasStyle{.font = font});
  return measure->TextWidth(std::string(text));
}

namespace {

// A spaced text's walk: where each character starts and the whole width.
struct SpacedWalk {
  std::vector<std::int32_t> offsets;
  std::int32_t width = 0;
};

// Everything a walk is made from.
struct WalkKey {
  gdi::LogFont font;
  Text text;
  std::int32_t charSpacing = 0, fitSpacing = 0;
  bool operator==(const WalkKey&) const = default;
};

struct WalkKeyHash {
  std::size_t operator()(const WalkKey& k) const {
    std::uint64_t h = LogFontHash(k.font, std::hash<std::string>{}(k.text));
    h = Hash_Mix(h, std::uint32_t(k.charSpacing));
    return Hash_Mix(h, std::uint32_t(k.fitSpacing));
  }
};

// Walks a spaced text as the canvas draws it: the offset of each character
// from the text's start, then the width (with the italic overhang). Each
// walk is kept per thread by everything it is made from, from its second
// request on: a redraw walks every text again, measuring each character,
// while a print job's texts of a record are asked for once; those are walked
// into one walk whose storage the next reuses, so a long bound job's memory
// does not grow with its records. The walk returned is valid until the next
// call.
const SpacedWalk& WalkSpacedText(const FontSpec& fontSpec, const Text& text, std::int32_t fontWidth,
                                 std::int32_t fontHeight, std::int32_t charSpacing, const FontDetails& details,
                                 std::int32_t fitSpacing) {
  struct Walked {
    WalkKey key;
    SpacedWalk walk;
    std::size_t cost = 0;
    std::size_t Bytes() const { return cost; }
  };
  struct Kept {
    KeptStore<Walked> walks{KeptUse::kView};
    SecondSight admission;
    SpacedWalk unkept;  // the last walk asked for once
  };
  thread_local Kept* kept = new Kept;  // never destroyed, as the contexts
  WalkKey key{LogFont_FromFontSpec(fontSpec, fontWidth, fontHeight, details), text, charSpacing, fitSpacing};
  const std::uint64_t hash = WalkKeyHash{}(key);
  const Walked* found = kept->walks.Find(hash);
  if (found && found->key == key) return found->walk;
  gdi::DeviceContext& dc = gdi::DeviceContext_Kept(gdi::KeptContextUse::kMeasuring);
  dc.SetMapMode(gdi::kMmHiMetric);
  dc.SelectFont(SpacedFont(key.font));
  Gbk_CharWidths widths;
  const auto measure = [&dc](std::string_view ch) { return dc.GetTextExtent(std::string(ch)).cx; };
  SpacedWalk& walk = kept->unkept;
  walk.offsets.clear();
  double sum = 0;
  Gbk_EachChar(text, [&](std::size_t pos, std::size_t len) {
    walk.offsets.push_back(std::int32_t(sum));
    sum = Saturate32(sum + double(widths.Of(std::string_view(text).substr(pos, len), measure)));
    if (pos + len < text.size()) sum = Saturate32(sum + double(charSpacing) + fitSpacing);
  });
  if (fontSpec.italic == 1) sum = Saturate32(sum + dc.GetTextExtent("A").cx / 3.0);
  walk.width = std::int32_t(sum);
  if (!kept->admission.Admit(hash)) return walk;
  const std::size_t cost = sizeof(WalkKey) + sizeof(SpacedWalk) + 4 * sizeof(void*) + text.size() +
                           key.font.faceName.size() + walk.offsets.size() * sizeof(std::int32_t);
  // A walk of other inputs under the same hash gives way.
  return kept->walks.Put(hash, Walked{std::move(key), walk, cost}).walk;
}

}  // namespace

std::vector<std::int32_t> Text_SpacedOffsets(const FontSpec& fontSpec, const Text& text, std::int32_t fontWidth,
                                             std::int32_t fontHeight, std::int32_t charSpacing,
                                             const FontDetails& details, std::int32_t fitSpacing,
                                             std::int32_t* width) {
  const SpacedWalk& walk = WalkSpacedText(fontSpec, text, fontWidth, fontHeight, charSpacing, details, fitSpacing);
  if (width) *width = walk.width;
  return walk.offsets;
}

std::int32_t Text_SpacedHeight(const FontSpec& fontSpec, std::int32_t fontWidth, std::int32_t fontHeight,
                               const FontDetails& details) {
  gdi::DeviceContext& dc = gdi::DeviceContext_Kept(gdi::KeptContextUse::kMeasuring);
  dc.SetMapMode(gdi::kMmHiMetric);
  dc.SelectFont(SpacedFont(fontSpec, fontWidth, fontHeight, details));
  return dc.GetTextMetrics().height;
}

std::int32_t Text_FitSpacing(const Text& text, const FontSpec& fontSpec, std::int32_t targetWidth,
                             std::int32_t fontWidth, std::int32_t fontHeight, std::int32_t charSpacing,
                             const FontDetails& details, gdi::DeviceContext* given) {
  gdi::DeviceContext& dc = given ? *given : gdi::DeviceContext_Kept(gdi::KeptContextUse::kMeasuring);
  const gdi::DeviceContext::Mapping oldMapping = dc.GetMapping();
  dc.SetMapMode(gdi::kMmHiMetric);
  gdi::Font font = SpacedFont(fontSpec, fontWidth, fontHeight, details);
  gdi::Font oldFont = dc.SelectFont(font);
  double target = targetWidth;
  if (fontSpec.italic == 1) target = Saturate32(target - dc.GetTextExtent("A").cx / 3.0);
  const double e = dc.GetTextExtent(text).cx;
  const double n = double(Gbk_CharCount(text));
  std::int32_t result = 0;
  if (n != 1) result = Saturate32(std::round((target - e - charSpacing * (n - 1)) / (n - 1)));
  if (oldFont) dc.SelectFont(oldFont);
  dc.RestoreMapping(oldMapping);
  return result;
}

SpacedTextOrigin TextRotation_Origin(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                     std::int32_t angle, SpacedTextOrigin kept) {
  switch (angle) {
    case 0: return {x1, -y1};
    case 900: return {x2, -y1};
    case 1800: return {x2, -y2};
    case 2700: return {x1, -y2};
    default: return kept;
  }
}

namespace {

// Readies a device context that has its bitmap selected for a spaced text:
// hundredths of a millimetre, the text's font and colour, no background.
void BeginSpacedRun(gdi::DeviceContext& dc, const FontSpec& fontSpec, Colour textColour, std::int32_t fontWidth,
                    std::int32_t fontHeight, const FontDetails& details, gdi::DcRecorder* recorder) {
  dc.SetMapMode(gdi::kMmHiMetric);
  dc.SelectFont(SpacedFont(fontSpec, fontWidth, fontHeight, details));
  dc.SetTextColor(textColour);
  dc.SetBkMode(gdi::kTransparent);
  dc.SetRecorder(recorder);
}

// Walks the spaced text as that context draws it: each character at the
// running origin, in hundredths of a millimetre, by put(logical point,
// character).
template <typename Put>
void WalkSpacedRun(gdi::DeviceContext& dc, SpacedTextOrigin origin, const FontSpec& fontSpec, const Text& text,
                   std::int32_t charSpacing, std::int32_t fitSpacing, const Put& put) {
  double x = origin.x, y = origin.y;
  Gbk_CharWidths widths;
  const auto measure = [&dc](std::string_view ch) { return dc.GetTextExtent(std::string(ch)).cx; };
  std::string ch;
  Gbk_EachChar(text, [&](std::size_t pos, std::size_t len) {
    ch.assign(text, pos, len);
    const std::int64_t cx = widths.Of(ch, measure);
    put(gdi::Point{std::int32_t(x), std::int32_t(y)}, ch);
    const double a = double(cx) + charSpacing + fitSpacing;
    switch (fontSpec.escapement) {
      case 0: x = Saturate32(x + a); break;
      case 1800: x = Saturate32(x - a); break;
      case 900: y = Saturate32(y - a); break;
      default: y = Saturate32(y + a); break;
    }
  });
}

// Everything besides the context's font and colour that places a spaced
// text's characters on the device: the walk's inputs (the context measures
// and maps in hundredths of a millimetre, with no offset).
std::string SpacedPlacement(SpacedTextOrigin origin, const FontSpec& fontSpec, const Text& text,
                            std::int32_t charSpacing, std::int32_t fitSpacing) {
  const std::int32_t numbers[] = {origin.x, origin.y, charSpacing, fitSpacing, fontSpec.escapement};
  std::string placement(sizeof numbers + text.size(), '\0');
  std::memcpy(placement.data(), numbers, sizeof numbers);
  std::memcpy(placement.data() + sizeof numbers, text.data(), text.size());
  return placement;
}

}  // namespace

Bytes Canvas_DrawSpacedText(gdi::Canvas& canvas, const Bytes& background, SpacedTextOrigin origin,
                            const FontSpec& fontSpec, const Text& text,
                            Colour textColour, std::int32_t fontWidth, std::int32_t fontHeight,
                            std::int32_t charSpacing, const FontDetails& details, std::int32_t fitSpacing,
                            gdi::DcRecorder* recorder) {
  gdi::Bitmap bitmap = gdi::Bitmap_Create(canvas.PixelWidth(), canvas.PixelHeight(), 24, {}, 0xFFFFFF);
  if (!bitmap) return {};
  gdi::DeviceContext dc;
  dc.SelectBitmap(bitmap);
  const QImage picture = gdi::Image_Decode(background);
  if (gdi::Brush brush = gdi::Brush_Pattern(picture))
    dc.FillRect({0, 0, bitmap->Width(), bitmap->Height()}, brush);
  BeginSpacedRun(dc, fontSpec, textColour, fontWidth, fontHeight, details, recorder);
  WalkSpacedRun(dc, origin, fontSpec, text, charSpacing, fitSpacing,
                [&dc](gdi::Point p, const std::string& ch) { dc.TextOut(p, ch); });
  return gdi::Image_ToBmp24(bitmap->image);
}

void Canvas_DrawSpacedTextOn(gdi::Canvas& canvas, gdi::Point at, const QRect& clip, SpacedTextOrigin origin,
                             const FontSpec& fontSpec, const Text& text, Colour textColour, std::int32_t fontWidth,
                             std::int32_t fontHeight, std::int32_t charSpacing, const FontDetails& details,
                             std::int32_t fitSpacing) {
  // A context of its own, so the canvas keeps its unit, font and colours.
  gdi::DeviceContext& dc = gdi::DeviceContext_Kept(gdi::KeptContextUse::kDrawingOnCanvas);
  if (!dc.SelectBitmap(canvas.Dc().CurrentBitmap())) return;
  const std::optional<QRect>& limit = canvas.Dc().DeviceLimit();
  const QRect within = limit ? *limit & clip : clip;
  dc.SetDeviceLimit(within);
  BeginSpacedRun(dc, fontSpec, textColour, fontWidth, fontHeight, details, nullptr);
  // The characters' ink is kept as one: a redraw writes it again without
  // walking the text.
  dc.TextPartsOutDevice(at, SpacedPlacement(origin, fontSpec, text, charSpacing, fitSpacing), within, [&] {
    std::vector<gdi::TextPart> parts;
    WalkSpacedRun(dc, origin, fontSpec, text, charSpacing, fitSpacing,
                  [&](gdi::Point p, const std::string& ch) { parts.push_back({dc.LpToDp(p), ch}); });
    return parts;
  });
  dc.SelectBitmap(dc.StockBitmap());
  dc.SetDeviceLimit(std::nullopt);
}

float Barcode2D_HexHeight(float hexWidth) { return float(hexWidth / std::sqrt(3.0f) * 2.0f); }

void Barcode2D_MaxiCodeGeometry(float& hexWidth, std::int32_t rotation, float x, float y, float& x2, float& y2,
                                bool reset, bool pixelDriver) {
  if (reset) {
    hexWidth = pixelDriver ? 29.52f : 29.742f;
  }
  const float w = hexWidth * 2.54f;
  const float h = Barcode2D_HexHeight(w);
  const float symbolWidth = 30 * w + 29 * (w / 4);
  const float symbolHeight = 33 * h - 32 * (w / 12);
  if (rotation == 0 || rotation == 180) {
    x2 = x + symbolWidth;
    y2 = y + symbolHeight;
  } else {
    x2 = x + symbolHeight;
    y2 = y + symbolWidth;
  }
}

}  // namespace kv
