#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <sys/stat.h>

#include "platform/gdi/canvas.h"
#include "platform/kept_store.h"
#include "render/picture.h"
#include "test_support.h"

namespace kv {
namespace {

std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char(std::uint8_t(std::uint32_t(v) >> (8 * i)));
  return s;
}

Bytes Encode(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return Bytes(data.constData(), std::size_t(data.size()));
}

// Blue with a red top-left block large enough to survive JPEG.
QImage Sample() {
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  return image;
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string ObjPictureFile(const Bytes& picture, std::int32_t source = 2) {
  return Le32(1) + "L" + Le32(7) + "caption" + Le32(7) + Le32(source) + Le32(std::int32_t(picture.size())) + picture +
         Le32(std::int32_t(0xFF000000));
}

TEST(ObjPicture, ReadsThePictureAfterTheObjectsFields) {
  test::TempDir dir;
  const std::string path = dir.Write("a.kvt", ObjPictureFile("PICT"));
  ASSERT_EQ(ObjPictureFile("PICT").size(), 36u);
  EXPECT_EQ(ObjPicture_Read(path), "PICT");
}

TEST(ObjPicture, DamagedFilesAreRefused) {
  test::TempDir dir;
  const std::string good = ObjPictureFile("PICT");
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"negative count", Le32(-1) + good.substr(4)},
      {"count past the end", Le32(1) + "L" + Le32(1000) + "caption"},
      {"picture past the end", good.substr(0, 30)},
      {"missing colour", good.substr(0, 33)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write("bad.kvt", bytes);
    EXPECT_TRUE(ObjPicture_Read(path).empty());
  }
  EXPECT_TRUE(ObjPicture_Read(dir.File("missing.kvt")).empty());
}

TEST(PictureDecode, FormatsGiveBitmapBytesAndSize) {
  for (const char* format : {"PNG", "BMP", "JPG"}) {
    SCOPED_TRACE(format);
    const Bytes encoded = Encode(Sample(), format);
    ASSERT_FALSE(encoded.empty());
    std::int32_t w = 0, h = 0;
    const Bytes bmp = Picture_DecodeBytes(encoded, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    ASSERT_EQ(bmp.size(), 54u + 8 * 48);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Top-left pixel (last row in the file) is red, within JPEG's loss.
    const std::size_t topLeft = 54 + 7 * 48;
    EXPECT_LT(std::uint8_t(bmp[topLeft]), 60);
    EXPECT_GT(std::uint8_t(bmp[topLeft + 2]), 200);
  }
}

TEST(PictureDecode, UndecodableBytesGiveNothing) {
  std::int32_t w = 9, h = 9;
  EXPECT_TRUE(Picture_DecodeBytes("not a picture", w, h).empty());
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(Picture_DecodeBytes(Bytes("\xFF\xD8\xFF\xE0 broken jpeg", 16), w, h).empty());
}

TEST(PictureDecode, OversizedImagesAreRefused) {
  // A PNG header claiming 60000 x 60000 pixels.
  QImage small(1, 1, QImage::Format_RGB32);
  Bytes png = Encode(small, "PNG");
  ASSERT_GT(png.size(), 24u);
  png.replace(16, 8, Bytes("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8));
  const std::uint32_t crc = Crc32(png.substr(12, 17));
  for (int i = 0; i < 4; ++i) png[std::size_t(29 + i)] = char(std::uint8_t(crc >> (24 - 8 * i)));
  std::int32_t w = 0, h = 0;
  EXPECT_TRUE(Picture_DecodeBytes(png, w, h).empty());
}

// A GIF of one colour whose screen and image are width x height: 33 bytes
// whatever the size.
Bytes TinyGif(int width, int height) {
  const auto le16 = [](int v) { return Bytes{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  return Bytes("GIF89a", 6) + le16(width) + le16(height) + Bytes("\x80\x00\x00", 3) +
         Bytes("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + le16(0) + le16(0) + le16(width) + le16(height) +
         Bytes("\x00\x02\x02\x4C\x01\x00;", 7);
}

// A small JPEG whose frame header is changed to claim width x height.
Bytes JpegClaiming(int width, int height) {
  Bytes jpeg = Encode(Sample(), "JPG");
  const std::size_t sof = jpeg.find("\xFF\xC0");
  EXPECT_NE(sof, Bytes::npos);
  if (sof == Bytes::npos) return jpeg;
  jpeg[sof + 5] = char(height >> 8);
  jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8);
  jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

// Pictures that expand far beyond their bytes are refused up to the limit a
// label can use (4096 x 4096 pixels) before the pixels are allocated.
TEST(PictureDecode, PicturesAboveTheLabelLimitAreRefused) {
  const struct {
    const char* name;
    Bytes bytes;
    bool decodes;
  } cases[] = {
      {"GIF 6403 x 8960", TinyGif(6403, 8960), false},
      {"GIF 4097 x 4096", TinyGif(4097, 4096), false},
      {"GIF 4096 x 4096", TinyGif(4096, 4096), true},
      {"GIF 300 x 200", TinyGif(300, 200), true},
      {"JPEG 8000 x 8000", JpegClaiming(8000, 8000), false},
      {"JPEG 16 x 8", JpegClaiming(16, 8), true},
  };
  for (const auto& c : cases) {
    std::int32_t w = 0, h = 0;
    const Bytes bmp = Picture_DecodeBytes(c.bytes, w, h);
    EXPECT_EQ(!bmp.empty(), c.decodes) << c.name;
    EXPECT_EQ(gdi::Image_DecodePicture(c.bytes).isNull(), !c.decodes) << c.name;
  }
}

// A BMP of a header and the first pixel bytes only: the file header, an
// OS/2 core header (12 bytes) or a Windows info header (40 bytes) stating
// width x height at 24 bits, and pixelBytes bytes after it.
Bytes BmpStating(int headerSize, int width, int height, std::size_t pixelBytes, int compression = 0) {
  const auto le16 = [](int v) { return Bytes{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  Bytes info = Le32(headerSize);
  if (headerSize == 12) {
    info += le16(width) + le16(height) + le16(1) + le16(24);
  } else {
    info += Le32(width) + Le32(height) + le16(1) + le16(compression == 1 ? 8 : 24) + Le32(compression) +
            Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
  }
  const int palette = compression == 1 ? 256 * 4 : 0;
  const std::int32_t offset = 14 + std::int32_t(info.size()) + palette;
  return "BM" + Le32(offset + std::int32_t(pixelBytes)) + Le32(0) + Le32(offset) + info + Bytes(std::size_t(palette), '\0') +
         Bytes(pixelBytes, '\x7F');
}

// BMPs whose header states far more pixels than the file holds are refused
// from the header, at the limit every caller decodes with: a 27-byte file
// stating 11,000 x 11,000 pixels took half a gigabyte and seconds before.
TEST(PictureDecode, BmpsStatingMorePixelsThanTheyHoldAreRefused) {
  const struct {
    const char* name;
    Bytes bytes;
    bool decodes;
  } cases[] = {
      {"27-byte core header, 11000 x 11000", BmpStating(12, 11000, 11000, 1), false},
      {"55-byte info header, 11000 x 11000", BmpStating(40, 11000, 11000, 1), false},
      {"info header, 11000 x -11000 (top down)", BmpStating(40, 11000, -11000, 1), false},
      {"info header, 4000 x 4000, one row held", BmpStating(40, 4000, 4000, 12000), false},
      {"header cut inside", BmpStating(40, 20, 20, 0).substr(0, 30), false},
      {"info header, 20 x 10, every row held", BmpStating(40, 20, 10, 10 * 60), true},
      {"core header, 20 x 10, every row held", BmpStating(12, 20, 10, 10 * 60), true},
      {"run-length, 64 x 64, end of picture at once", BmpStating(40, 64, 64, 0, 1) + Bytes("\0\1", 2), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!gdi::Image_Decode(c.bytes).isNull(), c.decodes) << c.name;
    EXPECT_EQ(!gdi::Image_DecodePicture(c.bytes).isNull(), c.decodes) << c.name;
  }
  // What Qt writes reads back.
  EXPECT_FALSE(gdi::Image_Decode(Encode(Sample(), "BMP")).isNull());
}

// The same picture bytes are decoded once and the image shared.
TEST(PictureDecode, APictureIsDecodedOnce) {
  const Bytes png = Encode(Sample(), "PNG");
  const QImage first = gdi::Image_DecodePicture(png);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(gdi::Image_DecodePicture(png).cacheKey(), first.cacheKey());
  EXPECT_EQ(gdi::Image_DecodePicture(Bytes(png)).constBits(), first.constBits());
  EXPECT_NE(gdi::Image_DecodePicture(Encode(Sample().mirrored(true, false), "PNG")).cacheKey(), first.cacheKey());
}

// Pictures of a few bytes each that decode to megabytes (a GIF of 43
// bytes, 30 x 51,693 pixels: 6 MB) hold a quarter of the kept stores'
// budget at most, however many different ones are decoded; the last one
// decoded is still kept.
TEST(PictureDecode, DecodedPicturesHoldAShareOfTheKeptBudget) {
  auto tallGif = [](int n) {
    static const char kHead[] = "GIF89a\x1e\x00\xed\xc9\x80\x00\x00";
    static const char kTail[] = "\x00\xff\xff\xff,\x00\x00\x00\x00\x1e\x00\xed\xc9\x00\x02\x02\x4c\x01\x00;";
    // The first colour of the table tells the pictures apart.
    return std::string(kHead, sizeof kHead - 1) + char(n & 0xff) + char(n >> 8) + std::string(kTail, sizeof kTail - 1);
  };
  const std::size_t before = KeptStores_Held();
  for (int n = 0; n < 30; ++n) {
    const QImage image = gdi::Image_DecodePicture(tallGif(n));
    ASSERT_EQ(image.size(), QSize(30, 51693)) << n;
    EXPECT_LE(KeptStores_Held(), before + KeptStores_Budget() / 4) << "after " << n + 1 << " pictures";
  }
  const QImage last = gdi::Image_DecodePicture(tallGif(29));
  EXPECT_EQ(gdi::Image_DecodePicture(tallGif(29)).cacheKey(), last.cacheKey());
}

TEST(PictureLoad, FilesKvtAndNonRegularFiles) {
  test::TempDir dir;
  const Bytes png = Encode(Sample(), "PNG");
  const std::string plain = dir.Write("p.png", png);
  std::int32_t w = 0, h = 0;
  const Bytes expected = Picture_DecodeBytes(png, w, h);
  EXPECT_EQ(Picture_LoadBitmap(plain), expected);
  EXPECT_EQ(Picture_LoadBitmap(dir.Write("o.kvt", ObjPictureFile(png))), expected);
  // Capitals go to the ordinary loader, which does not read object files.
  EXPECT_TRUE(Picture_LoadBitmap(dir.Write("o.KVT", ObjPictureFile(png))).empty());
  EXPECT_TRUE(Picture_LoadBitmap(dir.path()).empty());
  const std::string fifo = dir.File("fifo.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(Picture_LoadBitmap(fifo).empty());  // would block if opened
  EXPECT_TRUE(Picture_LoadBitmap("/dev/zero").empty());
}

class PicturePool : public test::StateTest {};

LabelObject PictureObject(int source, const Bytes& bytes, const Text& path = {}) {
  LabelObject object;
  object.body.kind = kKindPicture;
  object.body.picture().source = source;
  object.body.picture().pictureBytes = bytes;
  object.body.picture().path = path;
  return object;
}

TEST_F(PicturePool, CollectsDistinctPictures) {
  EXPECT_EQ(Picture_PoolEmbedded(TestDoc().labelObjects, TestDoc().undo.picturePool), 0);
  TestDoc().labelObjects.Append(PictureObject(kPictureField, "x"));
  EXPECT_EQ(Picture_PoolEmbedded(TestDoc().labelObjects, TestDoc().undo.picturePool), 0);
  TestDoc().labelObjects.Append(PictureObject(kPictureEmbedded, "same"));
  TestDoc().labelObjects.Append(PictureObject(kPictureEmbedded, "same"));
  EXPECT_EQ(Picture_PoolEmbedded(TestDoc().labelObjects, TestDoc().undo.picturePool), 1);
  EXPECT_EQ(TestDoc().undo.picturePool.Count(), 1);
  EXPECT_EQ(Picture_PoolEmbedded(TestDoc().labelObjects, TestDoc().undo.picturePool), 1);
  EXPECT_EQ(TestDoc().undo.picturePool.Count(), 1);
  const Bytes png = Encode(Sample(), "PNG");
  const std::string path = dir_.Write("linked.png", png);
  TestDoc().labelObjects.Append(PictureObject(kPictureLinked, {}, "linked.png"));
  Picture_PoolEmbedded(TestDoc().labelObjects, TestDoc().undo.picturePool, dir_.path());
  ASSERT_EQ(TestDoc().undo.picturePool.Count(), 2);
  EXPECT_EQ(TestDoc().undo.picturePool.At(2)->bytes().substr(0, 2), "BM");
}

}  // namespace
}  // namespace kv
