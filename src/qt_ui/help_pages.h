// The help pages: HTML files under the resource folder's help/, opened in
// the desktop's browser. Every window's 帮助 button and 帮助教程 go here.
#pragma once

#include <string>

namespace kv {

// Opens a page of the help by its path under help/ ("code/4.htm"; "" for
// the start page, index.htm); a message names the file when it is missing
// or when the desktop has no program to show it.
void Help_Open(const std::string& page = {});

}  // namespace kv
