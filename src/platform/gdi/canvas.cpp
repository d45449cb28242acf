// The canvas control over a device context on its own 24-bit bitmap.
#include "platform/gdi/canvas.h"

#include "platform/gdi/hatch_patterns.h"
#include "platform/kept_store.h"
#include "platform/hash_mix.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include <jpeglib.h>

namespace kv::gdi {

namespace {

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegSilent(j_common_ptr, int) {}

bool WithinLimit(std::int64_t w, std::int64_t h, std::int64_t maxPixels) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= maxPixels;
}

// The libjpeg part of DecodeJpeg. Everything libjpeg's error exit may leave
// changed lives in the caller, so nothing local to the function holding
// setjmp is read after the jump.
bool ReadJpeg(jpeg_decompress_struct& info, JpegError& error, const std::string& bytes, std::int64_t maxPixels,
              QImage& image) {
  if (setjmp(error.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // The size is known from the header: refuse before libjpeg takes any
  // memory for the pixels or a progressive file's coefficients.
  if (!WithinLimit(info.image_width, info.image_height, maxPixels)) return false;
  // Straight into the image's own layout: one copy of the pixels.
  info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  jpeg_start_decompress(&info);
  if (!WithinLimit(info.output_width, info.output_height, maxPixels) || info.output_components != 4) return false;
  image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  if (image.isNull()) return false;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// JPEG through libjpeg, size checked against the limit before any pixel
// memory is taken.
QImage DecodeJpeg(const std::string& bytes, std::int64_t maxPixels) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegFail;
  error.base.emit_message = JpegSilent;
  QImage image;
  const bool ok = ReadJpeg(info, error, bytes, maxPixels, image);
  jpeg_destroy_decompress(&info);
  return ok ? image : QImage();
}

// A decoded picture and the bytes it was decoded from; a refusal is kept
// too (a null picture).
struct KeptPicture {
  std::string bytes;
  QImage image;
  std::size_t Bytes() const { return sizeof(KeptPicture) + bytes.capacity() + std::size_t(image.sizeInBytes()); }
};

// A BMP's header read before any pixel memory is taken: the size it states
// must be within the limit and, for the uncompressed kinds, the file must
// hold the pixel rows that size needs. A BMP header can state a picture of
// hundreds of megabytes in a file of some twenty bytes.
bool BmpHeaderFits(const std::string& bytes, std::int64_t maxPixels) {
  const auto at = [&bytes](std::size_t pos, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes[pos + std::size_t(i)]);
    return v;
  };
  if (bytes.size() < 18) return false;
  const std::uint32_t infoSize = at(14, 4);
  std::int64_t width = 0, height = 0;
  std::uint32_t bitCount = 0, compression = 0;
  if (infoSize == 12) {
    if (bytes.size() < 26) return false;
    width = at(18, 2);
    height = std::int16_t(at(20, 2));
    bitCount = at(24, 2);
  } else if (infoSize >= 40) {
    if (bytes.size() < 14 + std::size_t(std::min<std::uint32_t>(infoSize, 124))) return false;
    width = std::int32_t(at(18, 4));
    height = std::int32_t(at(22, 4));
    bitCount = at(28, 2);
    compression = at(30, 4);
  } else {
    return false;
  }
  height = height < 0 ? -height : height;
  if (!WithinLimit(width, height, maxPixels)) return false;
  const bool rows = compression == 0 || compression == 3 || compression == 6;  // RGB, bit fields
  if (!rows) return true;  // run-length data: the picture limit bounds it
  const std::int64_t rowBytes = (width * std::int64_t(bitCount) + 31) / 32 * 4;
  return rowBytes * height <= std::int64_t(bytes.size());
}

}  // namespace

QImage Image_Decode(const std::string& bytes, std::int64_t maxPixels) {
  if (bytes.size() >= 3 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xD8 &&
      std::uint8_t(bytes[2]) == 0xFF)
    return DecodeJpeg(bytes, maxPixels);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' && !BmpHeaderFits(bytes, maxPixels)) return QImage();
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Room for the largest allowed image at 8 bytes a pixel (16-bit formats).
  reader.setAllocationLimit(int(std::min<std::int64_t>(maxPixels * 8 >> 20, 4096) + 1));
  const QSize size = reader.size();
  if (size.isValid() && !WithinLimit(size.width(), size.height(), maxPixels)) return QImage();
  QImage image = reader.read();
  if (image.isNull() || !WithinLimit(image.width(), image.height(), maxPixels)) return QImage();
  return image.convertToFormat(QImage::Format_RGB32);
}

QImage Image_DecodePicture(const std::string& bytes) {
  // Kept by their bytes: a label shows the same few pictures at every redraw
  // and on every printed label. A few bytes can make a picture of megabytes
  // (a GIF of 43 bytes one of 6 MB), so decoded pictures hold a share of
  // the kept stores' budget only: one of pictures of other bytes each would
  // otherwise fill all of it with pictures no label shows again.
  thread_local KeptStore<KeptPicture> kept{KeptUse::kView};
  const std::uint64_t key = std::hash<std::string_view>()(bytes);
  if (const KeptPicture* known = kept.Find(key); known && known->bytes == bytes) return known->image;
  QImage image = Image_Decode(bytes, kMaxPicturePixels);
  KeptPicture entry{bytes, image};
  const std::size_t share = KeptStores_Budget() / 4;
  if (entry.Bytes() > share) return image;
  if (kept.Bytes() + entry.Bytes() > share) kept.Clear();
  kept.Put(key, std::move(entry));
  return image;
}

std::string Image_ToBmp24(const QImage& image) {
  Bitmap bitmap = Bitmap_FromImage(image);
  if (!bitmap) return {};
  DibHeader header;
  header.width = bitmap->Width();
  header.height = bitmap->Height();
  header.bitCount = 24;
  // The rows read straight into the file: a large label's preview is not
  // zeroed, filled and copied once more.
  std::string file(54 + std::size_t(Dib_RowBytes(header.width, 24) * header.height), '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(file.data());
  Dib_GetBits(*bitmap, 0, header.height, header, p + 54, nullptr);
  Bmp_PutFileHeader(p, file.size(), 0, header);
  return file;
}

Canvas::Canvas(int widthPixels, int heightPixels) {
  bitmap_ = Bitmap_Create(std::max(1, widthPixels), std::max(1, heightPixels), 24, {}, 0xFFFFFF);
  if (!bitmap_) bitmap_ = Bitmap_Create(1, 1, 24, {}, 0xFFFFFF);
  dc_.SelectBitmap(bitmap_);
  ApplyPen();
  ApplyBrush();
  ApplyFont();
  dc_.SetBkMode(kTransparent);
}

bool Canvas::Resize(int widthPixels, int heightPixels, Colour ground) {
  Bitmap next = Bitmap_Create(widthPixels, heightPixels, 24, {}, ground);
  if (!next) return false;
  bitmap_ = next;
  dc_.SelectBitmap(bitmap_);
  return true;
}

int Canvas::PixelWidth() const { return bitmap_->Width(); }
int Canvas::PixelHeight() const { return bitmap_->Height(); }
const QImage& Canvas::Image() const { return bitmap_->image; }

void Canvas::SetUnit(int unit) {
  unit_ = unit == kUnitHundredthMm ? kUnitHundredthMm : kUnitPixel;
  const double s = unit_ == kUnitHundredthMm ? kScreenDpi / 2540.0 : 1.0;
  dc_.SetMapping(s, s);
  ApplyPen();
  ApplyFont();
}

int Canvas::ToPixels(int units) const { return dc_.LpToDp({units, 0}).x; }
int Canvas::FromPixels(int pixels) const { return dc_.DpToLp({pixels, 0}).x; }

namespace {
// What a pen or brush was made of, compared member by member: a library
// call per comparison showed in every style change.
template <std::size_t N>
bool SameArgs(const std::array<std::int64_t, N>& a, const std::array<std::int64_t, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

template <std::size_t N>
std::uint64_t ArgsHash(const std::array<std::int64_t, N>& args) {
  std::uint64_t h = 0;
  for (std::int64_t v : args) h = Hash_Mix(h, std::uint64_t(v));
  return h;
}

// The pens, brushes and fonts a thread's canvases made, kept by what they
// were made of: a style that goes back and forth (the marks' white frame and
// coloured lines, an object's default style and a barcode's font) takes them
// again instead of making new ones.
template <typename Args, typename Object>
struct MadeObject {
  Args args;
  Object object;
  std::size_t Bytes() const { return sizeof(MadeObject) + sizeof(*object); }
};
using MadePen = MadeObject<std::array<std::int64_t, 3>, Pen>;
using MadeBrush = MadeObject<std::array<std::int64_t, 2>, Brush>;
struct MadeFont {
  double ppu = 0;  // the rest of what it was made of is in the font
  gdi::Font object;
  std::size_t Bytes() const { return sizeof(MadeFont) + sizeof(FontObject) + object->logFont.faceName.capacity(); }
};

// Never destroyed: the fonts must not outlive the font database.
template <typename Made>
KeptStore<Made>& MadeObjects() {
  thread_local KeptStore<Made>* kept = new KeptStore<Made>;
  return *kept;
}
}  // namespace

void Canvas::ApplyPen() {
  static const int kGdiStyle[] = {kPsNull, kPsSolid, kPsDash, kPsDot, kPsDashDot, kPsDashDotDot, kPsInsideFrame};
  const int style = (style_.penStyle >= 0 && style_.penStyle <= 6) ? kGdiStyle[style_.penStyle] : kPsSolid;
  // The pen is made again only when it changed or the context holds another.
  const std::array<std::int64_t, 3> args{style, style_.penWidth, style_.penColour};
  if (!pen_ || pen_->deleted || dc_.CurrentPen() != pen_ || !SameArgs(penArgs_, args)) {
    pen_ = MadeObjects<MadePen>()
               .Get(
                   ArgsHash(args), [&args](const MadePen& m) { return !m.object->deleted && SameArgs(m.args, args); },
                   [&] { return MadePen{args, Pen_Create(style, style_.penWidth, style_.penColour)}; })
               .object;
    penArgs_ = args;
    dc_.SelectPen(pen_);
  }
  dc_.SetRop2(style_.mixMode + 1);
}

void Canvas::ApplyBrush() {
  // Styles 2..7 are the hatches backward diagonal, cross, diagonal cross,
  // forward diagonal, horizontal and vertical, drawn in the fill colour over
  // the text back colour (transparent when that is none).
  static constexpr int kHatchOfStyle[6] = {kHsBDiagonal, kHsCross, kHsDiagCross, kHsFDiagonal, kHsHorizontal,
                                           kHsVertical};
  const std::array<std::int64_t, 2> args{style_.brushStyle, style_.fillColour};
  if (brush_ && !brush_->deleted && dc_.CurrentBrush() == brush_ && SameArgs(brushArgs_, args)) return;
  fillBrush_.reset();
  const auto make = [this] {
    if (style_.brushStyle == 0) return Brush_Null();
    if (style_.brushStyle >= 2 && style_.brushStyle <= 7)
      return Brush_Hatch(kHatchOfStyle[style_.brushStyle - 2], style_.fillColour);
    if (style_.brushStyle >= 10 && Hatch_HasPattern(style_.brushStyle))
      return Brush_Hatch(style_.brushStyle, style_.fillColour);
    return Brush_Solid(style_.fillColour);
  };
  brush_ = MadeObjects<MadeBrush>()
               .Get(
                   ArgsHash(args), [&args](const MadeBrush& m) { return !m.object->deleted && SameArgs(m.args, args); },
                   [&] { return MadeBrush{args, make()}; })
               .object;
  if (brush_->style == kBsSolid) fillBrush_ = brush_;
  brushArgs_ = args;
  dc_.SelectBrush(brush_);
}

std::int32_t Canvas::FontHeight() const {
  return -std::max(1, FromPixels(int(std::lround(style_.font.size * double(kScreenDpi) / 72.0))));
}

void Canvas::ApplyFont() {
  const std::int32_t height = FontHeight();
  const double ppu = unit_ == kUnitHundredthMm ? kScreenDpi / 2540.0 : 1.0;
  // The font is made only from here, so the fields set below are all that
  // can differ from the one held.
  const auto held = [&](const LogFont& f) {
    return f.height == height && f.escapement == style_.font.escapement &&
           f.weight == (style_.font.bold ? 700 : 400) && f.italic == style_.font.italic &&
           f.underline == style_.font.underline && f.strikeOut == style_.font.strikeout &&
           f.faceName == style_.font.face;
  };
  if (!fontObject_ || fontObject_->deleted || dc_.CurrentFont() != fontObject_ || !held(fontObject_->logFont) ||
      fontPpu_ != ppu) {
    std::uint64_t key = Hash_Mix(std::hash<std::string>{}(style_.font.face), qHash(ppu));
    for (std::int64_t v : {std::int64_t(height), std::int64_t(style_.font.escapement),
                           std::int64_t(style_.font.bold) | std::int64_t(style_.font.italic) << 1 |
                               std::int64_t(style_.font.underline) << 2 | std::int64_t(style_.font.strikeout) << 3})
      key = Hash_Mix(key, std::uint64_t(v));
    fontObject_ = MadeObjects<MadeFont>()
                      .Get(
                          key,
                          [&](const MadeFont& m) {
                            return !m.object->deleted && m.ppu == ppu && held(m.object->logFont);
                          },
                          [&] {
                            LogFont lf;
                            lf.height = height;
                            lf.escapement = style_.font.escapement;
                            lf.weight = style_.font.bold ? 700 : 400;
                            lf.italic = style_.font.italic;
                            lf.underline = style_.font.underline;
                            lf.strikeOut = style_.font.strikeout;
                            lf.faceName = style_.font.face;
                            return MadeFont{ppu, Font_Create(lf, ppu)};
                          })
                      .object;
    fontPpu_ = ppu;
    dc_.SelectFont(fontObject_);
  }
  dc_.SetTextColor(style_.textColour);
  if (style_.textBackColour == 0xFF000000u) {
    dc_.SetBkMode(kTransparent);
  } else {
    dc_.SetBkMode(kOpaque);
    dc_.SetBkColor(style_.textBackColour);
  }
}

void Canvas::SetPenStyle(int style) { style_.penStyle = style; ApplyPen(); }
void Canvas::SetPenColour(Colour colour) { style_.penColour = colour; ApplyPen(); }
void Canvas::SetPen(int style, int width, Colour colour) {
  style_.penStyle = style;
  style_.penWidth = width;
  style_.penColour = colour;
  ApplyPen();
}
void Canvas::SetBrushStyle(int style) { style_.brushStyle = style; ApplyBrush(); }
void Canvas::SetFillColour(Colour colour) { style_.fillColour = colour; ApplyBrush(); }
void Canvas::SetTextColour(Colour colour) { style_.textColour = colour; dc_.SetTextColor(colour); }
void Canvas::SetFont(const CanvasFont& font) { style_.font = font; ApplyFont(); }
bool Canvas::StyleHeld(const CanvasStyleSet& style) const {
  if (!(style == style_)) return false;
  if (!pen_ || pen_->deleted || dc_.CurrentPen() != pen_) return false;
  if (!brush_ || brush_->deleted || dc_.CurrentBrush() != brush_) return false;
  if (!fontObject_ || fontObject_->deleted || dc_.CurrentFont() != fontObject_) return false;
  if (fontPpu_ != (unit_ == kUnitHundredthMm ? kScreenDpi / 2540.0 : 1.0) ||
      fontObject_->logFont.height != FontHeight())
    return false;
  if (dc_.Rop2() != style_.mixMode + 1 || dc_.TextColor() != (style_.textColour & 0xFFFFFF)) return false;
  if (style_.textBackColour == 0xFF000000u) return dc_.BkMode() == kTransparent;
  return dc_.BkMode() == kOpaque && dc_.BkColor() == (style_.textBackColour & 0xFFFFFF);
}

void Canvas::SetStyle(const CanvasStyleSet& style) {
  // Set by the thousand (every object and every mark sets its style): the
  // same style again costs a comparison.
  if (StyleHeld(style)) return;
  style_ = style;
  ApplyPen();
  ApplyBrush();
  ApplyFont();  // the text colours too
}

void Canvas::Clear(Colour colour) {
  QImage& image = bitmap_->image;
  const std::optional<QRect>& limit = dc_.DeviceLimit();
  if (!limit) {
    image.fill(Colour_ToRgb(colour));
    return;
  }
  // A partial repaint clears its own part only.
  const QRect area = *limit & image.rect();
  if (area.isEmpty()) return;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, QColor::fromRgb(Colour_ToRgb(colour)));
    return;
  }
  // The value image.fill() writes.
  const QRgb value = Colour_ToRgb(colour) | (image.format() == QImage::Format_RGB32 ? 0xFF000000u : 0u);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(row + area.left(), row + area.right() + 1, value);
  }
}
std::vector<QRect> Canvas::InkOf(const std::function<void()>& draw) {
  std::vector<QRect> ink;
  const std::optional<QRect> limit = dc_.DeviceLimit();
  std::vector<QRect>* const sink = dc_.InkSink();
  dc_.SetDeviceLimit(QRect());
  dc_.SetInkSink(&ink);
  draw();
  dc_.SetInkSink(sink);
  dc_.SetDeviceLimit(limit);
  return ink;
}

