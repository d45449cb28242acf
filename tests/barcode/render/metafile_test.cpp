// The metafile writer read back with a small record reader, the raster
// conversions read back with their libraries, wmf2svg on a written WMF and
// emf2svg-conv on a written EMF.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <QImage>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "barcode/render/metafile.h"
#include "barcode/render/picture_convert.h"
#include "platform/files.h"
#include "platform/gdi/canvas.h"
#include "metafile_reader.h"
#include "test_support.h"

extern char** environ;

namespace kv {
namespace {

using test::S16;
using test::S32;
using test::U16;
using test::U32;

struct Record {
  std::uint32_t type = 0;
  std::string params;  // after the type (and size)
};

// WMF: header of 9 words, then records of (size in words, function, params).
std::vector<Record> ReadWmf(const std::string& b) {
  EXPECT_EQ(U16(b, 0), 1);
  EXPECT_EQ(U16(b, 2), 9);
  EXPECT_EQ(U32(b, 6) * 2, b.size());
  std::vector<Record> out;
  for (std::size_t at = 18; at + 6 <= b.size();) {
    const std::uint32_t words = U32(b, at);
    EXPECT_GE(words, 3u);
    if (words < 3 || at + words * 2 > b.size()) break;
    out.push_back({U16(b, at + 4), b.substr(at + 6, words * 2 - 6)});
    at += words * 2;
  }
  return out;
}

std::vector<Record> ReadEmf(const std::string& b) {
  std::vector<Record> out;
  for (std::size_t at = 0; at + 8 <= b.size();) {
    const std::uint32_t size = U32(b, at + 4);
    EXPECT_EQ(size % 4, 0u);
    if (size < 8 || at + size > b.size()) break;
    out.push_back({U32(b, at), b.substr(at + 8, size - 8)});
    at += size;
  }
  return out;
}

// Replays object creation and deletion; every object must be gone at the end.
void ExpectAllDeleted(const std::vector<Record>& records, bool emf) {
  std::map<int, bool> alive;
  int wmfNext = 0;
  for (const Record& r : records) {
    const bool create = emf ? (r.type == 38 || r.type == 39 || r.type == 82) : (r.type == 0x02FA || r.type == 0x02FC || r.type == 0x02FB);
    const bool del = emf ? r.type == 40 : r.type == 0x01F0;
    if (create) {
      int h;
      if (emf) h = S32(r.params, 0);
      else {
        h = 0;
        while (alive.count(h) && alive[h]) ++h;
      }
      EXPECT_FALSE(alive[h]) << "handle reused while alive " << h;
      alive[h] = true;
      wmfNext = h;
    }
    if (del) {
      const int h = emf ? S32(r.params, 0) : U16(r.params, 0);
      EXPECT_TRUE(alive[h]) << "deleting a dead handle " << h;
      alive[h] = false;
    }
  }
  (void)wmfNext;
  for (const auto& [h, live] : alive) EXPECT_FALSE(live) << "handle " << h << " never deleted";
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().type, emf ? 14u : 0u);
}

void Draw(Metafile& m) {
  m.FillSolidRect(0xFFFFFF, 0, 0, 3000, 1500);
  m.TextOut(100, 200, test::Gbk("条码12"), 0, 0xFFFFFF, false);
  m.SetPen(0, 74, 0);
  m.SetBrush(1, 0xFF000000, 0);
  m.Ellipse(10, 20, 110, 120);
  m.Polygon({0, 0, 100, -50, 0, -100});
  FontSpec bigger;
  bigger.size = 12;
  m.SetFont(bigger);
  m.SetFont(bigger);
}

TEST(MetafileTest, WmfRecords) {
  FontSpec font;
  Metafile m(font, Metafile::kWmf);
  Draw(m);
  const auto records = ReadWmf(m.Finish());
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].type, 0x0103);
  EXPECT_EQ(U16(records[0].params, 0), 3);  // MM_HIMETRIC
  std::vector<int> heights;
  int rectangles = 0;
  for (const Record& r : records) {
    if (r.type == 0x02FB) heights.push_back(S16(r.params, 0));
    if (r.type == 0x041B) {
      ++rectangles;
      EXPECT_EQ(S16(r.params, 0), -1500);  // bottom, right, top, left
      EXPECT_EQ(S16(r.params, 2), 3000);
      EXPECT_EQ(S16(r.params, 4), 0);
      EXPECT_EQ(S16(r.params, 6), 0);
    }
    if (r.type == 0x0521) {
      const int len = U16(r.params, 0);
      EXPECT_EQ(r.params.substr(2, len), test::Gbk("条码12"));
      const std::size_t after = 2 + ((len + 1) / 2) * 2;
      EXPECT_EQ(S16(r.params, after), -200);
      EXPECT_EQ(S16(r.params, after + 2), 100);
    }
  }
  EXPECT_EQ(heights, (std::vector<int>{317, 423, 423}));
  EXPECT_EQ(rectangles, 1);
  ExpectAllDeleted(records, false);
}

