#include <cmath>

#include "model/app_services.h"
#include "output/label_engine.h"
#include "output/print_units.h"

namespace kv {

namespace PrintEngine {

void ClipPrinterToPage(OutputTarget& printer) {
  // The paper is the device's own page: removing the label's clip leaves
  // drawing clipped to it.
  printer.ClipToPage();
}

}  // namespace PrintEngine

}  // namespace kv
