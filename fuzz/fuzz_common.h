// Shared by the fuzz targets: a quiet user interface that answers questions
// with a fixed password, the Qt application drawing needs, and the
// per-process scratch file (scratch_file.h).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QGuiApplication>

#include "model/ui_service.h"
#include "scratch_file.h"

namespace kv::fuzz {

class QuietUi : public UiService {
 public:
  int MessageBox(const Text&, const Text&, std::int32_t) override { return kIdOk; }
  bool InputBox(const Text&, const Text&, const Text&, std::int32_t, Text& result) override {
    result = "pw";
    return true;
  }
  std::string ChooseOpenFile(const Text&, const Text&, const std::string&) override { return {}; }
  std::string ChooseSaveFile(const Text&, const Text&, const std::string&) override { return {}; }
};

// Sets the quiet interface once.
inline void UseQuietUi() {
  static QuietUi ui;
  static const bool set = [] {
    Ui_SetService(&ui);
    return true;
  }();
  (void)set;
}

// A QGuiApplication on the offscreen platform, made once.
inline void StartGui() {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

}  // namespace kv::fuzz
