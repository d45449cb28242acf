// The device-context layer: memory device contexts over QPainter on QImage,
// with the map modes, pens, brushes, fonts, blits and gradient fills that the
// drawing code expects of a classic raster device.
//
// Conventions:
// - Colours are 0x00BBGGRR (red in the low byte); the top byte is ignored.
// - Coordinates given to a DeviceContext are logical units of its map mode.
//   In MM_TEXT one unit is one pixel and y grows downwards; in the metric and
//   English modes y grows upwards (device y = -logical y x scale), exactly as
//   the callers expect, and they negate y themselves where they need a
//   downward axis.
// - Pixels live in a Bitmap: an RGB32 QImage with the bit depth and colour
//   table it stands for. Colours are mapped to the colour table when pixels
//   are read (GetPixel, GetDIBits), so a palette surface reads back only
//   palette colours.
// - Antialiasing is off everywhere: label output is hard-edged.
// - GDI objects (bitmaps, pens, brushes, fonts) are shared handles; Delete
//   marks the object deleted so every copy of the handle sees it as invalid.
// - Fonts need a QGuiApplication (the offscreen platform serves headless
//   runs), and so does every DeviceContext, which starts with the system font.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kept_identity.h"

namespace kv::gdi {

using Colour = std::uint32_t;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

// Largest bitmap made: each side and the pixel count are capped so that a
// damaged size can never ask for an absurd allocation.
inline constexpr std::int32_t kMaxBitmapSide = 65535;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t(1) << 27;  // 512 MB as RGB32

// Largest device coordinate (either sign) a logical one maps to.
inline constexpr std::int32_t kMaxDeviceCoord = std::int32_t(1) << 28;

// Screen resolution of every memory device context (the fixed design pixel).
inline constexpr int kScreenDpi = 96;

// ---------------------------------------------------------------- objects

enum PenStyle : int {
  kPsSolid = 0,
  kPsDash = 1,
  kPsDot = 2,
  kPsDashDot = 3,
  kPsDashDotDot = 4,
  kPsNull = 5,
  kPsInsideFrame = 6,
};

enum BrushStyle : int { kBsSolid = 0, kBsNull = 1, kBsHatched = 2, kBsPattern = 3 };

enum HatchStyle : int {
  kHsHorizontal = 0,
  kHsVertical = 1,
  kHsFDiagonal = 2,  // top-left to bottom-right
  kHsBDiagonal = 3,  // bottom-left to top-right
  kHsCross = 4,
  kHsDiagCross = 5,
};

enum ObjectType : int { kObjNone = 0, kObjPen = 1, kObjBrush = 2, kObjBitmap = 7, kObjFont = 6 };

struct GdiObject {
  virtual ~GdiObject() = default;
  virtual ObjectType Type() const = 0;
  bool deleted = false;
};

// A device-independent bitmap: the pixels (RGB32) with the bit depth and
// colour table they stand for. Rows are top row first in memory; GetDIBits
// hands them out bottom row first.
struct BitmapObject : GdiObject {
  ObjectType Type() const override { return kObjBitmap; }
  int bitCount = 24;
  std::vector<Colour> palette;  // 2, 16 or 256 entries for 1, 4 and 8 bits
  QImage image;                 // Format_RGB32
  int Width() const { return image.width(); }
  int Height() const { return image.height(); }
};
using Bitmap = std::shared_ptr<BitmapObject>;

// nullptr when a side is not positive, the size exceeds the caps, the bit
// count is not 1, 4, 8, 24 or 32, or a palette bitmap gets no colour table.
Bitmap Bitmap_Create(int width, int height, int bitCount, const std::vector<Colour>& palette = {},
                     Colour fill = 0);
// A 24-bit bitmap holding an image (used for pictures and pattern brushes).
Bitmap Bitmap_FromImage(const QImage& image);
// The palette colour nearest to a colour (the colour itself for 24/32 bits).
Colour Bitmap_MapColour(const BitmapObject& bitmap, Colour colour);

struct PenObject : GdiObject {
  ObjectType Type() const override { return kObjPen; }
  int style = kPsSolid;
  int width = 1;  // logical units; 0 is one pixel
  Colour colour = 0;
};
using Pen = std::shared_ptr<PenObject>;
Pen Pen_Create(int style, int width, Colour colour);

struct BrushObject : GdiObject {
  ObjectType Type() const override { return kObjBrush; }
  int style = kBsSolid;
  Colour colour = 0;
  int hatch = 0;
  QImage pattern;  // kBsPattern: tiled from the brush origin
};
using Brush = std::shared_ptr<BrushObject>;
Brush Brush_Solid(Colour colour);
Brush Brush_Null();
Brush Brush_Hatch(int hatch, Colour colour);
// nullptr for an empty image.
Brush Brush_Pattern(const QImage& image);

struct LogFont {
  std::int32_t height = 0;  // > 0 cell height, < 0 character height, 0 default
  std::int32_t width = 0;   // 0: the font's own aspect
  std::int32_t escapement = 0;   // tenths of a degree, counter-clockwise
  std::int32_t orientation = 0;
  std::int32_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // GBK
  bool operator==(const LogFont&) const = default;
};

// A text drawn as one of several from a common corner: its reference point
// at, in device pixels from the corner, GBK bytes.
struct TextPart {
  Point at;
  std::string text;
};

struct TextMetrics {
  std::int32_t height = 0;
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t internalLeading = 0;
  std::int32_t externalLeading = 0;
  std::int32_t aveCharWidth = 0;
  std::int32_t maxCharWidth = 0;
};

// Pixel widths of texts in one resolved font, shared by every handle of
// that font's description: the redraw measures the same few texts in the
// same few fonts thousands of times, and each measurement shapes the text.
class FontMeasures {
 public:
  // The advance of the text (GBK bytes) in pixels, kept per thread by the
  // font and the text.
  int Width(const QFont& font, const std::string& text);
  // The font's line height in pixels.
  int Height(const QFont& font);
  // The widest advance of the font's characters in pixels.
  int MaxWidth(const QFont& font);

