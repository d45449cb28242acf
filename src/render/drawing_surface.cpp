/*
 * Draws shapes, text, bitmaps and gradients into an in-memory bitmap through a gdi device context,
 * and hands the pixels out as raw rows or BMP data. Create builds the context, bitmap, pen and
 * brushes; Free puts the context's first objects back before deleting the surface's own. Shape and
 * text calls take y downwards and pass it through Y() to get the context's own y. The map mode,
 * logical size, font and text position are shared state that later text and clearing calls depend
 * on.
 */
#include "render/drawing_surface.h"

#include "render/canvas_style.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/gdi/canvas.h"
#include "platform/text.h"
#include "render/text_chars.h"
#include "platform/saturate.h"

namespace kv {

namespace {

// Colour-table entries are written here as 0xRRGGBB.
constexpr gdi::Colour FromRgbHex(std::uint32_t rgb) {
  // Colour keeps red in the lowest byte, so red and blue trade places: 0xA6CAF0 becomes 0xF0CAA6.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

constexpr std::uint32_t kPalette16[16] = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                          0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                          0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x000000};
constexpr std::uint32_t kPalette256Head[9] = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                              0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
constexpr std::uint32_t kPalette256Tail[11] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x000000};

// The position in this array is the style number callers use. PenStyle also searches it to turn
// the current gdi style back into that number, so reordering the entries changes both directions.
constexpr int kGdiPenStyle[7] = {gdi::kPsNull,   gdi::kPsSolid,      gdi::kPsDash,       gdi::kPsDot,
                                 gdi::kPsDashDot, gdi::kPsDashDotDot, gdi::kPsInsideFrame};

bool IsOdd(double i) { return std::fabs(std::fmod(i, 2.0)) > 0.0000001; }

// Writes the low byte first, as BMP fields require, whatever the byte order of the machine. The
// four bytes from at onwards must already exist in the buffer.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char(std::uint8_t(v >> (8 * i)));
}

// Size of the colour table that precedes the pixels in a BMP: four bytes an entry, so 8 bits give
// 1024 bytes and 24 or 32 bits give none.
std::int64_t PaletteBytes(int bitCount) { return bitCount <= 8 ? (std::int64_t(1) << bitCount) * 4 : 0; }

}  // namespace

// There are 39.3700787 inches in a metre: 96 dpi gives 3779.53, which is rounded to 3780.
std::int32_t Surface_DpiToPixelsPerMetre(std::int32_t dpi) { return Saturate32(std::round(dpi * 39.3700787)); }

// The short codes 1 to 5 name the common operations; a different value passes through unchanged,
// so callers can also give a complete gdi raster code.
std::uint32_t Surface_RasterCode(std::int32_t code) {
  switch (code) {
    case 1: return gdi::kSrcCopy;
    case 2: return gdi::kNotSrcCopy;
    case 3: return gdi::kSrcInvert;
    case 4: return gdi::kSrcPaint;
    case 5: return gdi::kSrcAnd;
    default: return std::uint32_t(code);
  }
}

// Vertex channels are 16 bits wide with the colour in the high byte, so 0x80 becomes 0x8000. The
// diagonal part of FillGradient mixes at this precision and shifts the low byte off at the end.
gdi::TriVertex Surface_ColourToVertex(Colour colour) {
  gdi::TriVertex v;
  v.red = std::uint16_t((colour & 0xFF) << 8);
  v.green = std::uint16_t(((colour & 0xFF00) / 256) << 8);
  v.blue = std::uint16_t(((colour & 0xFF0000) / 65536) << 8);
  return v;
}

// The palette can be read only once an application object exists; without one a fixed light grey
// takes its place.
Colour Surface_ButtonFace() {
  if (QGuiApplication::instance()) return gdi::Colour_FromRgb(QGuiApplication::palette().color(QPalette::Button).rgb());
  return 0xF0F0F0;
}

// Looks for an installed family with exactly this name. If there is none, the icon title font is
// used and its name is written back into fontSpec, so the caller records the font really in use.
// The result is false only when that font is missing too, and logFont is then blank.
bool Surface_MatchFont(FontSpec& fontSpec, gdi::LogFont& logFont) {
  logFont = gdi::LogFont{};
  for (const std::string& face : gdi::Font_Families()) {
    if (face != fontSpec.face) continue;
    logFont = gdi::Font_FamilyRecord(face);
    return true;
  }
  const std::optional<gdi::LogFont> icon = gdi::Font_IconTitle();
  if (!icon) return false;
  logFont = *icon;
  fontSpec.face = icon->faceName;
  return true;
}

// ---------------------------------------------------------------- gradient plans

namespace {

// An absent or out-of-range direction becomes 2 and is not clamped to the nearest valid one: 9
// gives 2, not 8.
int GradientDirection(std::optional<int> direction) {
  return (direction && *direction >= 1 && *direction <= 8) ? *direction : 2;
}

// Needs plan.vertices already sized to the number of colours. Neighbouring vertices are then
// paired into bands: three colours give the pairs (0, 1) and (1, 2).
void AddVertexColours(GradientPlan& plan, int direction, const std::vector<Colour>& colours) {
  const std::size_t n = colours.size();
  // The geometry is laid out the same way for opposite directions, so four of the eight are made
  // by handing out the colours from last to first.
  const bool reversed = direction == 4 || direction == 5 || direction == 6 || direction == 7;
  for (std::size_t i = 0; i < n; ++i) {
    const gdi::TriVertex c = Surface_ColourToVertex(colours[reversed ? n - 1 - i : i]);
    plan.vertices[i].red = c.red;
    plan.vertices[i].green = c.green;
    plan.vertices[i].blue = c.blue;
  }
  for (std::size_t k = 1; k < n; ++k) plan.rects.push_back({std::uint32_t(k - 1), std::uint32_t(k)});
}

}  // namespace

// Lays the colours out evenly along one axis, as one band between each two neighbouring colours.
// Fewer than two colours give an empty plan. Coordinates stay in the caller's y, and FillGradient
// converts them afterwards.
GradientPlan Gradient_AxisPlan(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int direction,
                               const std::vector<Colour>& colours) {
  GradientPlan plan;
  const std::size_t n = colours.size();
  if (n < 2) return plan;
  direction = GradientDirection(direction);
  const bool across = direction == 2 || direction == 6;
  plan.mode = across ? gdi::kGradientFillRectH : gdi::kGradientFillRectV;
  plan.vertices.resize(n);
  plan.vertices[0].x = x;
  plan.vertices[0].y = y;
  for (std::size_t i = 2; i <= n; ++i) {
    gdi::TriVertex& v = plan.vertices[i - 1];
    const double start = across ? x : y, extent = across ? width : height;
    const std::int32_t along = Saturate32(start + double(i - 1) * extent / double(n - 1));
    const double near = across ? y : x, size = across ? height : width;
    // A gradient band is given by two opposite corners, so the vertices must alternate between the
    // near and the far edge. With three colours on a 100 x 20 box at the origin, direction 2 gives
    // (0, 0), (50, 20) and (100, 0); without the zigzag the bands would have no height.
    const std::int32_t other = IsOdd(double(i)) ? std::int32_t(near) : Saturate32(near + size);
    v.x = across ? along : other;
    v.y = across ? other : along;
  }
  AddVertexColours(plan, direction, colours);
  return plan;
}

