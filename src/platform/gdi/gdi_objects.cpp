// GDI objects: bitmaps, pens, brushes, fonts, the mix and raster operations
// and the DIB/BMP byte formats.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <sys/mman.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/hatch_patterns.h"
#include "platform/text.h"
#include "platform/hash_mix.h"
#include "platform/kept_store.h"

namespace kv::gdi {

namespace {

int PaletteSize(int bitCount) { return bitCount <= 8 ? 1 << bitCount : 0; }

void Put16(std::uint8_t* at, std::uint32_t v) {
  at[0] = std::uint8_t(v);
  at[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

namespace {

// Pictures from this size on get their pixels in memory of their own,
// mapped on huge pages where the system allows them: a redraw that draws a
// thousand objects over a canvas of many megabytes walks each object's rows,
// a page apart each, and with small pages most of its time went on finding
// them.
constexpr std::size_t kHugePicture = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct Mapped {
  void* base;
  std::size_t bytes;
};

void Unmap(void* info) {
  const Mapped* m = static_cast<Mapped*>(info);
  munmap(m->base, m->bytes);
  delete m;
}

// An RGB32 picture on pages of its own; a null picture when the memory
// cannot be had (the caller then makes an ordinary one).
QImage HugePicture(int width, int height) {
  const std::size_t rowBytes = std::size_t(width) * 4;
  const std::size_t bytes = (rowBytes * std::size_t(height) + kHugePage - 1) / kHugePage * kHugePage;
  void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return QImage();
  madvise(base, bytes, MADV_HUGEPAGE);
  auto* info = new Mapped{base, bytes};
  QImage image(static_cast<uchar*>(base), width, height, qsizetype(rowBytes), QImage::Format_RGB32, Unmap, info);
  if (image.isNull()) Unmap(info);
  return image;
}

}  // namespace

Bitmap Bitmap_Create(int width, int height, int bitCount, const std::vector<Colour>& palette, Colour fill) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  if (std::int64_t(width) * height > kMaxBitmapPixels) return nullptr;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return nullptr;
  const int entries = PaletteSize(bitCount);
  if (entries > 0 && palette.empty()) return nullptr;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->bitCount = bitCount;
  if (entries > 0) bitmap->palette.assign(palette.begin(), palette.begin() + std::min<std::size_t>(entries, palette.size()));
  if (std::size_t(width) * std::size_t(height) * 4 >= kHugePicture) bitmap->image = HugePicture(width, height);
  if (bitmap->image.isNull()) bitmap->image = QImage(width, height, QImage::Format_RGB32);
  if (bitmap->image.isNull()) return nullptr;
  bitmap->image.fill(Colour_ToRgb(fill));
  return bitmap;
}

Bitmap Bitmap_FromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->bitCount = 24;
  bitmap->image = image.convertToFormat(QImage::Format_RGB32);
  if (bitmap->image.isNull()) return nullptr;
  return bitmap;
}

Colour Bitmap_MapColour(const BitmapObject& bitmap, Colour colour) {
  colour &= 0xFFFFFF;
  if (bitmap.bitCount > 8 || bitmap.palette.empty()) return colour;
  return bitmap.palette[std::size_t(Dib_NearestEntry(bitmap.palette, colour))] & 0xFFFFFF;
}

Pen Pen_Create(int style, int width, Colour colour) {
  auto pen = std::make_shared<PenObject>();
  pen->style = (style >= kPsSolid && style <= kPsInsideFrame) ? style : kPsSolid;
  pen->width = width < 0 ? 0 : width;
  pen->colour = colour & 0xFFFFFF;
  return pen;
}

Brush Brush_Solid(Colour colour) {
  auto brush = std::make_shared<BrushObject>();
  brush->style = kBsSolid;
  brush->colour = colour & 0xFFFFFF;
  return brush;
}

Brush Brush_Null() {
  auto brush = std::make_shared<BrushObject>();
  brush->style = kBsNull;
  return brush;
}

Brush Brush_Hatch(int hatch, Colour colour) {
  auto brush = std::make_shared<BrushObject>();
  brush->style = kBsHatched;
  // The six classic hatches, or one of our own pattern cells by its brush code.
  const bool known = (hatch >= kHsHorizontal && hatch <= kHsDiagCross) || (hatch >= 10 && Hatch_HasPattern(hatch));
  brush->hatch = known ? hatch : kHsHorizontal;
  brush->colour = colour & 0xFFFFFF;
  return brush;
}

Brush Brush_Pattern(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto brush = std::make_shared<BrushObject>();
  brush->style = kBsPattern;
  brush->pattern = image.convertToFormat(QImage::Format_RGB32);
  return brush;
}

bool Object_Delete(const std::shared_ptr<GdiObject>& object) {
  if (!object || object->deleted) return false;
  object->deleted = true;
  return true;
}

// ---------------------------------------------------------------- fonts

namespace {

// Windows face names that labels carry, and their Linux stand-ins in order
// of preference.
struct Substitution {
  const char* face;  // UTF-8
  QStringList standIns;
};

const std::vector<Substitution>& Substitutions() {
  static const std::vector<Substitution> table = [] {
    const QStringList chinese{"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC", "AR PL UMing CN"};
    const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans"};
    std::vector<Substitution> t;
    for (const char* face : {"宋体", "新宋体", "SimSun", "黑体", "SimHei", "楷体_GB2312", "仿宋_GB2312", "微软雅黑",
                             "Microsoft YaHei"})
      t.push_back({face, chinese});
    for (const char* face : {"Arial", "Tahoma", "Verdana", "MS Sans Serif"}) t.push_back({face, sans});
    t.push_back({"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}});
    t.push_back({"Courier New", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}});
    return t;
  }();
  return table;
}

}  // namespace

void Font_InstallSubstitutions() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const Substitution& s : Substitutions()) QFont::insertSubstitutions(QString::fromUtf8(s.face), s.standIns);
}

std::vector<std::string> Font_Families() {
  Font_InstallSubstitutions();
  // The installed fonts do not change while the program runs: the list is
  // kept per thread under one key.
  struct Families {
    std::vector<std::string> names;
    std::size_t Bytes() const {
      std::size_t bytes = sizeof(Families) + names.capacity() * sizeof(std::string);
      for (const std::string& name : names) bytes += name.capacity();
      return bytes;
    }
  };
  thread_local KeptStore<Families> kept;
  return kept.Get(0, [](const Families&) { return true; }, [] {
    // A family installed by two foundries is listed twice as "C059 [UKWN]" and
    // "C059 [urw]": a label names the family alone, so the list does too.
    QStringList names;
    for (QString name : QFontDatabase::families()) {
      const qsizetype foundry = name.indexOf(QStringLiteral(" ["));
      if (foundry > 0 && name.endsWith(QLatin1Char(']'))) name.truncate(foundry);
      if (!names.contains(name)) names << name;
    }
    for (const Substitution& s : Substitutions()) {
      // A substituted face counts as installed when one of its stand-ins is.
      if (names.contains(QString::fromUtf8(s.face))) continue;
      for (const QString& standIn : s.standIns)
        if (QFontDatabase::hasFamily(standIn)) {
          names << QString::fromUtf8(s.face);
          break;
        }
    }
    Families made;
    for (const QString& name : names) made.names.push_back(Text_Utf8ToGbk(name.toStdString()));
    return made;
  }).names;
}

std::string Font_DrawnFamily(const std::string& face) {
  Font_InstallSubstitutions();
  if (!QGuiApplication::instance()) return face;
  QFont font;
  if (!face.empty()) font.setFamily(QString::fromStdString(Text_GbkToUtf8(face)));
  return Text_Utf8ToGbk(QFontInfo(font).family().toStdString());
}

LogFont Font_FamilyRecord(const std::string& face) {
  LogFont lf;
  lf.faceName = face;
  const bool wide = std::any_of(face.begin(), face.end(), [](char c) { return std::uint8_t(c) >= 0x80; });
  lf.charSet = wide ? 134 : 0;
  const bool fixed = QFontDatabase::isFixedPitch(QString::fromStdString(Text_GbkToUtf8(face)));
  lf.pitchAndFamily = fixed ? 0x31 : 0x22;
  lf.outPrecision = 3;
  lf.clipPrecision = 2;
  lf.quality = 1;
  return lf;
}

namespace {

// What a font description resolves to. Resolving asks fontconfig and measures
// the font several times, and the redraw asks for the same few descriptions
// thousands of times, so each result is kept by its full description. Every
// call still makes its own object: a deleted handle never reaches another
// caller.
struct ResolvedFont {
  std::string key;  // FontKey
  QFont qfont;
  std::string family;
  bool faceFound = true;
  std::shared_ptr<FontMeasures> measures;
  std::size_t Bytes() const { return sizeof(ResolvedFont) + key.capacity() + family.capacity(); }
};

std::string FontKey(const LogFont& lf, double pixelsPerUnit) {
  const std::int32_t numbers[] = {lf.height, lf.width, lf.escapement, lf.orientation, lf.weight};
  const std::uint8_t flags[] = {lf.italic,       lf.underline,     lf.strikeOut, lf.charSet,
                                lf.outPrecision, lf.clipPrecision, lf.quality,   lf.pitchAndFamily};
  std::string key(sizeof numbers + sizeof flags + sizeof pixelsPerUnit, '\0');
  char* at = key.data();
  std::memcpy(at, numbers, sizeof numbers);
  std::memcpy(at + sizeof numbers, flags, sizeof flags);
  std::memcpy(at + sizeof numbers + sizeof flags, &pixelsPerUnit, sizeof pixelsPerUnit);
  return key + lf.faceName;
}

// Kept by their description, never destroyed: its fonts must not outlive
// the application's font database at exit.
KeptStore<ResolvedFont>& ResolvedFonts() {
  thread_local auto* fonts = new KeptStore<ResolvedFont>();
  return *fonts;
}

// The family an empty face name stands for: the system's default font. Left
// to the font matcher, an empty family resolves to whichever face suits the
// rest of the request best, so a narrowed width picks a condensed family
// instead of narrowing the default one, and the same text measures and draws
// in different faces at different widths and sizes.
QString DefaultFamily() {
  static const QString family =
      QGuiApplication::instance() ? QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family()
                                  : QString();
  return family;
}

}  // namespace

Font Font_Create(const LogFont& logFont, double pixelsPerUnit) {
  Font_InstallSubstitutions();
  auto font = std::make_shared<FontObject>();
  font->logFont = logFont;
  auto& resolved = ResolvedFonts();
  std::string key = FontKey(logFont, pixelsPerUnit);
  const std::uint64_t hash = std::hash<std::string>()(key);
  if (const ResolvedFont* known = resolved.Find(hash); known && known->key == key) {
    font->qfont = known->qfont;
    font->family = known->family;
    font->faceFound = known->faceFound;
    font->measures = known->measures;
    return font;
  }
  const QString face =
      logFont.faceName.empty() ? DefaultFamily() : QString::fromStdString(Text_GbkToUtf8(logFont.faceName));
  QFont q(face);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  q.setHintingPreference(QFont::PreferFullHinting);
  q.setWeight(logFont.weight >= 600 ? QFont::Bold : QFont::Normal);
  q.setItalic(logFont.italic != 0);
  q.setUnderline(logFont.underline != 0);
  q.setStrikeOut(logFont.strikeOut != 0);
  q.setKerning(false);
  const double scale = std::fabs(pixelsPerUnit) > 0 ? std::fabs(pixelsPerUnit) : 1.0;
  int pixels = int(std::clamp(std::round(std::abs(double(logFont.height)) * scale), 1.0, 4000.0));
  if (logFont.height == 0) pixels = 16;
  if (logFont.height < 0) {
    q.setPixelSize(pixels);
  } else {
    // A positive height is the whole cell (ascent + descent): find the
    // largest pixel size whose cell fits it.
    q.setPixelSize(pixels);
    const int cell = QFontMetrics(q).height();
    int size = cell > 0 ? std::max(1, int(std::lround(double(pixels) * pixels / cell))) : pixels;
    for (int step = 0; step < 8; ++step) {
      q.setPixelSize(size);
      const int h = QFontMetrics(q).height();
      if (h > pixels && size > 1) {
        --size;
        continue;
      }
      q.setPixelSize(size + 1);
      if (QFontMetrics(q).height() <= pixels) {
        ++size;
        continue;
      }
      break;
    }
    q.setPixelSize(size);
  }
  if (logFont.width != 0) {
    const int natural = QFontMetrics(q).averageCharWidth();
    const double wanted = std::round(std::abs(double(logFont.width)) * scale);
    if (natural > 0 && wanted > 0) q.setStretch(int(std::clamp(wanted * 100 / natural, 1.0, 4000.0)));
  }
  font->qfont = q;
  font->family = QFontInfo(q).family().toStdString();
  bool found = false;
  for (const std::string& name : Font_Families())
    if (name == logFont.faceName) {
      found = true;
      break;
    }
  font->faceFound = found;
  font->measures = std::make_shared<FontMeasures>();
  resolved.Put(hash, ResolvedFont{std::move(key), font->qfont, font->family, found, font->measures});
  return font;
}

int FontMeasures::Width(const QFont& font, const std::string& text) {
  struct Measured {
    KeptIdentity font = 0;
    std::string text;
    int width = 0;
    std::size_t Bytes() const { return sizeof(Measured) + text.capacity(); }
  };
  thread_local KeptStore<Measured> widths;
  const std::uint64_t hash = Hash_Mix(identity_, std::hash<std::string>{}(text));
  if (const Measured* found = widths.Find(hash); found && found->font == identity_ && found->text == text)
    return found->width;
  const int width = QFontMetrics(font).horizontalAdvance(QString::fromStdString(Text_GbkToUtf8(text)));
  widths.Put(hash, Measured{identity_, text, width});
  return width;
}

int FontMeasures::Height(const QFont& font) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (height_ < 0) height_ = QFontMetrics(font).height();
  return height_;
}