 private:
  const KeptIdentity identity_ = KeptIdentity_New();  // names the font's widths
  std::mutex mutex_;
  int height_ = -1;
  int maxWidth_ = -1;
};

struct FontObject : GdiObject {
  ObjectType Type() const override { return kObjFont; }
  LogFont logFont;    // as asked for, height in logical units
  QFont qfont;        // pixel size of the request in device pixels
  std::string family;  // the family fontconfig actually gave (UTF-8)
  bool faceFound = true;  // false when the asked face fell back to another
  std::shared_ptr<FontMeasures> measures;  // of qfont; never null from Font_Create
};
using Font = std::shared_ptr<FontObject>;

// Font made for a device with the given logical-to-pixel scale of y (pixels
// per logical unit). nullptr only for an unusable record.
Font Font_Create(const LogFont& logFont, double pixelsPerUnit = 1.0);

// Installs the face substitutions (宋体, 黑体, Arial, Tahoma, ...) so the
// Windows face names in labels find their Linux stand-ins. Called by every
// font creation; safe to call more than once.
void Font_InstallSubstitutions();
// Face names a font enumeration reports (GBK): the installed families and
// the faces the substitution table maps onto them.
std::vector<std::string> Font_Families();
// The installed family a face (GBK) is drawn with, after the substitutions
// and fontconfig's fallback; the face itself without a GUI application.
std::string Font_DrawnFamily(const std::string& face);
// The record a font enumeration reports for one of those faces: GB2312 for
// a Chinese face, else ANSI; stroke output and clip precisions, draft
// quality; fixed pitch in the modern family or variable pitch in the Swiss.
LogFont Font_FamilyRecord(const std::string& face);

bool Object_Delete(const std::shared_ptr<GdiObject>& object);

// ---------------------------------------------------------------- modes

enum MapModeId : int {
  kMmText = 1,
  kMmLoMetric = 2,
  kMmHiMetric = 3,
  kMmLoEnglish = 4,
  kMmHiEnglish = 5,
  kMmTwips = 6,
};

// Pixels per logical unit of a map mode on the 96-dpi screen (1 for MM_TEXT).
double MapMode_PixelsPerUnit(int mapMode);

enum Rop2 : int {
  kR2Black = 1,
  kR2NotMergePen = 2,
  kR2MaskNotPen = 3,
  kR2NotCopyPen = 4,
  kR2MaskPenNot = 5,
  kR2Not = 6,
  kR2XorPen = 7,
  kR2NotMaskPen = 8,
  kR2MaskPen = 9,
  kR2NotXorPen = 10,
  kR2Nop = 11,
  kR2MergeNotPen = 12,
  kR2CopyPen = 13,
  kR2MergePenNot = 14,
  kR2MergePen = 15,
  kR2White = 16,
};
// The mixed value of a pen colour over a destination colour (24 bits).
Colour Rop2_Apply(int rop2, Colour pen, Colour destination);

inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kNotSrcCopy = 0x00330008;
inline constexpr std::uint32_t kSrcInvert = 0x00660046;
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kPatCopy = 0x00F00021;
inline constexpr std::uint32_t kDstInvert = 0x00550009;
inline constexpr std::uint32_t kBlackness = 0x00000042;
inline constexpr std::uint32_t kWhiteness = 0x00FF0062;
// The ternary raster operation of pattern, source and destination (24 bits).
Colour Rop3_Apply(std::uint32_t rop, Colour pattern, Colour source, Colour destination);

enum BkMode : int { kTransparent = 1, kOpaque = 2 };

// ---------------------------------------------------------------- recording

// One primitive as the caller issued it, in logical units.
struct DcRecord {
  std::string op;                  // "Rectangle", "TextOut", "Polygon", ...
  std::vector<std::int64_t> args;  // the arguments in call order
  std::string text;                // text of TextOut (GBK), empty otherwise
};

// The recording back-end: attached to a device context, it logs every
// primitive with its arguments (the drawing still happens), so geometry can
// be checked exactly without looking at pixels.
class DcRecorder {
 public:
  void Add(DcRecord record) { records_.push_back(std::move(record)); }
  const std::vector<DcRecord>& records() const { return records_; }
  void Clear() { records_.clear(); }

