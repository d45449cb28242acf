// Constant lookup tables of the linear symbologies, built once and then only read.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct Code39Row {
  std::string character;
  std::string pattern;  // nine elements, bar first: "5"/"6" bars, "0"/"1" spaces
  int value = 0;        // modulo-43 check value
};

struct Code128Row {
  std::string setA;    // empty when the value has no set-A character
  std::string setB;    // empty when the value has no set-B character
  std::string setC;    // "00".."99", empty for values 100..102
  std::string widths;  // six module widths
};

struct WidthRow {
  std::string character;
  std::string widths;
};

struct PatternRow {
  std::string character;
  std::string pattern;
};

struct Gs1AiRow {
  std::string ai;
  std::string length;  // "n" fixed or "n-m" variable
};

struct TelepenRow {
  std::string character;  // empty for code 0
  std::string modules;    // 16 module flags, "1" bar, "0" space
};

struct SymbologyTables {
  std::array<std::string, 10> twoOfFive;           // five flags per digit, "1" wide
  std::vector<Code39Row> code39;                   // 44 rows
  std::array<std::string, 128> code39Extended;     // by ASCII code
  std::vector<Code128Row> code128;                 // 103 rows, row index = value
  std::array<int, 256> code128ByA{}, code128ByB{};  // first value holding the byte, or -1
  std::vector<WidthRow> code93;                    // 47 rows, row index = value
  std::array<std::string, 128> code93Extended;     // by ASCII code
  std::array<std::string, 10> msi;
  std::array<std::string, 10> postnet;
  std::vector<PatternRow> codabar;                 // 20 rows
  std::array<std::string, 10> eanSetA, eanSetB, eanSetC;
  std::array<std::string, 10> ean13Parity, upceParity;
  std::array<std::string, 12> code11;              // digits 0..9, "-", start/stop
  std::vector<Gs1AiRow> gs1Ai;                     // 612 rows
  std::vector<TelepenRow> telepen;                 // 128 rows, row index = code
  std::array<std::string, 3> telepenStarts, telepenStops;  // full ASCII, numeric first, numeric last
};

// Code 128 constants beside the table.
inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Shift = 98;
inline constexpr int kCode128CodeC = 99;
inline constexpr int kCode128CodeB = 100;
inline constexpr int kCode128CodeA = 101;
inline constexpr int kCode128Fnc1 = 102;
inline constexpr char kCode128Stop[] = "2331112";
// Widths of the start symbols A, B, C (values 103..105).
const std::string& Code128_StartWidths(int startValue);

// The tables; built on first use, read-only after.
const SymbologyTables& Symbology_Tables();


// Builds the Telepen rows and start/stop pairs into tables.
void Symbology_FillTelepenTables(SymbologyTables& tables);

}  // namespace kv