void Canvas::Line(int x1, int y1, int x2, int y2) {
  dc_.MoveTo({x1, y1});
  dc_.LineTo({x2, y2});
}
void Canvas::Rectangle(int x1, int y1, int x2, int y2) { dc_.Rectangle({x1, y1, x2, y2}); }
void Canvas::FillRect(int x1, int y1, int x2, int y2) {
  const Rect box{x1, y1, x2, y2};
  dc_.FillRect(box, nullptr);  // recorded as given
  if (style_.brushStyle == 0) return;  // hollow brush: nothing to fill
  Rect d = dc_.DeviceRect(box);
  if (d.right == d.left) ++d.right;
  if (d.bottom == d.top) ++d.bottom;
  // Filled in device pixels, so a thin rectangle keeps its one pixel.
  if (!fillBrush_) fillBrush_ = Brush_Solid(style_.fillColour);
  dc_.FillDevice(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top), fillBrush_);
}
namespace {

// One axis of the device mapping over a run of rectangles, each coordinate
// met again taken from where it was last mapped: a 2-D symbol's module runs
// and a barcode's bars share their edges, a few dozen values for hundreds of
// rectangles.
class AxisToDevice {
 public:
  explicit AxisToDevice(double scale) : scale_(scale) {}
  std::int32_t operator()(std::int32_t logical) {
    Slot& slot = slots_[(std::uint32_t(logical) * 2654435761u) >> (32 - kBits)];
    if (!slot.used || slot.logical != logical) slot = {true, logical, Coord_ToDevice(logical, scale_)};
    return slot.device;
  }

