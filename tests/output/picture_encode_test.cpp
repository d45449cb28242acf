// The BMP bytes of a picture in 24 and 32 bits: every pixel's blue, green
// and red at its place in the bottom-up rows, whatever the width, and the
// row padding zero.
#include <gtest/gtest.h>

#include <QImage>

#include <random>

#include "output/drawing_surface.h"

namespace kv {
namespace {

// Encodes random pictures and compares each output byte after the header with the source pixel or
// with zero, so a misplaced row, channel or padding byte shows up with its width.
TEST(PictureEncodeTest, EveryPixelLandsAtItsPlaceAtEveryWidth) {
  std::mt19937 random(7);
  for (int bits : {24, 32}) {
    // At 24 bits the padding is width modulo 4 bytes, so widths 1 to 4 already give 1, 2, 3 and 0.
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 709}) {
      const int height = 3;
      QImage picture(width, height, QImage::Format_RGB32);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
      // Starts non-empty so that an encoder that appends instead of replacing fails the size
      // check.
      std::string out = "earlier bytes";
      Picture_EncodeBmp(picture, bits, 300, 300, out);
      // Rows round up to 4 bytes: width 5 at 24 bits is 15 bytes, stored as 16. Pixels follow the
      // 14-byte file header and 40-byte info header.
      const std::size_t row = (std::size_t(width) * bits + 31) / 32 * 4, offset = 54;
      // Must stop the test on failure, since the reads below rely on this size.
      ASSERT_EQ(out.size(), offset + row * height) << bits << " bits, width " << width;
      for (int y = 0; y < height; ++y) {
        const auto* r = reinterpret_cast<const std::uint8_t*>(out.data()) + offset + row * std::size_t(height - 1 - y);
        const std::size_t step = std::size_t(bits / 8);
        for (int x = 0; x < width; ++x) {
          const QRgb p = picture.pixel(x, y);
          const std::uint8_t* at = r + step * std::size_t(x);
          ASSERT_EQ(at[0], qBlue(p)) << bits << " bits, width " << width << ", pixel " << x << "," << y;
          ASSERT_EQ(at[1], qGreen(p)) << bits << " bits, width " << width << ", pixel " << x << "," << y;
          ASSERT_EQ(at[2], qRed(p)) << bits << " bits, width " << width << ", pixel " << x << "," << y;
          // The fourth byte is zero although the source pixels carry alpha 0xFF.
          if (bits == 32) { ASSERT_EQ(at[3], 0) << width; }
        }
        for (std::size_t i = step * std::size_t(width); i < row; ++i)
          ASSERT_EQ(r[i], 0) << bits << " bits, width " << width << ": padding byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kv
