// The screen measuring context of the text object layout: fonts made in a
// hundredths-of-a-millimetre mapping on a memory device context.
#pragma once

#include "variable/text_measure.h"

namespace kv {

class GdiTextMeasure : public TextMeasure {
 public:
  FontMetrics Metrics(const MeasureFont& font) override;
  std::int32_t Extent(const MeasureFont& font, std::string_view text) override;
  std::int32_t ScreenPixelsPerInchY() override;
  std::int32_t PixelsToUnits(std::int32_t pixels) override;
};

}  // namespace kv
