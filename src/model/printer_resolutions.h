// The printer resolutions of the resolution lists (打印机分辨率组合框 of the
// new label and print settings windows), one table in list order, and the
// two ways a resolution finds its entry.
#pragma once

#include <array>
#include <string>

namespace kv {

// One entry of the list: its resolution, and how far a printer's measured
// resolution may lie from it and still take this entry.
struct PrinterResolution {
  int dpi;
  int tolerance;
};

// The entries in list order.
inline constexpr std::array<PrinterResolution, 13> kPrinterResolutions = {{
    {200, 9}, {203, 0}, {300, 9}, {400, 9}, {600, 9}, {1200, 9}, {120, 4},
    {150, 4}, {180, 4}, {240, 4}, {360, 4}, {720, 4}, {1440, 4},
}};

// The list's text of an entry ("203 DPI"), UTF-8.
std::string PrintRes_ItemText(const PrinterResolution& entry);
// 0-based list position of a measured resolution: an entry's own resolution
// first (203 is not 200), then the first entry whose tolerance holds it; -1
// for none.
int PrintRes_ComboIndex(int dpi);
// 0-based list position of exactly this resolution; -1 for none.
int PrintRes_ExactIndex(int dpi);
// The resolution of a list position; 0 for none.
int PrintRes_AtIndex(int index);

}  // namespace kv
