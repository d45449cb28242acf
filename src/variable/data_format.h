// Data formats applied to the value a text object or paragraph shows: fixed
// decimals, a length limit, Latin case, Chinese numerals and Chinese money.
#pragma once

#include <string_view>

#include "model/common_records.h"
#include "model/label_object.h"
#include "model/label_document.h"

namespace kv {

// Formats a shown value with the DataFormat of the object at a 1-based index
// of labelObjects (a paragraph's own one for kind 6, the text settings' one
// otherwise). An index that names no object leaves the text unchanged.
Text DataFormat_Apply(LabelDocument& doc, const Text& text, int objectIndex);
// The same with the object given (none: the text unchanged).
Text DataFormat_Apply(const Text& text, const LabelObject* object);

// The same with the format given; forParagraph selects the paragraph rules
// (code 1 leaves a text with double-byte characters alone). An unknown code
// gives "".
Text DataFormat_ApplyFormat(const Text& text, const DataFormat& format, bool forParagraph);

// True when any byte of the text is 0x80 or more.
bool Text_HasDoubleByte(std::string_view text);

// A number as Chinese numerals ("一千零一", capital "壹仟零壹"), GBK.
Text Number_ToChineseNumerals(double value, bool capital);
// A number as a Chinese money amount ("壹拾元零伍角整"), GBK.
Text Number_ToChineseMoney(double value, bool capital);

}  // namespace kv