// Plans a diagonal gradient as a horizontal strip of colour that is sheared over the box. A size
// of zero or less returns before the division by the width; fewer than two colours still give the
// strip, shear and corners, but no vertices.
DiagonalGradient Gradient_DiagonalPlan(std::int32_t width, std::int32_t height, int direction,
                                       const std::vector<Colour>& colours) {
  DiagonalGradient g;
  const double w = width, h = height;
  if (width <= 0 || height <= 0) return g;
  // This equals (w * w + h * h) / w, the strip length that covers the box from corner to corner
  // once sheared. A 100 x 50 box gives 125, so the shear below is 25: 100 pixels across plus a
  // shift of up to 25.
  const double d = std::sqrt(w * w + h * h) / std::cos(std::atan(h / w));
  const double whole = std::floor(d);
  // Rounds up to a whole length, but a surplus of 0.0000001 or less counts as floating-point
  // noise; otherwise 125.00000000000001 would become 126.
  g.strip = (d - whole <= 0.0000001) ? whole : whole + 1;
  g.shear = Saturate32(g.strip - w);
  const std::int32_t a = g.shear, dp = Saturate32(g.strip), hh = height;
  // The corners are the two ends of the top edge, then the left end of the bottom edge. For
  // directions 3 and 7 the top edge is moved right by the shear; for the others the bottom edge
  // is, which makes the strip lean the other way.
  if (direction == 3 || direction == 7)
    g.corners = {SurfacePoint{a, 0}, SurfacePoint{Saturate32(g.strip + a), 0}, SurfacePoint{0, hh}};
  else
    g.corners = {SurfacePoint{0, 0}, SurfacePoint{dp, 0}, SurfacePoint{a, hh}};
  const std::size_t n = colours.size();
  if (n < 2) return g;
  g.plan.mode = gdi::kGradientFillRectH;
  g.plan.vertices.resize(n);
  for (std::size_t i = 2; i <= n; ++i) {
    g.plan.vertices[i - 1].x = Saturate32(double(i - 1) * g.strip / double(n - 1));
    g.plan.vertices[i - 1].y = IsOdd(double(i)) ? 0 : hh;
  }
  AddVertexColours(g.plan, direction, colours);
  return g;
}

// ---------------------------------------------------------------- creation

DrawingSurface::~DrawingSurface() { Free(); }

