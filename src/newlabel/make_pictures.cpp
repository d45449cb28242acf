// kv_make_pictures FOLDER: writes the picture library the program ships into
// FOLDER (the "Picture Library" folder beside korvant): handling marks for
// packages, safety signs and environmental marks, one folder each. Every
// picture is drawn here and stored as an object-picture file (the fields of
// one embedded picture object) holding a PNG, so the library is made from
// this source like the templates and needs no artwork files.
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr int kSide = 96;  // pixels: 25.4 mm on the label at the design canvas's 96 dpi
constexpr std::int32_t kKindPicture = 7;
constexpr std::int32_t kSourceEmbedded = 2;
constexpr std::uint32_t kNoTransparency = 0xFF000000u;

// Shifts the value out lowest byte first, so the file is the same whatever the machine's own byte
// order: 7 becomes 07 00 00 00.
std::string Le32(std::uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
  return out;
}

// The count is of bytes, not characters; an empty string still takes four zero bytes.
std::string Counted(const std::string& bytes) { return Le32(std::uint32_t(bytes.size())) + bytes; }

// The round cap reaches half the width past each end, so a line looks longer than its coordinates
// say.
QPen Stroke(QColor colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// An upward arrow: shaft from (x, bottom) to the head at (x, top).
void UpArrow(QPainter& p, double x, double top, double bottom) {
  // The shaft stops 14 below the tip while the head's base lies at 18, so the two overlap and the
  // 3.5 of round cap is hidden inside the head.
  p.setPen(Stroke(Qt::black, 7));
  p.drawLine(QPointF(x, bottom), QPointF(x, top + 14));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x - 12, top + 18), QPointF(x + 12, top + 18)}));
}

void ThisWayUp(QPainter& p) {
  UpArrow(p, 32, 10, 74);
  UpArrow(p, 64, 10, 74);
  p.setPen(Stroke(Qt::black, 6));
  p.drawLine(QPointF(14, 86), QPointF(82, 86));
}

void Fragile(QPainter& p) {
  QPainterPath glass;
  glass.moveTo(26, 8);
  glass.lineTo(70, 8);
  glass.cubicTo(72, 34, 62, 50, 48, 52);
  glass.cubicTo(34, 50, 24, 34, 26, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(glass);
  p.setPen(Stroke(Qt::black, 6));
  p.drawLine(QPointF(48, 52), QPointF(48, 80));
  p.drawLine(QPointF(30, 86), QPointF(66, 86));
  // The crack that marks it breakable.
  p.setPen(Stroke(Qt::white, 3));
  // White shows only on the black bowl, so this must come after the bowl is filled.
  p.drawPolyline(QPolygonF({QPointF(40, 10), QPointF(48, 24), QPointF(42, 32), QPointF(50, 44)}));
}

void KeepDry(QPainter& p) {
  QPainterPath canopy;
  canopy.moveTo(10, 50);
  canopy.cubicTo(14, 18, 82, 18, 86, 50);
  canopy.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(canopy);
  p.setPen(Stroke(Qt::black, 5));
  // drawPath fills an open path as well; with the canopy's black brush still set the hook would
  // become a solid blob.
  p.setBrush(Qt::NoBrush);
  QPainterPath handle;
  handle.moveTo(48, 48);
  handle.lineTo(48, 80);
  handle.cubicTo(48, 90, 34, 90, 34, 80);
  p.drawPath(handle);
  p.setPen(Stroke(Qt::black, 3));
  for (const QPointF at : {QPointF(20, 4), QPointF(40, 2), QPointF(60, 4), QPointF(78, 6)})
    p.drawLine(at, at + QPointF(-3, 8));
}

QPolygonF Triangle() { return QPolygonF({QPointF(48, 6), QPointF(91, 86), QPointF(5, 86)}); }

void WarningTriangle(QPainter& p) {
  p.setPen(Stroke(Qt::black, 6));
  p.setBrush(QColor(255, 204, 0));
  p.drawPolygon(Triangle());
}

void Caution(QPainter& p) {
  WarningTriangle(p);
  p.setPen(Stroke(Qt::black, 9));
  p.drawLine(QPointF(48, 32), QPointF(48, 60));
  // A point takes the pen's round cap, which makes it a dot 9 pixels across.
  p.drawPoint(QPointF(48, 74));
}

void Electric(QPainter& p) {
  WarningTriangle(p);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(54, 28), QPointF(36, 60), QPointF(48, 60), QPointF(42, 80), QPointF(62, 50),
                           QPointF(50, 50), QPointF(58, 28)}));
}

