// Every test of a program starts and ends with empty hook tables, so the
// tests share one process without one test's hooks (which may point at its
// objects) reaching the next. The tables are emptied before the test's
// fixture is made, since some fixtures' members install hooks (a job
// recorder as the job's device), and again after it is gone.
#pragma once

#include <gtest/gtest.h>

#include "platform/hook_tables.h"

namespace kv::test {

class HookTableReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { HookTables_ResetAll(); }
  void OnTestEnd(const ::testing::TestInfo&) override { HookTables_ResetAll(); }
};

// Called by the test mains after InitGoogleTest.
inline void ResetHookTablesAroundEachTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new HookTableReset);
}

}  // namespace kv::test