// Builds a new surface and returns 1, or returns 0 when it cannot. The steps depend on each other:
// the header must be filled before MapMode reads the size from it, and the background brush must
// exist before Clear paints with it.
int DrawingSurface::Create(std::int32_t width, std::int32_t height, std::optional<Colour> background,
                           std::optional<int> bits, std::optional<std::int32_t> horizontalDpi,
                           std::optional<std::int32_t> verticalDpi) {
  // A size that cannot be a surface changes nothing.
  if (width <= 0 || height <= 0 || width > gdi::kMaxBitmapSide || height > gdi::kMaxBitmapSide ||
      std::int64_t(width) * height > gdi::kMaxBitmapPixels)
    return 0;
  if (dc_) Free();
  const int bitCount = bits.value_or(24);
  // A depth of 0 is valid and means an 8-bit surface with a table of greys. The previous surface
  // is already freed at this point, so a refused depth leaves no surface at all.
  if (bitCount != 0 && bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return 0;

  dc_ = std::make_unique<gdi::DeviceContext>();
  // Recorded before anything of the surface's own is selected. Free selects these back, so that
  // its own objects are no longer in use by the context when they are deleted.
  savedObjects_ = SavedGdiObjects{dc_->CurrentBrush(), dc_->CurrentPen(), dc_->CurrentBitmap(), dc_->CurrentFont()};

  gdi::DibHeader& h = bitmapInfo_.header;
  h = gdi::DibHeader{};
  h.width = width;
  h.height = height;
  if (horizontalDpi) h.xPelsPerMeter = Surface_DpiToPixelsPerMetre(*horizontalDpi);
  if (verticalDpi) h.yPelsPerMeter = Surface_DpiToPixelsPerMetre(*verticalDpi);
  bitmapInfo_.colourTable.fill(0);
  auto& table = bitmapInfo_.colourTable;
  switch (bitCount) {
    case 1:
      h.bitCount = 1;
      h.clrUsed = 2;
      table[0] = 0xFFFFFF;
      table[1] = 0x000000;
      break;
    case 4:
      h.bitCount = 4;
      h.clrUsed = 16;
      for (int i = 0; i < 16; ++i) table[std::size_t(i)] = FromRgbHex(kPalette16[i]);
      break;
    case 8:
      h.bitCount = 8;
      h.clrUsed = 256;
      for (int i = 0; i < 9; ++i) table[std::size_t(i)] = FromRgbHex(kPalette256Head[i]);
      // Fills indexes 9 to 244, between the nine head and eleven tail entries. Red takes the
      // lowest three bits of k and green the next three, in steps of 0x20, and blue takes the top
      // two in steps of 0x40. For k = 100 that is red 4 * 0x20, green 4 * 0x20 and blue 1 * 0x40,
      // stored as 0x408080.
      for (int k = 10; k <= 245; ++k) {
        const std::uint32_t r = std::uint32_t(k % 8) * 0x20, g = std::uint32_t((k / 8) % 8) * 0x20,
                            b = std::uint32_t(k / 64) * 0x40;
        table[std::size_t(k - 1)] = r | (g << 8) | (b << 16);
      }
      for (int i = 0; i < 11; ++i) table[std::size_t(245 + i)] = FromRgbHex(kPalette256Tail[i]);
      break;
    case 0:
      h.bitCount = 8;
      h.clrUsed = 256;
      for (std::uint32_t i = 0; i < 256; ++i) table[i] = i | (i << 8) | (i << 16);
      break;
    default: h.bitCount = std::uint16_t(bitCount); break;
  }

  mapMode_ = -1;
  // Sets the logical size that Clear and the text calls use, and applies fontSpec_ again, which
  // brings in a font chosen while there was no surface.
  MapMode(0);

  // Just the entries this depth can address are passed on: 2, 16 or 256, and none for 24 and 32
  // bits.
  const int entries = h.bitCount <= 8 ? 1 << h.bitCount : 0;
  std::vector<gdi::Colour> palette(table.begin(), table.begin() + entries);
  bitmapHandle_ = gdi::Bitmap_Create(width, height, h.bitCount, palette);
  if (!bitmapHandle_) {
    // No pixels to draw on: report it rather than hand out a surface that
    // silently draws nothing.
    Free();
    return 0;
  }
  dc_->SelectBitmap(bitmapHandle_);

  BackgroundColour(background.value_or(kNoColour));
  // This also makes the pen, using the width and colour still held in pen_. Free leaves those
  // alone, so they carry over from an earlier surface.
  PenStyle(1);
  FillColour(0xFFFFFF);
  TextBackColour(kNoColour);
  TextColour(0);
  nullBrush_.Create(kNoColour);
  Clear();
  return 1;
}

// Does nothing without a surface, so a second call or the destructor after it has no effect. The
// context's first objects are selected back before the deletions, because an object must not be
// deleted while it is selected. A fill brush that was lent to the surface is forgotten here, not
// deleted. fontSpec_ and pen_ stay for the next Create.
void DrawingSurface::Free() {
  if (!dc_) return;
  dc_->SetBrushOrg({0, 0});
  dc_->SelectPen(savedObjects_.pen);
  dc_->SelectBrush(savedObjects_.brush);
  dc_->SelectBitmap(savedObjects_.bitmap);
  dc_->SelectFont(savedObjects_.font);
  gdi::Object_Delete(penHandle_);
  gdi::Object_Delete(fontHandle_);
  gdi::Object_Delete(bitmapHandle_);
  backgroundBrush_.Delete();
  nullBrush_.Delete();
  if (fillBrushOwned_) fillBrush_.Delete();
  fillBrush_ = SurfaceBrush();
  fillBrushOwned_ = false;
  dc_.reset();
  bitmapInfo_ = SurfaceBitmapInfo{};
  bitmapInfo_.header.size = 0;
  penHandle_.reset();
  fontHandle_.reset();
  bitmapHandle_.reset();
  savedObjects_ = SavedGdiObjects{};
  mapMode_ = 0;
  logicalWidth_ = 0;
  logicalHeight_ = 0;
}

// Points into the bitmap's own image, so the pointer must not be used after Free or another
// Create.
const std::uint8_t* DrawingSurface::PixelBits() const {
  return bitmapHandle_ ? bitmapHandle_->image.constBits() : nullptr;
}

std::int32_t DrawingSurface::ImageByteSize() const {
  const auto& h = bitmapInfo_.header;
  return std::int32_t(gdi::Dib_RowBytes(h.width, h.bitCount) * h.height);
}

// Without a surface, or with no mode or one outside 0 to 5, this only reports the current mode.
// The modes are the gdi map modes less one, hence the + 1 below; in mode 0 a unit is a pixel.
int DrawingSurface::MapMode(std::optional<int> mode) {
  if (!mode || *mode < 0 || *mode > 5 || !dc_) return mapMode_ < 0 ? 0 : mapMode_;
  mapMode_ = *mode;
  dc_->SetMapMode(*mode + 1);
  if (*mode == 0) {
    logicalWidth_ = bitmapInfo_.header.width;
    logicalHeight_ = bitmapInfo_.header.height;
  } else {
    // In these modes the context's y runs upwards, so the bottom edge converts to a negative
    // value; the sign is turned to keep logicalHeight_ positive.
    const gdi::Point p = dc_->DpToLp({bitmapInfo_.header.width, bitmapInfo_.header.height});
    logicalWidth_ = p.x;
    logicalHeight_ = -p.y;
  }
  // The font height is held in logical units, so the font has to be made again for the new mode or
  // text would change its size on the surface.
  Font(fontSpec_);
  return mapMode_;
}

// Kinds 1 and 2 turn logical units into pixels, 3 and 4 pixels into logical units; the odd kinds
// use the horizontal scale and the even ones the vertical. The y kinds negate the value because
// the context's y runs upwards, so a positive length comes back positive. An unknown kind returns
// the value as it is.
std::int32_t DrawingSurface::ConvertUnits(std::int32_t value, int kind) const {
  if (!dc_ || mapMode_ == 0) return value;
  switch (kind) {
    case 1: return dc_->LpToDp({value, 0}).x;
    case 2: return dc_->LpToDp({0, -value}).y;
    case 3: return dc_->DpToLp({value, 0}).x;
    case 4: return dc_->DpToLp({0, -value}).y;
    default: return value;
  }
}

// Paints the rectangle with the background brush, cut at the right and bottom edges: x = 90 with
// width 20 on a surface 100 wide clears 90 to 100. A missing width or height reaches to the edge.
// It also moves the text position to the cleared corner, so the next Write starts there.
void DrawingSurface::Clear(std::optional<std::int32_t> x, std::optional<std::int32_t> y,
                           std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  const std::int32_t left = std::min(x.value_or(0), logicalWidth_);
  const std::int32_t top = std::min(y.value_or(0), logicalHeight_);
  const std::int32_t right = width ? std::min(left + *width, logicalWidth_) : logicalWidth_;
  const std::int32_t bottom = height ? std::min(top + *height, logicalHeight_) : logicalHeight_;
  textPosition_ = {left, top};
  if (dc_) dc_->FillRect({left, Y(top), right, Y(bottom)}, backgroundBrush_.Handle());
}

// Changing the picture paints nothing by itself; the new brush shows from the next Clear on.
Bytes DrawingSurface::BackgroundPicture(std::optional<Bytes> picture) {
  if (picture && backgroundBrush_.Delete()) backgroundBrush_.Create(std::nullopt, *picture);
  return backgroundBrush_.Picture();
}

int DrawingSurface::InvertRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  if (!dc_) return 0;
  dc_->InvertRect({left, Y(top), right, Y(bottom)});
  return 1;
}

SurfacePoint DrawingSurface::BrushOrigin(std::optional<std::int32_t> x, std::optional<std::int32_t> y) {
  if (!dc_) return {};
  // Giving just one coordinate sets the other to 0; it does not keep its former value.
  if (x || y) dc_->SetBrushOrg({x.value_or(0), Y(y.value_or(0))});
  const gdi::Point p = dc_->BrushOrg();
  return {p.x, Y(p.y)};
}

int DrawingSurface::RasterOp(std::optional<int> mode) {
  if (!dc_) return 0;
  // Modes are counted from 0 here and from 1 in gdi, hence the + 1 going in and the - 1 coming
  // out.
  if (mode) dc_->SetRop2(*mode + 1);
  return dc_->Rop2() - 1;
}

void DrawingSurface::CopyTo(std::optional<std::int32_t> sourceX, std::optional<std::int32_t> sourceY,
                            std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                            DrawingSurface* target, std::optional<std::int32_t> destX,
                            std::optional<std::int32_t> destY, std::optional<std::int32_t> rasterCode) {
  if (!dc_) return;
  // Without a target the surface copies onto itself. With one, its own context receives the
  // pixels, so a target on which Create has not succeeded is left alone.
  gdi::DeviceContext* to = target ? target->dc_.get() : dc_.get();
  if (!to) return;
  const std::int32_t w = width.value_or(bitmapInfo_.header.width);
  const std::int32_t h = height.value_or(bitmapInfo_.header.height);
  // A positive code is a raster operation. Zero or a negative code is the negated colour to leave
  // out: -255 skips pure red (0x0000FF), and 0 skips black.
  const std::int32_t code = rasterCode.value_or(1);
  const gdi::Point dest{destX.value_or(0), destY.value_or(0)}, src{sourceX.value_or(0), sourceY.value_or(0)};
  if (code > 0)
    to->BitBlt(dest, {w, h}, dc_.get(), src, Surface_RasterCode(code));
  else
    to->TransparentBlt(dest, {w, h}, *dc_, src, {w, h}, gdi::Colour(-code));
}

