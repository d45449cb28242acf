/*
 * Fills one SymbologyTables object with the constant data for drawing linear barcodes: bar
 * patterns, check values and replacement strings for ASCII codes. The first call to
 * Symbology_Tables runs BuildTables, which passes the same object through one fill function after
 * another; later calls only return a reference to it. The fill functions do not read each other's
 * results, so their order is free. Row order inside many tables does carry meaning, because a
 * position serves as a digit, a check value or a character code.
 */
#include "barcode/encode/symbology_tables.h"

#include <cstdio>
#include <memory>

namespace kv {

namespace {

// Element flags ("1" wide) turned into bar pattern characters, bar first.
std::string FlagsToPattern(const std::string& flags) {
  std::string out;
  out.reserve(flags.size());
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const bool wide = flags[i] == '1';
    // Even positions are bars and odd ones spaces, so the output character carries both colour and
    // width. "000110100" becomes "505160605".
    out.push_back(i % 2 == 0 ? (wide ? '6' : '5') : (wide ? '1' : '0'));
  }
  return out;
}

// Also fills code93Extended, because the Code 93 pairs are derived from the Code 39 ones;
// FillCode93 sets only the plain rows.
void FillCode39(SymbologyTables& t) {
  // Code 39 element flags (bar, space, ..., bar; "1" wide), in table order.
  static const char* const kRows[][2] = {
      {"0", "000110100"}, {"1", "100100001"}, {"2", "001100001"}, {"3", "101100000"},
      {"4", "000110001"}, {"5", "100110000"}, {"6", "001110000"}, {"7", "000100101"},
      {"8", "100100100"}, {"9", "001100100"}, {"A", "100001001"}, {"B", "001001001"},
      {"C", "101001000"}, {"D", "000011001"}, {"E", "100011000"}, {"F", "001011000"},
      {"G", "000001101"}, {"H", "100001100"}, {"I", "001001100"}, {"J", "000011100"},
      {"K", "100000011"}, {"L", "001000011"}, {"M", "101000010"}, {"N", "000010011"},
      {"O", "100010010"}, {"P", "001010010"}, {"Q", "000000111"}, {"R", "100000110"},
      {"S", "001000110"}, {"T", "000010110"}, {"U", "110000001"}, {"V", "011000001"},
      {"W", "111000000"}, {"X", "010010001"}, {"Y", "110010000"}, {"Z", "011010000"},
      {"-", "010000101"}, {".", "110000100"}, {" ", "011000100"}, {"*", "010010100"},
      {"$", "010101000"}, {"/", "010100010"}, {"+", "010001010"}, {"%", "000101010"},
  };
  t.code39.clear();
  int value = 0;
  for (const auto& row : kRows) {
    const std::string ch = row[0];
    // "*" takes 0 without using up a number, so the rows after it have a value one below their
    // index: "$" sits at index 40 with value 39, and "%" ends at 42. Moving a row changes check
    // values.
    const int v = ch == "*" ? 0 : value++;
    t.code39.push_back({ch, FlagsToPattern(row[1]), v});
  }

  // Each character's pair, made whole (GCC takes a string assigned again
  // for one read before it is set).
  const auto extended = [](int c) -> std::string {
    // The tests run upwards and each relies on the earlier ones having returned, so their order
    // matters. Code 27 gives "%A", 36 gives "/D" and 97 gives "+A". Only the space, digits and
    // capitals stand for themselves.
    if (c == 0) return "%U";
    if (c <= 26) return {'$', char('A' + c - 1)};
    if (c <= 31) return {'%', char('A' + c - 27)};
    if (c == 32) return " ";
    if (c <= 47) return {'/', char('A' + c - 33)};
    if (c <= 57) return std::string(1, char(c));
    if (c == 58) return "/Z";
    if (c <= 63) return {'%', char('F' + c - 59)};
    if (c == 64) return "%V";
    if (c <= 90) return std::string(1, char(c));
    if (c <= 95) return {'%', char('K' + c - 91)};
    if (c == 96) return "%W";
    if (c <= 122) return {'+', char('A' + c - 97)};
    return {'%', char('P' + c - 123)};
  };
  for (int c = 0; c < 128; ++c) {
    const std::string s = extended(c);
    t.code39Extended[c] = s;
    std::string s93 = s;
    // Only the leading sign of a pair can match here, since "$", "%", "/" and "+" as data were
    // already turned into "/D", "/E", "/K" and "/O". The replacements are the names of the last
    // four rows in FillCode93, so "/D" becomes "{D" and both tables must keep the same four signs.
    for (char& ch : s93) {
      switch (ch) {
        case '$': ch = '['; break;
        case '%': ch = ']'; break;
        case '/': ch = '{'; break;
        case '+': ch = '}'; break;
        default: break;
      }
    }
    t.code93Extended[c] = s93;
  }
}

void FillCode128(SymbologyTables& t) {
  static const char* const kWidths[103] = {
      "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
      "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
      "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
      "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
      "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
      "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
      "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
      "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
      "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
      "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
      "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
      "113141", "114131", "311141", "411131",
  };
  t.code128.assign(103, {});
  // Values 96 to 99 have only a set C entry and 100 to 102 only widths; their other columns keep
  // the empty strings from assign.
  for (int v = 0; v < 103; ++v) {
    Code128Row& row = t.code128[v];
    if (v <= 63) row.setA = std::string(1, char(32 + v));
    else if (v >= 65 && v <= 95) row.setA = std::string(1, char(v - 64));  // value 64 (NUL) stays empty
    // DEL is set-B value 95, as the symbology defines it.
    if (v <= 95) row.setB = std::string(1, char(32 + v));
    if (v <= 99) {
      char pair[8];
      std::snprintf(pair, sizeof pair, "%02d", v);
      row.setC = pair;
    }
    row.widths = kWidths[v];
  }
  // Byte-indexed copies of the first-match lookups of the set A and B columns.
  t.code128ByA.fill(-1);
  t.code128ByB.fill(-1);
  // Running downwards lets the lowest value win if a byte ever occurs twice in a column. "A" (65)
  // is found at 33 in both sets, while "a" (97) is at 65 in set B and stays -1 in set A.
  for (int v = 102; v >= 0; --v) {
    const Code128Row& row = t.code128[v];
    if (row.setA.size() == 1) t.code128ByA[static_cast<unsigned char>(row.setA[0])] = v;
    if (row.setB.size() == 1) t.code128ByB[static_cast<unsigned char>(row.setB[0])] = v;
  }
}

// The value is nowhere stored, only implied by position: "A" is 10, "%" is 42 and the four shift
// signs are 43 to 46. Add or reorder nothing without adjusting the check digits.
void FillCode93(SymbologyTables& t) {
  static const char* const kRows[47][2] = {
      {"0", "131112"}, {"1", "111213"}, {"2", "111312"}, {"3", "111411"}, {"4", "121113"},
      {"5", "121212"}, {"6", "121311"}, {"7", "111114"}, {"8", "131211"}, {"9", "141111"},
      {"A", "211113"}, {"B", "211212"}, {"C", "211311"}, {"D", "221112"}, {"E", "221211"},
      {"F", "231111"}, {"G", "112113"}, {"H", "112212"}, {"I", "112311"}, {"J", "122112"},
      {"K", "132111"}, {"L", "111123"}, {"M", "111222"}, {"N", "111321"}, {"O", "121122"},
      {"P", "131121"}, {"Q", "212112"}, {"R", "212211"}, {"S", "211122"}, {"T", "211221"},
      {"U", "221121"}, {"V", "222111"}, {"W", "112122"}, {"X", "112221"}, {"Y", "122121"},
      {"Z", "123111"}, {"-", "121131"}, {".", "311112"}, {" ", "311211"}, {"$", "321111"},
      {"/", "112131"}, {"+", "113121"}, {"%", "211131"}, {"[", "121221"}, {"]", "312111"},
      {"{", "311121"}, {"}", "122211"},
  };
  t.code93.clear();
  for (const auto& row : kRows) t.code93.push_back({row[0], row[1]});
}

void FillCodabar(SymbologyTables& t) {
  static const char* const kRows[20][2] = {
      {"1", "0000110"}, {"2", "0001001"}, {"3", "1100000"}, {"4", "0010010"}, {"5", "1000010"},
      {"6", "0100001"}, {"7", "0100100"}, {"8", "0110000"}, {"9", "1001000"}, {"0", "0000011"},
      {"-", "0001100"}, {"$", "0011000"}, {":", "1000101"}, {"/", "1010001"}, {".", "1010100"},
      {"+", "0010101"}, {"A", "0011010"}, {"B", "0101001"}, {"C", "0001011"}, {"D", "0001110"},
  };
  t.codabar.clear();
  // Rows must be found by character, not by digit, since "1" is at index 0 and "0" at index 9. The
  // seven flags of "1" become "5050615".
  for (const auto& row : kRows) t.codabar.push_back({row[0], FlagsToPattern(row[1])});
}

// Here 0 to 3 are spaces and 5 to 8 bars, each one to four modules wide. "2605" is thus space 3,
// bar 2, space 1, bar 1, seven modules in all. Set C has the widths of set A with the colours
// swapped ("7150"), and the index is the digit.
void FillEanUpc(SymbologyTables& t) {
  t.eanSetA = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
  t.eanSetB = {"0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507"};
  t.eanSetC = {"7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051"};
  // EAN-13 draws no bars for its first digit; that digit picks the row, which says whether each of
  // the next six digits uses set A or B.
  t.ean13Parity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                   "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
  // In UPC-E the check digit picks the row in the same way, with E for even parity and o for odd.
  t.upceParity = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                  "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};
}

void AddAiRun(SymbologyTables& t, int first, int last, int digits, const char* length) {
  for (int ai = first; ai <= last; ++ai) {
    char text[8];
    // The digit count is passed separately because an int loses leading zeros: 1 with two digits
    // gives "01".
    std::snprintf(text, sizeof text, "%0*d", digits, ai);
    t.gs1Ai.push_back({text, length});
  }
}

// In identifier order: a row's position is also its line in the character
// input helper's identifier list.
void FillGs1Ai(SymbologyTables& t) {
  t.gs1Ai.clear();
  struct Run {
    int first, last, digits;
    const char* length;
  };
  // Each run expands to one row per identifier, all with the same length text. Inserting or
  // splitting off identifiers shifts every later row position, so the helper's list has to change
  // along with it.
  static const Run kRuns[] = {
      {0, 0, 2, "18"},        {1, 2, 2, "14"},        {10, 10, 2, "1-20"},   {11, 13, 2, "6"},
      {15, 15, 2, "6"},       {17, 17, 2, "6"},       {20, 20, 2, "2"},      {21, 21, 2, "1-20"},
      {22, 22, 2, "1-29"},    {23, 23, 2, "1-19"},    {30, 30, 2, "1-8"},    {37, 37, 2, "1-8"},
      {43, 43, 2, "30"},      {90, 99, 2, "1-30"},    {230, 239, 3, "1-19"}, {240, 241, 3, "1-30"},
      {250, 251, 3, "1-30"},  {252, 252, 3, "27"},    {400, 401, 3, "1-30"}, {402, 402, 3, "17"},
      {403, 403, 3, "1-30"},  {410, 415, 3, "13"},    {420, 420, 3, "1-20"}, {421, 421, 3, "4-12"},
      {422, 422, 3, "3"},     {423, 423, 3, "1-15"},  {424, 426, 3, "3"},    {3100, 3169, 4, "6"},
      {3200, 3379, 4, "6"},   {3400, 3579, 4, "6"},   {3600, 3699, 4, "6"},  {7001, 7001, 4, "13"},
      {7002, 7002, 4, "1-30"}, {7030, 7039, 4, "3-30"}, {8001, 8001, 4, "14"}, {8002, 8002, 4, "1-20"},
      {8003, 8003, 4, "13-30"}, {8004, 8004, 4, "1-30"}, {8005, 8005, 4, "6"},
      {8006, 8006, 4, "18"},  {8007, 8007, 4, "1-30"}, {8018, 8018, 4, "18"},  {8020, 8020, 4, "1-25"}, {8100, 8100, 4, "6"},
      {8101, 8101, 4, "10"},  {8102, 8102, 4, "2"},
  };
  for (const Run& r : kRuns) AddAiRun(t, r.first, r.last, r.digits, r.length);
}

// Everything called from here must work on the object passed in; calling Symbology_Tables would
// re-enter the initialisation that is still running.
std::unique_ptr<SymbologyTables> BuildTables() {
  auto t = std::make_unique<SymbologyTables>();
  t->twoOfFive = {"00110", "10001", "01001", "11000", "00101",
                  "10100", "01100", "00011", "10010", "01010"};
  FillCode39(*t);
  FillCode128(*t);
  FillCode93(*t);
  // Each digit is four bits, highest first, with "51" for 0 and "60" for 1: 5 is 0101, hence
  // "51605160".
  t->msi = {"51515151", "51515160", "51516051", "51516060", "51605151",
            "51605160", "51606051", "51606060", "60515151", "60515160"};
  // "5" is a tall bar, "A" a short one and "1" the space after it; each digit has two tall bars
  // out of five.
  t->postnet = {"5151A1A1A1", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
                "A151A151A1", "A15151A1A1", "51A1A1A151", "51A1A151A1", "51A151A1A1"};
  FillCodabar(*t);
  FillEanUpc(*t);
  // Unlike the patterns above, these are plain element widths, bar first, with 2 for wide.
  t->code11 = {"11112", "21112", "12112", "22111", "11212", "21211",
               "12211", "11122", "21121", "21111", "11211", "11221"};
  FillGs1Ai(*t);
  Symbology_FillTelepenTables(*t);
  return t;
}


// Telepen modules of one 8-bit character, least significant bit first.
std::string TelepenModules(int code) {
  // Only seven bits are data; the eighth is cleared because it is set again below as parity.
  int bits = code & 0x7F;
  int ones = 0;
  for (int b = 0; b < 7; ++b) ones += (bits >> b) & 1;
  if (ones % 2 != 0) bits |= 0x80;  // even parity
  std::string out;
  int i = 0;
  auto bit = [&](int k) { return (bits >> k) & 1; };
  // Each bit ends up as two modules, so a character always fills 16. "A" (65) reads
  // 1,0,0,0,0,0,1,0 and gives "10", "1110", "1110", "111000".
  while (i < 8) {
    if (bit(i) == 1) {
      out += "10";
      ++i;
    } else if (i + 1 < 8 && bit(i + 1) == 0) {
      out += "1110";
      i += 2;
    } else {
      // A 0 followed by a 1 opens a block that runs to the next 0, with k ones between. For code
      // 14, parity makes the bits 0,1,1,1,0,0,0,1, so k is 3 and the block is "1000", "10",
      // "1000".
      int k = 0;
      while (i + 1 + k < 8 && bit(i + 1 + k) == 1) ++k;
      if (k == 1) {
        out += "111000";
      } else {
        out += "1000";
        for (int n = 0; n < k - 2; ++n) out += "10";
        out += "1000";
      }
      i += k + 2;  // the closing 0 always exists: even parity pairs the zeros
    }
  }
  return out;
}

}  // namespace

