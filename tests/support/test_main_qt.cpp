#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "hook_reset.h"
#include "build_paths.h"
#include "qt_ui/dialog_locale.h"
#include "unanswered_window.h"

// Window and drawing tests: a real QApplication on the offscreen platform,
// with the pinned test fonts; a window that no one answers ends its test.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("FONTCONFIG_FILE", kv::test::FontConfigFile(), 0);
  setenv("KORVANT_HELPER_DIR", kv::test::HelperDir(), 0);  // the file reader child of the build
  // No CUPS server answers at this socket (a path under a file cannot
  // exist), so the printers of the machine running the tests are not seen:
  // the print windows meet the same printers everywhere.
  setenv("CUPS_SERVER", "/dev/null/no-cups.sock", 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  ::testing::InitGoogleTest(&argc, argv);
  kv::test::ResetHookTablesAroundEachTest();
  // Made as the program makes its application: Qt's dialogs write Chinese dates and sizes.
  kv::QtDialogLocale chineseDialogs;
  QApplication app(argc, argv);
  chineseDialogs.Release();
  // A test whose window waits for an answer that never comes ends, failing.
  kv::test::UnansweredWindowGuard unanswered(kv::test::kUnansweredWindowSeconds);
  return RUN_ALL_TESTS();
}