 private:
  std::vector<DcRecord> records_;
};

// ---------------------------------------------------------------- the DC

// Rectangles of device pixels in one solid colour over a ground rectangle
// in another (or none), with the pixels they set inside a bitmap's bounds
// composed once, to be set again by DeviceContext::FillComposed: each run
// is one row's pixels from x0 up to x1, for every row from y0 up to y1.
struct DeviceFill {
  std::optional<QRect> ground;
  Colour groundColour = 0, colour = 0;
  std::vector<QRect> rects;
  QRect ink;  // what the ground and the rectangles cover, together
  struct Run {
    int x0, y0, x1, y1;
    std::size_t at;  // the first pixel in pixels
  };
  std::vector<Run> runs;
  // Which colour each pixel of the runs takes: 0 the ground's, 1 the
  // rectangles'. A byte, not the pixel: a redraw reads every kept fill again.
  std::vector<std::uint8_t> pixels;
  QRgb ground32 = 0, colour32 = 0;  // the two colours as the bitmap's pixels
  std::size_t Bytes() const;
};
// The rows that FillDevice of the ground, then FillDevice of each rectangle
// set inside bounds, joined into runs of a band of rows each.
// Composed into `fill`, whose storage it reuses.
void DeviceFill_Compose(DeviceFill& fill, const QRect& bounds, const std::optional<QRect>& ground,
                        Colour groundColour, const std::vector<QRect>& rects, Colour colour);

class DeviceContext {
 public:
  // A memory device context compatible with the screen: a 1 x 1 monochrome
  // stock bitmap, a black solid pen, a white brush and the system font.
  DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // The stock objects a fresh context holds (what callers restore before
  // deleting their own objects).
  Bitmap StockBitmap() const { return stockBitmap_; }
  Pen StockPen() const { return stockPen_; }
  Brush StockBrush() const { return stockBrush_; }
  Font StockFont() const { return stockFont_; }

  // Selection returns the object replaced; a null or deleted object is
  // refused (nullptr returned, nothing changes).
  Bitmap SelectBitmap(const Bitmap& bitmap);
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  Font SelectFont(const Font& font);
  const Bitmap& CurrentBitmap() const { return bitmap_; }
  const Pen& CurrentPen() const { return pen_; }
  const Brush& CurrentBrush() const { return brush_; }
  const Font& CurrentFont() const { return font_; }

  void SetRecorder(DcRecorder* recorder) { recorder_ = recorder; }
  DcRecorder* Recorder() const { return recorder_; }

  // Map mode and conversions (rounded to the nearest unit, as GDI does).
  int SetMapMode(int mode);  // returns the previous mode, 0 for an unknown one
  int MapMode() const { return mapMode_; }
  // A free mapping: pixels per logical unit across and down (negative: axis
  // points up). Used by canvases that draw in hundredths of a millimetre with
  // y downwards. The map mode reads as MM_TEXT's neighbour 0.
  void SetMapping(double pixelsPerUnitX, double pixelsPerUnitY);
  Point LpToDp(Point p) const;
  Point DpToLp(Point p) const;
  int LogPixelsX() const { return kScreenDpi; }
  int LogPixelsY() const { return kScreenDpi; }