int FontMeasures::MaxWidth(const QFont& font) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (maxWidth_ < 0) maxWidth_ = QFontMetrics(font).maxWidth();
  return maxWidth_;
}

// ---------------------------------------------------------------- modes

double MapMode_PixelsPerUnit(int mapMode) {
  switch (mapMode) {
    case kMmLoMetric: return kScreenDpi / 254.0;
    case kMmHiMetric: return kScreenDpi / 2540.0;
    case kMmLoEnglish: return kScreenDpi / 100.0;
    case kMmHiEnglish: return kScreenDpi / 1000.0;
    case kMmTwips: return kScreenDpi / 1440.0;
    default: return 1.0;
  }
}

Colour Rop2_Apply(int rop2, Colour pen, Colour destination) {
  const std::uint32_t code = std::uint32_t(rop2 - 1) & 0xF;
  const std::uint32_t p = pen, d = destination;
  std::uint32_t r = 0;
  if (code & 1) r |= ~p & ~d;
  if (code & 2) r |= ~p & d;
  if (code & 4) r |= p & ~d;
  if (code & 8) r |= p & d;
  return r & 0xFFFFFF;
}

Colour Rop3_Apply(std::uint32_t rop, Colour pattern, Colour source, Colour destination) {
  const std::uint32_t code = (rop >> 16) & 0xFF;
  const std::uint32_t p = pattern, s = source, d = destination;
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}