void DrawingSurface::DrawBitmap(const gdi::Bitmap& bitmap, std::optional<std::int32_t> x,
                                std::optional<std::int32_t> y, std::optional<std::int32_t> width,
                                std::optional<std::int32_t> height, std::optional<std::int32_t> rasterCode,
                                std::optional<std::int32_t> sourceX, std::optional<std::int32_t> sourceY,
                                std::optional<int> stretch) {
  if (!dc_ || !bitmap || bitmap->deleted) return;
  const std::int32_t bw = bitmap->Width(), bh = bitmap->Height();
  const std::int32_t code = rasterCode.value_or(1);
  gdi::DeviceContext temp;
  temp.SelectBitmap(bitmap);
  std::int32_t w = width.value_or(bw), h = height.value_or(bh);
  std::int32_t sw = bw, sh = bh, dy = y.value_or(0), sy = sourceY.value_or(0);
  // In a mapped mode the source context gets the same mapping, so that both sizes are in the same
  // units. The context's y runs upwards there, so positions and the height are negated; sh needs
  // no change, as the conversion already makes it negative.
  if (mapMode_ != 0) {
    temp.SetMapMode(mapMode_ + 1);
    // A missing size is the bitmap's pixel size expressed in logical units, which draws it one
    // pixel to one pixel. The height is made positive first, because the sign change below applies
    // to a caller's height as well.
    if (!width) w = dc_->DpToLp({bw, 0}).x;
    if (!height) h = -dc_->DpToLp({0, bh}).y;
    const gdi::Point s = temp.DpToLp({bw, bh});
    sw = s.x;
    sh = s.y;
    dy = -dy;
    h = -h;
    sy = -sy;
  }
  const gdi::Point dest{x.value_or(0), dy}, src{sourceX.value_or(0), sy};
  if (code <= 0) {
    dc_->TransparentBlt(dest, {w, h}, temp, src, {sw, sh}, gdi::Colour(-code));
  } else if (stretch.value_or(1) != 0) {
    dc_->StretchBlt(dest, {w, h}, &temp, src, {sw, sh}, Surface_RasterCode(code));
  } else {
    dc_->BitBlt(dest, {w, h}, &temp, src, Surface_RasterCode(code));
  }
}

SurfacePixels DrawingSurface::ReadBits(std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                                       int bitCount) {
  SurfacePixels out;
  // Zero for both sides asks for nothing, while a single zero counts as missing and takes the
  // surface's own side. For a 200 x 100 surface, (0, 50) therefore reads 200 x 50.
  if (width && height && *width == 0 && *height == 0) return out;
  if (!bitmapHandle_) return out;
  gdi::DibHeader header = bitmapInfo_.header;
  header.width = width.value_or(0) != 0 ? *width : header.width;
  header.height = height.value_or(0) != 0 ? *height : header.height;
  header.bitCount = std::uint16_t(bitCount);
  if (header.width <= 0 || header.height <= 0 ||
      std::int64_t(header.width) * header.height > gdi::kMaxBitmapPixels)
    return out;
  // The buffer gets its full size first because the rows are written straight into it; bytes that
  // are not written stay zero.
  out.bytes.assign(std::size_t(gdi::Dib_RowBytes(header.width, bitCount) * header.height), '\0');
  out.rows = gdi::Dib_GetBits(*bitmapHandle_, 0, header.height, header,
                              reinterpret_cast<std::uint8_t*>(out.bytes.data()), nullptr);
  return out;
}

SurfacePixels DrawingSurface::GetBits(std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  return ReadBits(width, height, bitmapInfo_.header.bitCount);
}

SurfacePixels DrawingSurface::GetBits32(std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  return ReadBits(width, height, 32);
}

// Builds a complete BMP in memory from the given context and bitmap, each of which defaults to the
// surface's own. Depth and default size come from this surface's header, even when the bitmap is
// another one.
SurfacePixels DrawingSurface::GetPictureFrom(std::optional<std::int32_t> width, std::optional<std::int32_t> lines,
                                             gdi::DeviceContext* deviceContext, gdi::Bitmap bitmap) {
  SurfacePixels out;
  if (width && lines && *width == 0 && *lines == 0) return out;
  if (!deviceContext) deviceContext = dc_.get();
  if (!bitmap) bitmap = bitmapHandle_;
  if (!deviceContext || !bitmap) return out;
  gdi::DibHeader header = bitmapInfo_.header;
  header.width = width.value_or(0) != 0 ? *width : header.width;
  header.height = lines.value_or(0) != 0 ? *lines : header.height;
  if (header.width <= 0 || header.height <= 0 ||
      std::int64_t(header.width) * header.height > gdi::kMaxBitmapPixels)
    return out;
  const std::int64_t p = PaletteBytes(header.bitCount);
  const std::int64_t rowBytes = gdi::Dib_RowBytes(header.width, header.bitCount);
  // The 54 bytes are the 14-byte file header and the 40-byte info header; the colour table and
  // then the pixels follow. At 8 bits the pixels begin at 54 + 1024 = 1078, at 24 bits at 54.
  out.bytes.assign(std::size_t(54 + p + rowBytes * header.height), '\0');
  auto* base = reinterpret_cast<std::uint8_t*>(out.bytes.data());
  out.rows = gdi::Dib_GetBits(*bitmap, 0, header.height, header, base + 54 + p, base + 54);
  out.bytes[0] = 'B';
  out.bytes[1] = 'M';
  Put32(out.bytes, 2, std::uint32_t(54 + p + header.imageSize));
  Put32(out.bytes, 10, std::uint32_t(54 + p));
  gdi::Bmp_PutHeader(base + 14, header);
  return out;
}

SurfacePixels DrawingSurface::GetPicture(std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  return GetPictureFrom(width, height, nullptr, nullptr);
}

