// Translation of the texts the program shows. Texts are written in
// Simplified Chinese (GBK) and pass through Lang_Translate when shown; the
// result depends on the interface language mode (state().uiLanguageMode):
//   0    the text unchanged (what start-up sets)
//   1    Traditional Chinese: term table, character mapping, then re-encoded
//        from GBK to CP950 (the result is CP950 bytes)
//   2, 3 looked up in the language table LANGUAGE/All.lngu (a record file:
//        field 1 the source text, field 2 its translation)
//   else the empty text
#pragma once

#include <string>

#include "model/common_records.h"

namespace kv {

Text Lang_Translate(const Text& text);

// A source literal (UTF-8) in the interface language: its GBK form through
// Lang_Translate. The one way code turns its own texts into shown ones.
Text Tr(const char* utf8);

// The default font of the interface language: in modes 1 and 2 the face is
// Tahoma and the size item of a font-size combo is 8 ("9"); the other modes
// keep the given face and item.
Text Font_FaceForLanguage(const Text& face);
int Font_SizeForLanguage(int sizeItem);

// Mode 1, step 1: the 59 terms replaced in table order, every occurrence.
Text Lang_ReplaceTerms(const Text& text);
// Mode 1, steps 2 and 3.
Text Lang_ToTraditional(const Text& text);
// Simplified characters to traditional ones; the result is still GBK (a
// character GBK lacks becomes '?').
Text Lang_MapToTraditional(const Text& text);
// GBK to CP950; a character CP950 lacks becomes '?', the rest of the text is kept.
Text Lang_Recode936To950(const Text& text);
// The language-table condition: field 1 of a record equals the sought text
// byte for byte.
bool Lang_MatchSourceText(const Text& field1, const Text& sought);

// Path of the language table.
std::string Lang_TablePath();
// Closes the language table when it is open (at shutdown, and in tests).
void Lang_CloseTable();

// A text returned by Lang_Translate as UTF-8 for a widget: CP950 in mode 1,
// GBK otherwise.
std::string Lang_ToUtf8(const Text& translated);

}  // namespace kv