  int SetRop2(int rop2);  // returns the previous one; ignored outside 1..16
  int Rop2() const { return rop2_; }
  int SetBkMode(int mode);
  int BkMode() const { return bkMode_; }
  Colour SetBkColor(Colour colour);
  Colour BkColor() const { return bkColour_; }
  Colour SetTextColor(Colour colour);
  Colour TextColor() const { return textColour_; }
  int SetTextCharacterExtra(int extra);
  int TextCharacterExtra() const { return charExtra_; }
  Point SetBrushOrg(Point origin);  // device pixels; returns the previous one
  Point BrushOrg() const { return brushOrg_; }

  // Clipping: a rectangle and a region (a union of rectangles), both in
  // logical units and both optional; drawing stays inside both, and never
  // leaves the bitmap whatever the clip.
  void SelectClipRect(const std::optional<Rect>& rect);
  std::optional<Rect> ClipRect() const { return clip_; }
  void SelectClipRegion(const std::vector<Rect>& rects);
  void ClearClipRegion() { region_.reset(); }
  bool HasClipRegion() const { return region_.has_value(); }
  // A rectangle of device pixels that bounds every drawing call beside the
  // clip rectangle and region (a partial repaint); an empty one draws
  // nothing. Independent of the map mode and of the clip a caller selects.
  void SetDeviceLimit(const std::optional<QRect>& area) { limit_ = area; }
  const std::optional<QRect>& DeviceLimit() const { return limit_; }
  // While set, each drawing call appends the device rectangle its pixels can
  // reach, before any clip or limit: what a picture's part was drawn by.
  void SetInkSink(std::vector<QRect>* sink) { ink_ = sink; }
  std::vector<QRect>* InkSink() const { return ink_; }
  // Appends to the ink sink the rectangle from a to b (device pixels, both
  // included) grown by margin pixels, as a blit between them does.
  void InkSpan(Point a, Point b, int margin) const;
  // Whether a rectangle of device pixels meets the drawing area (the bitmap
  // within the clip, region and limit).
  bool Reaches(const QRect& area) const { return area.intersects(DeviceClip()); }

  // The whole mapping (map mode and scales), to put back after borrowing a
  // context in another mode.
  struct Mapping {
    int mode = kMmText;
    double sx = 1.0;
    double sy = 1.0;
  };
  Mapping GetMapping() const { return {mapMode_, sx_, sy_}; }
  void RestoreMapping(const Mapping& m) {
    mapMode_ = m.mode;
    sx_ = m.sx;
    sy_ = m.sy;
  }

  // Lines and shapes; boxes exclude their right and bottom edges.
  Point MoveTo(Point p);  // returns the previous position
  void LineTo(Point p);
  Point CurrentPosition() const { return position_; }
  void Rectangle(const Rect& box);
  // Rectangle of each box in turn, the clip and rows found once.
  void Rectangles(const std::vector<Rect>& boxes);
  void Ellipse(const Rect& box);
  void RoundRect(const Rect& box, int cornerWidth, int cornerHeight);
  void Polygon(const std::vector<Point>& points);
  void FillRect(const Rect& box, const Brush& brush);
  Colour SetPixel(Point p, Colour colour);  // the colour set, or -1 outside
  Colour GetPixel(Point p) const;          // 0xFFFFFFFF outside

  // Text (TA_TOP | TA_LEFT reference point), GBK bytes.
  void TextOut(Point p, const std::string& text, const Rect* clip = nullptr);
  // TextOut with its reference point on the device pixel d, inside clip
  // (device pixels) as well as the context's own clip; neither recorded nor
  // followed by the ink sink.
  void TextOutDevice(Point d, const std::string& text, const QRect& clip);
  // The texts of parts each drawn by TextOutDevice from corner on; where they
  // go straight into the picture, their ink is kept as one by placement (the
  // caller's account of everything besides this context's font, colour and
  // modes that decides the parts), and parts is asked for only when nothing
  // is kept.
  void TextPartsOutDevice(Point corner, const std::string& placement, const QRect& clip,
                          const std::function<std::vector<TextPart>()>& parts);
  Size GetTextExtent(const std::string& text) const;
  TextMetrics GetTextMetrics() const;

