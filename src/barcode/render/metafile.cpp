/*
 * Builds a Windows metafile in memory, in the WMF or the EMF format, from drawing calls in
 * hundredths of a millimetre. Each call goes through one Writer, which appends finished records to
 * a body and keeps the totals that the file header needs, so the header is put together last, in
 * Finish. Callers give y downwards and the records hold it upwards, except for polygon points,
 * which are written as they come. The constructor creates and selects a pen, a brush and a font,
 * and each setter replaces one of them. Once Finish has run, drawing calls and setters do nothing.
 * The free functions at the end wrap the class for callers that hold a plain pointer, and SaveEMF
 * ends that pointer's life.
 */
#include "barcode/render/metafile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "platform/files.h"
#include "platform/saturate.h"
#include "platform/text.h"

namespace kv {

namespace {

// Record types of the two formats.
enum : std::uint16_t {
  kMetaEof = 0x0000,
  kMetaSetBkMode = 0x0102,
  kMetaSetMapMode = 0x0103,
  kMetaSetBkColor = 0x0201,
  kMetaSetTextColor = 0x0209,
  kMetaSetWindowOrg = 0x020B,
  kMetaSetWindowExt = 0x020C,
  kMetaSelectObject = 0x012D,
  kMetaDeleteObject = 0x01F0,
  kMetaCreatePen = 0x02FA,
  kMetaCreateBrush = 0x02FC,
  kMetaCreateFont = 0x02FB,
  kMetaRectangle = 0x041B,
  kMetaEllipse = 0x0418,
  kMetaPolygon = 0x0324,
  kMetaTextOut = 0x0521,
};
enum : std::uint32_t {
  kEmrHeader = 1,
  kEmrPolygon = 3,
  kEmrEof = 14,
  kEmrSetWindowExtEx = 9,
  kEmrSetWindowOrgEx = 10,
  kEmrSetMapMode = 17,
  kEmrSetBkMode = 18,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrEllipse = 42,
  kEmrRectangle = 43,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutW = 84,
};
// In this mapping mode one unit is 0.01 mm and y grows upwards, which is why y is negated wherever
// a caller's downward coordinate goes into a record.
constexpr int kMmHiMetric = 3;
constexpr int kTransparent = 1, kOpaque = 2;
// Reference device of the enhanced metafile: a 96-dpi screen.
constexpr int kDevicePixelsX = 1920, kDevicePixelsY = 1080;
// The size in millimetres has to agree with the pixels at 96 dpi: 1920 / 96 = 20 inches = 508 mm,
// and 1080 / 96 = 11.25 inches = 285.75 mm, kept as 286. Change the two pairs together, along with
// the 96 in Finish.
constexpr int kDeviceMmX = 508, kDeviceMmY = 286;

// WMF coordinates are 16 bits wide, so a value out of range stops at the limit instead of wrapping
// to the other side: 40000 becomes 32767, about 328 mm.
std::int16_t Short(std::int64_t v) { return std::int16_t(std::clamp<std::int64_t>(v, SHRT_MIN, SHRT_MAX)); }

// Low byte first, by shifts and not by copying memory, so the file is the same whatever the byte
// order of the machine.
void Put16(std::string& b, std::uint16_t v) {
  b.push_back(char(v & 0xFF));
  b.push_back(char(v >> 8));
}
void Put32(std::string& b, std::uint32_t v) {
  Put16(b, std::uint16_t(v & 0xFFFF));
  Put16(b, std::uint16_t(v >> 16));
}

// The font values both formats share. CreateFont narrows the numbers to 16 bits for WMF and turns
// the face into UTF-16 for EMF.
struct LogFontValues {
  std::int32_t height = 0;
  std::int32_t escapement = 0;
  std::int32_t weight = 400;
  std::uint8_t italic = 0, underline = 0, strikeOut = 0;
  std::string face;  // GBK, at most 31 bytes
  std::uint8_t charSet = 1;
};

// The GB2312 character set for a Chinese face (a name in Chinese characters
// or the Latin name of one), so viewers in any locale read the GBK texts
// written with it; the default set for every other face.
constexpr std::uint8_t kDefaultCharset = 1, kGb2312Charset = 134;
std::uint8_t FaceCharset(const std::string& face) {
  // A byte from 0x80 up means the GBK name holds a Chinese character, so the list below is needed
  // only for names in plain ASCII.
  for (unsigned char c : face)
    if (c >= 0x80) return kGb2312Charset;
  std::string lower;
  for (unsigned char c : face) lower.push_back(char(std::tolower(c)));
  static const char* const kChineseFaces[] = {"simsun", "nsimsun", "simhei", "kaiti", "kaiti_gb2312", "fangsong",
                                              "fangsong_gb2312", "microsoft yahei", "dengxian", "simkai",
                                              "simfang", "wenquanyi zen hei", "wenquanyi micro hei"};
  // The whole name has to match, in lower case, so a new entry must be written in lower case and a
  // variant of a listed name needs an entry of its own.
  for (const char* name : kChineseFaces)
    if (lower == name) return kGb2312Charset;
  return kDefaultCharset;
}

LogFontValues FontValues(const FontSpec& font) {
  LogFontValues v;
  v.height = Metafile::FontHeight(font.size);
  v.escapement = font.escapement;
  v.weight = font.bold ? 700 : 400;
  v.italic = font.italic;
  v.underline = font.underline;
  v.strikeOut = font.strikeout;
  // The face field holds 31 bytes and its end; a longer face is cut at a
  // character boundary.
  std::size_t n = 0;
  while (n < font.face.size()) {
    const std::size_t len = Gbk_IsLeadByte(static_cast<unsigned char>(font.face[n])) ? 2 : 1;
    // Sixteen two-byte characters make 32 bytes, so fifteen are kept, 30 bytes in all. If the name
    // ends in a lone lead byte, n may pass its end by one, which substr accepts.
    if (n + len > 31) break;
    n += len;
  }
  v.face = font.face.substr(0, n);
  v.charSet = FaceCharset(v.face);
  return v;
}

std::string Utf16(const Text& gbk) {
  std::string out;
  if (!Text_Convert(gbk, "GBK", "UTF-16LE", out)) {
    // When the conversion fails, whatever it left in out is dropped and the text is rebuilt byte
    // by byte. ASCII survives, and each other byte becomes a question mark, so a two-byte
    // character gives two of them.
    out.clear();
    for (unsigned char c : gbk) Put16(out, c < 0x80 ? c : '?');
  }
  return out;
}

}  // namespace

// The state of a metafile being written: the record bytes, the counters for the header, the object
// table and the handles now selected. It branches on kind, so the drawing methods can mostly
// ignore the format.
struct Metafile::Writer {
  int kind = kWmf;
  std::string body;  // records after the header
  std::uint32_t records = 0;
  // Size of the largest WMF record in 16-bit words, a field of the WMF header. EMF records don't
  // update it.
  std::uint32_t maxRecordWords = 0;
  // True marks a handle in use. The index is the handle itself, so entries may be freed and reused
  // but never moved.
  std::vector<bool> handleSlots;  // object table
  std::size_t peakObjects = 0;
  int pen = -1, brush = -1, font = -1;  // current handles
  // Height of the font created last. TextOut adds it to y to extend the drawn area down to the
  // foot of the text.
  std::int32_t fontHeight = 0;
  // Drawn extent in caller coordinates (y downwards), for the EMF header.
  bool drawn = false;
  std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;

