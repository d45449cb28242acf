/*
 * Draws barcodes on a canvas control by passing fills, texts and font changes on to it. The canvas
 * holds the fill colour and font as state, so each coloured fill sets the colour first, and font
 * changes read the current font, alter some fields and set it again. Batches of rectangles are
 * first looked up by their kept identity and are converted to the canvas's type only when that
 * finds nothing.
 */
#include "render/barcode_target.h"

#include "platform/gdi/canvas.h"

namespace kv {

void CanvasBarcodeTarget::Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  canvas_.SetFillColour(colour);
  canvas_.FillRect(x1, y1, x2, y2);
}
namespace {

// The buffer is reused to spare an allocation per batch. The result is valid only until the next
// call on the same thread, so it must be used at once and not stored.
const std::vector<gdi::Rect>& CanvasBoxes(const std::vector<IntRect>& rects) {
  thread_local std::vector<gdi::Rect> boxes;
  boxes.clear();
  boxes.reserve(rects.size());
  for (const IntRect& r : rects) boxes.push_back({r.x1, r.y1, r.x2, r.y2});
  return boxes;
}

}  // namespace

// Uses the fill colour already set on the canvas; the caller sets it beforehand. An identity of 0
// skips the lookup.
void Canvas_FillRects(gdi::Canvas& canvas, const std::vector<IntRect>& rects, KeptIdentity kept) {
  // Rectangles the canvas has kept a fill for are not read again.
  if (kept != 0 && canvas.FillKeptRects(kept)) return;
  canvas.FillRects(CanvasBoxes(rects), kept);
}
void Canvas_FillRectsOnGround(gdi::Canvas& canvas, const IntRect& ground, Colour groundColour,
                              const std::vector<IntRect>& rects, KeptIdentity kept) {
  const gdi::Rect box{ground.x1, ground.y1, ground.x2, ground.y2};
  // The lookup takes the ground's box and colour too, as the kept rectangles alone don't settle
  // what is drawn.
  if (kept != 0 && canvas.FillKeptRects(kept, box, groundColour)) return;
  canvas.FillRectsOnGround(box, groundColour, CanvasBoxes(rects), kept);
}
void CanvasBarcodeTarget::FillRects(Colour colour, const std::vector<IntRect>& rects) {
  canvas_.SetFillColour(colour);
  Canvas_FillRects(canvas_, rects);
}
void CanvasBarcodeTarget::FillKeptRects(Colour colour, const std::vector<IntRect>& rects, KeptIdentity kept) {
  canvas_.SetFillColour(colour);
  Canvas_FillRects(canvas_, rects, kept);
}
void CanvasBarcodeTarget::Write(std::int32_t x, std::int32_t y, const Text& text) { canvas_.Text(x, y, text); }
void CanvasBarcodeTarget::SetTextColour(Colour colour) { canvas_.SetTextColour(colour); }
// Starting from the current font keeps the angle set by SetTextAngle.
void CanvasBarcodeTarget::SetFont(const Text& face, int size, bool bold, bool italic) {
  gdi::CanvasFont font = canvas_.Font();
  font.face = face;
  font.size = size;
  font.bold = bold;
  font.italic = italic;
  canvas_.SetFont(font);
}
// 450 means 45 degrees. The angle stays for later texts until it is set again.
void CanvasBarcodeTarget::SetTextAngle(int tenthsOfDegree) {
  gdi::CanvasFont font = canvas_.Font();
  font.escapement = tenthsOfDegree;
  canvas_.SetFont(font);
}
// Measured in the canvas's current font, so a SetFontSize made for a trial measurement also
// affects later writing until the size is set back.
int CanvasBarcodeTarget::Width(const std::string& text) { return canvas_.TextWidth(text); }
int CanvasBarcodeTarget::Height(const std::string& text) { return canvas_.TextHeight(text); }
int CanvasBarcodeTarget::FontSize() { return canvas_.Font().size; }
void CanvasBarcodeTarget::SetFontSize(int points) {
  gdi::CanvasFont font = canvas_.Font();
  font.size = points;
  canvas_.SetFont(font);
}

}  // namespace kv