  // Blits. Sizes in logical units of this context; the source context's own
  // map mode converts the source rectangle.
  void BitBlt(Point dest, Size size, const DeviceContext* source, Point src, std::uint32_t rop);
  void StretchBlt(Point dest, Size size, const DeviceContext* source, Point src, Size srcSize,
                  std::uint32_t rop);
  // Copies with stretching and leaves out source pixels of the key colour.
  void TransparentBlt(Point dest, Size size, const DeviceContext& source, Point src, Size srcSize,
                      Colour key);

  // Pixel-space helpers for the drawing layer above.
  Rect DeviceRect(const Rect& logical) const;
  // Fills a rectangle of device pixels with a brush inside the clip, limit
  // and region, whatever the mapping; followed by the ink sink, not recorded.
  void FillDevice(const QRect& rect, const Brush& brush);
  // FillDevice of each rectangle in turn; a solid brush on a 32-bit bitmap
  // without a region finds the clip and the rows once for all of them.
  void FillDevices(const std::vector<QRect>& rects, const Brush& brush);
  // FillDevice of the fill's ground in a solid brush of its ground colour,
  // then FillDevices of its rectangles in a solid brush of its colour: on a
  // 32-bit bitmap without a region, its composed runs copied into the rows.
  void FillComposed(const DeviceFill& fill);
  // The bitmap's pixels (empty without any).
  QRect PixelBounds() const;
  // Whether a recorder is attached (drawing calls are logged).
  bool Recording() const { return recorder_ != nullptr; }

 private:
  // Logs a primitive when a recorder is attached; the list form builds
  // nothing otherwise.
  void Record(const char* op, std::vector<std::int64_t> args, std::string text = {}) const;
  void Record(const char* op, std::initializer_list<std::int64_t> args) const;
  bool HasPixels() const { return bitmap_ && !bitmap_->image.isNull(); }
  // A shape's ink, then PaintShape.
  void DrawShape(int kind, const Rect& box, Point a, const std::vector<Point>* poly);
  void PaintShape(int kind, const Rect& box, Point a, const std::vector<Point>* poly);
  // An ellipse or polygon whose pixels a kept drawing of its shape sets
  // straight (a copy pen of one pixel or none, a solid or hatch brush or
  // none, no region); false, nothing drawn, for any other.
  bool PaintStamped(int kind, const Rect& box, const std::vector<Point>* poly);
  // Whether a rectangle in the current pen, brush and mix has its pixels set
  // straight: a copy pen of one pixel or none over a solid or hollow brush.
  bool RectangleIsPlain() const;
  // How far the pen's ink reaches beyond an outline, in device pixels.
  int PenReach() const;
  void FillDeviceRect(const QRect& rect, const BrushObject& brush);
  // Sets the pixels of a device rectangle inside the clip to one colour
  // (32-bit bitmaps only; false when the bitmap has another format).
  bool FillPixels(const QRect& rect, QRgb colour);
  // Whether the bitmap is one FillPixels writes (32-bit).
  bool Fills32() const;
  // FillPixels for a context without a region, the device clip given.
  void FillPixelsWithin(const QRect& clip, const QRect& rect, QRgb colour);
  // Whether a brush fills straight into the rows: solid, on a 32-bit bitmap
  // without a region.
  bool FillsRowsSolid(const Brush& brush) const;
  // Ink of each rectangle in turn.
  void InkEach(const std::vector<QRect>& rects) const;
  QRect DeviceClip() const;
  QRegion DeviceRegion() const;
  // DeviceRegion within a further rectangle, when there is one.
  QRegion DeviceRegion(const std::optional<QRect>& within) const;
  // The text of TextOut with its reference point on the device pixel d,
  // within the further device rectangle when there is one.
  void PaintText(Point d, const std::string& text, const std::optional<QRect>& within);
  // What PaintText draws a text with: the angle on the device, the ink, the
  // pixels added after each character, and whether a transparent text in
  // plain colour goes straight into the picture's pixels.
  double TextDegrees() const;
  QColor TextInk() const;
  int TextExtraPx() const;
  bool TextGoesStraight() const;
  bool InRegion(int x, int y) const { return !region_ || region_->contains(QPoint(x, y)); }
  void PlotLine(Point a, Point b);