// ---------------------------------------------------------------- DIB bytes

std::int64_t Dib_RowBytes(std::int64_t width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

namespace {

// Red, green and blue as a colour value (0x00BBGGRR).
constexpr Colour Rgb(std::uint32_t rrggbb) {
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

std::vector<Colour> StandardColours(int bits) {
  std::vector<Colour> t;
  switch (bits) {
    case 1: t = {Rgb(0xFFFFFF), Rgb(0x000000)}; break;
    case 4:
      for (std::uint32_t c : {0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0x808080u, 0xC0C0C0u,
                              0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu, 0x000000u})
        t.push_back(Rgb(c));
      break;
    case 8:
      for (std::uint32_t c :
           {0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0xC0C0C0u, 0xC0DCC0u, 0xA6CAF0u})
        t.push_back(Rgb(c));
      // A cube of 8 reds, 8 greens and 4 blues, from its tenth entry on.
      for (std::uint32_t k = 10; k <= 245; ++k)
        t.push_back(((k % 8) * 0x20) | ((((k / 8) % 8) * 0x20) << 8) | (((k / 64) * 0x40) << 16));
      for (std::uint32_t c : {0xFFFBF0u, 0xA0A0A4u, 0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu,
                              0x00FFFFu, 0xFFFFFFu, 0x000000u})
        t.push_back(Rgb(c));
      break;
    case 0:
      for (Colour i = 0; i < 256; ++i) t.push_back(i | (i << 8) | (i << 16));
      break;
    default: break;
  }
  return t;
}

}  // namespace

const std::vector<Colour>& Dib_StandardColours(int bits) {
  static const std::vector<Colour> tables[] = {StandardColours(0), StandardColours(1), StandardColours(4),
                                               StandardColours(8), {}};
  switch (bits) {
    case 0: return tables[0];
    case 1: return tables[1];
    case 4: return tables[2];
    case 8: return tables[3];
    default: return tables[4];
  }
}

int Dib_NearestEntry(const std::vector<Colour>& table, Colour colour) {
  int best = 0;
  std::int64_t bestDistance = -1;
  const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Colour p = table[i];
    const std::int64_t dr = r - int(p & 0xFF), dg = g - int((p >> 8) & 0xFF), db = b - int((p >> 16) & 0xFF);
    const std::int64_t d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return best;
}

int Dib_GetBits(const BitmapObject& bitmap, int start, int lines, DibHeader& header, std::uint8_t* out,
                std::uint8_t* colourTable) {
  const int bits = header.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return 0;
  if (header.width <= 0 || lines <= 0 || start < 0 || bitmap.image.isNull()) return 0;
  const std::int64_t rowBytes = Dib_RowBytes(header.width, bits);
  const int entries = PaletteSize(bits);
  std::vector<Colour> palette;
  if (entries > 0) {
    // A read into another palette depth takes that depth's standard colours.
    palette = int(bitmap.palette.size()) >= entries && bitmap.bitCount == bits ? bitmap.palette
                                                                               : Dib_StandardColours(bits);
    if (colourTable)
      for (int i = 0; i < entries; ++i) {
        const Colour c = palette[std::size_t(i)];
        colourTable[4 * i] = std::uint8_t(c >> 16);
        colourTable[4 * i + 1] = std::uint8_t(c >> 8);
        colourTable[4 * i + 2] = std::uint8_t(c);
        colourTable[4 * i + 3] = 0;
      }
  }
  const int height = bitmap.Height();
  const int width = std::min(bitmap.Width(), int(header.width));
  std::unordered_map<Colour, int> cache;
  int rows = 0;
  for (int r = 0; r < lines; ++r) {
    const int y = height - 1 - (start + r);
    if (y < 0) break;
    const QRgb* src = reinterpret_cast<const QRgb*>(bitmap.image.constScanLine(y));
    std::uint8_t* row = out + rowBytes * r;
    std::memset(row, 0, std::size_t(rowBytes));
    ++rows;
    // Whole pictures are read this way (a preview, an export): the direct
    // depths in loops of their own.
    if (bits == 24) {
      for (int x = 0; x < width; ++x) {
        const QRgb rgb = src[x];
        row[3 * x] = std::uint8_t(qBlue(rgb));
        row[3 * x + 1] = std::uint8_t(qGreen(rgb));
        row[3 * x + 2] = std::uint8_t(qRed(rgb));
      }
      continue;
    }
    if (bits == 32) {
      for (int x = 0; x < width; ++x) {
        const QRgb rgb = src[x];
        row[4 * x] = std::uint8_t(qBlue(rgb));
        row[4 * x + 1] = std::uint8_t(qGreen(rgb));
        row[4 * x + 2] = std::uint8_t(qRed(rgb));
      }
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const Colour c = Colour_FromRgb(src[x]);
      auto it = cache.find(c);
      int index;
      if (it != cache.end()) {
        index = it->second;
      } else {
        index = Dib_NearestEntry(palette, c);
        cache.emplace(c, index);
      }
      if (bits == 8) {
        row[x] = std::uint8_t(index);
      } else if (bits == 4) {
        row[x / 2] |= std::uint8_t((x % 2) ? index : index << 4);
      } else {
        if (index) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
      }
    }
  }
  header.imageSize = std::uint32_t(rowBytes * rows);
  return rows;
}

void Bmp_PutHeader(std::uint8_t* at, const DibHeader& header) {
  Put32(at, header.size);
  Put32(at + 4, std::uint32_t(header.width));
  Put32(at + 8, std::uint32_t(header.height));
  Put16(at + 12, header.planes);
  Put16(at + 14, header.bitCount);
  Put32(at + 16, header.compression);
  Put32(at + 20, header.imageSize);
  Put32(at + 24, std::uint32_t(header.xPelsPerMeter));
  Put32(at + 28, std::uint32_t(header.yPelsPerMeter));
  Put32(at + 32, header.clrUsed);
  Put32(at + 36, header.clrImportant);
}

void Bmp_PutFileHeader(std::uint8_t* at, std::size_t fileBytes, std::size_t colourTableBytes, const DibHeader& header) {
  at[0] = 'B';
  at[1] = 'M';
  Put32(at + 2, std::uint32_t(fileBytes));
  Put32(at + 10, std::uint32_t(54 + colourTableBytes));
  Bmp_PutHeader(at + 14, header);
}

}  // namespace kv::gdi