 private:
  static constexpr int kBits = 6;
  struct Slot {
    bool used = false;
    std::int32_t logical = 0, device = 0;
  };
  double scale_;
  std::array<Slot, std::size_t(1) << kBits> slots_{};
};

}  // namespace

namespace {

// Two runs of boxes alike, compared as bytes: a kept fill is found by
// comparing its boxes, some hundred for a 2-D symbol, at every redraw.
bool SameBoxes(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  static_assert(std::has_unique_object_representations_v<Rect>, "a box's bytes are its value");
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Rect)) == 0);
}

// What a fill of rectangles over a ground was composed from, and the fill:
// the boxes themselves, or the name of the boxes a store keeps (then no
// boxes are held).
struct KeptFill {
  std::vector<Rect> boxes;
  KeptIdentity identity = 0;
  std::optional<Rect> ground;
  Colour groundColour = 0, colour = 0;
  double sx = 0, sy = 0;
  QRect bounds;
  DeviceFill fill;
  bool From(const std::vector<Rect>* b, KeptIdentity kept, const std::optional<Rect>& g, Colour under, Colour over,
            double x, double y, const QRect& pixels) const {
    // The scales are compared by their bits: a mapping is what it was set to.
    return identity == kept && std::memcmp(&sx, &x, sizeof x) == 0 && std::memcmp(&sy, &y, sizeof y) == 0 &&
           colour == over && groundColour == under && bounds == pixels && ground == g &&
           (kept != 0 || SameBoxes(boxes, *b));
  }
  std::size_t Bytes() const { return sizeof(KeptFill) + boxes.capacity() * sizeof(Rect) + fill.Bytes(); }
};