void Prohibited(QPainter& p) {
  p.setPen(Stroke(QColor(204, 0, 0), 10));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(48, 48), 38, 38);
  // The offset on each axis of a point at 45 degrees on the circle: 38 / 1.414 is about 26.9, so
  // the bar runs from (21.1, 21.1) to (74.9, 74.9) and both ends lie on the ring.
  const double d = 38 / std::sqrt(2.0);
  p.drawLine(QPointF(48 - d, 48 - d), QPointF(48 + d, 48 + d));
}

// Three arrows chasing one another round a circle.
void Recycle(QPainter& p) {
  const QColor green(0, 128, 64);
  const QRectF ring(16, 16, 64, 64);
  for (int i = 0; i < 3; ++i) {
    // Each arrow owns 120 degrees: 12 left empty, 84 of arc and 24 for the head. The first arc
    // runs from 102 to 186 degrees and the next starts at 222.
    const double start = 90 + 120 * i + 12;
    p.setPen(Stroke(green, 9));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
    // first call gets 1632 and 1344.
    p.drawArc(ring, int(start * 16), int(84 * 16));
    const double end = (start + 84) * M_PI / 180;
    // Sine is subtracted because y grows downwards in the image. This is the arc's end and the
    // middle of the head's base; the point itself lies 12 further along.
    const QPointF tip(48 + 32 * std::cos(end), 48 - 32 * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));  // direction of travel on the circle
    const QPointF across(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPolygon(QPolygonF({tip + along * 12, tip + across * 11, tip - across * 11}));
  }
}

void Leaf(QPainter& p) {
  const QColor green(0, 128, 64);
  QPainterPath leaf;
  leaf.moveTo(18, 80);
  leaf.cubicTo(10, 34, 44, 10, 86, 10);
  leaf.cubicTo(86, 52, 62, 86, 18, 80);
  p.setPen(Qt::NoPen);
  p.setBrush(green);
  p.drawPath(leaf);
  p.setPen(Stroke(Qt::white, 4));
  p.setBrush(Qt::NoBrush);
  QPainterPath vein;
  vein.moveTo(14, 86);
  vein.cubicTo(34, 60, 54, 40, 76, 20);
  p.drawPath(vein);
}

// The PNG of one picture drawn on white.
std::string Png(const std::function<void(QPainter&)>& draw) {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is encoded, so no drawing is still pending
    // on it.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(png.constData(), std::size_t(png.size()));
}

bool Write(const std::string& folder, const char* sub, const char* name, const std::function<void(QPainter&)>& draw) {
  const std::string dir = folder + "/" + sub;
  ::mkdir(folder.c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/" + name + ".kvt";
  // The field order is the file format. The path keeps the name in UTF-8 while the stored one is
  // GBK: 向上 is six bytes in the path but is written here with a count of 4.
  const std::string bytes = Counted(std::string()) + Counted(kv::Text_Utf8ToGbk(name)) + Le32(kKindPicture) +
                            Le32(kSourceEmbedded) + Counted(Png(draw)) + Le32(kNoTransparency);
  if (kv::File_WriteAtomically(path, bytes)) return true;
  std::fprintf(stderr, "kv_make_pictures: could not write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kv_make_pictures FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  // Each && stops at the first picture that fails, so the ones after it are not written and the
  // exit code is 1.
  const bool done = Write(folder, "包装标志", "向上", ThisWayUp) && Write(folder, "包装标志", "易碎物品", Fragile) &&
                    Write(folder, "包装标志", "怕雨", KeepDry) && Write(folder, "安全标志", "注意安全", Caution) &&
                    Write(folder, "安全标志", "当心触电", Electric) && Write(folder, "安全标志", "禁止", Prohibited) &&
                    Write(folder, "环保标志", "可回收", Recycle) && Write(folder, "环保标志", "绿色环保", Leaf);
  return done ? 0 : 1;
}
