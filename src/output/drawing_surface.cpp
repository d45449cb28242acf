#include "output/drawing_surface.h"

#include <QPainter>

#include <cmath>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/gdi.h"
#include "platform/gdi/printer_device.h"

namespace kv {

std::int32_t Picture_MmToDots(double hundredthMm, int dpi) {
  const double v = std::round(hundredthMm / 100 * dpi / 25.4);
  if (!(v == v)) return 0;
  if (v > 2e9) return 2000000000;
  if (v < -2e9) return -2000000000;
  return std::int32_t(v);
}

bool Picture_IsBitDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

namespace {

// Each pixel's entry of a depth's standard colour table, the nearest: the
// entries of the colours met are kept in a small table of their own, since
// a label has few colours and a search runs through up to 256 entries.
class ColourEntries {
 public:
  explicit ColourEntries(int bits) : table_(gdi::Dib_StandardColours(bits)) {}
  const std::vector<Colour>& Table() const { return table_; }
  int Of(QRgb pixel) {
    const std::uint32_t rgb = pixel & 0xFFFFFFu;
    Slot& slot = slots_[(rgb * 2654435761u) >> (32 - kSlotBits)];
    if (slot.rgb != rgb) {
      slot.rgb = rgb;
      slot.entry = std::uint8_t(gdi::Dib_NearestEntry(table_, gdi::Colour_FromRgb(pixel)));
    }
    return slot.entry;
  }

 private:
  static constexpr int kSlotBits = 12;
  struct Slot {
    std::uint32_t rgb = 0xFFFFFFFFu;  // no colour has it
    std::uint8_t entry = 0;
  };
  const std::vector<Colour>& table_;
  std::vector<Slot> slots_ = std::vector<Slot>(std::size_t(1) << kSlotBits);
};

#if defined(__x86_64__)
// Byte shuffles (SSSE3) are on nearly every x86-64 processor, though not in
// its baseline: asked once.
bool HasShuffle() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return has;
}

// The 24-bit packing of a row by byte shuffles, four pixels to 12 bytes per
// step (eight times faster than the word packing below, which was a quarter
// of a picture run's processor time). Each step stores 16 bytes, the last 4
// of them where the next pixel goes, so it stops with a pixel to spare.
// Returns how many pixels it packed.
__attribute__((target("ssse3"))) int PackRow24Shuffled(const QRgb* in, int width, std::uint8_t* out) {
  const __m128i dropAlpha = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 5 <= width; x += 4, out += 12) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, dropAlpha));
  }
  return x;
}
#endif

// One row of 32-bit pixels packed at the depth; every byte of the padded row
// is written.
void PackRow(const QRgb* in, int width, int bits, ColourEntries& entries, std::uint8_t* out, std::size_t rowBytes) {
  std::uint8_t* o = out;
  switch (bits) {
    case 32:
      // QRgb in memory is B, G, R, A on a little-endian machine.
      static_assert(std::endian::native == std::endian::little);
      std::memcpy(o, in, std::size_t(width) * 4);
      for (int x = 0; x < width; ++x) o[4 * x + 3] = 0;
      o += std::size_t(width) * 4;
      break;
    case 24: {
      int x = 0;
#if defined(__x86_64__)
      if (HasShuffle()) {
        x = PackRow24Shuffled(in, width, o);
        o += std::size_t(x) * 3;
      }
#endif
      // Four pixels at a time into three words.
      for (; x + 4 <= width; x += 4, o += 12) {
        const std::uint32_t p0 = in[x], p1 = in[x + 1], p2 = in[x + 2], p3 = in[x + 3];
        const std::uint32_t w[3] = {(p0 & 0xFFFFFFu) | (p1 << 24), ((p1 >> 8) & 0xFFFFu) | (p2 << 16),
                                    ((p2 >> 16) & 0xFFu) | (p3 << 8)};
        std::memcpy(o, w, 12);
      }
      for (; x < width; ++x, o += 3) {
        const QRgb p = in[x];
        o[0] = std::uint8_t(p);
        o[1] = std::uint8_t(p >> 8);
        o[2] = std::uint8_t(p >> 16);
      }
      break;
    }
    case 8:
      for (int x = 0; x < width; ++x) *o++ = std::uint8_t(entries.Of(in[x]));
      break;
    case 4:
      for (int x = 0; x < width; x += 2) {
        const int hi = entries.Of(in[x]), lo = x + 1 < width ? entries.Of(in[x + 1]) : 0;
        *o++ = std::uint8_t(hi << 4 | lo);
      }
      break;
    default:  // 1
      for (int x = 0; x < width; x += 8) {
        std::uint8_t v = 0;
        for (int k = 0; k < 8 && x + k < width; ++k)
          if (entries.Of(in[x + k])) v |= std::uint8_t(0x80 >> k);
        *o++ = v;
      }
      break;
  }
  std::memset(o, 0, rowBytes - std::size_t(o - out));
}

}  // namespace

