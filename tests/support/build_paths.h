// Folders and programs of the checkout and of its build folder, for tests
// that read kept files or start the build's programs. They come from one
// generated file (build_paths.cpp in the build folder), so no other
// compile's command line names the folder and a clone elsewhere compiles
// the same objects (served from the compiler cache).
#pragma once

#include <string>

namespace kv::test {

// Root of the checkout; Source("tests/label_draw/golden") is a folder in it.
const char* SourceRoot();
std::string Source(const std::string& relative);

const char* KorvantProgram();       // src/app/korvant of the build
const char* PrintLabelTool();       // tests/printjob/print_label_tool
const char* MakeTemplatesProgram();  // src/newlabel/kv_make_templates
const char* MarkerLibrary();        // the library whose loading leaves a file (tests/data)
const char* HelperDir();            // where the file reader child is built
const char* FontConfigFile();       // the pinned test fonts
const char* ConfiguredFixturesDir();  // shared fixtures found at configure time, or ""

}  // namespace kv::test
