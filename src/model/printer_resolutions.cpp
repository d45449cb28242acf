#include "model/printer_resolutions.h"

#include <cstdlib>

namespace kv {

std::string PrintRes_ItemText(const PrinterResolution& entry) { return std::to_string(entry.dpi) + " DPI"; }

int PrintRes_ExactIndex(int dpi) {
  for (std::size_t i = 0; i < kPrinterResolutions.size(); ++i)
    if (kPrinterResolutions[i].dpi == dpi) return int(i);
  return -1;
}

int PrintRes_ComboIndex(int dpi) {
  if (const int exact = PrintRes_ExactIndex(dpi); exact >= 0) return exact;
  for (std::size_t i = 0; i < kPrinterResolutions.size(); ++i) {
    const PrinterResolution& entry = kPrinterResolutions[i];
    if (std::abs(dpi - entry.dpi) <= entry.tolerance) return int(i);
  }
  return -1;
}

int PrintRes_AtIndex(int index) {
  return index >= 0 && index < int(kPrinterResolutions.size()) ? kPrinterResolutions[std::size_t(index)].dpi : 0;
}

}  // namespace kv