void Picture_EncodeBmp(const QImage& picture, int bits, int horizontalDpi, int verticalDpi, std::string& out) {
  if (!Picture_IsBitDepth(bits) || picture.isNull() || picture.format() != QImage::Format_RGB32) {
    out.clear();
    return;
  }
  const int width = picture.width(), height = picture.height();
  const std::int64_t rowBytes = gdi::Dib_RowBytes(width, bits);
  const int entries = bits <= 8 ? 1 << bits : 0;
  gdi::DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = std::uint16_t(bits);
  header.imageSize = std::uint32_t(rowBytes * height);
  header.xPelsPerMeter = std::int32_t(std::lround(horizontalDpi * 39.3700787));
  header.yPelsPerMeter = std::int32_t(std::lround(verticalDpi * 39.3700787));
  header.clrUsed = std::uint32_t(entries);
  const std::size_t offset = 14 + 40 + std::size_t(entries) * 4;
  const std::size_t size = offset + std::size_t(rowBytes) * std::size_t(height);
  out.resize(size);  // every byte is written below; a reused buffer is not filled first
  auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
  auto put16 = [](std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
  };
  auto put32 = [](std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(bytes + 2, std::uint32_t(size));
  put16(bytes + 6, 0);
  put16(bytes + 8, 0);
  put32(bytes + 10, std::uint32_t(offset));
  gdi::Bmp_PutHeader(bytes + 14, header);
  // The depth's standard colours, blue, green, red and a zero byte each.
  ColourEntries colours(bits);
  for (int i = 0; i < entries; ++i) {
    const Colour c = colours.Table()[std::size_t(i)];
    std::uint8_t* e = bytes + 54 + 4 * i;
    e[0] = std::uint8_t(c >> 16);
    e[1] = std::uint8_t(c >> 8);
    e[2] = std::uint8_t(c);
    e[3] = 0;
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bytes + offset + std::size_t(rowBytes) * std::size_t(height - 1 - y);
    PackRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, bits, colours, row, std::size_t(rowBytes));
  }
}

DrawingSurface::DrawingSurface(int width, int height, int renderDpi, bool pixelDriver) {
  if (width > 0 && height > 0 && width <= kPictureMaxSide && height <= kPictureMaxSide &&
      std::int64_t(width) * height <= kPictureMaxPixels)
    image_ = QImage(width, height, QImage::Format_RGB32);  // null when the memory is not there
  if (!image_.isNull()) image_.fill(Qt::white);
  device_ = std::make_unique<DeviceTarget>(image_, renderDpi, pixelDriver, true);
}

DrawingSurface::~DrawingSurface() {
  device_.reset();  // the painter ends before its picture goes
}

bool DrawingSurface::IsOpen() const { return !image_.isNull() && device_->IsOpen(); }

void DrawingSurface::Clear(Colour colour) {
  if (!IsOpen()) return;
  device_->ClipToPage();
  device_->SetOrigin(0, 0);
  QPainter& p = device_->Device().Painter();
  p.save();
  p.setClipping(false);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(image_.rect(), colour == kNoColour ? QColor(Qt::white) : QColor::fromRgb(gdi::Colour_ToRgb(colour)));
  p.restore();
}

void DrawingSurface::GetScaledPicture(std::string& bytes, int width, int height, int bits, int horizontalDpi,
                                      int verticalDpi) {
  if (!IsOpen()) {
    bytes.clear();
    return;
  }
  if (width == image_.width() && height == image_.height()) {
    Picture_EncodeBmp(image_, bits, horizontalDpi, verticalDpi, bytes);
    return;
  }
  // Only the direction of the smaller resolution shrinks: nearest pixel,
  // so bars and modules stay solid.
  scaled_ = image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  Picture_EncodeBmp(scaled_, bits, horizontalDpi, verticalDpi, bytes);
}

}  // namespace kv
