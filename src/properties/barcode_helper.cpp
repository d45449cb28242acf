/*
 * Holds the logic of the character input helper for barcodes, apart from its window. An object's
 * data is split into boxes by BarcodeHelper_Open, the check digit is computed while typing, and
 * BarcodeHelper_Ok tests the result, joins the parts again and passes them to the barcode page.
 * For symbology 43 the data is split into identifier rows by BarcodeHelper_Gs1Open and joined by
 * BarcodeHelper_Gs1Compose. Both depend on the line list having the same order as the encoders'
 * identifier table, since a row stores only a line's position.
 */
#include "properties/barcode_helper.h"

#include <cstdio>
#include <cstdlib>

#include "barcode/encode/gs1.h"
#include "barcode/encode/symbology_tables.h"
#include "barcode/render/barcode_engine.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "properties/barcode_page.h"
#include "properties/property_edit.h"

namespace kv {

namespace {

// Returns false so that a test can show its message and fail in one statement.
bool Refuse(const Text& text, std::int32_t icon) {
  Ui_MessageBox(text, icon);
  return false;
}

Text WithoutBlanks(Text t) {
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}

// A range of identifiers, both ends included, that share one title.
struct AiTitleRun {
  const char* first;
  const char* last;
  const char* title;
};

constexpr AiTitleRun kAiTitles[] = {
#include "properties/gs1_ai_titles.inc"
};

// The first run that holds the identifier wins; without one the title is empty. The lengths must
// agree because strings compare character by character: "200" would otherwise fall between "20"
// and "21".
const char* AiTitle(const std::string& ai) {
  for (const AiTitleRun& run : kAiTitles) {
    const std::string first = run.first, last = run.last;
    if (first.size() == ai.size() && first <= ai && ai <= last) return run.title;
  }
  return "";
}

// The length word of a line: "n" or "n-m".
Text LineLength(const Text& line) {
  // Searches from the end because titles contain blanks themselves, and a title over 34 characters
  // pushes the length out of its column.
  const std::size_t blank = line.find_last_of(' ');
  return blank == Text::npos ? line : line.substr(blank + 1);
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. Line k, counted from 1,
// is what item k of a row means.
const std::vector<Text>& BarcodeHelper_AiLines() {
  static const std::vector<Text> lines = [] {
    std::vector<Text> out;
    for (const Gs1AiRow& row : Symbology_Tables().gs1Ai) {
      char line[96];
      std::snprintf(line, sizeof line, "%-4s %-34s %s", row.ai.c_str(), AiTitle(row.ai), row.length.c_str());
      out.emplace_back(line);
    }
    return out;
  }();
  return lines;
}

Text BarcodeHelper_LineAi(const Text& line) {
  Text ai = line.substr(0, 4);
  while (!ai.empty() && ai.back() == ' ') ai.pop_back();
  return ai;
}

// Gives 20 for a length of "1-20" and 6 for a plain "6".
int BarcodeHelper_LineLimit(const Text& line) {
  const Text length = LineLength(line);
  const std::size_t dash = length.find('-');
  return std::atoi(dash == Text::npos ? length.c_str() : length.c_str() + dash + 1);
}

// Cuts the data from the front, one layout item per row. With data "10AB21C" and layout "2-2,2-1"
// the first item takes "10" and "AB", the second "21" and "C".
HelperGs1Rows BarcodeHelper_Gs1Open(const Text& data, const Text& layout) {
  HelperGs1Rows rows;
  Text rest = data;
  std::size_t start = 0;
  for (int k = 0; k < kHelperGs1Rows && start <= layout.size() && !layout.empty(); ++k) {
    const std::size_t comma = layout.find(',', start);
    const Text item = layout.substr(start, comma == Text::npos ? Text::npos : comma - start);
    // After the last item start moves beyond the layout's end, which stops the loop.
    start = comma == Text::npos ? layout.size() + 1 : comma + 1;
    const std::size_t dash = item.find('-');
    const long a = std::strtol(item.c_str(), nullptr, 10);
    const long d = dash == Text::npos ? 0 : std::strtol(item.c_str() + dash + 1, nullptr, 10);
    // An item without a usable identifier length, or one longer than the remaining data, ends the
    // split; the rows filled so far are kept.
    if (a <= 0 || d < 0 || std::size_t(a) > rest.size()) break;
    const Text ai = rest.substr(0, std::size_t(a));
    const Text value = rest.substr(std::size_t(a), std::size_t(d));
    bool variable = false;
    int position = 0;
    if (Gs1_LookupAi(ai, variable, position) >= 0) {
      rows[k].item = position;
      // The looked-up position counts from 1, hence the minus one. The value is cut to the longest
      // length its line allows.
      rows[k].data = value.substr(0, std::size_t(BarcodeHelper_LineLimit(BarcodeHelper_AiLines()[position - 1])));
    }
    // The pair was just taken from the front of rest, so it is found at 0 and removed, whether or
    // not its identifier was known.
    const std::size_t at = rest.find(ai + value);
    rest.erase(at == Text::npos ? 0 : at, ai.size() + value.size());
  }
  return rows;
}

// Joins the rows into one text and notes the lengths for splitting it again. After a failure data
// and layout may hold the rows before the failing one, so they count only when -1 is returned.
int BarcodeHelper_Gs1Compose(const HelperGs1Rows& rows, Text& data, Text& layout) {
  data.clear();
  layout.clear();
  const std::vector<Text>& lines = BarcodeHelper_AiLines();
  bool any = false;
  for (int k = 0; k < kHelperGs1Rows; ++k) {
    const HelperGs1Row& row = rows[k];
    // Rows on the blank item, or on an item beyond the list, are passed over even if they hold
    // data.
    if (row.item <= 0 || row.item > int(lines.size())) continue;
    any = any || !row.data.empty();
    const Text& line = lines[row.item - 1];
    const Text length = LineLength(line);
    const std::size_t dash = length.find('-');
    const int n = std::atoi(length.c_str());
    // A fixed length has equal bounds: "6" gives 6 and 6, "1-20" gives 1 and 20.
    const int m = dash == Text::npos ? n : std::atoi(length.c_str() + dash + 1);
    const int size = int(row.data.size());
    if (size < n || size > m) {
      if (dash == Text::npos) Refuse(Tr("条码字符长度输入错误！应为 ") + length, kMbIconError);
      else Refuse(Tr("条码字符长度输入错误！应为 ") + length + Tr(" 之间。"), kMbIconError);
      return k;
    }
    const Text ai = BarcodeHelper_LineAi(line);
    data += ai + row.data;
    if (!layout.empty()) layout += ",";
    // Identifier "10" with data "AB" adds "2-2", the form BarcodeHelper_Gs1Open reads.
    layout += std::to_string(ai.size()) + "-" + std::to_string(size);
  }
  if (!any) {
    Refuse(Tr("条码字符不能为空！"), kMbIconError);
    return 0;
  }
  return -1;
}

HelperRules BarcodeHelper_Rules(int code) {
  HelperRules r;
  // Replaces the whole data rule, including the upper-case setting. The limits for 23 to 27 leave
  // out the check digit, which has its own box: 24 takes 12 digits here.
  auto digits = [&](int limit) { r.data = {true, false, limit}; };
  switch (code) {
    case 24: digits(12); r.checkTicked = true; break;
    case 23: digits(7); r.checkTicked = true; break;
    case 25: digits(11); r.checkTicked = true; break;
    case 26: case 27: digits(6); r.checkTicked = true; break;
    case 10: case 11: case 12: digits(0); r.checkEnabled = true; break;
    case 36: case 39: digits(14); r.checkEnabled = true; break;
    case 28: digits(2); break;
    case 29: digits(5); break;
    case 20: case 21: case 32: digits(0); break;
    case 17: digits(0); r.checkTicked = true; break;
    case 13: case 14: case 48: r.data.upper = true; r.checkEnabled = true; break;
    case 15: case 47: r.data.upper = true; r.checkTicked = true; break;
    case 16: case 46: r.checkTicked = true; break;
    case 30: case 18: case 19: r.data.upper = true; break;
    case 35: case 44: case 37: digits(20); break;
    case 38: case 40: digits(16); break;
    case 45: r.data.maxLength = 8; r.checkTicked = true; break;
    default: break;
  }
  return r;
}

// Takes off the parts that BarcodeHelper_Ok puts back, so that the check digit is worked out anew
// from what the user types.
HelperEntry BarcodeHelper_Open(const BarcodeSettings& settings) {
  HelperEntry e;
  e.checkDigit = settings.options.checkDigit;
  const Text& d = settings.data;
  const int code = settings.symbology;
  if (code == 45) {
    e.data = d.empty() ? d : d.substr(0, d.size() - 1);
  } else if (code == 35) {
    e.data = d.size() > 20 ? d.substr(d.size() - 20) : d;
  } else if (code >= 23 && code <= 27) {
    const BarcodeSizeOptions& z = settings.options.sizeOptions;
    if (z.addOn) {
      const std::size_t n = z.addOnLength != 0 ? 5 : 2;
      e.addOnLimit = int(n);
      e.addOn = d.size() >= n ? d.substr(d.size() - n) : d;
      // Removes the add-on and the check digit before it: 15 digits with a two-digit add-on leave
      // 12. Data too short for this gives an empty box.
      e.data = d.size() > n + 1 ? d.substr(0, d.size() - n - 1) : Text();
    } else {
      e.data = d.empty() ? d : d.substr(0, d.size() - 1);
    }
  } else if (code != 43) {  // GS1-128 Multi opens in its identifier rows
    e.data = d;
  }
  return e;
}

// Returns an empty text as long as the input has the wrong length for its symbology;
// BarcodeHelper_Ok relies on that to refuse symbologies 23 to 27.
Text BarcodeHelper_CheckDigit(int code, const Text& data, const Text& combined, bool ticked) {
  const BarcodeBase base{};
  const std::size_t wanted = code == 24 ? 12 : code == 23 ? 7 : code == 25 ? 11 : code == 26 ? 6 : 0;
  if (wanted != 0) return data.size() == wanted ? std::to_string(base.CheckDigitForType(code, WithoutBlanks(data))) : "";
  // Counts the added characters too, unlike the four symbologies above, which look at the typed
  // data alone.
  if (code == 27) return combined.size() == 6 ? std::to_string(base.CheckDigitForType(27, WithoutBlanks(combined))) : "";
  if ((code == 13 || code == 14 || code == 48) && ticked) return base.Code39CheckChar(WithoutBlanks(combined));
  // Symbologies 36 and 39 get a digit only at 13 characters; at 14 the text is already full.
  if ((code == 10 || code == 11 || code == 12 || ((code == 36 || code == 39) && combined.size() == 13)) && ticked) {
    Text t = WithoutBlanks(combined);
    // Keeps the total even once the digit is added: "1234" becomes "01234", six characters with
    // its check digit.
    if (t.size() % 2 == 0) t = "0" + t;
    return base.Mod10CheckDigit(t);
  }
  if (code == 45 && data.size() == 8) return base.UpuS10CheckDigit(data);
  return "";
}

// All tests come before the first change to the form, so a refused entry leaves the page as it
// was.
bool BarcodeHelper_Ok(LabelDocument& doc, PropertyForm& form, int code, const HelperEntry& entry, const Text& checkText,
                      int dataLimit) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  const BarcodeSettings* b = o && o->body.kind == kKindBarcode ? &o->body.barcode() : nullptr;
  Text data = entry.data;
  const Text combined = b && b->addCharacters ? b->prefix + data + b->suffix : data;
  // Counts prefix and suffix as well; the cases below differ in whether they test this or the
  // typed data alone.
  const std::size_t n = combined.size();
  auto length = [](const char* list) { return Refuse(Tr("条码长度应该是") + list, kMbIconWarning); };
  Text page;
  const Text* gs1Layout = nullptr;  // stored with the type change (GS1-128 Multi)
  switch (code) {
    case 24: case 23: case 25: case 26: case 27:
      if (checkText.empty()) return Refuse(Tr("输入不正确，请检查长度是否正确！"), kMbIconError);
      if (int(entry.addOn.size()) < entry.addOnLimit) return Refuse(Tr("附加码长度不对！"), kMbIconError);
      // The reverse of the split in BarcodeHelper_Open: 12 digits, 1 check digit and a two-digit
      // add-on make 15.
      page = data + checkText + entry.addOn;
      break;
    case 45:
      if (data.size() != 8) return length(" 8");
      page = data + checkText;
      break;
    case 36: case 39:
      if (n != 13 && n != 14) return length(" 13,14");
      page = data;
      break;
    case 17:
      if (data.empty()) return Refuse(Tr("您还没有输入条码数字"), kMbIconError);
      // The zero goes before the typed data, not the prefix, and makes the combined length even:
      // "12345" becomes "012345".
      if (n % 2 == 1) data = "0" + data;
      page = data;
      break;
    case 21:
      if (n != 5 && n != 9 && n != 11) return length(" 5,9,11");
      page = data;
      break;
    case 35: case 44:
      if (data.size() != 20) return length(" 20");
      page = data.substr(data.size() - 20);
      break;
    case 37:
      if (n != 20) return length(" 20");
      page = data;
      break;
    case 38: case 40:
      if (n != 16) return length(" 16");
      page = data;
      break;
    case 43:
      // Points into entry, and stays null for the other symbologies.
      gs1Layout = &entry.gs1Layout;
      page = data;
      break;
    case 22: case 46: {
      // The check is given a copy, so the page receives the data as it was typed.
      Text box = data;
      if (!BarcodeData_Check(code, box, b ? b->prefix : Text(), b ? b->suffix : Text(), b && b->addCharacters, 0))
        return false;
      page = data;
      break;
    }
    default:
      if (dataLimit != 0 && int(n) != dataLimit)
        return Refuse(Tr("条码数目错误！应该是 ") + std::to_string(dataLimit) + Tr(" 个条码数字！"), kMbIconError);
      if (data.empty()) return Refuse(Tr("您还没有输入条码数字"), kMbIconError);
      page = data;
      break;
  }
  // The page's controls must show the new symbology, check digit choice and text before the type
  // change runs on them.
  Form_SelectValue(form, "条码类型组合框", code);
  form.SetChecked("条码自校验选择框", entry.checkDigit);
  if (entry.addOn.empty()) {
    form.SetChecked("条码附加码选择框", false);
    form.SetEnabled("条码附加码设置按钮", false);
  }
  form.SetText("条码数字编辑框", page);
  BarcodePanel_ConfigureForType(doc, form, page, gs1Layout);
  return true;
}

}  // namespace kv