  void Extend(std::int64_t x, std::int64_t yDown) {
    // The first point sets all four limits. Starting from the zeros instead would pull the origin
    // into every drawing's extent.
    if (!drawn) {
      minX = maxX = x;
      minY = maxY = yDown;
      drawn = true;
      return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, yDown);
    maxY = std::max(maxY, yDown);
  }

  // Takes the lowest free handle. A WMF create record doesn't carry its handle: the player gives
  // the object the lowest free place in its own table, so this choice must follow the same rule or
  // later select and delete records would name the wrong object.
  int NewSlot() {
    const std::size_t first = kind == kEmf ? 1 : 0;  // EMF handle 0 is the metafile itself
    if (handleSlots.size() < first) handleSlots.resize(first, true);
    for (std::size_t i = first; i < handleSlots.size(); ++i)
      if (!handleSlots[i]) {
        handleSlots[i] = true;
        return int(i);
      }
    handleSlots.push_back(true);
    // The table grows only here and never shrinks, so its largest size is the room a player needs.
    // For EMF the count includes the reserved handle 0.
    peakObjects = std::max(peakObjects, handleSlots.size());
    return int(handleSlots.size() - 1);
  }

  // ---- WMF records
  void Wmf(std::uint16_t function, const std::vector<std::uint16_t>& params) {
    // The size counts the record's own start as well: two words for the size and one for the
    // function. A record with one parameter is thus 4 words long.
    const std::uint32_t words = 3 + std::uint32_t(params.size());
    Put32(body, words);
    Put16(body, function);
    for (std::uint16_t p : params) Put16(body, p);
    maxRecordWords = std::max(maxRecordWords, words);
    ++records;
  }
  static std::vector<std::uint16_t> Words(const std::string& bytes) {
    std::vector<std::uint16_t> w;
    // An odd last byte is paired with a zero, since WMF records are made of whole words. "abc"
    // gives two words, the second holding 'c' and 0.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
      w.push_back(std::uint16_t(std::uint8_t(bytes[i]) | (i + 1 < bytes.size() ? std::uint8_t(bytes[i + 1]) << 8 : 0)));
    return w;
  }
  // ---- EMF records
  void Emr(std::uint32_t type, const std::string& params) {
    // EMF records must have a length divisible by 4, and the size written below includes the
    // padding. A three-character text record has 76 + 6 = 82 bytes and is padded to 84.
    std::string p = params;
    while (p.size() % 4) p.push_back('\0');
    Put32(body, type);
    Put32(body, std::uint32_t(8 + p.size()));
    body += p;
    ++records;
  }
  static std::string Longs(std::initializer_list<std::int64_t> values) {
    std::string s;
    // Values are clamped to 32 bits before the cast, so negating the smallest int, done in 64 bits
    // by the callers, gives the largest int and not a wrapped value.
    for (std::int64_t v : values) Put32(s, std::uint32_t(std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX))));
    return s;
  }

  void Select(int handle) {
    if (kind == kWmf) Wmf(kMetaSelectObject, {std::uint16_t(handle)});
    else Emr(kEmrSelectObject, Longs({handle}));
  }
  void Delete(int handle) {
    if (handle < 0) return;
    if (kind == kWmf) Wmf(kMetaDeleteObject, {std::uint16_t(handle)});
    else Emr(kEmrDeleteObject, Longs({handle}));
    // Frees the place for NewSlot. This must go with the delete record, so that the table here and
    // the player's table stay in step.
    handleSlots[std::size_t(handle)] = false;
  }

  int CreatePen(Colour colour, int width, int style) {
    const int h = NewSlot();
    if (kind == kWmf)
      Wmf(kMetaCreatePen, {std::uint16_t(style), std::uint16_t(Short(width)), 0, std::uint16_t(colour & 0xFFFF),
                           std::uint16_t((colour >> 16) & 0xFF)});
    else
      Emr(kEmrCreatePen, Longs({h, style, width, 0, colour & 0xFFFFFF}));
    return h;
  }
  int CreateBrush(int style, Colour colour, int hatch) {
    const int h = NewSlot();
    // The colour is cut to its low 24 bits first, so that in WMF the upper word holds just the
    // third colour byte.
    const Colour c = colour & 0xFFFFFF;
    if (kind == kWmf)
      Wmf(kMetaCreateBrush, {std::uint16_t(style), std::uint16_t(c & 0xFFFF), std::uint16_t(c >> 16),
                             std::uint16_t(hatch)});
    else
      Emr(kEmrCreateBrushIndirect, Longs({h, style, c, hatch}));
    return h;
  }
  int CreateFont(const FontSpec& spec) {
    const LogFontValues v = FontValues(spec);
    fontHeight = v.height;
    const int h = NewSlot();
    // The face's character set, output precision 2, clip precision 1, quality and pitch 0.
    const std::uint8_t tail[8] = {v.italic, v.underline, v.strikeOut, v.charSet, 2, 1, 0, 0};
    if (kind == kWmf) {
      std::string lf;
      // The order is height, width, escapement, orientation, weight. Width 0 leaves the choice to
      // the font mapper.
      for (std::int32_t x : {v.height, 0, v.escapement, 0, v.weight}) Put16(lf, std::uint16_t(Short(x)));
      lf.append(reinterpret_cast<const char*>(tail), 8);
      lf += v.face;
      lf.push_back('\0');
      Wmf(kMetaCreateFont, Words(lf));
    } else {
      std::string lf = Longs({h, v.height, 0, v.escapement, 0, v.weight});
      lf.append(reinterpret_cast<const char*>(tail), 8);
      std::string face = Utf16(v.face);
      // The face field has a fixed size in EMF, so a short name is filled up with zeros. In WMF
      // the name just ends with its zero byte.
      face.resize(64, '\0');  // 32 UTF-16 units, the last one the end
      face[62] = face[63] = '\0';
      lf += face;
      Emr(kEmrExtCreateFontIndirectW, lf);
    }
    return h;
  }

  // Writes a rectangle or an ellipse, whose records have the same shape. WMF lists the parameters
  // in reverse, from bottom to left, while EMF goes from left to bottom. The extent takes the
  // caller's y before it is negated.
  void Box(std::uint16_t wmf, std::uint32_t emr, int left, int top, int right, int bottom) {
    Extend(left, top);
    Extend(right, bottom);
    if (kind == kWmf)
      Wmf(wmf, {std::uint16_t(Short(-std::int64_t(bottom))), std::uint16_t(Short(right)),
                std::uint16_t(Short(-std::int64_t(top))), std::uint16_t(Short(left))});
    else
      Emr(emr, Longs({left, -std::int64_t(top), right, -std::int64_t(bottom)}));
  }

  void Colour32(std::uint16_t wmf, std::uint32_t emr, Colour c) {
    c &= 0xFFFFFF;
    if (kind == kWmf) Wmf(wmf, {std::uint16_t(c & 0xFFFF), std::uint16_t(c >> 16)});
    else Emr(emr, Longs({c}));
  }
  void BkMode(int mode) {
    if (kind == kWmf) Wmf(kMetaSetBkMode, {std::uint16_t(mode)});
    else Emr(kEmrSetBkMode, Longs({mode}));
  }
};

