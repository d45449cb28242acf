// korvant: the label designer and print program.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/global_state.h"

namespace {

const char kUsage[] = "Usage: korvant [LABEL.kvz | BATCH.xdb | -Print LABEL.kvz]\n";

// Without a display, Qt's offscreen platform keeps silent runs working.
void ChoosePlatform() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

}  // namespace

int main(int argc, char** argv) {
  ChoosePlatform();
  QApplication app(argc, argv);
  kv::GlobalState_InitialiseAll();
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) help = true;
  }
  if (help) {
    std::fputs(kUsage, stdout);
  } else {
    std::fputs("korvant: the designer window is not part of this build yet.\n", stderr);
  }
  kv::GlobalState_ReleaseAll();
  return 0;
}