// A fill larger than this (a quarter of a large picture's pixels) is
// composed and let go.
constexpr std::size_t kLargestKeptFill = std::size_t(16) << 20;

std::uint64_t Word(const void* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The hash of a fill's inputs: the boxes (null) or their name.
std::uint64_t FillKey(const std::vector<Rect>* boxes, KeptIdentity kept, const std::optional<Rect>& ground,
                      Colour under, Colour over, double sx, double sy, const QRect& bounds) {
  std::uint64_t h = Hash_Mix(kept != 0 ? kept : boxes->size(), (std::uint64_t(under) << 32) | over);
  h = Hash_Mix(h, Word(&sx));
  h = Hash_Mix(h, Word(&sy));
  h = Hash_Mix(h, (std::uint64_t(std::uint32_t(bounds.width())) << 32) | std::uint32_t(bounds.height()));
  if (ground) {
    h = Hash_Mix(h, Word(&ground->left));
    h = Hash_Mix(h, Word(&ground->right));
  }
  static_assert(sizeof(Rect) == 16);
  if (kept == 0)
    for (const Rect& box : *boxes) h = Hash_Mix(Hash_Mix(h, Word(&box.left)), Word(&box.right));
  return h;
}

// The fills a thread keeps, by the hash of their inputs.
struct KeptFills {
  KeptStore<KeptFill> kept{KeptUse::kView};
  DeviceFill composedOnce;
  SecondSight admission;
};

KeptFills& ThreadFills() {
  thread_local KeptFills fills;
  return fills;
}

}  // namespace