// A point is 1/72 inch and an inch is 2540 units, so 72 points give 2540. The saturating
// conversion keeps a huge size within 32 bits.
std::int32_t Metafile::FontHeight(int points) { return Saturate32(points * 2540.0 / 72.0); }

// Any kind other than kEmf is treated as WMF. The mapping records come before all others. The
// three objects are then created and selected, so the setters always have an old object to delete.
Metafile::Metafile(const FontSpec& font, int kind) : w_(std::make_unique<Writer>()), kind_(kind == kEmf ? kEmf : kWmf) {
  w_->kind = kind_;
  if (kind_ == kWmf) {
    w_->Wmf(kMetaSetMapMode, {kMmHiMetric});
    w_->Wmf(kMetaSetWindowExt, {1000, 1000});
    w_->Wmf(kMetaSetWindowOrg, {0, 0});
  } else {
    w_->Emr(kEmrSetMapMode, Writer::Longs({kMmHiMetric}));
    w_->Emr(kEmrSetWindowExtEx, Writer::Longs({1000, 1000}));
    w_->Emr(kEmrSetWindowOrgEx, Writer::Longs({0, 0}));
  }
  w_->pen = w_->CreatePen(0, 0, 0);
  w_->Select(w_->pen);
  w_->brush = w_->CreateBrush(0, 0, 0);
  w_->Select(w_->brush);
  w_->font = w_->CreateFont(font);
  w_->Select(w_->font);
}

