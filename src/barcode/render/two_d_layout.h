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

// Dark-run rectangles of run-length rows with module size m and row pitch h,
// in the form join asks for:
// - kRows: each row's runs, in row order, each along the row's direction;
// - kColumns: a run whose two ends are those of a rectangle of the row
//   before, and whose start edge is that rectangle's far edge, extends it:
//   the same ink in fewer rectangles, in the order they start;
// - kBridged: those rectangles, with every meeting of a rectangle and one of
//   the next row (its far edge their start edge, sharing a part of it at
//   least a quarter of the lower height long) bridged: over the shared part,
//   from half the lower height (truncated) before the edge to as far past
//   it, lies ink of one rectangle. Where one of the two lies along within
//   the other, it reaches that far into the other; elsewhere a bridge of its
//   own follows the rectangles. Drawn with them, the bridge closes the seam
//   that opens where a later step rounds each rectangle's edges on their own
//   (a queue's PostScript writes "4.5 8.99609 re" for 9) or a viewer smooths
//   each edge; it lies inside the two.
// Joined or bridged, a row's far edge is the next row's start edge (the
// start edge plus the pitch may truncate a unit apart from it: a gap or an
// overlap between the rows); rectangles join and meet only where their
// truncated corners are equal, so both forms cover exactly the units of the
// rows' runs, so tiled.
std::vector<IntRect> TwoD_RunRects(const std::vector<std::string>& rows, float m, float h, int rotation, float left,
                                   float top, float right, float bottom, RunJoin join = RunJoin::kRows);
// Run rectangles a store keeps, and the name they are kept under.
struct TwoDKeptRuns {
  std::vector<IntRect> rects;
  KeptIdentity identity = 0;
};
// The same rectangles, kept per thread for the symbols drawn lately by all
// they are worked out from (the rows, m, h, rotation, box and form), from their
// second request on (a symbol just moved is worked out and let go, with no
// name), so a symbol drawn again unchanged is not worked out again; valid
// until the next call on the thread. A change of any of them (data, zoom,
// size) works them out anew, under a new name.
const TwoDKeptRuns& TwoD_KeptRunRects(const std::vector<std::string>& rows, float m, float h, int rotation,
                                      float left, float top, float right, float bottom,
                                      RunJoin join = RunJoin::kRows);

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