  Bitmap stockBitmap_;
  Pen stockPen_;
  Brush stockBrush_;
  Font stockFont_;
  Bitmap bitmap_;
  Pen pen_;
  Brush brush_;
  Font font_;
  DcRecorder* recorder_ = nullptr;
  int mapMode_ = kMmText;
  double sx_ = 1.0;
  double sy_ = 1.0;
  int rop2_ = kR2CopyPen;
  int bkMode_ = kOpaque;
  Colour bkColour_ = 0xFFFFFF;
  Colour textColour_ = 0;
  int charExtra_ = 0;
  Point brushOrg_;
  Point position_;
  std::optional<Rect> clip_;
  std::optional<QRegion> region_;  // device pixels
  std::optional<QRect> limit_;     // device pixels
  std::vector<QRect>* ink_ = nullptr;
  void Ink(const QRect& area) const {
    if (ink_ && !area.isEmpty()) ink_->push_back(area);
  }
  // The cell a text written at p can ink: its advance and a glyph's overhang
  // around it, turned by the font's angle.
  void InkText(Point p, const std::string& text) const;
};

// Rounded to the nearest integer within [-limit, limit] (NaN gives 0).
inline std::int32_t Coord_RoundSaturated(double v, double limit) {
  if (!(v == v)) return 0;
  // std::lround, halves away from zero, without the library call every
  // mapped coordinate paid: below 2^31 the fraction left by truncation is
  // exact.
  const double c = v < -limit ? -limit : (limit < v ? limit : v);
  const std::int64_t t = std::int64_t(c);
  const double fraction = c - double(t);
  // Without branches: the fraction's side is as often one as the other.
  return std::int32_t(t + std::int64_t(fraction >= 0.5) - std::int64_t(fraction <= -0.5));
}

// Inline: a 2-D symbol or a barcode maps thousands of rectangles a redraw.
// Device pixels stay within kMaxDeviceCoord, so sizes and differences of
// device coordinates never overflow an int.
inline std::int32_t Coord_ToDevice(std::int32_t logical, double scale) {
  return Coord_RoundSaturated(logical * scale, kMaxDeviceCoord);
}
inline Point DeviceContext::LpToDp(Point p) const { return Point{Coord_ToDevice(p.x, sx_), Coord_ToDevice(p.y, sy_)}; }

inline Rect DeviceContext::DeviceRect(const Rect& logical) const {
  const Point a = LpToDp({logical.left, logical.top});
  const Point b = LpToDp({logical.right, logical.bottom});
  return Rect{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
}

// ---------------------------------------------------------------- DIB bits

struct DibHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: bottom row first
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

// Bytes of one padded row.
std::int64_t Dib_RowBytes(std::int64_t width, int bitCount);

// The colour table a surface of 1, 4 or 8 bits is made with: 1 bit white
// then black, the 16 and the 256 standard colours; 0 the 8-bit grey ramp
// (entry i is grey i). Empty for any other depth.
const std::vector<Colour>& Dib_StandardColours(int bits);
// The entry of a colour table nearest to a colour (the first of equals).
int Dib_NearestEntry(const std::vector<Colour>& table, Colour colour);

// Reads `lines` rows, starting at scan line `start` (0 = bottom row), of a
// bitmap in the format of `header` (its width and bit count; palette formats
// use the bitmap's own colour table, or the standard one of that depth for a
// bitmap of another depth, written to `colourTable`) into `out`,
// which must hold lines x row bytes. Fills header.imageSize. Returns the rows
// read (0 on failure). Pixels beyond the bitmap's own width read as 0.
int Dib_GetBits(const BitmapObject& bitmap, int start, int lines, DibHeader& header, std::uint8_t* out,
                std::uint8_t* colourTable);

// The 14-byte file header and the DIB header at the start of a file of that
// many bytes whose colour table has that many.
void Bmp_PutFileHeader(std::uint8_t* at, std::size_t fileBytes, std::size_t colourTableBytes, const DibHeader& header);
void Bmp_PutHeader(std::uint8_t* at, const DibHeader& header);

// Memory contexts kept per thread, one for each use that would otherwise
// make one a call: a context made anew makes its stock bitmap, pen, brush
// and font, and a redraw blits, measures and writes texts by the thousand.
// Each use sets its own map mode and font and hands its context back with
// the bitmap, limit and ink sink it found. Never destroyed: their fonts must
// not outlive the font database.
enum class KeptContextUse { kBlitSource, kBlitTarget, kMeasuring, kDrawingOnCanvas };
DeviceContext& DeviceContext_Kept(KeptContextUse use);

// COLORREF <-> QRgb.
inline QRgb Colour_ToRgb(Colour c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline Colour Colour_FromRgb(QRgb rgb) {
  return Colour(qRed(rgb)) | (Colour(qGreen(rgb)) << 8) | (Colour(qBlue(rgb)) << 16);
}

}  // namespace kv::gdi
