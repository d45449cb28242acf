// The page range of a print from the preview (打印页码设置): all pages, the
// page shown, or typed pages and ranges such as "1,3,5-12", turned into the
// page list the job consumes.
#pragma once

#include "model/common_records.h"
#include "model/list.h"
#include "printjob/job_engine.h"
#include "model/label_document.h"

namespace kv {

// A typed range expanded into single page numbers joined by ",": blanks
// removed, full-width forms folded, "/" and "." read as ",", each rising
// range a-b filled in between (a falling one adds nothing between).
// Every number is checked against the page count first, so nothing is
// expanded that the job could not print: false (out untouched) when an item
// is empty, not above 0 or above pageCount, or the expansion would pass
// kMaxRangePages entries.
inline constexpr int kMaxRangePages = 1'000'000;
bool PrintPageRange_ExpandRanges(const Text& typed, int pageCount, Text& out);

// 1 when every entry reads as a number above 0 and not above pageCount.
int PrintPageRange_CheckPages(const List<Text>& pages, int pageCount);

enum class PageRangeChoice { kAll, kCurrent, kTyped };

// The list (and whether the job uses one) for a choice; false when the typed
// range is invalid. previewPage 0 counts as page 1.
bool PrintPageRange_BuildList(PageRangeChoice choice, const Text& typed, int previewPage, int pageCount,
                              List<Text>& pages, bool& useList);

// Runs the job for the choice, or shows "页码范围无效！" and prints nothing.
// The page count is the run's layout, computed afresh.
PrintJobOutcome PrintPageRange_Print(PrintRun& run, LabelDocument& doc, const PrintJob& job, PageRangeChoice choice,
                                     const Text& typed, int previewPage);

}  // namespace kv
