// Geometry of two-dimensional symbols drawn from their module rows, shared
// by the canvas drawers and the metafile export.
//
// Run-length rows (PDF417, MicroPDF417, QR Code, Data Matrix): each row is a
// comma-separated list of runs, dark runs as positive numbers and light runs
// negative; a row is a band of the row pitch, laid from the box's edges:
//   rotation   0: rows from the top edge down,    runs from the left  (+x)
//   rotation  90: rows from the right edge left,  runs from the top   (+y)
//   rotation 180: rows from the bottom edge up,   runs from the right (-x)
//   rotation 270: rows from the left edge right,  runs from the bottom (-y)
// The cursor keeps its fraction; each corner of a dark run is truncated
// toward zero on its own.
//
// MaxiCode rows hold one cell value per item, drawn as hexagons in offset
// rows around a bull's-eye of three rings.
//
// A module or hexagon size is given in target units (mil x 2.54 for
// hundredths of a millimetre, times the view zoom on the design canvas).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/barcode_target.h"

namespace kv {

// Largest module or hexagon size in mil that the drawers accept; a larger
// value from a file is clamped to it.
inline constexpr float kMaxModuleMil = 1000.0f;
float TwoD_ClampModule(float moduleMil);

// The numeric value of a row item: its leading number, 0 when it has none.
double TwoD_ItemValue(const std::string& item);
// The items of a row ("" gives none).
std::vector<std::string> TwoD_RowItems(const std::string& row);

// Dark-run rectangles of run-length rows with module size m and row pitch h.
std::vector<IntRect> TwoD_RunRects(const std::vector<std::string>& rows, float m, float h, int rotation, float left,
                                   float top, float right, float bottom);
// Run rectangles a store keeps, and the name they are kept under.
struct TwoDKeptRuns {
  std::vector<IntRect> rects;
  KeptIdentity identity = 0;
};
// The same rectangles, kept per thread for the symbols drawn lately by all
// they are worked out from (the rows, m, h, rotation and box), from their
// second request on (a symbol just moved is worked out and let go, with no
// name), so a symbol drawn again unchanged is not worked out again; valid
// until the next call on the thread. A change of any of them (data, zoom,
// size) works them out anew, under a new name.
const TwoDKeptRuns& TwoD_KeptRunRects(const std::vector<std::string>& rows, float m, float h, int rotation,
                                      float left, float top, float right, float bottom);

struct MaxiCodeLayout {
  std::vector<std::array<IntPoint, 6>> hexagons;  // one per dark cell
  std::array<IntRect, 3> rings{};                 // radius 1.2, 3.2 and 5.2 hexagon widths
  std::int32_t ringPenWidth = 0;                  // one hexagon width, truncated
  float centreX = 0, centreY = 0;                 // the bull's-eye
};

// The six corners of a hexagon (pointed top and bottom at 0 and 180
// degrees, left and right at 90 and 270), each truncated.
std::array<IntPoint, 6> MaxiCode_Hexagon(float x, float y, float halfWidth, float halfHeight, int rotation);
MaxiCodeLayout MaxiCode_Layout(const std::vector<std::string>& rows, float w, int rotation, float left, float top,
                               float right, float bottom);

}  // namespace kv
