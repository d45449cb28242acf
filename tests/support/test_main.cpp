#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "hook_reset.h"

int main(int argc, char** argv) {
  // Same environment whether run by CTest or by hand.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("FONTCONFIG_FILE", KV_TEST_FONTCONFIG, 0);
  setenv("KORVANT_HELPER_DIR", KV_TEST_HELPER_DIR, 0);  // the file reader child of the build
  std::setlocale(LC_ALL, "C.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  kv::test::ResetHookTablesAroundEachTest();
  return RUN_ALL_TESTS();
}