// Decodes a picture and returns it as a 32-bit BMP in greys, not in its original colours. It does
// not use the surface's bitmap or context.
Bytes DrawingSurface::PictureToBmp32(const Bytes& picture) {
  const QImage image = gdi::Image_Decode(picture);
  gdi::Bitmap bitmap = gdi::Bitmap_FromImage(image);
  gdi::DibHeader header;
  if (bitmap) {
    header.width = bitmap->Width();
    header.height = bitmap->Height();
  }
  header.bitCount = 32;
  Bytes bytes(std::size_t(54 + std::int64_t(header.width) * header.height * 4), '\0');
  auto* base = reinterpret_cast<std::uint8_t*>(bytes.data());
  if (bitmap) gdi::Dib_GetBits(*bitmap, 0, header.height, header, base + 54, nullptr);
  // Each pixel's three colour bytes become their mean, rounded down: 10, 20 and 40 give 23. The
  // fourth byte stays as read. Rows of 32-bit pixels need no padding, so the whole picture can be
  // walked as one run.
  for (std::size_t i = 54; i + 3 < bytes.size(); i += 4) {
    const int grey = (std::uint8_t(bytes[i]) + std::uint8_t(bytes[i + 1]) + std::uint8_t(bytes[i + 2])) / 3;
    bytes[i] = bytes[i + 1] = bytes[i + 2] = char(grey);
  }
  gdi::Bmp_PutHeader(base + 14, header);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, 54 + header.imageSize);
  Put32(bytes, 10, 54);
  return bytes;
}

// ---------------------------------------------------------------- pens and brushes

void DrawingSurface::MakePen() {
  if (!dc_) return;
  const int style = pen_.style;
  // In gdi a dashed or dotted pen has to be one unit wide, as a wider one is drawn solid.
  // pen_.width keeps the width that was asked for, so it returns when the style goes back to
  // solid.
  const bool keepsWidth = style == gdi::kPsNull || style == gdi::kPsSolid || style == gdi::kPsInsideFrame;
  gdi::Pen pen = gdi::Pen_Create(style, keepsWidth ? pen_.width : 1, pen_.colour);
  // The new pen is selected before the old one is deleted, so the context does not hold a deleted
  // object. If it had no pen of its own at Create, the first one replaced is saved for Free; the
  // saved pen is not deleted here.
  gdi::Pen replaced = dc_->SelectPen(pen);
  if (!savedObjects_.pen) savedObjects_.pen = replaced;
  if (penHandle_ && penHandle_ != savedObjects_.pen) gdi::Object_Delete(penHandle_);
  penHandle_ = pen;
}

int DrawingSurface::PenStyle(std::optional<int> style) {
  if (style) {
    // A number outside 0 to 6 is not applied; the call becomes a plain query of the current style.
    if (*style < 0 || *style > 6) return PenStyle();
    pen_.style = kGdiPenStyle[*style];
    MakePen();
    return *style;
  }
  for (int i = 0; i < 7; ++i)
    if (kGdiPenStyle[i] == pen_.style) return i;
  return 1;
}

std::int32_t DrawingSurface::PenWidth(std::optional<std::int32_t> width) {
  if (width) {
    pen_.width = *width;
    MakePen();
  }
  return pen_.width;
}

Colour DrawingSurface::PenColour(std::optional<Colour> colour) {
  if (colour) {
    pen_.colour = *colour;
    MakePen();
  }
  return pen_.colour;
}

// Borrows a brush: the caller stays its owner and must keep it alive until another fill brush is
// set or the surface is freed. The context's first brush is selected in between, so that an owned
// fill brush can be deleted while it is not in use.
void DrawingSurface::SetFillBrush(const SurfaceBrush* brush) {
  if (!brush || !dc_) return;
  dc_->SelectBrush(savedObjects_.brush);
  if (fillBrushOwned_) fillBrush_.Delete();
  fillBrush_ = *brush;
  fillBrushOwned_ = false;
  dc_->SelectBrush(fillBrush_.Handle());
}

// Affects the shapes that fill with the selected brush. FillRect passes the fill brush's handle
// itself, so it goes on using fillBrush_.
void DrawingSurface::SelectDefaultBrush() {
  if (dc_) dc_->SelectBrush(savedObjects_.brush);
}

void DrawingSurface::ReplaceFillBrush(std::optional<Colour> colour, std::optional<Bytes> picture) {
  if (!dc_) return;
  dc_->SelectBrush(savedObjects_.brush);
  if (fillBrushOwned_) fillBrush_.Delete();
  fillBrush_ = SurfaceBrush();  // a borrowed brush is let go, never deleted
  fillBrush_.Create(colour, std::move(picture));
  fillBrushOwned_ = true;
  dc_->SelectBrush(fillBrush_.Handle());
}

std::int64_t DrawingSurface::FillColour(std::optional<Colour> colour) {
  if (colour) ReplaceFillBrush(*colour, std::nullopt);
  return fillBrush_.Colour();
}

void DrawingSurface::FillPicture(const Bytes& picture) { ReplaceFillBrush(std::nullopt, picture); }

Colour DrawingSurface::BackgroundColour(std::optional<Colour> colour) {
  // kNoColour stands for the button face colour here, not for an empty brush. As with a background
  // picture, the surface is not repainted until Clear.
  if (colour && backgroundBrush_.Delete())
    backgroundBrush_.Create(*colour == kNoColour ? Surface_ButtonFace() : *colour);
  return Colour(backgroundBrush_.Colour());
}

// ---------------------------------------------------------------- shapes

void DrawingSurface::HollowCall(std::optional<int> filled, const std::function<void()>& draw) {
  // The shape calls that take a filled flag rely on this check, as the code they pass in uses dc_
  // without testing it.
  if (!dc_) return;
  // Only an explicit 0 draws the outline alone; a missing flag fills the shape. The empty brush is
  // selected just for this one draw, and the previous one is put back so later shapes are filled
  // again.
  if (filled && *filled == 0) {
    gdi::Brush previous = dc_->SelectBrush(nullBrush_.Handle());
    draw();
    if (previous) dc_->SelectBrush(previous);
    return;
  }
  draw();
}

void DrawingSurface::FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  if (dc_) dc_->FillRect({left, Y(top), right, Y(bottom)}, fillBrush_.Handle());
}

void DrawingSurface::DrawRoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                   std::int32_t cornerWidth, std::optional<std::int32_t> cornerHeight,
                                   std::optional<int> filled) {
  HollowCall(filled, [&] {
    // Without a corner height the width serves for both, which gives evenly rounded corners.
    dc_->RoundRect({left, Y(top), right, Y(bottom)}, cornerWidth, cornerHeight.value_or(cornerWidth));
  });
}

void DrawingSurface::DrawEllipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 std::optional<int> filled) {
  HollowCall(filled, [&] { dc_->Ellipse({left, Y(top), right, Y(bottom)}); });
}

void DrawingSurface::DrawRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                   std::optional<int> filled) {
  HollowCall(filled, [&] { dc_->Rectangle({left, Y(top), right, Y(bottom)}); });
}

void DrawingSurface::DrawArc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // The two points need not lie on the ellipse; as in gdi, the arc runs between the rays drawn
  // from its centre through them.
  if (dc_) dc_->Arc({left, Y(top), right, Y(bottom)}, {x1, Y(y1)}, {x2, Y(y2)});
}

