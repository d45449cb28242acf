/*
 * Measures text by turning a MeasureFont into a LOGFONT and selecting it into a device context
 * whose logical units are also the units of the results. Metrics and Extent each build their own
 * context, so no selected font carries over from one call to the next. The list of families is
 * filled independently of this.
 */
#include "render/gdi_text_measure.h"

#include <string>

#include "model/app_services.h"
#include "model/global_state.h"
#include "platform/gdi/gdi.h"

namespace kv {

void Fonts_EnumerateFamilies(List<MatchedFont>& fonts) {
  constexpr std::size_t kFaceLimit = 31;
  fonts.Clear();
  for (const std::string& face : gdi::Font_Families()) {
    // The limit counts bytes, not characters: a 31-byte name is kept and a 32-byte one skipped.
    if (face.empty() || face.size() > kFaceLimit) continue;
    const gdi::LogFont lf = gdi::Font_FamilyRecord(face);
    MatchedFont m;
    m.values = {lf.height,       lf.width,        lf.escapement,   lf.orientation, lf.weight,
                lf.italic,       lf.underline,    lf.strikeOut,    lf.charSet,     lf.outPrecision,
                lf.clipPrecision, lf.quality,     lf.pitchAndFamily};
    m.face.replace(0, face.size(), face);
    fonts.Append(std::move(m));
  }
}

gdi::LogFont LogFont_OfMeasureFont(const MeasureFont& font) {
  gdi::LogFont lf;
  lf.height = font.height;
  lf.width = font.width;
  lf.escapement = font.escapement;
  lf.orientation = font.orientation;
  lf.weight = font.weight;
  lf.italic = font.italic;
  lf.underline = font.underline;
  lf.strikeOut = font.strikeout;
  lf.charSet = font.charSet;
  lf.outPrecision = font.outPrecision;
  lf.clipPrecision = font.clipPrecision;
  lf.quality = font.quality;
  lf.pitchAndFamily = font.pitchAndFamily;
  lf.faceName = font.face;
  return lf;
}

namespace {

// A screen context in hundredths of a millimetre with the font selected.
struct MeasuringContext {
  explicit MeasuringContext(const MeasureFont& font) {
    // This must be the mode whose pixels per unit the font is created with, or glyph sizes and
    // measured units would disagree.
    dc.SetMapMode(gdi::kMmHiMetric);
    // If no font can be made, nothing is selected and measuring goes on with the font the context
    // already has.
    if (gdi::Font made = gdi::Font_Create(LogFont_OfMeasureFont(font), gdi::MapMode_PixelsPerUnit(gdi::kMmHiMetric)))
      dc.SelectFont(made);
  }
  gdi::DeviceContext dc;
};

}  // namespace

FontMetrics GdiTextMeasure::Metrics(const MeasureFont& font) {
  MeasuringContext m(font);
  const gdi::TextMetrics tm = m.dc.GetTextMetrics();
  return {tm.aveCharWidth, tm.height};
}

std::int32_t GdiTextMeasure::Extent(const MeasureFont& font, std::string_view text) {
  MeasuringContext m(font);
  return m.dc.GetTextExtent(std::string(text)).cx;
}

std::int32_t GdiTextMeasure::ScreenPixelsPerInchY() { return gdi::kScreenDpi; }

std::int32_t GdiTextMeasure::PixelsToUnits(std::int32_t pixels) { return Units_Convert(pixels, 3); }

}  // namespace kv
