// Where a label prints to on the PDF-file printer. The printer's job and
// the direct print both take it.
#pragma once

#include <string>

namespace kv {

// The PDF file a label prints to on the PDF-file printer: beside it, with
// the extension ".pdf"; for a shipped template or a label in a folder the
// user cannot write, of that name in the user's documents folder (the home
// folder without one); for a label not yet saved (an empty path), or one
// named without a folder, "label.pdf" or that name there too.
std::string PrintJob_PdfPathFor(const std::string& labelPath);

}  // namespace kv
