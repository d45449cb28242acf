// Control characters written by name in barcode data ("<GS>", "<CR>", ...).
#pragma once

#include <string>

namespace kv {

// Replaces every control-character name ("<SOH>".."<US>", "<DEL>"; exact
// upper case with both brackets) by its single byte, in one left-to-right
// pass; replaced bytes are not searched again. NUL has no name.
std::string BarcodeText_ControlChars(const std::string& text);

}  // namespace kv
