// In-memory conversion of a raster barcode picture (BMP bytes) to 8-bit grey
// JPEG or TIFF file bytes, for the barcode picture export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top first, one byte a pixel
};

// The picture in 8-bit grey (0.299 R + 0.587 G + 0.114 B); nothing for bytes
// that do not decode.
std::optional<GreyPicture> Picture_ToGrey(const std::string& pictureBytes);
// JPEG: one grey component, quality 100, optimised Huffman tables, no smoothing.
std::optional<std::string> Jpeg_EncodeGrey(const GreyPicture& picture);
// TIFF: 8 bits a sample, palette photometric with a grey ramp (entry i is
// i x 256 in red, green and blue), no compression, orientation top-left,
// planar contiguous.
std::optional<std::string> Tiff_EncodeGrey(const GreyPicture& picture);

}  // namespace kv
