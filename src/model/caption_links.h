// Renumbering captions without breaking what refers to objects by name.
#pragma once

#include "model/label_document.h"

namespace kv::LabelEditor {

// RenumberCaptions, and in the same step every data link (text, paragraph,
// barcodes, picture field), the copies source of the print settings and
// the page header's object are rewritten to the new name of the object they
// named (the first object of that name, in drawing order). A reference
// whose object is gone is emptied where its old name would now fall on
// another object, so no field silently reads another source.
void RenumberCaptionsKeepingLinks(LabelDocument& doc);

}  // namespace kv::LabelEditor
