// The page-header label file reader: the objects of another label file into
// the document's mergedHeader, never touching the open label's objects. It reads the label
// file format with the label store's object walk and version gates, asks for
// the file's password, and keeps nothing of the file but its objects.
#pragma once

#include <string>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

// The file named by the page-header settings (GBK, as stored): ".kvz" is
// appended unless the name ends in it exactly, and a relative name is taken
// from the open label's folder. 1 when the objects were read; 0 after a
// refusal, whose message was shown, with the header's objects unchanged.
int PageHeader_ReadLabelFile(LabelDocument& doc, const Text& storedPath);

// The file name the reader opens for a stored header path (UTF-8).
std::string PageHeader_FilePath(LabelDocument& doc, const Text& storedPath);

// Reads, normalises, renumbers and merges the header label when the page
// header is on and its source is a label file. A failed read merges nothing
// (the header index is still set, so the header drawers draw nothing).
void PageHeader_LoadFromFile(LabelDocument& doc);

}  // namespace kv
