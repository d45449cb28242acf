/*
 * Walks the 1-based object list to tell printing whether anything varies between labels and how
 * many records its sources hold. Both walks leave out the page header, and both add the field that
 * supplies the copies afterwards. The maximum is taken from stored recordCount values, so those
 * must be filled in first.
 */
#include "data/printtime/print_lookups.h"

#include <algorithm>
#include <vector>

#include "data/binding/binding_lists.h"
#include "model/layer_list.h"
#include "output/print_data.h"

namespace kv {

namespace {

bool HeaderFromFile(const PrintSettings& p) {
  return p.pageHeaderOn == 1 && p.pageHeader.source == kHeaderFromLabelFile;
}
bool HeaderFromObject(const PrintSettings& p) { return p.pageHeaderOn == 1 && p.pageHeader.source == kHeaderFromObject; }

}  // namespace

int Print_CountVariableObjects(LabelDocument& doc, int* count, bool wantCount) {
  const PrintSettings& p = doc.printSettings;
  const int header = doc.mergedHeader.firstObject;
  int n = 0;
  for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
    // Merged header objects end the list, so the walk stops at the first: with firstObject 6 of 8,
    // objects 1 to 5 are looked at.
    if (HeaderFromFile(p) && header > 0 && i >= header) break;
    const LabelObject& o = *doc.labelObjects.At(i);
    if (HeaderFromObject(p) && Caption_Names(o.caption, o.body.alias, p.pageHeader.objectName)) continue;
    if (DataBind_IsBound(o)) ++n;
  }
  if (p.copies.fromField) ++n;
  if (n <= 0) return 0;
  // On a 0 result *count keeps the caller's value.
  if (wantCount && count) *count = n;
  return 1;
}

int Print_MaxSourceRecordCount(LabelDocument& doc) {
  const PrintSettings& p = doc.printSettings;
  const int header = doc.mergedHeader.firstObject;
  std::vector<int> counts;
  const int h = HeaderFromObject(p) ? ObjectList_FindByName(doc, p.pageHeader.objectName) : 0;
  for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
    if (HeaderFromFile(p) && header > 0 && i >= header) break;
    const LabelObject& o = *doc.labelObjects.At(i);
    if (o.body.kind != kKindDataSource) continue;
    if (h > 0) {
      const LabelObject& ho = *doc.labelObjects.At(h);
      if (DataBind_IsBound(ho) && DataBind_SourceNameOf(ho) == o.caption) continue;
    }
    counts.push_back(o.body.dataSource().recordCount);
  }
  // The copies' source joins even when the walk skipped it; entering it twice cannot change the
  // maximum.
  if (p.copies.fromField) {
    const int source = DataBind_FindSource(doc, p.copies.sourceName);
    if (source != -1) counts.push_back(doc.labelObjects.At(source)->body.dataSource().recordCount);
  }
  if (counts.empty()) return 0;
  const int largest = *std::max_element(counts.begin(), counts.end());
  // Counts 0, 12 and 5 give 12, while 0 and 0 give -1.
  return largest <= 0 ? -1 : largest;
}

}  // namespace kv