Metafile::~Metafile() = default;

void Metafile::SetFont(const FontSpec& font) {
  if (finished_) return;
  // The new font is created and selected before the old one is deleted, because an object should
  // not be deleted while it is selected. For a moment both exist, so the new one gets another
  // handle: in a fresh WMF the font moves from 2 to 3, and place 2 is free for the next object.
  // SetPen and SetBrush keep the same order.
  const int h = w_->CreateFont(font);
  w_->Select(h);
  w_->Delete(w_->font);
  w_->font = h;
}

void Metafile::SetPen(Colour colour, int width, int style) {
  if (finished_) return;
  const int h = w_->CreatePen(colour, width, style);
  w_->Select(h);
  w_->Delete(w_->pen);
  w_->pen = h;
}

void Metafile::SetBrush(int style, Colour colour, int hatch) {
  if (finished_) return;
  const int h = w_->CreateBrush(style, colour, hatch);
  w_->Select(h);
  w_->Delete(w_->brush);
  w_->brush = h;
}

void Metafile::FillSolidRect(Colour colour, int left, int top, int right, int bottom) {
  if (finished_) return;
  // A rectangle in a temporary brush without outline; the current pen and
  // brush are selected back and the temporary ones deleted.
  const int brush = w_->CreateBrush(0, colour, 0);
  const int pen = w_->CreatePen(colour, 0, 5);
  w_->Select(brush);
  w_->Select(pen);
  w_->Box(kMetaRectangle, kEmrRectangle, left, top, right, bottom);
  // Selecting the lasting brush and pen back has to come before the deletes, as the temporary ones
  // would otherwise still be in use.
  w_->Select(w_->brush);
  w_->Select(w_->pen);
  w_->Delete(pen);
  w_->Delete(brush);
}

