#include "render/canvas_target.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "model/app_services.h"
#include "platform/saturate.h"
#include "render/canvas_style.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

void CanvasTarget::FillRects(const std::vector<IntRect>& rects) { Canvas_FillRects(canvas_, rects); }
void CanvasTarget::FillKeptRects(const std::vector<IntRect>& rects, KeptIdentity kept) {
  Canvas_FillRects(canvas_, rects, kept);
}

void CanvasTarget::FillRectsOnGround(const IntRect& ground, Colour groundColour, const std::vector<IntRect>& rects,
                                     Colour colour) {
  FillKeptRectsOnGround(ground, groundColour, rects, colour, 0);
}

void CanvasTarget::FillKeptRectsOnGround(const IntRect& ground, Colour groundColour,
                                         const std::vector<IntRect>& rects, Colour colour, KeptIdentity kept) {
  // The canvas fills the ground in its own colour and keeps its style when
  // the rectangles' colour is the one it fills in already.
  if (composing_ || style_.brushColour != colour) {
    DrawTarget::FillRectsOnGround(ground, groundColour, rects, colour);
    return;
  }
  Canvas_FillRectsOnGround(canvas_, ground, groundColour, rects, kept);
}

void CanvasTarget::SetStyle(const OutputStyle& style) {
  style_ = style;
  Canvas_SetStyle(Current(), style);
}

void CanvasTarget::GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) {
  Canvas_GradientRect(canvas_, x, y, width, height, direction, first, second);
}

void CanvasTarget::DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) {
  // The canvas draws a picture of no size at its own size: an empty box draws nothing.
  if (width == 0 || height == 0) return;
  if (transparentKey == kNoColour) {
    canvas_.DrawImage(image, x, y, width, height);
    return;
  }
  gdi::Bitmap bitmap = gdi::Bitmap_FromImage(image);
  if (!bitmap) return;
  gdi::DeviceContext from;
  from.SelectBitmap(bitmap);
  canvas_.Dc().TransparentBlt({x, y}, {width, height}, from, {0, 0}, {image.width(), image.height()},
                              transparentKey);
}

// The design canvas's texts, composed apart or straight onto the picture.

namespace {

// Largest side and area of a per-object composition picture: boxes read
// from a damaged file are clamped to this before anything is allocated.
constexpr int kMaxComposedSide = 16384;
constexpr std::int64_t kMaxComposedPixels = std::int64_t(1) << 24;

// Pixel size of a composition canvas, at least 1 and within the limits.
std::array<int, 2> ComposeSize(std::int64_t w, std::int64_t h) {
  w = std::clamp<std::int64_t>(w, 1, kMaxComposedSide);
  h = std::clamp<std::int64_t>(h, 1, kMaxComposedSide);
  if (w * h > kMaxComposedPixels) h = std::max<std::int64_t>(1, kMaxComposedPixels / w);
  return {int(w), int(h)};
}

// Pixel position of a canvas coordinate.
int PixelOf(const gdi::Canvas& canvas, double units) { return canvas.ToPixels(Coord_Truncate(units)); }

// Whether a composition of size pixels copied back onto the canvas at the
// box's corner lands on the pixels from the corner's pixel on, one for one,
// and nothing but the canvas's repaint limit cuts it: then the text can be
// drawn there straight, cut to those pixels, with the same result. A copy
// that the rounding stretches by a pixel, a clip, a region or an ink sink
// takes the composition. The ink sink is told of the copy's pixels.
bool ComposesInPlace(const gdi::Canvas& canvas, const Box& b, const std::array<int, 2>& size) {
  const gdi::DeviceContext& dc = canvas.Dc();
  if (dc.ClipRect() || dc.HasClipRegion() || dc.Recorder()) return false;
  const std::int32_t x = Coord_Truncate(b[0]), y = Coord_Truncate(b[1]);
  const gdi::Point from = dc.LpToDp({x, y});
  const gdi::Point to = dc.LpToDp({x + canvas.FromPixels(size[0]), y + canvas.FromPixels(size[1])});
  if (from.x != canvas.ToPixels(x) || from.y != canvas.ToPixels(y) || to.x - from.x != size[0] ||
      to.y - from.y != size[1])
    return false;
  dc.InkSpan(from, to, 1);
  return true;
}

// Sets the pixels of box (device pixels) inside the canvas's repaint limit
// to colour, as a composition cleared to it and copied back sets them.
void FillBox(gdi::Canvas& canvas, const QRect& box, Colour colour) {
  gdi::DeviceContext& dc = canvas.Dc();
  const std::optional<QRect> limit = dc.DeviceLimit();
  const QRect area = limit ? *limit & box : box;
  dc.SetDeviceLimit(area);
  canvas.Clear(colour);
  dc.SetDeviceLimit(limit);
}

}  // namespace

