// The screen measuring context of the text object layout: fonts made in a
// hundredths-of-a-millimetre mapping on a memory device context; and the
// list of installed font families the layout and the label reader look
// faces up in.
#pragma once

#include "model/global_state.h"
#include "platform/gdi/gdi.h"
#include "variable/text_measure.h"

namespace kv {

// Replaces the list by one record per installed family (the font database's
// families and the Windows faces standing in for them), in the database's
// order. A face longer than a LOGFONT holds (31 bytes) is left out: a text's
// device face could not name it.
void Fonts_EnumerateFamilies(List<MatchedFont>& fonts);

// The LOGFONT of a measuring font.
gdi::LogFont LogFont_OfMeasureFont(const MeasureFont& font);

class GdiTextMeasure : public TextMeasure {
 public:
  FontMetrics Metrics(const MeasureFont& font) override;
  std::int32_t Extent(const MeasureFont& font, std::string_view text) override;
  std::int32_t ScreenPixelsPerInchY() override;
  std::int32_t PixelsToUnits(std::int32_t pixels) override;
};

}  // namespace kv
