/*
 * Fits a second label's objects into the document's object list for a while and takes them out
 * again. The steps depend on their order: the header objects are moved to the origin, then
 * renumbered against the label's own captions, then appended. Renumbering after the append would
 * count the header's own numbers among the label's. The field firstObject links the append with
 * the removal, and 0 there means nothing is merged.
 */
#include "headers/header_merge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "model/data_links.h"
#include "model/label_object.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "platform/number_read.h"

namespace kv {

namespace {

Text Symbol(int kind) { return Lang_Translate(Caption_KindSymbol(kind)); }

// Clamps before the cast, since converting an out-of-range double to an integer is undefined. 3e9
// becomes 2147483647, -2.7 becomes -2, and NaN or infinity becomes 0.
std::int32_t Clamp32(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return std::int32_t(std::clamp(std::trunc(v), lo, hi));
}

Text NumberText(std::int64_t n) { return std::to_string(n); }

// The data source name an object refers to when its binding counts.
Text* DataSourceReference(LabelObject& o) {
  // Points into the object itself, so the caller renames the reference in place; null means there
  // is nothing to rename.
  return DataBind_IsBound(o) ? DataBind_LinkOf(o).sourceName : nullptr;
}

void Move(List<LabelPoint>& points, float dx, float dy) {
  for (LabelPoint& p : points.Items()) {
    p.x += dx;
    p.y += dy;
  }
}

}  // namespace

// The symbol is cut out wherever it first stands: with symbol "T", both "T12" and "1T2" read as
// 12.
std::int32_t PageHeader_CaptionNumber(const Text& caption, const Text& symbol) {
  Text rest = caption;
  if (!symbol.empty()) {
    const std::size_t at = rest.find(symbol);
    if (at != Text::npos) rest.erase(at, symbol.size());
  }
  return Clamp32(Number_ReadTyped(rest));
}

// Point 1 is taken as the top left corner and point 2 as the bottom right. Boxes (10, 20)-(50, 40)
// and (30, 5)-(80, 30) give left 10, top 5, width 70 and height 35, and everything moves by (-10,
// -5).
void PageHeader_NormaliseObjects(LabelDocument& doc) {
  MergedHeader& header = doc.mergedHeader;
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (const LabelObject& o : header.objects) {
    if (o.body.kind == kKindDataSource) continue;
    const LabelPoint* p1 = o.body.points.At(1);
    const LabelPoint* p2 = o.body.points.At(2);
    if (!p1 || !p2) continue;
    // The first box sets the bounds outright; starting from the zeros would stretch the box to the
    // origin.
    if (!any) {
      left = p1->x, top = p1->y, right = p2->x, bottom = p2->y;
      any = true;
    } else {
      left = std::min(left, p1->x);
      top = std::min(top, p1->y);
      right = std::max(right, p2->x);
      bottom = std::max(bottom, p2->y);
    }
  }
  if (!any) return;
  header.labelWidth = right - left;
  header.labelHeight = bottom - top;
  // This pass skips nothing, so objects left out of the box still keep their place relative to the
  // others.
  for (LabelObject& o : header.objects) {
    LabelObjectBody& b = o.body;
    // A curve or polygon moves by its point list; its two defining points stay.
    if (b.kind == kKindCurve) Move(b.curve().points, -left, -top);
    else if (b.kind == kKindPolygon) Move(b.polygon().vertices, -left, -top);
    else Move(b.points, -left, -top);
  }
}

void PageHeader_RenumberObjects(LabelDocument& doc) {
  // Indexed directly by kind, with slot 0 unused. Negative numbers and captions without one leave
  // a kind at 0.
  std::int64_t highest[15] = {};
  for (const LabelObject& o : doc.labelObjects) {
    const int k = o.body.kind;
    if (k < 1 || k > 14) continue;
    highest[k] = std::max<std::int64_t>(highest[k], PageHeader_CaptionNumber(o.caption, Symbol(k)));
  }
  const Text sourceSymbol = Symbol(kKindDataSource);
  for (LabelObject& o : doc.mergedHeader.objects) {
    const int k = o.body.kind;
    if (k >= 1 && k <= 14) {
      const Text symbol = Symbol(k);
      // The label's highest number is added as an offset: if that is 5, "T1" and "T3" become "T6"
      // and "T8", keeping their distance. The sum is made in 64 bits because two 32-bit values
      // could overflow.
      o.caption = symbol + NumberText(std::int64_t(PageHeader_CaptionNumber(o.caption, symbol)) + highest[k]);
      // References shift by the data source offset, not by the object's own kind, so they move
      // exactly as the captions of the header's data sources do and still name the same source.
      if (Text* ref = DataSourceReference(o)) {
        *ref = sourceSymbol +
               NumberText(std::int64_t(PageHeader_CaptionNumber(*ref, sourceSymbol)) + highest[kKindDataSource]);
      }
    }
    o.body.alias = o.caption;
  }
}

void PageHeader_MergeObjects(LabelDocument& doc) {
  MergedHeader& header = doc.mergedHeader;
  // Must be taken before the append: with 8 label objects it is 9. Merging again without a removal
  // in between would move it past the first set, which would then stay in the label.
  header.firstObject = doc.labelObjects.Count() + 1;
  for (const LabelObject& o : header.objects) doc.labelObjects.Append(o);
}

int Header_RemoveMergedObjects(LabelDocument& doc) {
  const int first = doc.mergedHeader.firstObject;
  // Cleared at once, so a second call finds nothing merged and returns 0.
  doc.mergedHeader.firstObject = 0;
  if (first <= 0) return 0;
  // Everything from the first merged object on is the header's: the list is
  // not edited while merged, so this is exactly the appended set.
  int removed = 0;
  // Takes from the end, so no remaining position shifts: with firstObject 9 and 11 objects, 11, 10
  // and 9 go and the result is 3.
  while (doc.labelObjects.Count() >= first) {
    doc.labelObjects.Remove(doc.labelObjects.Count());
    ++removed;
  }
  return removed;
}

}  // namespace kv