TEST(MetafileTest, EmfHeaderBoundsAndText) {
  FontSpec font;
  Metafile m(font, Metafile::kEmf);
  Draw(m);
  const std::string bytes = m.Finish();
  const auto records = ReadEmf(bytes);
  ASSERT_FALSE(records.empty());
  ASSERT_EQ(records[0].type, 1u);
  const std::string& h = records[0].params;
  EXPECT_EQ(U32(h, 32), 0x464D4520u);
  EXPECT_EQ(U32(h, 40), bytes.size());
  EXPECT_EQ(U32(h, 44), records.size());
  // Frame in hundredths of a millimetre: the fill rectangle (and the polygon
  // above the origin) set its extent.
  EXPECT_EQ(S32(h, 16), 0);
  EXPECT_EQ(S32(h, 20), 0);
  EXPECT_EQ(S32(h, 24), 3000);
  EXPECT_EQ(S32(h, 28), 1500);
  int fonts = 0;
  for (const Record& r : records) {
    if (r.type == 82) {
      EXPECT_EQ(S32(r.params, 4), fonts == 0 ? 317 : 423);
      ++fonts;
    }
    if (r.type == 43) {
      EXPECT_EQ(r.params, std::string("\0\0\0\0\0\0\0\0\xB8\x0B\0\0\x24\xFA\xFF\xFF", 16));
    }
    if (r.type == 84) {
      EXPECT_EQ(S32(r.params, 28), 100);
      EXPECT_EQ(S32(r.params, 32), -200);
      const std::uint32_t chars = U32(r.params, 36), off = U32(r.params, 40);
      EXPECT_EQ(chars, 4u);
      EXPECT_EQ(r.params.substr(off - 8, 8), std::string("\x61\x67\x01\x78\x31\0\x32\0", 8));  // 条码12
    }
  }
  EXPECT_EQ(fonts, 3);
  ExpectAllDeleted(records, true);
}

TEST(MetafileTest, FlatInterfaceReportsTheWrite) {
  test::TempDir dir;
  Metafile* m = CreateEMF(FontSpec{}, 1);
  emfFillSolidRect(m, 0, 0, 0, 10, 10);
  EXPECT_EQ(SaveEMF(m, dir.File("a.emf")), 1);
  EXPECT_TRUE(File_IsRegular(dir.File("a.emf")));
  m = CreateEMF(FontSpec{}, 0);
  EXPECT_EQ(SaveEMF(m, dir.File("missing/a.wmf")), 0);
  EXPECT_EQ(SaveEMF(nullptr, dir.File("b.wmf")), 0);
}

// Chinese faces carry the GB2312 character set in both formats, so a viewer
// in any locale reads the GBK texts; other faces the default set.
TEST(MetafileTest, FontCharsetFollowsTheFace) {
  struct Case {
    std::string face;
    int charSet;
  };
  const Case cases[] = {{test::Gbk("宋体"), 134}, {test::Gbk("黑体"), 134}, {"SimHei", 134},
                        {"simsun", 134},          {"Arial", 1},             {"", 1}};
  for (const Case& c : cases) {
    FontSpec font;
    font.face = c.face;
    Metafile wmf(font, Metafile::kWmf);
    wmf.SetFont(font);
    int wmfFonts = 0;
    for (const Record& r : ReadWmf(wmf.Finish()))
      if (r.type == 0x02FB) {
        EXPECT_EQ(std::uint8_t(r.params[13]), c.charSet) << c.face;
        ++wmfFonts;
      }
    EXPECT_EQ(wmfFonts, 2) << c.face;
    Metafile emf(font, Metafile::kEmf);
    emf.SetFont(font);
    int emfFonts = 0;
    for (const Record& r : ReadEmf(emf.Finish()))
      if (r.type == 82) {
        EXPECT_EQ(std::uint8_t(r.params[27]), c.charSet) << c.face;
        ++emfFonts;
      }
    EXPECT_EQ(emfFonts, 2) << c.face;
  }
}

TEST(MetafileTest, LongFaceIsCutAtACharacter) {
  FontSpec font;
  font.face = test::Gbk("字体名称很长很长很长很长很长很长很长很长");  // 40 bytes
  Metafile m(font, Metafile::kWmf);
  for (const Record& r : ReadWmf(m.Finish())) {
    if (r.type == 0x02FB) {
      EXPECT_EQ(std::string(r.params.c_str() + 18), font.face.substr(0, 30));
    }
  }
}

// An outside tool's run: its exit status (-1 when it could not start) and
// what it wrote on standard output and standard error.
struct ToolRun {
  int status = -1;
  std::string output;
};

// Starts a tool with an argument vector, as the program starts its own
// tools, so no path can change the command.
ToolRun RunTool(const std::vector<std::string>& args, const test::TempDir& dir) {
  ToolRun run;
  const std::string log = dir.File("tool.log");
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    run.output = std::string("could not start: ") + std::strerror(started);
    return run;
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.output = File_ReadAll(log).value_or(std::string());
  return run;
}

