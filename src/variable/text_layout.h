// The text object layout: the text a text object shows, and the character
// width, cell height and extra gap that stretch it over its box (or its box
// over the text at its point size).
#pragma once

#include <cstdint>

#include "model/installed_fonts.h"
#include "variable/text_measure.h"

namespace kv {

// The shown text of the text object at a 1-based index: content, field name,
// segmented serial, date or time by data mode, with prefix and suffix, passed
// through its data format. A serial's empty separator is stored back as one
// blank. "" for an index that names no object.
Text TextObject_ShownText(LabelDocument& doc, int objectIndex);

// Lays out the text object at a 1-based index: fitToFont sizes the box to the
// text at the object's point size, otherwise the text is fitted into the box.
// Changes only that object's record; index 0 or a non-text object does nothing.
void TextObject_Layout(LabelDocument& doc, int objectIndex, bool fitToFont, TextMeasure& measure);

struct TextFit {
  std::int32_t charWidth = 0;
  std::int32_t extraGap = 0;
  std::int32_t length = 0;
};

// Average character width and cell height at a point size (whole points).
FontMetrics TextObject_MeasureAtSize(float pointSize, const FontSpec& font, FontDetails& identity,
                                     TextMeasure& measure);
// Character width, extra gap and the length the text then fills, for a box of
// length x height with spacing between characters.
TextFit TextObject_FitToBox(const Text& text, const FontSpec& font, std::int32_t length, std::int32_t height,
                            std::int32_t spacing, FontDetails& identity, TextMeasure& measure);

// Width of a text drawn character by character with spacing + gap between
// characters, plus a third of "A" for italic overhang.
std::int32_t Text_SpacedWidth(const FontSpec& font, const Text& text, std::int32_t charWidth,
                              std::int32_t charHeight, std::int32_t spacing, std::int32_t extraGap,
                              const FontDetails& identity, TextMeasure& measure);

}  // namespace kv