void DrawingSurface::DrawChord(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               std::optional<int> filled) {
  HollowCall(filled, [&] { dc_->Chord({left, Y(top), right, Y(bottom)}, {x1, Y(y1)}, {x2, Y(y2)}); });
}

void DrawingSurface::DrawPie(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             std::optional<int> filled) {
  HollowCall(filled, [&] { dc_->Pie({left, Y(top), right, Y(bottom)}, {x1, Y(y1)}, {x2, Y(y2)}); });
}

void DrawingSurface::DrawLine(std::optional<std::int32_t> x1, std::optional<std::int32_t> y1, std::int32_t x2,
                              std::int32_t y2) {
  if (!dc_) return;
  // The line starts at the given point only if both coordinates are there. Otherwise it goes on
  // from the context's current position, which lets calls be chained into a connected path: each
  // LineTo leaves the position at its end.
  if (x1 && y1) dc_->MoveTo({*x1, Y(*y1)});
  dc_->LineTo({x2, Y(y2)});
}

void DrawingSurface::DrawPolygon(const std::vector<std::int32_t>& points, std::optional<std::int32_t> count) {
  if (!dc_) return;
  // The vector holds x and y in turn, so seven numbers make three points and the odd one is
  // ignored. The count is clamped to what is available, which keeps the loop inside the vector.
  const std::int32_t available = std::int32_t(points.size() / 2);
  std::int32_t n = count.value_or(available);
  n = std::clamp(n, 0, available);
  std::vector<gdi::Point> copy;
  copy.reserve(std::size_t(n));
  for (std::int32_t i = 0; i < n; ++i)
    copy.push_back({points[std::size_t(2 * i)], Y(points[std::size_t(2 * i + 1)])});
  dc_->Polygon(copy);
}

Colour DrawingSurface::SetPixel(std::int32_t x, std::int32_t y, Colour colour) {
  // Without a surface the result is 0xFFFFFFFF, the value gdi uses for an invalid colour.
  return dc_ ? dc_->SetPixel({x, Y(y)}, colour) : 0xFFFFFFFFu;
}

Colour DrawingSurface::GetPixel(std::int32_t x, std::int32_t y) const {
  return dc_ ? dc_->GetPixel({x, Y(y)}) : 0xFFFFFFFFu;
}

void DrawingSurface::SetTextPosition(std::optional<std::int32_t> x, std::optional<std::int32_t> y) {
  if (x) textPosition_.x = *x;
  if (y) textPosition_.y = *y;
}

SurfacePoint DrawingSurface::PenPosition() const {
  if (!dc_) return {};
  const gdi::Point p = dc_->CurrentPosition();
  return {p.x, Y(p.y)};
}

// ---------------------------------------------------------------- fonts and text

FontSpec DrawingSurface::Font(std::optional<FontSpec> fontSpec) {
  if (!fontSpec) return fontSpec_;
  if (!dc_) {
    // Kept for the next Create, which applies it.
    fontSpec_ = *fontSpec;
    return fontSpec_;
  }
  // The work is done on a copy, so if no font can be matched or created, fontSpec_ and the
  // selected font stay as they were.
  FontSpec used = *fontSpec;
  gdi::LogFont match;
  if (!Surface_MatchFont(used, match)) return fontSpec_;
  // The low four bits of the family record serve as a gap in pixels between lines. In a mapped
  // mode it is converted to logical units, because it is added to the font height below.
  std::int32_t gap = match.pitchAndFamily & 0x0F;
  if (mapMode_ != 0) gap = -dc_->DpToLp({0, gap}).y;
  // Logical units in one point (1/72 inch), indexed by map mode; mode 0 uses the context's
  // resolution instead. A 12-point font is 12 * 2540 / 72 = 423.3 units high in mode 2, rounded to
  // 423, and 16 pixels high in mode 0 at 96 dpi.
  static const double kUnitsPerPoint[6] = {0, 254.0 / 72, 2540.0 / 72, 100.0 / 72, 1000.0 / 72, 1440.0 / 72};
  const double height = mapMode_ == 0 ? used.size * double(dc_->LogPixelsY()) / 72.0 : used.size * kUnitsPerPoint[mapMode_];
  gdi::LogFont lf = match;
  lf.height = Saturate32(std::round(height));
  // Zero lets gdi choose the width that suits the height, so the letters keep their proportions.
  lf.width = 0;
  lf.escapement = used.escapement;
  lf.weight = used.bold ? 700 : 400;
  lf.italic = used.italic;
  lf.underline = used.underline;
  lf.strikeOut = used.strikeout;
  gdi::Font font = gdi::Font_Create(lf, gdi::MapMode_PixelsPerUnit(mapMode_ + 1));
  if (!font) return fontSpec_;
  fontSpec_ = used;
  gdi::Font replaced = dc_->SelectFont(font);
  if (!savedObjects_.font) savedObjects_.font = replaced;
  if (fontHandle_ && fontHandle_ != savedObjects_.font) gdi::Object_Delete(fontHandle_);
  fontHandle_ = font;
  // Text metrics describe the selected font, so they have to be read after SelectFont.
  lineHeight_ = gap + dc_->GetTextMetrics().height;
  return fontSpec_;
}

// Sets a font from explicit sizes and details. Unlike Font it does not look the face up among the
// installed families, and it needs a surface; on failure it returns 0 and keeps the current font.
int DrawingSurface::SetFontIndirect(const FontSpec& fontSpec, std::int32_t width, std::int32_t height,
                                    const FontDetails& details) {
  if (!dc_) return 0;
  const gdi::LogFont lf = LogFont_FromFontSpec(fontSpec, width, height, details);
  gdi::Font font = gdi::Font_Create(lf, gdi::MapMode_PixelsPerUnit(mapMode_ + 1));
  if (!font) return 0;
  gdi::Font replaced = dc_->SelectFont(font);
  if (!savedObjects_.font) savedObjects_.font = replaced;
  fontSpec_ = fontSpec;
  if (fontHandle_ && fontHandle_ != savedObjects_.font) gdi::Object_Delete(fontHandle_);
  fontHandle_ = font;
  return 1;
}

Colour DrawingSurface::TextColour(std::optional<Colour> colour) {
  if (colour) {
    textColour_ = *colour;
    if (dc_) dc_->SetTextColor(*colour);
  }
  return textColour_;
}

Colour DrawingSurface::TextBackColour(std::optional<Colour> colour) {
  if (colour) {
    textBackColour_ = *colour;
    if (dc_) {
      // kNoColour is a mode, not a colour: the ground behind the letters is left as it is. A real
      // colour makes the context paint each text's cell with it.
      if (*colour == kNoColour) {
        dc_->SetBkMode(gdi::kTransparent);
        dc_->SetBkColor(textColour_);
      } else {
        dc_->SetBkMode(gdi::kOpaque);
        dc_->SetBkColor(*colour);
      }
    }
  }
  return textBackColour_;
}

std::int32_t DrawingSurface::TextWidth(const Text& text) const { return dc_ ? dc_->GetTextExtent(text).cx : 0; }