void Metafile::TextOut(int x, int y, const Text& text, Colour colour, Colour background, bool opaque) {
  if (finished_) return;
  w_->Colour32(kMetaSetTextColor, kEmrSetTextColor, colour);
  if (opaque) w_->Colour32(kMetaSetBkColor, kEmrSetBkColor, background);
  w_->BkMode(opaque ? kOpaque : kTransparent);
  w_->Extend(x, y);
  w_->Extend(x, std::int64_t(y) + w_->fontHeight);
  if (kind_ == kWmf) {
    const std::string bytes = text.substr(0, 32000);
    // The count is the number of text bytes without the padding byte that Words may add, so a
    // reader doesn't take the padding for a character.
    std::vector<std::uint16_t> p = {std::uint16_t(bytes.size())};
    const auto words = Writer::Words(bytes);
    p.insert(p.end(), words.begin(), words.end());
    p.push_back(std::uint16_t(Short(-std::int64_t(y))));
    p.push_back(std::uint16_t(Short(x)));
    w_->Wmf(kMetaTextOut, p);
    return;
  }
  const std::string utf16 = Utf16(text);
  const std::uint32_t chars = std::uint32_t(utf16.size() / 2);
  const std::int64_t ly = -std::int64_t(y);
  std::string p = Writer::Longs({0, 0, -1, -1});                   // bounds: not computed
  Put32(p, 1);                                                     // GM_COMPATIBLE
  Put32(p, 0);                                                     // exScale, eyScale
  Put32(p, 0);
  p += Writer::Longs({x, ly});                       // reference point
  Put32(p, chars);
  // 8 bytes of record header, 16 of bounds, 4 of mode, 8 of scales, 8 of reference point, 4 each
  // for count, offset and options, 16 of clipping rectangle and 4 for offDx make 76. A field added
  // before the text must be added here too.
  const std::uint32_t offString = 76;                // record header and fixed part
  Put32(p, offString);
  Put32(p, 0);                                       // options
  p += Writer::Longs({0, 0, -1, -1});                // no clipping rectangle
  Put32(p, 0);                                       // offDx: no spacing array
  p += utf16;
  w_->Emr(kEmrExtTextOutW, p);
}

void Metafile::Ellipse(int left, int top, int right, int bottom) {
  if (finished_) return;
  w_->Box(kMetaEllipse, kEmrEllipse, left, top, right, bottom);
}

// Takes x, y pairs with y already upwards, so they go into the record unchanged and only the
// extent negates them. An odd value at the end is ignored.
void Metafile::Polygon(const std::vector<std::int32_t>& points) {
  if (finished_) return;
  const std::size_t count = points.size() / 2;
  for (std::size_t i = 0; i < count; ++i) w_->Extend(points[2 * i], -std::int64_t(points[2 * i + 1]));
  if (kind_ == kWmf) {
    // The count and the loop below share the limit of 8000 points, so the count written always
    // matches the points that follow.
    std::vector<std::uint16_t> p = {std::uint16_t(std::min<std::size_t>(count, 8000))};
    for (std::size_t i = 0; i < count && i < 8000; ++i) {
      p.push_back(std::uint16_t(Short(points[2 * i])));
      p.push_back(std::uint16_t(Short(points[2 * i + 1])));
    }
    w_->Wmf(kMetaPolygon, p);
    return;
  }
  std::int64_t l = 0, t = 0, r = 0, b = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The first point starts all four limits, as in Extend, so a polygon far from the origin
    // doesn't get a box that reaches back to it.
    const std::int64_t x = points[2 * i], y = points[2 * i + 1];
    if (i == 0 || x < l) l = x;
    if (i == 0 || x > r) r = x;
    if (i == 0 || y < t) t = y;
    if (i == 0 || y > b) b = y;
  }
  std::string p = Writer::Longs({l, t, r, b, std::int64_t(count)});
  for (std::size_t i = 0; i < count; ++i) p += Writer::Longs({points[2 * i], points[2 * i + 1]});
  w_->Emr(kEmrPolygon, p);
}

