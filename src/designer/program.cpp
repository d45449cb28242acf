#include "designer/program.h"

#include "data/printtime/field_values.h"
#include "designer/main_window.h"
#include "designer/start_up.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/print_job_windows.h"
#include "render/gdi_text_measure.h"

namespace kv {

void Program_WireHeadless() {
  PrintTime_Install();
  Fonts_EnumerateFamilies();
}

void Program_PrepareSilentPrint() {
  Program_WireHeadless();
  MainWindow_InitGlobals();
  PrintRes_FindAtStartUp();
}

std::unique_ptr<MainWindow> Program_MakeDesigner() {
  Program_WireHeadless();
  MainWindow_InitGlobals();
  PrintRes_FindAtStartUp();
  auto window = std::make_unique<MainWindow>();
  PrintDialog_Install(window.get());
  return window;
}

}  // namespace kv