std::optional<QRect> Canvas::SpanOutOfReach(const std::vector<Rect>& boxes, const std::optional<Rect>& ground) const {
  if (dc_.Recording() || (boxes.empty() && !ground)) return std::nullopt;
  std::int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  const auto take = [&](const Rect& box) {
    left = std::min({left, box.left, box.right});
    right = std::max({right, box.left, box.right});
    top = std::min({top, box.top, box.bottom});
    bottom = std::max({bottom, box.top, box.bottom});
  };
  for (const Rect& box : boxes) take(box);
  if (ground) take(*ground);
  // Each axis maps in order, so the boxes' pixels lie within the mapped
  // span of their corners (a box of no width still sets a pixel).
  const DeviceContext::Mapping mapping = dc_.GetMapping();
  const std::int32_t x1 = Coord_ToDevice(left, mapping.sx), x2 = Coord_ToDevice(right, mapping.sx);
  const std::int32_t y1 = Coord_ToDevice(top, mapping.sy), y2 = Coord_ToDevice(bottom, mapping.sy);
  const QRect span(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
  if (dc_.Reaches(span)) return std::nullopt;
  return span;
}

const std::vector<QRect>& Canvas::DeviceBoxes(const std::vector<Rect>& boxes) const {
  thread_local std::vector<QRect> device;
  device.clear();
  device.reserve(boxes.size());
  const DeviceContext::Mapping mapping = dc_.GetMapping();
  AxisToDevice x(mapping.sx), y(mapping.sy);
  for (const Rect& box : boxes) {
    // DeviceRect's corners, each coordinate mapped once.
    const int x1 = x(box.left), x2 = x(box.right), y1 = y(box.top), y2 = y(box.bottom);
    Rect d{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (d.right == d.left) ++d.right;
    if (d.bottom == d.top) ++d.bottom;
    device.emplace_back(d.left, d.top, d.right - d.left, d.bottom - d.top);
  }
  return device;
}

const DeviceFill* Canvas::KeptFillOf(const std::vector<Rect>* boxes, KeptIdentity kept,
                                     const std::optional<Rect>& ground, Colour groundColour) const {
  if (!keepsFills_) return nullptr;
  KeptFills& fills = ThreadFills();
  const DeviceContext::Mapping mapping = dc_.GetMapping();
  const QRect bounds = dc_.PixelBounds();
  const Colour colour = style_.fillColour;
  const KeptFill* found =
      fills.kept.Find(FillKey(boxes, kept, ground, groundColour, colour, mapping.sx, mapping.sy, bounds));
  if (!found || !found->From(boxes, kept, ground, groundColour, colour, mapping.sx, mapping.sy, bounds)) return nullptr;
  return &found->fill;
}

const DeviceFill* Canvas::ComposedFill(const std::optional<Rect>& ground, Colour groundColour,
                                       const std::vector<Rect>& boxes, bool unkept, KeptIdentity kept) const {
  KeptFills& fills = ThreadFills();
  const DeviceContext::Mapping mapping = dc_.GetMapping();
  const QRect bounds = dc_.PixelBounds();
  const Colour colour = style_.fillColour;
  const auto deviceGround = [&]() -> std::optional<QRect> {
    if (!ground) return std::nullopt;
    Rect g = dc_.DeviceRect(*ground);
    if (g.right == g.left) ++g.right;
    if (g.bottom == g.top) ++g.bottom;
    return QRect(g.left, g.top, g.right - g.left, g.bottom - g.top);
  };
  const auto once = [&]() -> const DeviceFill* {
    if (!unkept) return nullptr;
    DeviceFill_Compose(fills.composedOnce, bounds, deviceGround(), groundColour, DeviceBoxes(boxes), colour);
    return &fills.composedOnce;
  };
  if (!keepsFills_) return once();
  if (const DeviceFill* found = KeptFillOf(&boxes, kept, ground, groundColour)) return found;
  const std::uint64_t key = FillKey(&boxes, kept, ground, groundColour, colour, mapping.sx, mapping.sy, bounds);
  if (!fills.admission.Admit(key)) return once();
  KeptFill made{kept != 0 ? std::vector<Rect>() : boxes, kept, ground, groundColour, colour, mapping.sx, mapping.sy,
                bounds, {}};
  DeviceFill_Compose(made.fill, bounds, deviceGround(), groundColour, DeviceBoxes(boxes), colour);
  if (made.Bytes() > kLargestKeptFill) {
    fills.composedOnce = std::move(made.fill);
    return &fills.composedOnce;
  }
  // Another fill met under the same hash gives way.
  return &fills.kept.Put(key, std::move(made)).fill;
}

void Canvas::FillRects(const std::vector<Rect>& boxes, KeptIdentity kept) {
  if (dc_.Recording())
    for (const Rect& box : boxes) dc_.FillRect(box, nullptr);  // recorded as given
  if (style_.brushStyle == 0) return;
  // Rectangles that all lie off the picture are neither mapped nor
  // composed (a redraw passes every symbol of the label).
  if (const std::optional<QRect> away = SpanOutOfReach(boxes, std::nullopt)) {
    dc_.InkSpan({away->left(), away->top()}, {away->right(), away->bottom()}, 0);
    return;
  }
  // A few rectangles are mapped and filled straight; a symbol's many are
  // composed once and kept.
  const DeviceFill* composed =
      boxes.size() < kComposedFillLeast ? nullptr : ComposedFill(std::nullopt, 0, boxes, false, kept);
  if (composed) {
    dc_.FillComposed(*composed);
    return;
  }
  if (!fillBrush_) fillBrush_ = Brush_Solid(style_.fillColour);
  dc_.FillDevices(DeviceBoxes(boxes), fillBrush_);
}

void Canvas::FillRectsOnGround(const Rect& ground, Colour groundColour, const std::vector<Rect>& boxes,
                               KeptIdentity kept) {
  if (dc_.Recording()) {
    dc_.FillRect(ground, nullptr);
    for (const Rect& box : boxes) dc_.FillRect(box, nullptr);
  }
  if (style_.brushStyle == 0) return;
  if (const std::optional<QRect> away = SpanOutOfReach(boxes, ground)) {
    dc_.InkSpan({away->left(), away->top()}, {away->right(), away->bottom()}, 0);
    return;
  }
  dc_.FillComposed(*ComposedFill(ground, groundColour, boxes, true, kept));
}

bool Canvas::FillKeptRects(KeptIdentity kept, const std::optional<Rect>& ground, Colour groundColour) {
  // A recorder is told every box.
  if (dc_.Recording()) return false;
  if (style_.brushStyle == 0) return true;
  const DeviceFill* fill = kept != 0 ? KeptFillOf(nullptr, kept, ground, groundColour) : nullptr;
  if (fill) dc_.FillComposed(*fill);
  return fill != nullptr;
}
void Canvas::Ellipse(int x1, int y1, int x2, int y2) { dc_.Ellipse({x1, y1, x2, y2}); }
void Canvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  dc_.RoundRect({x1, y1, x2, y2}, cornerWidth, cornerHeight);
}
void Canvas::Polygon(const std::vector<Point>& points) { dc_.Polygon(points); }
void Canvas::Text(int x, int y, const std::string& text) { dc_.TextOut({x, y}, text); }
int Canvas::TextWidth(const std::string& text) { return dc_.GetTextExtent(text).cx; }
int Canvas::TextHeight(const std::string& text) { return dc_.GetTextExtent(text).cy; }

namespace {

// A kept pixel context for one blit, handed back with its bitmap, limit and
// ink sink put back.
class BlitContext {
 public:
  explicit BlitContext(KeptContextUse use) : dc_(DeviceContext_Kept(use)) {}
  ~BlitContext() {
    dc_.SelectBitmap(dc_.StockBitmap());
    dc_.SetDeviceLimit(std::nullopt);
    dc_.SetInkSink(nullptr);
  }
  BlitContext(const BlitContext&) = delete;
  BlitContext& operator=(const BlitContext&) = delete;
  DeviceContext* operator->() { return &dc_; }
  DeviceContext* get() { return &dc_; }

 private:
  DeviceContext& dc_;
};

}  // namespace

void Canvas::CopyFrom(const Canvas& source, int srcX, int srcY, int width, int height, int destX, int destY) {
  // Both in pixels, whatever the drawing units.
  BlitContext from(KeptContextUse::kBlitSource);
  from->SelectBitmap(source.bitmap_);
  BlitContext to(KeptContextUse::kBlitTarget);
  to->SelectBitmap(bitmap_);
  // Within this canvas's repaint limit, followed by its ink sink.
  to->SetDeviceLimit(dc_.DeviceLimit());
  to->SetInkSink(dc_.InkSink());
  to->BitBlt({destX, destY}, {width, height}, from.get(), {srcX, srcY}, kSrcCopy);
}

void Canvas::CopyWholeTo(const std::vector<Canvas*>& targets) const {
  const QImage& from = bitmap_->image;
  // A straight copy of a picture onto one of its size, with nothing to keep
  // out or follow, is its rows as they are.
  std::vector<QImage*> plain;
  for (Canvas* to : targets) {
    QImage& image = to->bitmap_->image;
    if (to != this && to->bitmap_ != bitmap_ && from.format() == QImage::Format_RGB32 &&
        image.format() == QImage::Format_RGB32 && image.size() == from.size() && !to->dc_.DeviceLimit() &&
        !to->dc_.InkSink())
      plain.push_back(&image);
    else
      to->CopyFrom(*this, 0, 0, PixelWidth(), PixelHeight(), 0, 0);
  }
  if (plain.empty()) return;
  std::vector<uchar*> rows;
  for (QImage* image : plain) rows.push_back(image->bits());
  const std::size_t bytes = std::size_t(from.width()) * sizeof(QRgb);
  for (int y = 0; y < from.height(); ++y) {
    const uchar* row = from.constScanLine(y);
    for (std::size_t i = 0; i < plain.size(); ++i)
      std::memcpy(rows[i] + qsizetype(y) * plain[i]->bytesPerLine(), row, bytes);
  }
}

void Canvas::DrawImage(const QImage& image, int x, int y, int width, int height) {
  Bitmap picture = Bitmap_FromImage(image);
  if (!picture) return;
  BlitContext from(KeptContextUse::kBlitSource);
  from->SelectBitmap(picture);
  const Size size = width == 0 || height == 0 ? Size{FromPixels(picture->Width()), FromPixels(picture->Height())}
                                              : Size{width, height};
  dc_.StretchBlt({x, y}, size, from.get(), {0, 0}, {picture->Width(), picture->Height()}, kSrcCopy);
}

std::string Canvas::PictureBmp() const { return Image_ToBmp24(bitmap_->image); }

}  // namespace kv::gdi
