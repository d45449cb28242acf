// The canvas control: a drawing area with style properties (pen, mix mode,
// brush, colours, font), a drawing unit (pixels or hundredths of a
// millimetre, y downwards in both), shapes and text, copies between
// canvases, its picture as BMP bytes, and mirror and quarter turns.
// Headless.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kept_identity.h"

namespace kv::gdi {

enum CanvasUnit : int { kUnitPixel = 0, kUnitHundredthMm = 1 };

// The font of a canvas: escapement in tenths of a degree, size in points,
// face as GBK bytes.
struct CanvasFont {
  std::int32_t escapement = 0;
  bool bold = false;
  bool italic = false;
  bool strikeout = false;
  bool underline = false;
  std::int32_t size = 9;
  std::string face = "\xCB\xCE\xCC\xE5";  // 宋体
  bool operator==(const CanvasFont&) const = default;
};

// Every style property of a canvas at once (see Canvas::SetPenStyle and the
// setters after it).
struct CanvasStyleSet {
  int penStyle = 1;
  int mixMode = 12;
  int penWidth = 1;
  Colour penColour = 0;
  int brushStyle = 1;
  Colour fillColour = 0xFFFFFF;
  Colour textColour = 0;
  Colour textBackColour = 0xFF000000u;
  CanvasFont font;
  bool operator==(const CanvasStyleSet&) const = default;
};

class Canvas {
 public:
  explicit Canvas(int widthPixels = 1, int heightPixels = 1);

  // Size in pixels; a resize keeps nothing and clears to the ground (white
  // unless given). False (size unchanged) for a size that cannot be made.
  bool Resize(int widthPixels, int heightPixels, Colour ground = 0xFFFFFF);
  int PixelWidth() const;
  int PixelHeight() const;

  void SetUnit(int unit);
  int Unit() const { return unit_; }
  // Length conversions between the drawing unit and pixels (rounded).
  int ToPixels(int units) const;
  int FromPixels(int pixels) const;

  // Style properties. Pen style 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
  // 5 dash-dot-dot, 6 inside frame; mix mode counted from 0 (12 copy pen);
  // pen width in drawing units; brush style 1 solid, 0 none, 2..7 hatches; a text back
  // colour of 0xFF000000 is transparent.
  void SetPenStyle(int style);
  void SetPenColour(Colour colour);
  void SetBrushStyle(int style);
  void SetFillColour(Colour colour);
  void SetTextColour(Colour colour);
  void SetFont(const CanvasFont& font);
  // The pen's style, width and colour at once, the pen made once.
  void SetPen(int style, int width, Colour colour);
  // Each setter in turn, the pen, brush and font made once.
  void SetStyle(const CanvasStyleSet& style);
  int PenStyle() const { return style_.penStyle; }
  int MixMode() const { return style_.mixMode; }
  int PenWidth() const { return style_.penWidth; }
  Colour PenColour() const { return style_.penColour; }
  int BrushStyle() const { return style_.brushStyle; }
  Colour FillColour() const { return style_.fillColour; }
  Colour TextColour() const { return style_.textColour; }
  Colour TextBackColour() const { return style_.textBackColour; }
  const CanvasFont& Font() const { return style_.font; }
  const CanvasStyleSet& Style() const { return style_; }

  // Drawing, in drawing units.
  void Clear(Colour colour = 0xFFFFFF);
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  // Rectangle of each box (left, top, right, bottom) in turn.
  void Rectangles(const std::vector<Rect>& boxes) { dc_.Rectangles(boxes); }
  // Fills a rectangle in the fill colour without outline (nothing with the
  // hollow brush): two opposite corners in either order; a side shorter than
  // one pixel still covers one.
  void FillRect(int x1, int y1, int x2, int y2);
  // FillRect of each rectangle in turn (left, top, right, bottom), the
  // device clip and rows found once for all of them. Boxes a store keeps
  // under `kept` (0: none) have their fill kept by that name, not by their
  // coordinates.
  void FillRects(const std::vector<Rect>& boxes, KeptIdentity kept = 0);
  // FillRect of the ground in groundColour (the brush style kept), then
  // FillRects of the boxes, each pixel written once; the fill colour stays.
  void FillRectsOnGround(const Rect& ground, Colour groundColour, const std::vector<Rect>& boxes,
                         KeptIdentity kept = 0);
  // FillRects, or with a ground FillRectsOnGround, of the boxes kept under
  // `kept`, from the fill this canvas keeps for them, without the boxes;
  // false (nothing drawn) when it keeps none for them here and now, and
  // the caller fills them with their boxes.
  bool FillKeptRects(KeptIdentity kept, const std::optional<Rect>& ground = std::nullopt, Colour groundColour = 0);
  void Ellipse(int x1, int y1, int x2, int y2);
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Polygon(const std::vector<Point>& points);
  void Text(int x, int y, const std::string& text);  // GBK
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  // Copies a rectangle of another canvas (pixels of both) onto this one.
  void CopyFrom(const Canvas& source, int srcX, int srcY, int width, int height, int destX, int destY);
  // Copies the whole of this canvas onto each of targets at the same place:
  // CopyFrom of each, the rows read once for all of them.
  void CopyWholeTo(const std::vector<Canvas*>& targets) const;
  // Draws a picture at a place and size in drawing units (its own size when
  // the size is 0).
  void DrawImage(const QImage& image, int x, int y, int width = 0, int height = 0);

