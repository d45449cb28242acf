/*
 * Turns a page choice into the list of page numbers handed to the print engine. Typed text is
 * normalised, split at dashes and then at commas, checked against the page count, and only then
 * are the gaps between dash ends filled in. The layout is computed first because that check needs
 * its page count. Pages travel as decimal texts, and a separate flag tells the engine whether the
 * list applies.
 */
#include "printjob/page_range.h"

#include <string>
#include <vector>

#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

// The items of a text split at one separator, empty ones kept.
std::vector<Text> Split(const Text& text, char separator) {
  std::vector<Text> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    // A text without the separator gives one item, even when empty, so callers may use front() and
    // back() on the result.
    parts.push_back(text.substr(start, at == Text::npos ? Text::npos : at - start));
    if (at == Text::npos) return parts;
    start = at + 1;
  }
}

// An entry read as a page number the lenient way; 0 for none.
long long PageOf(const Text& item) {
  const double v = Number_ReadLeading(item);
  if (!(v > 0)) return 0;
  // The cap lies above the largest int, so an oversized number still fails the page count test.
  return v > 4e9 ? 4000000000LL : (long long)v;
}

// A page of the job written as the job matches it: decimal digits without
// a leading zero ("1x", "1e3" or "01" would match no page).
bool InRange(const Text& item, int pageCount) {
  if (item.empty() || item[0] == '0' || item.size() > 10) return false;
  for (char c : item)
    if (c < '0' || c > '9') return false;
  const long long n = PageOf(item);
  return n >= 1 && n <= pageCount;
}

Text Normalise(const Text& typed) {
  Text text;
  for (char c : Text_ToHalfWidth(typed)) {
    if (c == ' ') continue;
    text += (c == '/' || c == '.') ? ',' : c;
  }
  return text;
}

}  // namespace

// Expands "2-4,7" to "2,3,4,7": the parts are "2" and "4,7", and the gap between the last item of
// one and the first of the next is filled. On false, out is left untouched.
bool PrintPageRange_ExpandRanges(const Text& typed, int pageCount, Text& out) {
  const Text text = Normalise(typed);
  // Every item of every part is a page of the job before anything is filled in.
  const std::vector<Text> parts = Split(text, '-');
  std::vector<std::vector<Text>> items;
  long long total = 0;
  for (const Text& part : parts) {
    items.push_back(Split(part, ','));
    for (const Text& item : items.back()) {
      if (!InRange(item, pageCount)) return false;
    }
    total += (long long)items.back().size();
  }
  for (std::size_t f = 0; f + 1 < items.size(); ++f) {
    const long long a = PageOf(items[f].back()), b = PageOf(items[f + 1].front());
    // Counting the filled-in pages beforehand lets a huge range be refused before its text is
    // built.
    if (b - a > 1) total += b - a - 1;
  }
  if (total > kMaxRangePages) return false;
  Text result = parts.front();
  for (std::size_t f = 0; f + 1 < parts.size(); ++f) {
    const long long a = PageOf(items[f].back()), b = PageOf(items[f + 1].front());
    // Equal or descending ends fill nothing: "5-3" becomes "5,3" and "3-3" becomes "3,3".
    for (long long n = a + 1; n < b; ++n) result.append(",").append(std::to_string(n));
    result.append(",").append(parts[f + 1]);
  }
  out = result;
  return true;
}

int PrintPageRange_CheckPages(const List<Text>& pages, int pageCount) {
  for (const Text& page : pages) {
    if (!InRange(page, pageCount)) return 0;
  }
  return 1;
}

// On true with useList false, as for kAll, the list is empty and no selection applies; on false
// the list is empty too.
bool PrintPageRange_BuildList(PageRangeChoice choice, const Text& typed, int previewPage, int pageCount,
                              List<Text>& pages, bool& useList) {
  pages.Clear();
  useList = false;
  switch (choice) {
    case PageRangeChoice::kAll: return true;
    case PageRangeChoice::kCurrent:
      // A preview page of 0 counts as page 1; this page is not checked against pageCount.
      pages.Append(std::to_string(previewPage == 0 ? 1 : previewPage));
      useList = true;
      return true;
    case PageRangeChoice::kTyped: break;
  }
  const Text text = Normalise(typed);
  if (text.empty() || text[0] < '1' || text[0] > '9') return false;
  Text expanded;
  if (!PrintPageRange_ExpandRanges(typed, pageCount, expanded)) return false;
  for (Text& page : Split(expanded, ',')) pages.Append(std::move(page));
  if (!PrintPageRange_CheckPages(pages, pageCount)) {
    pages.Clear();
    return false;
  }
  useList = true;
  return true;
}

PrintJobOutcome PrintPageRange_Print(PrintRun& run, LabelDocument& doc, const PrintJob& job, PageRangeChoice choice,
                                     const Text& typed, int previewPage) {
  int total = 0;
  const int pageCount = PrintEngine::ComputeLayout(run, doc, total, job.data);
  List<Text> pages;
  bool useList = false;
  // A negative page count becomes 0, which makes every typed page invalid.
  if (!PrintPageRange_BuildList(choice, typed, previewPage, pageCount > 0 ? pageCount : 0, pages, useList)) {
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("页码范围无效！")), kMbOk | kMbIconError);
    return PrintJobOutcome::kRefused;
  }
  return PrintEngine::Run(run, doc, job, &pages, useList);
}

}  // namespace kv
