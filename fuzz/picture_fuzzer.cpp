// Arbitrary bytes as a label picture: decoding (every format read, JPEG
// through libjpeg) stays within the picture limit, and a decoded picture turns
// into bitmap bytes of its size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_common.h"
#include "platform/gdi/canvas.h"
#include "render/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::fuzz::StartGui();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const QImage image = kv::gdi::Image_Decode(bytes, kv::gdi::kMaxPicturePixels);
  if (!image.isNull() && std::int64_t(image.width()) * image.height() > kv::gdi::kMaxPicturePixels) std::abort();
  std::int32_t w = 0, h = 0;
  const kv::Bytes bmp = kv::Picture_DecodeBytes(bytes, w, h);
  if (bmp.empty() != image.isNull()) std::abort();
  if (!bmp.empty() && (w != image.width() || h != image.height())) std::abort();
  return 0;
}
