#include "render/picture.h"

#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"

namespace kv {

namespace {

// Picture files larger than this are not read at all.
constexpr std::size_t kMaxPictureFile = std::size_t(256) << 20;

// Reader state of the object-picture file: one file at a time.
struct ObjPictureReader {
  Bytes buffer;
  std::int64_t pos = 1;  // 1-based position of the next byte
  bool failed = false;   // a count was negative or ran past the end
};

ObjPictureReader& Reader() {
  static ObjPictureReader reader;
  return reader;
}

std::int64_t Remaining() {
  const ObjPictureReader& r = Reader();
  return std::int64_t(r.buffer.size()) - (r.pos - 1);
}

Bytes ReadCounted() {
  ObjPictureReader& r = Reader();
  const std::int32_t n = ObjPicture_ReadInt();
  if (r.failed) return {};
  if (n < 0 || n > Remaining()) {
    r.failed = true;
    r.pos = std::int64_t(r.buffer.size()) + 1;
    return {};
  }
  Bytes out = r.buffer.substr(std::size_t(r.pos - 1), std::size_t(n));
  r.pos += n;
  return out;
}

// The text after the last "." of a path ("" when there is none).
std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

}  // namespace

gdi::Canvas& Picture_WorkCanvas() {
  static gdi::Canvas canvas;
  return canvas;
}

Bytes Picture_DecodeBytes(const Bytes& picture, std::int32_t& width, std::int32_t& height) {
  width = 0;
  height = 0;
  const QImage image = gdi::Image_DecodePicture(picture);
  if (image.isNull()) return {};
  gdi::Canvas& canvas = Picture_WorkCanvas();
  if (!canvas.Resize(image.width(), image.height())) return {};
  width = canvas.PixelWidth();
  height = canvas.PixelHeight();
  canvas.SetUnit(gdi::kUnitPixel);
  canvas.DrawImage(image, 0, 0);
  return canvas.PictureBmp();
}

Bytes Picture_LoadBitmap(const std::string& path) {
  if (ExtensionOf(path) == "kvt") {
    std::int32_t w = 0, h = 0;
    return Picture_DecodeBytes(ObjPicture_Read(path), w, h);
  }
  if (!File_IsRegular(path)) return {};
  const std::optional<std::string> bytes = File_ReadAll(path, kMaxPictureFile);
  if (!bytes) return {};
  std::int32_t w = 0, h = 0;
  return Picture_DecodeBytes(*bytes, w, h);
}

std::int32_t ObjPicture_ReadInt() {
  ObjPictureReader& r = Reader();
  if (r.failed) return 0;
  if (Remaining() < 4) {
    r.failed = true;
    r.pos = std::int64_t(r.buffer.size()) + 1;
    return 0;
  }
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(r.buffer[std::size_t(r.pos - 1 + i)])) << (8 * i);
  r.pos += 4;
  return std::int32_t(v);
}

Text ObjPicture_ReadText() { return ReadCounted(); }
Bytes ObjPicture_ReadBytes() { return ReadCounted(); }

Bytes ObjPicture_Read(const std::string& path) {
  ObjPictureReader& r = Reader();
  r = ObjPictureReader{};
  if (File_IsRegular(path)) r.buffer = File_ReadAll(path, kMaxPictureFile).value_or(Bytes());
  LabelObject object;
  ObjPicture_ReadText();  // leading text, not used
  object.caption = ObjPicture_ReadText();
  object.body.kind = ObjPicture_ReadInt();
  object.body.picture().source = ObjPicture_ReadInt();
  object.body.picture().pictureBytes = ObjPicture_ReadBytes();
  object.body.picture().transparentColour = Colour(ObjPicture_ReadInt());
  if (r.failed) return {};
  return std::move(object.body.picture().pictureBytes);
}

int Picture_PoolEmbedded(const List<LabelObject>& objects, List<SharedBytes>& pool, const std::string& labelDir) {
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject* object = objects.At(i);
    if (!object || object->body.kind != kKindPicture) continue;
    const PictureSettings& picture = object->body.picture();
    SharedBytes candidate;
    if (picture.source == kPictureLinked)
      candidate = Picture_LoadBitmap(Paths_ResolveStored(picture.path, labelDir));
    else if (picture.source == kPictureEmbedded)
      candidate = picture.pictureBytes;
    else
      continue;
    bool held = false;
    for (int k = 1; k <= pool.Count() && !held; ++k) held = *pool.At(k) == candidate;
    if (!held) pool.Append(candidate);
  }
  return pool.Count() > 0 ? 1 : 0;
}

}  // namespace kv