SurfacePoint DrawingSurface::TextExtent(const Text& text) const {
  if (!dc_) return {};
  const gdi::Size s = dc_->GetTextExtent(text);
  return {s.cx, s.cy};
}

std::int32_t DrawingSurface::TextHeight(const Text& text) const {
  return dc_ ? dc_->GetTextExtent(text).cy : lineHeight_;
}

void DrawingSurface::NewLine() {
  if (textPosition_.y + lineHeight_ < logicalHeight_) textPosition_ = {0, textPosition_.y + lineHeight_};
}

gdi::Rect DrawingSurface::TextClip() const { return {0, 0, logicalWidth_, Y(logicalHeight_)}; }

// Ends each line, including the last, so the position is left at the start of a fresh line. Two
// lines of height 20 written from y = 0 leave it at (0, 40). Lines that would start beyond the
// right or bottom edge are dropped.
void DrawingSurface::WriteLines(const Text& text) {
  if (!dc_) return;
  const gdi::Rect clip = TextClip();
  for (const Text& line : Text_SplitCrLf(text)) {
    if (textPosition_.x >= logicalWidth_ || textPosition_.y >= logicalHeight_) break;
    dc_->TextOut({textPosition_.x, Y(textPosition_.y)}, line, &clip);
    textPosition_.y += lineHeight_;
    textPosition_.x = 0;
  }
}

// Leaves the position behind the last character, so the next call continues on the same line. Two
// lines of height 20 written from y = 0 leave y at 20 and x after the second text.
void DrawingSurface::Write(const Text& text) {
  if (!dc_) return;
  const gdi::Rect clip = TextClip();
  bool first = true;
  for (const Text& line : Text_SplitCrLf(text)) {
    if (textPosition_.x >= logicalWidth_ || textPosition_.y >= logicalHeight_) break;
    // The line feed comes before each line but the first, which is why no empty step follows the
    // last one.
    if (!first) {
      textPosition_.y += lineHeight_;
      textPosition_.x = 0;
    }
    first = false;
    dc_->TextOut({textPosition_.x, Y(textPosition_.y)}, line, &clip);
    // Stopping at the right edge means that a further Write on this line meets the check above and
    // draws nothing.
    textPosition_.x = std::min(textPosition_.x + TextWidth(line), logicalWidth_);
  }
}

// Draws at the given point without moving the text position. The lines all start at the same x,
// whereas those of Write go back to 0 after the first.
void DrawingSurface::TextOut(std::optional<std::int32_t> x, std::optional<std::int32_t> y, const Text& text) {
  if (!dc_) return;
  const gdi::Rect clip = TextClip();
  const std::int32_t px = x.value_or(textPosition_.x);
  std::int32_t py = y.value_or(textPosition_.y);
  for (const Text& line : Text_SplitCrLf(text)) {
    if (px >= logicalWidth_ || py >= logicalHeight_) break;
    dc_->TextOut({px, Y(py)}, line, &clip);
    py += lineHeight_;
  }
}

std::int32_t DrawingSurface::CharacterSpacing(std::optional<std::int32_t> extra) {
  if (!dc_) return -1;
  if (extra) {
    characterSpacing_ = *extra;
    dc_->SetTextCharacterExtra(*extra);
  }
  return characterSpacing_;
}

// ---------------------------------------------------------------- gradient

void DrawingSurface::FillGradient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                  std::optional<int> direction, const std::vector<Colour>& colours) {
  if (!dc_ || colours.size() < 2) return;
  const int dir = GradientDirection(direction);
  if (dir == 1 || dir == 2 || dir == 5 || dir == 6) {
    GradientPlan plan = Gradient_AxisPlan(x, y, width, height, dir, colours);
    // The plan is worked out in the caller's downward y, so the vertices are converted only after
    // it is complete.
    for (gdi::TriVertex& v : plan.vertices) v.y = Y(v.y);
    dc_->GradientFill(plan.vertices, plan.rects, plan.mode);
    return;
  }
  if (width <= 0 || height <= 0 || !bitmapHandle_) return;
  // The diagonal is the horizontal strip sheared into a parallelogram; each
  // pixel's colour is worked out from its position on the strip, so nothing
  // larger than the surface is ever allocated.
  const DiagonalGradient g = Gradient_DiagonalPlan(width, height, dir, colours);
  const auto& v = g.plan.vertices;
  const gdi::Rect box = dc_->DeviceRect({x, Y(y), x + width, Y(y + height)});
  QImage& image = bitmapHandle_->image;
  // The loops run over the part of the box that lies on the bitmap, while positions on the strip
  // are still measured from the full box; a box partly outside therefore keeps its colours.
  const int x0 = std::max(0, box.left), x1 = std::min(image.width(), box.right);
  const int y0 = std::max(0, box.top), y1 = std::min(image.height(), box.bottom);
  const double w = box.right - box.left, h = box.bottom - box.top;
  // The loops work in pixels, so in a mapped mode the strip is planned again with the box's pixel
  // size. The colours are the same in both plans and are still read from the first one through v.
  const DiagonalGradient d = mapMode_ == 0 ? g : Gradient_DiagonalPlan(std::int32_t(w), std::int32_t(h), dir, colours);
  const double a = d.shear;
  std::vector<std::int64_t> xs;
  for (const gdi::TriVertex& t : d.plan.vertices.empty() ? v : d.plan.vertices) xs.push_back(t.x);
  for (int py = y0; py < y1; ++py) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(py));
    const double Yo = py - box.top;
    // The strip is shifted a little further in each row, which slants the bands. For a 100 x 50
    // box with a shear of 25, direction 3 shifts row 0 by 0 and row 49 by 24.5, so pixel (99, 49)
    // reads position 123 of 125. Directions 4 and 8 begin with the full shift and lose it on the
    // way down.
    const double shift = (dir == 3 || dir == 7) ? a * Yo / h : a * (h - Yo) / h;
    for (int px = x0; px < x1; ++px) {
      const std::int64_t s = std::int64_t(std::floor((px - box.left) + shift));
      QRgb colour = qRgb(0, 0, 0);  // outside every band the strip was never drawn
      for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        // Bands include their start and exclude their end, so a position on a shared border
        // belongs to the later band alone.
        if (s < xs[k] || s >= xs[k + 1]) continue;
        const gdi::TriVertex &c1 = v[k], &c2 = v[k + 1];
        const std::int64_t t = s - xs[k], span = xs[k + 1] - xs[k];
        // Mixes the 16-bit channels and drops the low byte: halfway from 0 to 0xFF00 is 32640,
        // which gives 127. The 64-bit product keeps long bands from overflowing.
        auto mix = [&](int p, int q) { return int((p + (std::int64_t(q) - p) * t / span) >> 8); };
        colour = qRgb(mix(c1.red, c2.red), mix(c1.green, c2.green), mix(c1.blue, c2.blue));
        break;
      }
      row[px] = colour;
    }
  }
}

