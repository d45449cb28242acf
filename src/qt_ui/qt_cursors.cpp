#include "qt_ui/qt_cursors.h"

#include <QBitmap>
#include <QPainter>

#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr int kSize = 24;

struct Segment {
  int x1, y1, x2, y2;
};

// The pictures as line segments on a 24 x 24 grid.
const std::vector<Segment> kDrawingCross = {  // a thin cross, open around the hot spot
    {12, 2, 12, 9}, {12, 15, 12, 22}, {2, 12, 9, 12}, {15, 12, 22, 12}, {12, 12, 12, 12}};
const std::vector<Segment> kZoomGlass = {  // a lens with a plus, and its handle
    {6, 4, 6, 8}, {4, 6, 8, 6}, {10, 10, 20, 20}, {11, 10, 21, 20}};
const std::vector<Segment> kGuideVertical = {  // two bars with arrows to the left and right
    {11, 3, 11, 21}, {13, 3, 13, 21}, {2, 12, 9, 12}, {15, 12, 22, 12},
    {2, 12, 5, 9},   {2, 12, 5, 15},  {22, 12, 19, 9}, {22, 12, 19, 15}};
const std::vector<Segment> kGuideHorizontal = {  // the same turned a quarter
    {3, 11, 21, 11}, {3, 13, 21, 13}, {12, 2, 12, 9},  {12, 15, 12, 22},
    {12, 2, 9, 5},   {12, 2, 15, 5},  {12, 22, 9, 19}, {12, 22, 15, 19}};

void DrawSegments(QPainter& p, const std::vector<Segment>& segments, bool lens) {
  for (const Segment& s : segments) p.drawLine(s.x1, s.y1, s.x2, s.y2);
  if (lens) p.drawEllipse(1, 1, 10, 10);
}

// A two-colour cursor: black lines on a mask one pixel wider on each side,
// so the cursor shows on light and dark backgrounds alike.
QCursor Drawn(const std::vector<Segment>& segments, int hotX, int hotY, bool lens = false) {
  QBitmap shape(kSize, kSize);
  QBitmap mask(kSize, kSize);
  shape.fill(Qt::color0);
  mask.fill(Qt::color0);
  for (auto [bitmap, width] : {std::pair<QBitmap*, int>{&shape, 1}, {&mask, 3}}) {
    QPainter p(bitmap);
    p.setPen(QPen(Qt::color1, width));
    DrawSegments(p, segments, lens);
  }
  return QCursor(shape, mask, hotX, hotY);
}

}  // namespace

QCursor QtUi_Cursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::kDefault:
    case CursorShape::kArrow: return QCursor(Qt::ArrowCursor);
    case CursorShape::kCross: return QCursor(Qt::CrossCursor);
    case CursorShape::kIBeam: return QCursor(Qt::IBeamCursor);
    case CursorShape::kWait: return QCursor(Qt::WaitCursor);
    case CursorShape::kHelp: return QCursor(Qt::WhatsThisCursor);
    case CursorShape::kArrowBusy: return QCursor(Qt::BusyCursor);
    case CursorShape::kForbidden: return QCursor(Qt::ForbiddenCursor);
    case CursorShape::kSizeAll: return QCursor(Qt::SizeAllCursor);
    case CursorShape::kSizeNeSw: return QCursor(Qt::SizeBDiagCursor);
    case CursorShape::kSizeNS: return QCursor(Qt::SizeVerCursor);
    case CursorShape::kSizeNwSe: return QCursor(Qt::SizeFDiagCursor);
    case CursorShape::kSizeWE: return QCursor(Qt::SizeHorCursor);
    case CursorShape::kUpArrow: return QCursor(Qt::UpArrowCursor);
    case CursorShape::kHand: return QCursor(Qt::PointingHandCursor);
    case CursorShape::kDrawing: return Drawn(kDrawingCross, 12, 12);
    case CursorShape::kZoomBox: return Drawn(kZoomGlass, 6, 6, true);
    case CursorShape::kGuideVertical: return Drawn(kGuideVertical, 12, 12);
    case CursorShape::kGuideHorizontal: return Drawn(kGuideHorizontal, 12, 12);
  }
  return QCursor(Qt::ArrowCursor);
}

}  // namespace kv
