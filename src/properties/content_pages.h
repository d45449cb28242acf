// The showing side of the paragraph (page 7), picture (page 8), data source
// (page 10) and text (page 11) pages: each fills its page from the object.
#pragma once

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// Showing a paragraph also makes its settings the defaults of the next new paragraph.
void ParagraphPage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);
void PicturePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);
void DataSourcePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);
void TextPage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);

// The 38 items of a font size combo box: texts and sizes in points.
struct FontSizeItem {
  const char* text;
  std::int32_t points;
};
extern const std::array<FontSizeItem, 38> kFontSizeItems;
// Selects the last item of that size (so a Chinese size name wins); false
// (selection unchanged) when no item has it.
bool FontSizeCombo_Select(PropertyForm& form, const char* combo, std::int32_t points);

// The radio button of each data source kind 1..11.
const char* DataSourcePage_KindRadio(int kind);

// The source combos of the pages: "＠不连接" then every data source's caption.
void SourceCombos_Fill(LabelDocument& doc, PropertyForm& form);
// Every page's source combo filled so, and every field combo emptied: the
// lists of a label just opened, started or closed, which name no source of
// the label shown before.
void BindingCombos_ShowLabel(LabelDocument& doc, PropertyForm& form);

}  // namespace kv