// ---------------------------------------------------------------- spaced text

std::int32_t DrawingSurface::CharWidth(const Text& ch) const { return dc_ ? dc_->GetTextExtent(ch).cx : 0; }

void DrawingSurface::DrawSpacedText(std::optional<std::int32_t> x1, std::optional<std::int32_t> y1,
                                    std::optional<std::int32_t> x2, std::optional<std::int32_t> y2, const Text& text,
                                    std::int32_t spacing, std::int32_t extraSpacing) {
  if (!dc_) return;
  const std::int32_t left = x1.value_or(textPosition_.x), top = y1.value_or(textPosition_.y);
  const std::int32_t right = x2.value_or(0), bottom = y2.value_or(0);
  const bool mode0 = mapMode_ == 0;
  std::int32_t px = left, py = top;
  // Escapement counts tenths of a degree, and the text starts at the corner its direction leads
  // away from: for 1800, the right and bottom. In mapped modes the context's y runs upwards, so
  // the vertical steps below go the other way on the surface and the vertical cases start at the
  // opposite corner. Turned text needs x2 or y2, as a missing one counts as 0.
  switch (fontSpec_.escapement) {
    case 900: px = mode0 ? left : right; py = mode0 ? bottom : top; break;
    case 1800: px = right; py = bottom; break;
    case 2700: px = mode0 ? right : left; py = mode0 ? top : bottom; break;
    default: break;
  }
  py = Y(py);  // from here on the device context's own y
  // Characters are drawn one by one and can overlap when the spacing is negative; an opaque ground
  // would then cover part of the character before.
  dc_->SetBkMode(gdi::kTransparent);
  for (const Text& ch : Chars_Split(text)) {
    const std::int32_t cx = CharWidth(ch);
    dc_->TextOut({px, py}, ch);
    // A character 12 wide with spacing 3 and extra spacing 1 moves the next one on by 16, along
    // the direction set by the escapement.
    const std::int32_t advance = cx + spacing + extraSpacing;
    switch (fontSpec_.escapement) {
      case 1800: px -= advance; break;
      case 900: py -= advance; break;
      case 2700: py += advance; break;
      default: px += advance; break;
    }
  }
}

// Adds up the character widths with spacing between them but not after the last: widths 10, 12 and
// 8 with spacing 2 give 34. Italic text gets a third of the width of "A" on top, as room for the
// slant.
std::int32_t DrawingSurface::SpacedTextWidth(const Text& text, std::int32_t spacing, std::int32_t extraSpacing) const {
  const std::vector<Text> chars = Chars_Split(text);
  double length = 0;
  for (std::size_t i = 0; i < chars.size(); ++i)
    length = Saturate32(length + CharWidth(chars[i]) + (i + 1 < chars.size() ? double(spacing) + extraSpacing : 0.0));
  if (fontSpec_.italic == 1) length = Saturate32(length + CharWidth("A") / 3.0);
  return std::int32_t(length);
}

// Finds the extra spacing that makes DrawSpacedText fill the given width. Three characters that
// take 30 together, with spacing 2 and a width of 40, give (40 - 30 - 4) / 2 = 3. The italic
// allowance is the same as in SpacedTextWidth, so the two agree.
std::int32_t DrawingSurface::FitCharacterSpacing(const Text& text, std::int32_t width, std::int32_t spacing) const {
  double target = width;
  if (fontSpec_.italic == 1) target = Saturate32(target - CharWidth("A") / 3.0);
  const double cx = dc_ ? dc_->GetTextExtent(text).cx : 0;
  const double n = double(Chars_Split(text).size());
  if (n == 1) return 0;  // no gap to fill
  return Saturate32(std::round((target - cx - spacing * (n - 1)) / (n - 1)));
}

// Writes the surface as a BMP of the wanted size into bytes and returns the number of rows read. A
// single zero or missing side takes the surface's own; a size of 0 x 0 or beyond the limits
// returns 0 before bytes is touched.
std::int32_t DrawingSurface::GetScaledPicture(Bytes& bytes, std::optional<std::int32_t> width,
                                              std::optional<std::int32_t> height,
                                              std::optional<std::int32_t> horizontalDpi,
                                              std::optional<std::int32_t> verticalDpi) {
  if (width && height && *width == 0 && *height == 0) return 0;
  if (!dc_ || !bitmapHandle_) return 0;
  const std::int32_t w = width.value_or(0) != 0 ? *width : bitmapInfo_.header.width;
  const std::int32_t h = height.value_or(0) != 0 ? *height : bitmapInfo_.header.height;
  if (w <= 0 || h <= 0 || w > gdi::kMaxBitmapSide || h > gdi::kMaxBitmapSide ||
      std::int64_t(w) * h > gdi::kMaxBitmapPixels)
    return 0;
  gdi::DibHeader header = bitmapInfo_.header;
  const int b = header.bitCount;
  const std::int64_t p = b < 24 ? PaletteBytes(b) : 0;
  header.width = w;
  header.height = h;
  // A missing resolution is written as 0; the surface's own value is not carried over.
  header.xPelsPerMeter = Surface_DpiToPixelsPerMetre(horizontalDpi.value_or(0));
  header.yPelsPerMeter = Surface_DpiToPixelsPerMetre(verticalDpi.value_or(0));
  bytes.assign(std::size_t(54 + p + gdi::Dib_RowBytes(w, b) * h), '\0');
  auto* base = reinterpret_cast<std::uint8_t*>(bytes.data());
  Put32(bytes, 10, std::uint32_t(54 + p));
  gdi::Bmp_PutHeader(base + 14, header);
  gdi::Bitmap source = bitmapHandle_;
  // At the surface's own size the pixels are read directly from its bitmap. Otherwise they are
  // first stretched into a temporary bitmap of the same depth and colour table.
  if (w != bitmapInfo_.header.width || h != bitmapInfo_.header.height) {
    const int entries = b <= 8 ? 1 << b : 0;
    source = gdi::Bitmap_Create(w, h, b, std::vector<gdi::Colour>(bitmapInfo_.colourTable.begin(),
                                                                  bitmapInfo_.colourTable.begin() + entries));
    if (!source) return 0;
    // Colour-on-colour stretch of the whole surface, in pixels.
    gdi::DeviceContext from, to;
    // New contexts work in pixels, so the surface's map mode has no influence on the stretch.
    from.SelectBitmap(bitmapHandle_);
    to.SelectBitmap(source);
    to.StretchBlt({0, 0}, {w, h}, &from, {0, 0}, {bitmapInfo_.header.width, bitmapInfo_.header.height},
                  gdi::kSrcCopy);
  }
  const int rows = gdi::Dib_GetBits(*source, 0, h, header, base + 54 + p, base + 54);
  // Written again so that the stored header matches header as it stands after the pixels were
  // read.
  gdi::Bmp_PutHeader(base + 14, header);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, std::uint32_t(header.imageSize + p + 54));
  return rows;
}

}  // namespace kv
