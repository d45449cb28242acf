/*
 * Rewrites and inspects SQL text by splitting it into tokens instead of parsing its grammar.
 * Tokenise reduces a statement to byte ranges, and the functions for row limits, reading
 * statements, bracketed names and name candidates walk those ranges and cut what they need out of
 * the same text. Quoted runs are single tokens and "--" comments give none, so keywords and
 * semicolons inside them are not acted on. Quoting an identifier works on the bare name and needs
 * no tokens. No state is kept between calls.
 */
#include "data/access/sql_text.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace kv {

namespace {

// The dot counts, so owner.table is one word; bytes from 0x80 up count, so non-ASCII names are not
// cut at them.
bool IsWordByte(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '.' || c >= 0x80;
}

// Index one past the quoted run that starts at i (the opening quote).
std::size_t SkipQuoted(std::string_view s, std::size_t i) {
  // A doubled closing mark is content: 'it''s' is one run of 7 bytes. A run that is never closed
  // reaches to the end of the text.
  char open = s[i];
  char close = open == '[' ? ']' : open;
  std::size_t j = i + 1;
  while (j < s.size()) {
    if (s[j] == close) {
      if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
        j += 2;
        continue;
      }
      if (close == ']' && j + 1 < s.size() && s[j + 1] == ']') {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return s.size();
}

// A half-open byte range of the text it was made from, which must be passed along with it. A
// quoted token includes its marks.
struct Token {
  std::size_t begin, end;
  enum { kWord, kQuoted, kOpen, kClose, kOther } kind;
};

// Quotes are tested before "--", so dashes inside a quoted run do not start a comment.
std::vector<Token> Tokenise(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      std::size_t j = SkipQuoted(s, i);
      out.push_back({i, j, Token::kQuoted});
      i = j;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (IsWordByte(c)) {
      std::size_t j = i;
      while (j < s.size() && IsWordByte(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({i, j, Token::kWord});
      i = j;
    } else {
      out.push_back({i, i + 1, c == '(' ? Token::kOpen : c == ')' ? Token::kClose : Token::kOther});
      ++i;
    }
  }
  return out;
}

// The whole token must match: neither a quoted "select" nor t.select is the keyword.
bool WordIs(std::string_view s, const Token& t, std::string_view word) {
  return t.kind == Token::kWord && Text_EqualsNoCase(s.substr(t.begin, t.end - t.begin), word);
}

bool AllDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string Sql_QuoteIdentifier(std::string_view name, SqlDialect dialect) {
  char open = '"', close = '"';
  if (dialect == SqlDialect::kBrackets) {
    open = '[';
    close = ']';
  } else if (dialect == SqlDialect::kBackticks) {
    open = close = '`';
  }
  // Doubling the closing mark keeps it inside the name: a]b in brackets becomes [a]]b]. NUL bytes
  // are dropped.
  std::string out(1, open);
  for (char c : name) {
    if (c == '\0') continue;
    out.push_back(c);
    if (c == close) out.push_back(c);
  }
  out.push_back(close);
  return out;
}

// Turns TOP n into a trailing LIMIT: "select top 5 a from t;" becomes "select a from t limit 5;".
// Nested selects are each handled, since the loop tries every token as a start.
std::string Sql_RewriteTop(std::string_view sql) {
  std::vector<Token> tokens = Tokenise(sql);
  // Edits as (position, erase length, insert text), applied from the back.
  struct Edit {
    std::size_t pos, erase;
    std::string insert;
  };
  std::vector<Edit> edits;
  for (std::size_t t = 0; t + 2 < tokens.size(); ++t) {
    if (!WordIs(sql, tokens[t], "select")) continue;
    std::size_t n = t + 1;
    if (WordIs(sql, tokens[n], "distinct") && n + 2 < tokens.size()) ++n;
    if (!WordIs(sql, tokens[n], "top")) continue;
    const Token& count = tokens[n + 1];
    std::string_view digits = sql.substr(count.begin, count.end - count.begin);
    // Only a plain number is moved; TOP (5) or TOP 5.0 leaves that select as it was.
    if (count.kind != Token::kWord || !AllDigits(digits)) continue;
    if (n + 2 < tokens.size() && WordIs(sql, tokens[n + 2], "percent")) continue;
    // The end of this select: the ")" that closes the bracket it stands in, or the end.
    int depth = 0;
    // Brackets opened after the count raise the depth, so only a ")" met at depth 0 ends this
    // select.
    std::size_t end = sql.size();
    for (std::size_t k = n + 2; k < tokens.size(); ++k) {
      if (tokens[k].kind == Token::kOpen) ++depth;
      else if (tokens[k].kind == Token::kClose && depth-- == 0) {
        end = tokens[k].begin;
        break;
      }
    }
    // Step back over blanks and semicolons so that the limit lands before a closing ";".
    std::size_t tail = end;
    while (tail > 0 && (sql[tail - 1] == ' ' || sql[tail - 1] == '\t' || sql[tail - 1] == ';' ||
                        sql[tail - 1] == '\n' || sql[tail - 1] == '\r')) {
      --tail;
    }
    if (tail < count.end) tail = count.end;
    edits.push_back({tail, 0, " limit " + std::string(digits)});
    std::size_t eraseEnd = count.end;
    while (eraseEnd < sql.size() && (sql[eraseEnd] == ' ' || sql[eraseEnd] == '\t')) ++eraseEnd;
    edits.push_back({tokens[n].begin, eraseEnd - tokens[n].begin, ""});
  }
  if (edits.empty()) return std::string(sql);
  // Apply by position, the last first; insertions before removals at one spot.
  std::string out(sql);
  // Positions refer to the original text; working from the back keeps the earlier ones valid as
  // the length changes.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos > b.pos; });
  for (const Edit& e : edits) out.replace(e.pos, e.erase, e.insert);
  return out;
}

bool Sql_IsReadingStatement(std::string_view sql) {
  std::vector<Token> tokens = Tokenise(sql);
  std::size_t first = 0;
  while (first < tokens.size() && tokens[first].kind == Token::kOpen) ++first;
  // Empty text, or text with no word after its opening brackets, is refused.
  if (first >= tokens.size() || tokens[first].kind != Token::kWord) return false;
  static const char* kReading[] = {"select", "with", "show", "describe", "desc", "explain"};
  bool reading = false;
  for (const char* w : kReading) reading = reading || WordIs(sql, tokens[first], w);
  if (!reading) return false;
  for (std::size_t i = first; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // SELECT ... INTO writes a table, a file or variables.
    if (WordIs(sql, t, "into")) return false;
    // A second statement after ";".
    if (t.kind == Token::kOther && sql[t.begin] == ';') {
      // Further semicolons alone are accepted: "select 1;;" passes, "select 1; select 2" does not.
      for (std::size_t j = i + 1; j < tokens.size(); ++j) {
        if (!(tokens[j].kind == Token::kOther && sql[tokens[j].begin] == ';')) return false;
      }
    }
  }
  return true;
}

// Text outside bracketed runs is copied unchanged. [a]]b] becomes "a]b", and [a"b] becomes "a""b".
std::string Sql_BracketsToQuotes(std::string_view sql) {
  std::string out;
  std::size_t last = 0;
  for (const Token& t : Tokenise(sql)) {
    if (t.kind != Token::kQuoted || sql[t.begin] != '[') continue;
    out.append(sql.substr(last, t.begin - last));
    out.push_back('"');
    // An unclosed run has no "]" to leave out, so its content goes to the end.
    std::size_t stop = t.end > t.begin + 1 && sql[t.end - 1] == ']' ? t.end - 1 : t.end;
    for (std::size_t i = t.begin + 1; i < stop; ++i) {
      if (sql[i] == ']' && i + 1 < stop && sql[i + 1] == ']') ++i;
      if (sql[i] == '"') out.push_back('"');
      out.push_back(sql[i]);
    }
    out.push_back('"');
    last = t.end;
  }
  out.append(sql.substr(last));
  return out;
}

// Gives candidates only: keywords, numbers and duplicates stay in, and single-quoted text is left
// out. dbo.orders.id yields itself, then dbo, orders and id.
std::vector<std::string> Sql_NameCandidates(std::string_view sql) {
  std::vector<std::string> out;
  for (const Token& t : Tokenise(sql)) {
    if (t.kind == Token::kWord) {
      std::string_view word = sql.substr(t.begin, t.end - t.begin);
      out.emplace_back(word);
      // owner.table and table.column: each part may be a table too
      std::size_t start = 0, dot;
      while ((dot = word.find('.', start)) != std::string_view::npos) {
        if (dot > start) out.emplace_back(word.substr(start, dot - start));
        start = dot + 1;
      }
      // A start above 0 means a dot was found; without one the whole word is already in.
      if (start > 0 && start < word.size()) out.emplace_back(word.substr(start));
    } else if (t.kind == Token::kQuoted && sql[t.begin] != '\'') {
      char open = sql[t.begin];
      char close = open == '[' ? ']' : open;
      std::string inner;
      std::size_t stop = t.end > t.begin + 1 && sql[t.end - 1] == close ? t.end - 1 : t.end;
      for (std::size_t i = t.begin + 1; i < stop; ++i) {
        inner.push_back(sql[i]);
        // Keeps one of a doubled closing mark, giving the name as it was before quoting.
        if (sql[i] == close && i + 1 < stop && sql[i + 1] == close) ++i;
      }
      out.push_back(inner);
    }
  }
  return out;
}

}  // namespace kv