// Ends the metafile and returns its bytes. The first call does the work and further calls return
// the same bytes, so calling Save after Finish adds no second end record.
const std::string& Metafile::Finish() {
  if (finished_) return bytes_;
  finished_ = true;
  // Back to a clean state: delete what is still selected (a metafile has no
  // earlier objects to select back), then the end record.
  w_->Delete(w_->pen);
  w_->Delete(w_->brush);
  w_->Delete(w_->font);
  // With -1 in place, a further Delete of these handles would write nothing.
  w_->pen = w_->brush = w_->font = -1;
  if (kind_ == kWmf) {
    w_->Wmf(kMetaEof, {});
    std::string header;
    Put16(header, 1);       // in memory
    Put16(header, 9);       // header words
    Put16(header, 0x0300);  // version
    // The file size is in words and includes the 18 bytes of this header: a body of 100 bytes
    // gives 59.
    Put32(header, std::uint32_t((18 + w_->body.size()) / 2));
    Put16(header, std::uint16_t(w_->peakObjects));
    Put32(header, w_->maxRecordWords);
    Put16(header, 0);
    bytes_ = header + w_->body;
    return bytes_;
  }
  // No palette entries, then the offset 16, then the record's own length, 8 + 12 = 20 bytes, which
  // EMF repeats at the end of the file.
  w_->Emr(kEmrEof, Writer::Longs({0, 16, 20}));
  const Writer& w = *w_;
  const double pixelsPerUnit = 96.0 / 2540.0;
  // Rounds to the nearest pixel: 1000 units are 37.8 pixels and give 38. Floor after adding a half
  // treats negative coordinates the same way, where a plain cast would round toward zero.
  auto px = [&](std::int64_t v) { return std::int64_t(std::floor(v * pixelsPerUnit + 0.5)); };
  std::string h;
  Put32(h, kEmrHeader);
  Put32(h, 88);
  h += Writer::Longs({px(w.minX), px(w.minY), px(w.maxX), px(w.maxY)});  // bounds, device pixels
  h += Writer::Longs({w.minX, w.minY, w.maxX, w.maxY});                  // frame, 0.01 mm
  Put32(h, 0x464D4520);
  Put32(h, 0x00010000);
  Put32(h, std::uint32_t(88 + w.body.size()));
  // Emr counted the records in the body, end record included. The 1 is for this header, which is
  // written without Emr.
  Put32(h, w.records + 1);
  Put16(h, std::uint16_t(std::max<std::size_t>(w.peakObjects, 1)));
  Put16(h, 0);
  Put32(h, 0);  // no description
  Put32(h, 0);
  Put32(h, 0);  // no palette
  h += Writer::Longs({kDevicePixelsX, kDevicePixelsY, kDeviceMmX, kDeviceMmY});
  bytes_ = h + w.body;
  return bytes_;
}

// Finishes the metafile as a side effect, so nothing can be drawn after a save, even one that
// failed.
bool Metafile::Save(const std::string& path) { return File_WriteAtomically(path, Finish()); }

// The caller owns the result and hands it back through SaveEMF, which deletes it.
Metafile* CreateEMF(const FontSpec& font, int kind) { return new Metafile(font, kind); }

int SaveEMF(Metafile* context, const std::string& path) {
  if (!context) return 0;
  const bool ok = context->Save(path);
  // The context is deleted whether or not the file was written, so the caller must not use the
  // pointer again or retry with it after a 0.
  delete context;
  return ok ? 1 : 0;
}

void emfSetFont(Metafile* context, const FontSpec& font) {
  if (context) context->SetFont(font);
}
void emfSetPen(Metafile* context, Colour colour, int width, int style) {
  if (context) context->SetPen(colour, width, style);
}
void emfSetBrush(Metafile* context, int style, Colour colour, int hatch) {
  if (context) context->SetBrush(style, colour, hatch);
}
void emfFillSolidRect(Metafile* context, Colour colour, int left, int top, int right, int bottom) {
  if (context) context->FillSolidRect(colour, left, top, right, bottom);
}
void emfTextOut(Metafile* context, int x, int y, const Text& text, Colour colour, Colour background, int opaque) {
  if (context) context->TextOut(x, y, text, colour, background, opaque != 0);
}
void emfEllipse(Metafile* context, int left, int top, int right, int bottom) {
  if (context) context->Ellipse(left, top, right, bottom);
}
void emfPolygon(Metafile* context, const std::vector<std::int32_t>& points, int count) {
  if (!context || count <= 0) return;
  // The count is in points and the vector in single values, so the count is doubled and limited to
  // the whole pairs present. A count of 5 with 7 values passes on 6 of them, three points.
  const std::size_t n = std::min<std::size_t>(std::size_t(count) * 2, points.size() - points.size() % 2);
  context->Polygon(std::vector<std::int32_t>(points.begin(), points.begin() + std::ptrdiff_t(n)));
}

}  // namespace kv