void CanvasTarget::SpacedText(const SpacedTextRun& run) {
  if (!textArt_) return;
  gdi::Canvas& work = canvas_;
  gdi::Canvas& art = *textArt_;
  const TextSettings& ts = run.settings;
  const Box& b = run.box;
  Canvas_ApplyStyle(&art, CanvasStyle{.brushStyle = 0, .textColour = ts.textColour, .textBackColour = ts.backColour,
                                      .font = Font_Zoomed(run.font, run.zoom)});
  const std::int32_t fit = Text_FitSpacing(run.text, run.font, Coord_Truncate(run.width * run.zoom), run.cellWidth,
                                           run.cellHeight, run.cellSpacing, ts.fontDetails);
  const std::array<int, 2> size = ComposeSize(Units_Convert(Coord_Truncate(double(b[2]) - b[0]), 1),
                                              Units_Convert(Coord_Truncate(double(b[3]) - b[1]), 2));
  // The text is composed on the art canvas and copied back to its box's
  // corner (within a pixel of rounding); a box wholly off the picture
  // changes none of its pixels and is not composed.
  const int left = PixelOf(work, b[0]), top = PixelOf(work, b[1]);
  const bool shown = std::int64_t(left) < work.PixelWidth() + 2 && std::int64_t(top) < work.PixelHeight() + 2 &&
                     std::int64_t(left) + size[0] + 2 > 0 && std::int64_t(top) + size[1] + 2 > 0;
  if (!shown) return;
  const SpacedTextOrigin origin = TextRotation_Origin(0, 0, Coord_Truncate(double(b[2]) - b[0]),
                                                      Coord_Truncate(double(b[3]) - b[1]), run.font.escapement);
  if (ComposesInPlace(work, b, size)) {
    // The box's own pixels are the composition: the back colour fills them
    // and the text is cut to them.
    const QRect box(left, top, size[0], size[1]);
    if (ts.backColour != kNoColour) FillBox(work, box, ts.backColour);
    Canvas_DrawSpacedTextOn(work, {left, top}, box, origin, run.font, run.text, ts.textColour, run.cellWidth,
                            run.cellHeight, run.cellSpacing, ts.fontDetails, fit);
    return;
  }
  art.Resize(size[0], size[1]);
  if (ts.backColour == kNoColour) art.CopyFrom(work, left, top, size[0], size[1], 0, 0);
  else art.Clear(ts.backColour);
  Canvas_DrawSpacedTextOn(art, {0, 0}, QRect(0, 0, art.PixelWidth(), art.PixelHeight()), origin, run.font, run.text, ts.textColour,
                          run.cellWidth, run.cellHeight, run.cellSpacing, ts.fontDetails, fit);
  work.DrawImage(art.Image(), Coord_Truncate(b[0]), Coord_Truncate(b[1]));
}

