// The hatch patterns of label brushes, one 8 x 8 cell per brush code: the
// six classic hatches (codes 2..7) and our own patterns for the codes
// 10..55 the shape pages offer. The design canvas and every output draw the
// same cells, 8 design pixels wide.
#pragma once

#include <QImage>

#include "platform/gdi/gdi.h"

namespace kv::gdi {

// True for a brush code that has a pattern cell.
bool Hatch_HasPattern(int brushCode);
// True where the cell of a brush code (with a pattern) has a line; x and y 0..7.
bool Hatch_Bit(int brushCode, int x, int y);
// The 8 x 8 cell: the colour on the pattern, the ground colour between
// (transparent when it is 0xFF000000). A code without a pattern is all colour.
QImage Hatch_Cell(int brushCode, Colour colour, Colour ground);

}  // namespace kv::gdi
