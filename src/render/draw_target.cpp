/*
 * Draws the fallback frame for content that cannot be shown and works out the eight-direction
 * colour blend. Gradient_PixelColour gives one pixel's colour from its place in the whole
 * rectangle; Gradient_Image loops it over a complete picture, while Canvas_GradientRect loops it
 * over just the visible part and places that picture on the canvas.
 */
#include "render/draw_target.h"

#include <algorithm>
#include <cstdint>

#include "platform/saturate.h"

namespace kv {

gdi::Point DrawTarget::BoxPoint(const std::array<float, 4>& box, double dx, double dy) {
  return {Coord_Truncate(box[0] + dx), Coord_Truncate(box[1] + dy)};
}

// ------------------------------------------------------------ the frame of what cannot be shown

void Draw_BoxNote(DrawTarget& target, const Box& box, const Text& note, NotePlace place) {
  const int w = target.TextWidth(note), h = target.TextHeight(note);
  // For a box from 0 to 100 and a note 20 high, kCentred puts the top at 40, while the other place
  // puts it at 10.
  const double top = place == NotePlace::kCentred ? box[1] + ((double(box[3]) - box[1]) - h) / 2 : box[1] + h / 2.0;
  target.TextOut(Coord_Truncate(box[0] + (double(box[2]) - box[0] - w) / 2), Coord_Truncate(top), note);
}

void Draw_Placeholder(DrawTarget& target, const Box& box, const Text& note, NotePlace place) {
  // The corners are truncated once, so the diagonals end exactly on the rectangle's corners.
  const std::int32_t left = Coord_Truncate(box[0]), top = Coord_Truncate(box[1]);
  const std::int32_t right = Coord_Truncate(box[2]), bottom = Coord_Truncate(box[3]);
  target.Rectangle(left, top, right, bottom);
  target.Line(left, top, right, bottom);
  target.Line(left, bottom, right, top);
  if (!note.empty()) Draw_BoxNote(target, box, note, place);
}

// ------------------------------------------------------------ gradients

QRgb Gradient_PixelColour(std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h, int direction,
                          Colour first, Colour second) {
  const int dir = std::clamp(direction, 1, 8);
  // Diagonal blends run over twice the shorter side: in a 100 x 50 rectangle reach is 100, so in
  // direction 3 the pixel (70, 40) gives 1.1, which the clamp below turns into the plain second
  // colour.
  const double reach = 2.0 * double(std::min(w, h));
  const double x = double(rx), y = double(ry);
  double t = 0;
  switch (dir) {
    // Dividing by h - 1 gives the last row exactly the second colour; a single row takes the first
    // colour.
    case 1: t = h > 1 ? y / double(h - 1) : 0; break;
    case 2: t = w > 1 ? x / double(w - 1) : 0; break;
    case 5: t = h > 1 ? (double(h - 1) - y) / double(h - 1) : 0; break;
    case 6: t = w > 1 ? (double(w - 1) - x) / double(w - 1) : 0; break;
    case 3: t = (x + y) / reach; break;
    case 4: t = ((double(w - 1) - x) + y) / reach; break;
    case 7: t = ((double(w - 1) - x) + (double(h - 1) - y)) / reach; break;
    default: t = (x + (double(h - 1) - y)) / reach; break;
  }
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [](Colour c, int shift) { return double((c >> shift) & 0xFF); };
  auto mix = [&](int shift) { return int(channel(first, shift) + (channel(second, shift) - channel(first, shift)) * t); };
  // Colour keeps red in its lowest byte and QRgb in its third, so the channels are picked by
  // shift.
  return qRgb(mix(0), mix(8), mix(16));
}

QImage Gradient_Image(int width, int height, int direction, Colour first, Colour second) {
  if (width < 1 || height < 1) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int py = 0; py < height; ++py) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(py));
    for (int px = 0; px < width; ++px) row[px] = Gradient_PixelColour(px, py, width, height, direction, first, second);
  }
  return image;
}

void Canvas_GradientRect(gdi::Canvas& canvas, int x, int y, int width, int height, int direction, Colour first,
                         Colour second) {
  if (width < 1 || height < 1) return;
  const int dir = std::clamp(direction, 1, 8);
  // The whole rectangle in device pixels; only its part on the canvas is
  // computed, pixel for pixel, so a huge box costs no more than the canvas.
  const std::int64_t left = canvas.ToPixels(x), top = canvas.ToPixels(y);
  // The size is the distance between the converted edges, at least one pixel, so a rectangle
  // thinner than a pixel still shows.
  const std::int64_t w = std::max<std::int64_t>(1, std::int64_t(canvas.ToPixels(x + width)) - left);
  const std::int64_t h = std::max<std::int64_t>(1, std::int64_t(canvas.ToPixels(y + height)) - top);
  const std::int64_t vx0 = std::max<std::int64_t>(0, left), vy0 = std::max<std::int64_t>(0, top);
  const std::int64_t vx1 = std::min<std::int64_t>(canvas.PixelWidth(), left + w);
  const std::int64_t vy1 = std::min<std::int64_t>(canvas.PixelHeight(), top + h);
  if (vx1 <= vx0 || vy1 <= vy0) return;
  QImage image(int(vx1 - vx0), int(vy1 - vy0), QImage::Format_RGB32);
  if (image.isNull()) return;
  for (std::int64_t py = 0; py < image.height(); ++py) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(int(py)));
    // Offsets count from the full rectangle's corner, not the visible part's, so a clipped
    // gradient keeps the colours it has unclipped.
    for (std::int64_t px = 0; px < image.width(); ++px)
      row[px] = Gradient_PixelColour(vx0 + px - left, vy0 + py - top, w, h, dir, first, second);
  }
  // Pixel edges convert to drawing units and back exactly, so the picture
  // lands one to one.
  const int ux = canvas.FromPixels(int(vx0)), uy = canvas.FromPixels(int(vy0));
  canvas.DrawImage(image, ux, uy, canvas.FromPixels(int(vx1)) - ux, canvas.FromPixels(int(vy1)) - uy);
}

}  // namespace kv