bool HasTool(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t from = 0; from <= dirs.size();) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string candidate = dirs.substr(from, to - from) + "/" + tool;
    if (to > from && ::access(candidate.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// The test drawing saved as a metafile in a folder whose name holds a quote
// and a space, converted to SVG by an outside tool; the SVG text, or a test
// failure with the tool's status and output.
std::optional<std::string> ConvertedSvg(int kind, const std::string& tool,
                                        std::vector<std::string> (*arguments)(const std::string&,
                                                                              const std::string&)) {
  test::TempDir dir;
  const std::string folder = dir.File("it's a folder");
  std::error_code made;
  EXPECT_TRUE(std::filesystem::create_directory(folder, made)) << made.message();
  Metafile m(FontSpec{}, kind);
  Draw(m);
  const std::string in = folder + (kind == Metafile::kWmf ? "/a.wmf" : "/a.emf"), out = folder + "/a.svg";
  if (!m.Save(in)) {
    ADD_FAILURE() << "metafile not written: " << in;
    return std::nullopt;
  }
  std::vector<std::string> args{tool};
  for (std::string& a : arguments(in, out)) args.push_back(std::move(a));
  const ToolRun run = RunTool(args, dir);
  const std::optional<std::string> svg = File_ReadAll(out);
  if (run.status != 0 || !svg || svg->empty()) {
    ADD_FAILURE() << tool << " exit status " << run.status << (svg ? "" : ", no SVG written") << "; output:\n"
                  << run.output;
    return std::nullopt;
  }
  return svg;
}

TEST(MetafileTest, WmfConvertsWithWmf2svg) {
  if (!HasTool("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  const auto svg = ConvertedSvg(Metafile::kWmf, "wmf2svg", [](const std::string& in, const std::string& out) {
    return std::vector<std::string>{"-o", out, in};
  });
  ASSERT_TRUE(svg);
  EXPECT_NE(svg->find("<svg"), std::string::npos);
}

TEST(MetafileTest, EmfConvertsWithEmf2svg) {
  if (!HasTool("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv (emf2svg) is not installed";
  const auto svg = ConvertedSvg(Metafile::kEmf, "emf2svg-conv", [](const std::string& in, const std::string& out) {
    return std::vector<std::string>{"-i", in, "-o", out};
  });
  ASSERT_TRUE(svg);
  EXPECT_NE(svg->find("<svg"), std::string::npos);
  EXPECT_NE(svg->find("条码12"), std::string::npos);  // the GBK text arrives as its characters
}

GreyPicture Striped() {
  gdi::Canvas canvas(40, 10);
  canvas.Clear(0xFFFFFF);
  canvas.SetFillColour(0);
  canvas.FillRect(0, 0, 10, 10);
  auto grey = Picture_ToGrey(canvas.PictureBmp());
  EXPECT_TRUE(grey.has_value());
  return grey.value_or(GreyPicture{});
}

TEST(PictureConvertTest, JpegIsOneGreyComponent) {
  const GreyPicture grey = Striped();
  EXPECT_EQ(grey.pixels[0], 0);
  EXPECT_EQ(grey.pixels[39], 255);
  const auto jpeg = Jpeg_EncodeGrey(grey);
  ASSERT_TRUE(jpeg);
  // The frame header: 8-bit precision, 10 x 40, one component.
  const std::size_t sof = jpeg->find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  EXPECT_EQ(std::uint8_t((*jpeg)[sof + 4]), 8);
  EXPECT_EQ(std::uint8_t((*jpeg)[sof + 9]), 1);
  const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(jpeg->data()), int(jpeg->size()));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.width(), 40);
  EXPECT_LT(qGray(back.pixel(2, 2)), 8);
  EXPECT_GT(qGray(back.pixel(30, 2)), 247);
  EXPECT_FALSE(Picture_ToGrey("not a picture"));
  EXPECT_FALSE(Jpeg_EncodeGrey(GreyPicture{}));
}

TEST(PictureConvertTest, TiffPaletteGreyRamp) {
  const auto tiff = Tiff_EncodeGrey(Striped());
  ASSERT_TRUE(tiff);
  test::TempDir dir;
  ASSERT_TRUE(File_WriteAtomically(dir.File("a.tif"), *tiff));
  TIFF* t = TIFFOpen(dir.File("a.tif").c_str(), "r");
  ASSERT_NE(t, nullptr);
  std::uint32_t width = 0;
  std::uint16_t bits = 0, samples = 0, photometric = 0, compression = 0, orientation = 0, planar = 0;
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetField(t, TIFFTAG_PLANARCONFIG, &planar);
  ASSERT_TRUE(TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue));
  EXPECT_EQ(width, 40u);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE);
  EXPECT_EQ(compression, COMPRESSION_NONE);
  EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
  EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
  EXPECT_EQ(red[255], 255 * 256);
  EXPECT_EQ(blue[1], 256);
  std::vector<std::uint8_t> row(40);
  ASSERT_EQ(TIFFReadScanline(t, row.data(), 0, 0), 1);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[39], 255);
  TIFFClose(t);
}

}  // namespace
}  // namespace kv
