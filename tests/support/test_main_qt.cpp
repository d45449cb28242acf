#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "hook_reset.h"

// Window and drawing tests: a real QApplication on the offscreen platform,
// with the pinned test fonts.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("FONTCONFIG_FILE", KV_TEST_FONTCONFIG, 0);
  setenv("KORVANT_HELPER_DIR", KV_TEST_HELPER_DIR, 0);  // the file reader child of the build
  ::testing::InitGoogleTest(&argc, argv);
  kv::test::ResetHookTablesAroundEachTest();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
