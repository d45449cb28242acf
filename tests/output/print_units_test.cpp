#include <gtest/gtest.h>

#include "output/print_units.h"
#include "test_support.h"

namespace kv {
namespace {

class PrintUnitsTest : public test::StateTest {};

TEST_F(PrintUnitsTest, ToDeviceByDriver) {
  state().printSettings.pixelDriver = false;
  EXPECT_EQ(PrintUnits_ToDevice(2549.9), 2549);
  EXPECT_EQ(PrintUnits_ToDevice(-12.7), -12);
  state().printSettings.pixelDriver = true;
  state().printEngine.printerDpi = 203;
  EXPECT_EQ(PrintUnits_ToDevice(1000), 80);
}

}  // namespace
}  // namespace kv
