#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "hook_reset.h"
#include "build_paths.h"

int main(int argc, char** argv) {
  // Same environment whether run by CTest or by hand.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("FONTCONFIG_FILE", kv::test::FontConfigFile(), 0);
  setenv("KORVANT_HELPER_DIR", kv::test::HelperDir(), 0);  // the file reader child of the build
  std::setlocale(LC_ALL, "C.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  kv::test::ResetHookTablesAroundEachTest();
  return RUN_ALL_TESTS();
}
