// GS1: check digit, application identifiers, multi-AI data and GS1 texts.
#include "barcode/encode/gs1.h"

#include <cstdlib>
#include <vector>

#include "barcode/encode/char_codes.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {

namespace {

bool AllDigits(const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (!Barcode_IsDigitCode(Barcode_CharCode(text, i))) return false;
  return true;
}

char Gs1CheckDigit(const std::string& text) {
  int sum = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int weight = (n - i) % 2 == 1 ? 3 : 1;  // rightmost character weighs 3
    sum += weight * Barcode_DigitAt(text, i);
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A rule "k" or "a-d"; numbers that are not numbers read as 0.
struct AiRule {
  bool withAi = false;
  std::size_t first = 0;  // k, or the AI length a
  std::size_t data = 0;   // d
};

std::size_t ReadCount(const std::string& text) {
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return v > 0 ? static_cast<std::size_t>(v) : 0;
}

std::vector<AiRule> ParseRules(const std::string& list) {
  std::vector<AiRule> rules;
  if (list.empty()) return rules;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                            : comma - start);
    AiRule rule;
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      rule.first = ReadCount(item);
    } else {
      rule.withAi = true;
      rule.first = ReadCount(item.substr(0, dash));
      rule.data = ReadCount(item.substr(dash + 1));
    }
    rules.push_back(rule);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return rules;
}

// Takes up to count bytes from the front of text.
std::string TakeFront(std::string& text, std::size_t count) {
  const std::string front = text.substr(0, count);
  text.erase(0, front.size());
  return front;
}

}  // namespace

std::string Barcode_AppendGs1CheckDigit(const std::string& text) {
  return text + Gs1CheckDigit(text);
}

std::string Gs1_WithDataCheckDigit(const std::string& text) {
  const bool keyAi = text.size() > 2 && text[0] == '0' && (text[1] >= '0' && text[1] <= '2');
  if (keyAi && AllDigits(text, 2)) return text + Gs1CheckDigit(text.substr(2));
  return Barcode_AppendGs1CheckDigit(text);
}

int Gs1_LookupAi(const std::string& ai, bool& variable, int& row) {
  const std::vector<Gs1AiRow>& table = Symbology_Tables().gs1Ai;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].ai != ai) continue;
    const std::string& length = table[i].length;
    const std::size_t dash = length.find('-');
    row = static_cast<int>(i) + 1;
    variable = dash != std::string::npos;
    return std::atoi(variable ? length.c_str() + dash + 1 : length.c_str());
  }
  return -1;
}

std::string Gs1_FormatText(std::string& text, bool encodeForm, const Gs1Text& gs1) {
  std::string out;
  const std::vector<AiRule> rules = ParseRules(gs1.aiRules);
  for (std::size_t r = 0; r < rules.size(); ++r) {
    const AiRule& rule = rules[r];
    const bool last = r + 1 == rules.size();
    if (!rule.withAi) {
      out += TakeFront(text, rule.first);
      continue;
    }
    const std::string ai = TakeFront(text, rule.first);
    const std::string data = last ? TakeFront(text, std::string::npos) : TakeFront(text, rule.data);
    if (encodeForm) {
      // An AI the table lacks is taken as variable-length: a separator after
      // it is harmless, a missing one would run its data into the next group.
      bool variable = true;
      int row = 0;
      Gs1_LookupAi(ai, variable, row);
      out += ai + data;
      if (variable && !last) out += kGs1GroupSeparator;
    } else if (gs1.hideBrackets) {
      out += ai + data;
    } else {
      out += "(" + ai + ")" + data;
    }
  }
  return out.empty() ? text : out;
}

std::string Gs1_HumanText(const std::string& text, bool hideBrackets) {
  std::string out;
  std::string rest = text;
  while (!rest.empty()) {
    int length = -1;
    std::size_t aiLength = 2;
    for (; aiLength <= 4; ++aiLength) {
      bool variable = false;
      int row = 0;
      length = Gs1_LookupAi(rest.substr(0, aiLength), variable, row);
      if (length >= 0) break;
    }
    if (length < 0) {
      out += rest;
      break;
    }
    const std::string ai = TakeFront(rest, aiLength);
    out += "(" + ai + ")" + TakeFront(rest, static_cast<std::size_t>(length));
  }
  if (!out.empty() && out.back() == ')') {
    out.pop_back();
    const std::size_t open = out.rfind('(');
    if (open != std::string::npos) out.erase(open, 1);
  }
  if (hideBrackets) {
    std::string plain;
    for (char c : out)
      if (c != '(' && c != ')') plain += c;
    out = plain;
  }
  return out;
}

}  // namespace kv
