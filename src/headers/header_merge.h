// The page-header label of another label file inside one output job: its
// objects (the document's mergedHeader, read by PageHeader_ReadLabelFile) are
// moved to the origin, given captions and data source names above the label's
// own, and appended to labelObjects behind the label's objects for the length
// of the job; mergedHeader.firstObject tells where they begin.
// Removing them again restores the object list exactly.
#pragma once

#include <cstdint>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

// Sets the header label's box size and moves the header objects so that the
// box starts at (0, 0); data sources stay out of the box but move with it.
// Nothing changes when there is no object other than data sources.
void PageHeader_NormaliseObjects(LabelDocument& doc);
// New captions, aliases and data source references, numbered above the
// label's own of each kind.
void PageHeader_RenumberObjects(LabelDocument& doc);
// Appends deep copies of the header objects and records where they begin.
void PageHeader_MergeObjects(LabelDocument& doc);
// Removes the merged copies whenever any are merged, whatever the page-header
// settings say now; returns how many were removed.
int Header_RemoveMergedObjects(LabelDocument& doc);

// The number after the (translated) kind symbol of a caption: the symbol's
// first occurrence removed, the rest read as a leading decimal number and
// truncated toward zero, clamped to 32 bits; 0 when there is none.
std::int32_t PageHeader_CaptionNumber(const Text& caption, const Text& symbol);

}  // namespace kv