void CanvasTarget::BeginBoxText(const std::array<float, 4>& box) {
  if (!paragraph_) return;
  gdi::Canvas& work = canvas_;
  gdi::Canvas& pc = *paragraph_;
  const std::array<int, 2> size =
      ComposeSize(std::int64_t(Units_Convert(Coord_Truncate(box[2]), 1)) - Units_Convert(Coord_Truncate(box[0]), 1),
                   std::int64_t(Units_Convert(Coord_Truncate(box[3]), 2)) - Units_Convert(Coord_Truncate(box[1]), 2));
  const int boxX = PixelOf(work, double(box[0]) - 10), boxY = PixelOf(work, double(box[1]) - 10);
  // The composition covers only the part of the box the picture shows: a
  // box far larger than the label costs no more than the label.
  const int srcX = std::max(boxX, 0), srcY = std::max(boxY, 0);
  const auto part = [](std::int64_t boxSide, std::int64_t cut, std::int64_t pictureLeft) {
    return int(std::max<std::int64_t>(1, std::min(boxSide - cut, pictureLeft)));
  };
  const int copyW = part(std::min(size[0], PixelOf(work, double(box[2]) - box[0] + 20)), std::int64_t(srcX) - boxX,
                         std::int64_t(work.PixelWidth()) - srcX);
  const int copyH = part(std::min(size[1], PixelOf(work, double(box[3]) - box[1] + 20)), std::int64_t(srcY) - boxY,
                         std::int64_t(work.PixelHeight()) - srcY);
  // The composition is copied back within the picture's repaint limit
  // alone, followed by its ink sink: with nothing else to cut it, the same
  // units and no recorder following the composition's calls, its lines go
  // straight onto the picture cut to the composition's pixels.
  const gdi::DeviceContext& dc = work.Dc();
  const gdi::DeviceContext::Mapping own = dc.GetMapping(), composed = pc.Dc().GetMapping();
  inPlace_ = !dc.ClipRect() && !dc.HasClipRegion() && !pc.Dc().Recorder() && own.sx == composed.sx &&
             own.sy == composed.sy && dc.TextCharacterExtra() == pc.Dc().TextCharacterExtra();
  if (inPlace_) {
    composeBox_ = QRect(srcX, srcY, copyW, copyH);
    pictureStyle_ = work.Style();
    pictureRop2_ = dc.Rop2();
    pictureBkMode_ = dc.BkMode();
    pictureText_ = dc.TextColor();
    pictureBk_ = dc.BkColor();
  } else {
    pc.Resize(copyW, copyH);
    pc.Clear();
    pc.CopyFrom(work, srcX, srcY, copyW, copyH, 0, 0);
  }
  // Where the box's corner lies on the composition (left of or above it
  // when the box starts off the picture).
  shiftX_ = pc.FromPixels(srcX - boxX);
  shiftY_ = pc.FromPixels(srcY - boxY);
  composeX_ = srcX;
  composeY_ = srcY;
  canvasStyle_ = style_;
  composing_ = true;
}

void CanvasTarget::EndBoxText() {
  if (!composing_) return;
  composing_ = false;
  if (inPlace_) {
    inPlace_ = false;
    canvas_.SetStyle(pictureStyle_);
    gdi::DeviceContext& dc = canvas_.Dc();
    // The ink of the copy back.
    dc.InkSpan({composeX_, composeY_}, {composeX_ + composeBox_.width(), composeY_ + composeBox_.height()}, 1);
    dc.SetRop2(pictureRop2_);
    dc.SetBkMode(pictureBkMode_);
    dc.SetTextColor(pictureText_);
    dc.SetBkColor(pictureBk_);
  } else {
    gdi::Canvas& pc = *paragraph_;
    canvas_.CopyFrom(pc, 0, 0, pc.PixelWidth(), pc.PixelHeight(), composeX_, composeY_);
  }
  style_ = canvasStyle_;
}

void CanvasTarget::TextOut(int x, int y, const Text& text) {
  if (!composing_ || !inPlace_) {
    Current().Text(x, y, text);
    return;
  }
  // Where the composition would put it, moved to the composition's place.
  gdi::DeviceContext& dc = canvas_.Dc();
  const gdi::Point d = dc.LpToDp({x, y});
  dc.TextOutDevice({d.x + composeX_, d.y + composeY_}, text, composeBox_);
}

gdi::Point CanvasTarget::BoxPoint(const std::array<float, 4>& box, double dx, double dy) {
  // The composition starts ten units left of and above the box.
  if (composing_) return {Coord_Truncate(dx + 10 - shiftX_), Coord_Truncate(dy - shiftY_)};
  return DrawTarget::BoxPoint(box, dx, dy);
}

}  // namespace kv