  // The picture: 24-bit BMP file bytes of the whole canvas.
  std::string PictureBmp() const;
  const QImage& Image() const;

  // The device rectangles the drawing calls of draw can reach on this
  // canvas, with nothing drawn.
  std::vector<QRect> InkOf(const std::function<void()>& draw);

  DeviceContext& Dc() { return dc_; }
  const DeviceContext& Dc() const { return dc_; }
  // Whether the fills composed on this canvas are kept for its next redraw
  // (the design canvas, redrawn again and again); elsewhere (a preview, a
  // page) each is composed, set and let go, so one-off drawing of a large
  // label cannot push out what the design canvas keeps.
  void SetKeepsFills(bool keeps) { keepsFills_ = keeps; }

  void SetRecorder(DcRecorder* recorder) {
    recorder_ = recorder;
    dc_.SetRecorder(recorder);
  }

 private:
  void ApplyPen();
  void ApplyBrush();
  void ApplyFont();
  // The font height of the style's point size, in drawing units.
  std::int32_t FontHeight() const;
  // True when applying `style` would change nothing: it is the style applied
  // last, its objects are still selected and the context's modes are as
  // that apply left them.
  bool StyleHeld(const CanvasStyleSet& style) const;
  // The device rectangles FillRect fills for each box, mapped together.
  const std::vector<QRect>& DeviceBoxes(const std::vector<Rect>& boxes) const;
  // The device pixels the boxes (and the ground) can set when none of them
  // is on the drawing area; nothing when some may be, or while recording.
  std::optional<QRect> SpanOutOfReach(const std::vector<Rect>& boxes, const std::optional<Rect>& ground) const;
  // The fill of the boxes in the fill colour over the ground (none without
  // one) in groundColour on this bitmap at this mapping, composed when first
  // met and kept per thread for the fills made lately by all they are
  // composed from; valid until the next call on the thread.
  // With `unkept`, a fill that is not kept is composed all the same and
  // valid until the next call on the thread; without, none is composed for
  // it (null), and the caller fills the boxes one by one.
  // Boxes kept under a name (`kept`) are kept by it, not by their
  // coordinates.
  const DeviceFill* ComposedFill(const std::optional<Rect>& ground, Colour groundColour,
                                 const std::vector<Rect>& boxes, bool unkept, KeptIdentity kept) const;
  // The fill this canvas keeps for the boxes (null when they are named
  // `kept`) over the ground here; null when there is none.
  const DeviceFill* KeptFillOf(const std::vector<Rect>* boxes, KeptIdentity kept, const std::optional<Rect>& ground,
                               Colour groundColour) const;
  // Fewer rectangles than this are filled without composing.
  static constexpr std::size_t kComposedFillLeast = 8;

  DeviceContext dc_;
  DcRecorder* recorder_ = nullptr;
  Bitmap bitmap_;
  // The objects the canvas selected and what they were made of: a style
  // set again to what it is makes nothing new.
  Pen pen_;
  std::array<std::int64_t, 3> penArgs_{};
  Brush brush_;
  std::array<std::int64_t, 2> brushArgs_{};
  gdi::Font fontObject_;
  double fontPpu_ = 0;
  Brush fillBrush_;  // solid in the fill colour, for FillRect; made when first needed
  int unit_ = kUnitPixel;
  bool keepsFills_ = false;
  CanvasStyleSet style_;
};

// Largest picture a label object shows (4096 x 4096, 64 MB as RGB32): more
// than a label's area at any printer resolution a label is printed at.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(1) << 24;

// Decodes picture file bytes (any format Qt reads, JPEG through libjpeg) into
// an RGB32 image; a null image when they do not decode or the image has more
// than maxPixels pixels (refused before the pixel memory is taken).
QImage Image_Decode(const std::string& bytes, std::int64_t maxPixels = kMaxBitmapPixels);
// A label object's picture: Image_Decode within kMaxPicturePixels, decoded
// once and kept for the next draws of the same bytes.
QImage Image_DecodePicture(const std::string& bytes);
// 24-bit BMP file bytes of an image.
std::string Image_ToBmp24(const QImage& image);

}  // namespace kv::gdi
