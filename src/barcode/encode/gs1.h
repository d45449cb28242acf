// GS1 side of the linear encoders: check digit, AI table lookups and the GS1 texts.
#pragma once

#include <string>

namespace kv {

// Group separator marking an FNC1 inside multi-AI data.
inline constexpr char kGs1GroupSeparator = 29;

// text followed by its GS1 modulo-10 check digit (weight 3 on the rightmost
// character, non-digits count 0), computed over the whole text.
std::string Barcode_AppendGs1CheckDigit(const std::string& text);

// Check digit for a single-AI GS1-128 text: when the text is AI 00, 01 or 02
// followed by digits only, the digit covers the data after the AI (so a GTIN
// after AI 01 gets its own check digit); any other text uses the whole text.
std::string Gs1_WithDataCheckDigit(const std::string& text);

// Data length of ai in the AI table: the fixed length with variable = false,
// or the maximum with variable = true, and its 1-based row; -1 when the table
// lacks it, leaving both outputs as they were.
int Gs1_LookupAi(const std::string& ai, bool& variable, int& row);

// How an object's GS1 texts are split and shown: its application-identifier
// rule list (GS1-128 with several AIs) and whether "(" ")" are left out of
// the human-readable text.
struct Gs1Text {
  std::string aiRules;
  bool hideBrackets = false;
};

// Splits text by the rule list of gs1. encodeForm: the barcode data, GS after
// every variable-length group but the last; otherwise the human-readable
// "(AI)data" form. Consumes text (what the rules leave stays in it).
std::string Gs1_FormatText(std::string& text, bool encodeForm, const Gs1Text& gs1);

// Human-readable text of a single-AI GS1 text: "(AI)data" groups found through the AI table.
std::string Gs1_HumanText(const std::string& text, bool hideBrackets);

}  // namespace kv
