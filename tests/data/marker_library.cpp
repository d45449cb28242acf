// A shared library that leaves a mark when it is loaded: its constructor
// writes the file named by KV_MARKER_FILE. Tests load nothing that should
// not be loaded and look for the mark.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
  if (const char* path = std::getenv("KV_MARKER_FILE")) {
    if (std::FILE* f = std::fopen(path, "w")) std::fclose(f);
  }
}

}  // namespace

// The entry points SQLite and the ODBC driver manager would look for.
extern "C" int sqlite3_extension_init(void*, char**, const void*) { return 0; }
extern "C" int sqlite3_markerlibrary_init(void*, char**, const void*) { return 0; }
