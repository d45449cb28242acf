#include "barcode/render/picture_convert.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <tiffio.h>

#include "platform/gdi/canvas.h"

namespace kv {

std::optional<GreyPicture> Picture_ToGrey(const std::string& pictureBytes) {
  const QImage image = gdi::Image_Decode(pictureBytes);
  if (image.isNull()) return std::nullopt;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  GreyPicture out;
  out.width = rgb.width();
  out.height = rgb.height();
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < out.width; ++x)
      out.pixels[std::size_t(y) * out.width + x] =
          std::uint8_t((299 * qRed(row[x]) + 587 * qGreen(row[x]) + 114 * qBlue(row[x]) + 500) / 1000);
  }
  return out;
}

namespace {

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

namespace {

// The libjpeg part of Jpeg_EncodeGrey. What libjpeg's error exit may leave
// changed (the output buffer and its size) lives in the caller, so nothing
// local to the function holding setjmp is read after the jump.
bool CompressGrey(jpeg_compress_struct& info, JpegError& error, const GreyPicture& picture, unsigned char** buffer,
                  unsigned long* size) {
  if (setjmp(error.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = JDIMENSION(picture.width);
  info.image_height = JDIMENSION(picture.height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  info.optimize_coding = TRUE;
  info.smoothing_factor = 0;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&picture.pixels[std::size_t(info.next_scanline) * picture.width]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::optional<std::string> Jpeg_EncodeGrey(const GreyPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegFail;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = CompressGrey(info, error, picture, &buffer, &size);
  std::optional<std::string> out;
  if (ok) out = std::string(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

namespace {

// A growing memory file for libtiff.
struct MemoryFile {
  std::string bytes;
  toff_t position = 0;
};

tsize_t MemRead(thandle_t h, tdata_t data, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  if (f->position >= f->bytes.size()) return 0;
  const tsize_t n = std::min<tsize_t>(size, tsize_t(f->bytes.size() - f->position));
  std::memcpy(data, f->bytes.data() + f->position, std::size_t(n));
  f->position += toff_t(n);
  return n;
}
tsize_t MemWrite(thandle_t h, tdata_t data, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  if (f->position + toff_t(size) > f->bytes.size()) f->bytes.resize(std::size_t(f->position + size));
  std::memcpy(f->bytes.data() + f->position, data, std::size_t(size));
  f->position += toff_t(size);
  return size;
}
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  toff_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? toff_t(f->bytes.size()) : 0;
  f->position = base + offset;
  return f->position;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return toff_t(static_cast<MemoryFile*>(h)->bytes.size()); }
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

std::optional<std::string> Tiff_EncodeGrey(const GreyPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  MemoryFile file;
  TIFF* tif = TIFFClientOpen("barcode", "w", &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
  if (!tif) return std::nullopt;
  std::vector<std::uint16_t> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = std::uint16_t(i * 256);
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.width)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.height)) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE) &&
            TIFFSetField(tif, TIFFTAG_COLORMAP, ramp.data(), ramp.data(), ramp.data()) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  for (int y = 0; ok && y < picture.height; ++y)
    ok = TIFFWriteScanline(tif, const_cast<std::uint8_t*>(&picture.pixels[std::size_t(y) * picture.width]),
                           std::uint32_t(y), 0) >= 0;
  TIFFClose(tif);
  if (!ok) return std::nullopt;
  return file.bytes;
}

}  // namespace kv
