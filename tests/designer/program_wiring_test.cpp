// The program as main starts it assigns every seam of the hook tables: a seam
// left empty is a step the running program skips while a test that fills it
// sees it done.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "designer/program.h"
#include "platform/hook_tables.h"
#include "designer/main_window.h"
#include "model/global_state.h"
#include "printjob/printer_services.h"
#include "test_support.h"

namespace kv {
namespace {

std::string Unassigned(const std::vector<HookSeam>& seams, const std::string& tablePrefix = "") {
  std::string names;
  for (const HookSeam& seam : seams)
    if (!seam.assigned && seam.name.rfind(tablePrefix, 0) == 0) names += seam.name + "\n";
  return names;
}

// The seams as the designer's start-up leaves them, before any test
// fixture could assign one.
class ProgramWiringTest : public test::StateTest {};

TEST_F(ProgramWiringTest, TheDesignerAssignsEverySeam) {
  const std::unique_ptr<MainWindow> window = Program_MakeDesigner();
  const std::vector<HookSeam> seams = HookTables_Seams();
  EXPECT_GT(seams.size(), 40u) << "the tables were not listed";
  EXPECT_EQ(Unassigned(seams), "");
}

class SilentPrintWiringTest : public test::StateTest {};

// The silent print has no windows; the seams of the job and its data are
// what it runs on.
TEST_F(SilentPrintWiringTest, TheSilentPrintAssignsTheJobsSeams) {
  Program_PrepareSilentPrint(TestDoc());
  EXPECT_EQ(Unassigned(HookTables_Seams(), "PrintJobHooks."), "");
}

// Both start-ups keep the default printer's resolution for new labels.
TEST_F(ProgramWiringTest, StartUpKeepsTheDefaultPrintersResolution) {
  const int found = PrintRes_FindAtStartUp();
  state().printerResolution = found + 77;
  Program_PrepareSilentPrint(TestDoc());
  EXPECT_EQ(state().printerResolution, found);
  state().printerResolution = found + 77;
  const std::unique_ptr<MainWindow> window = Program_MakeDesigner();
  EXPECT_EQ(state().printerResolution, found);
}

}  // namespace
}  // namespace kv