const std::string& Code128_StartWidths(int startValue) {
  static const std::string kStarts[3] = {"211412", "211214", "211232"};
  const int index = startValue - kCode128StartA;
  // Any value outside 103 to 105 falls back to the set B start instead of reading past the array.
  return kStarts[index >= 0 && index < 3 ? index : 1];
}

void Symbology_FillTelepenTables(SymbologyTables& tables) {
  tables.telepen.assign(128, {});
  for (int c = 0; c < 128; ++c) {
    // Code 0 gets an empty string, not one holding a NUL, so it can be reached by index but not by
    // its character.
    tables.telepen[c].character = c == 0 ? std::string() : std::string(1, char(c));
    tables.telepen[c].modules = TelepenModules(c);
  }
  // The first pair matches the rows computed for "_" (95) and "z" (122).
  tables.telepenStarts = {"1010101010111000", "1010101011101000", "1010101110101000"};
  tables.telepenStops = {"1110001010101010", "1110100010101010", "1110101000101010"};
}

const SymbologyTables& Symbology_Tables() {
  // Built once, on first use, and never changed: every encoding reads them.
  static const std::unique_ptr<const SymbologyTables> tables = BuildTables();
  // The reference stays valid until static objects are destroyed at exit. The language makes the
  // first call safe against concurrent ones, so no lock is needed.
  return *tables;
}


}  // namespace kv
