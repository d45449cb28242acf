// Runs of one colour set straight into 32-bit pixel rows.
#pragma once

#include <QRgb>

#include <cstdint>
#include <cstring>

namespace kv::gdi {

// Sets the n pixels from p to colour. The runs set this way (a text's ink, a
// mark's square, a row of a 2-D symbol) are mostly a few pixels long, where a
// plain fill of unknown length spends more on choosing its way than on the
// pixels: a run of up to eight is set by two stores of a block of pixels, the
// second overlapping the first where the run is shorter than both; a longer
// one eight at a time, its last eight ending at its end.
inline void Pixels_Fill(QRgb* p, std::ptrdiff_t n, QRgb colour) {
  typedef std::uint32_t Four __attribute__((vector_size(16)));
  const Four four = {colour, colour, colour, colour};
  if (n > 8) {
    QRgb* const end = p + n;
    for (; end - p > 8; p += 8) {
      std::memcpy(p, &four, sizeof four);
      std::memcpy(p + 4, &four, sizeof four);
    }
    std::memcpy(end - 8, &four, sizeof four);
    std::memcpy(end - 4, &four, sizeof four);
  } else if (n >= 4) {
    std::memcpy(p, &four, sizeof four);
    std::memcpy(p + n - 4, &four, sizeof four);
  } else if (n >= 2) {
    std::memcpy(p, &four, 2 * sizeof(QRgb));
    std::memcpy(p + n - 2, &four, 2 * sizeof(QRgb));
  } else if (n == 1) {
    *p = colour;
  }
}

}  // namespace kv::gdi
