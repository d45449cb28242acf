#include "batch/xls_workbook.h"

#include <algorithm>
#include <string_view>

#include "platform/files.h"

namespace kv {

namespace {

// ---- BIFF8 records

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                        kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                        kExtSst = 0x00FF, kDimensions = 0x0200, kLabelSst = 0x00FD, kWindow2 = 0x023E;
// The most data one record carries; longer data goes on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;
// The cell format every cell uses: 15 style formats and the default cell
// format come first (Excel expects them), then one whose number format is
// the built-in 49, "@" (text), so typed values stay text too.
constexpr std::uint16_t kTextCellXf = 16;

void U8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void U16(std::string& out, unsigned v) {
  U8(out, v);
  U8(out, v >> 8);
}
void U32(std::string& out, std::uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}
void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Record(std::string& out, std::uint16_t type, std::string_view data) {
  U16(out, type);
  U16(out, static_cast<unsigned>(data.size()));
  out.append(data);
}

std::string Bof(std::uint16_t substream) {
  std::string d;
  U16(d, 0x0600);  // BIFF8
  U16(d, substream);
  U16(d, 0x0DBB);  // build
  U16(d, 0x07CC);  // year
  U32(d, 0);       // file history
  U32(d, 6);       // lowest BIFF version
  return d;
}

// A short text of ASCII characters: count, flags 0 (one byte per character), characters.
std::string ShortAscii(std::string_view text) {
  std::string d;
  U8(d, static_cast<unsigned>(text.size()));
  U8(d, 0);
  d.append(text);
  return d;
}

std::string Font() {
  std::string d;
  U16(d, 200);     // 10 pt in twentieths
  U16(d, 0);       // no style
  U16(d, 0x7FFF);  // automatic colour
  U16(d, 400);     // normal weight
  U16(d, 0);       // no super- or subscript
  U8(d, 0);        // no underline
  U8(d, 0);        // family
  U8(d, 0);        // character set
  U8(d, 0);
  return d + ShortAscii("Arial");
}

// A format record: font 0, the number format, style or cell, parent style 0.
std::string Xf(std::uint16_t numberFormat, bool style, unsigned usedAttributes) {
  std::string d;
  U16(d, 0);
  U16(d, numberFormat);
  U16(d, style ? 0xFFF5 : 0x0001);  // locked; a style has no parent (0xFFF)
  U8(d, 0x20);                      // general, bottom aligned
  U8(d, 0);                         // no rotation
  U8(d, 0);                         // no indent
  U8(d, usedAttributes);
  U32(d, 0);  // no borders
  U32(d, 0);
  U16(d, 0x20C0);  // pattern colours: system foreground and background
  return d;
}

// Whether every UTF-16 unit of the text has a zero high byte, so that it is
// stored one byte per character.
bool Compressible(const std::string& utf16le) {
  for (std::size_t i = 1; i < utf16le.size(); i += 2)
    if (utf16le[i] != 0) return false;
  return true;
}

// The shared string table: SST, its CONTINUE records and EXTSST, appended to
// globals (whose size is the stream offset where the table starts). A text
// that does not fit the record goes on in a CONTINUE record that starts with
// its flags byte again; its count and flags are never split, nor a character.
void SharedStrings(std::string& globals, const std::vector<const std::string*>& texts, std::uint32_t cells) {
  std::uint16_t type = kSst;
  std::string data;
  U32(data, cells);
  U32(data, static_cast<std::uint32_t>(texts.size()));
  const auto emit = [&] {
    Record(globals, type, data);
    type = kContinue;
    data.clear();
  };
  // One index entry per bucket of texts: where its first text starts.
  const std::size_t perBucket = std::max<std::size_t>(8, (texts.size() + 127) / 128);
  std::string extSst;
  U16(extSst, static_cast<unsigned>(perBucket));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = *texts[i];
    const bool narrow = Compressible(text);
    const std::size_t units = text.size() / 2, unitBytes = narrow ? 1 : 2;
    // A text starts in a new record when its count, flags and first
    // character do not fit, and also when it would reach a third record from
    // here but not from a new one: the program's own .xls reader keeps only
    // texts that end in the record after the one they start in.
    const bool headFits = data.size() + 3 + (units > 0 ? unitBytes : 0) <= kMaxRecordData;
    const auto fitsTwo = [&](std::size_t used) {  // used + 3 <= kMaxRecordData
      return units <= (kMaxRecordData - used - 3) / unitBytes + (kMaxRecordData - 1) / unitBytes;
    };
    if (!headFits || (!fitsTwo(data.size()) && fitsTwo(0))) emit();
    if (i % perBucket == 0) {
      U32(extSst, static_cast<std::uint32_t>(globals.size() + 4 + data.size()));
      U16(extSst, static_cast<unsigned>(4 + data.size()));
      U16(extSst, 0);
    }
    U16(data, static_cast<unsigned>(units));
    U8(data, narrow ? 0 : 1);
    for (std::size_t done = 0; done < units;) {
      std::size_t room = (kMaxRecordData - data.size()) / unitBytes;
      if (room == 0) {
        emit();
        U8(data, narrow ? 0 : 1);
        room = (kMaxRecordData - 1) / unitBytes;
      }
      const std::size_t n = std::min(room, units - done);
      if (narrow) {
        for (std::size_t k = done; k < done + n; ++k) data.push_back(text[2 * k]);
      } else {
        data.append(text, 2 * done, 2 * n);
      }
      done += n;
    }
  }
  emit();
  Record(globals, kExtSst, extSst);
}

// The workbook globals, with the sheet's BOF placed right after them.
std::string Globals(const XlsTextSheet& sheet, const std::vector<const std::string*>& texts, std::uint32_t cells) {
  std::string g;
  Record(g, kBof, Bof(0x0005));
  std::string d;
  U16(d, 1200);  // texts are UTF-16
  Record(g, kCodePage, d);
  d.clear();
  U16(d, 0);
  U16(d, 0);
  U16(d, 0x3A5C);
  U16(d, 0x23BE);
  U16(d, 0x0038);  // horizontal and vertical scroll bars, sheet tabs
  U16(d, 0);       // first sheet active
  U16(d, 0);
  U16(d, 1);  // one sheet selected
  U16(d, 0x0258);
  Record(g, kWindow1, d);
  // Excel skips font index 4, so four fonts are the fewest that keep index 0 plain.
  for (int i = 0; i < 4; ++i) Record(g, kFont, Font());
  Record(g, kXf, Xf(0, true, 0x00));
  for (int i = 1; i < 15; ++i) Record(g, kXf, Xf(0, true, 0xF4));
  Record(g, kXf, Xf(0, false, 0x00));
  Record(g, kXf, Xf(49, false, 0x04));  // the number format is its own
  d.clear();
  U16(d, 0x8000);  // built-in style on format 0
  U8(d, 0);        // "Normal"
  U8(d, 0xFF);
  Record(g, kStyle, d);
  const std::size_t sheetOffsetAt = g.size() + 4;
  d.clear();
  U32(d, 0);  // filled in below
  U8(d, 0);   // visible
  U8(d, 0);   // worksheet
  d += ShortAscii(sheet.name());
  Record(g, kBoundSheet, d);
  SharedStrings(g, texts, cells);
  Record(g, kEof, {});
  PutU32(g, sheetOffsetAt, static_cast<std::uint32_t>(g.size()));
  return g;
}

// ---- the compound file: 512-byte sectors, version 3

constexpr std::size_t kSector = 512;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFFu, kEndOfChain = 0xFFFFFFFEu, kFatSect = 0xFFFFFFFDu,
                        kDifSect = 0xFFFFFFFCu, kNoStream = 0xFFFFFFFFu;
// Streams shorter than this would belong in the mini stream; the workbook
// stream is padded to it instead (after its last EOF, where readers stop).
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kHeaderDifat = 109, kPerFatSector = kSector / 4, kPerDifatSector = kPerFatSector - 1;

std::string DirectoryEntry(std::u16string_view name, unsigned type, std::uint32_t child, std::uint32_t start,
                           std::uint32_t size) {
  std::string e;
  for (char16_t c : name) U16(e, c);
  e.resize(64, '\0');
  U16(e, static_cast<unsigned>((name.size() + 1) * 2));
  U8(e, type);
  U8(e, 1);  // black
  U32(e, kNoStream);
  U32(e, kNoStream);
  U32(e, child);
  e.resize(116, '\0');  // class id, state bits, times
  U32(e, start);
  U32(e, size);
  U32(e, 0);
  return e;
}

// Writes through a buffer into the file.
class Output {
 public:
  explicit Output(AtomicFile& file) : file_(file) {}
  std::string& buffer() { return buffer_; }
  bool Flush(std::size_t above = 0) {
    if (buffer_.size() <= above) return ok_;
    ok_ = file_.Write(buffer_) && ok_;
    buffer_.clear();
    return ok_;
  }

 private:
  AtomicFile& file_;
  std::string buffer_;
  bool ok_ = true;
};

}  // namespace

std::uint32_t XlsTextSheet::AddText(const std::string& utf16le) {
  const auto [at, added] = index_.emplace(utf16le, static_cast<std::uint32_t>(texts_.size()));
  if (added) texts_.push_back(&at->first);
  return at->second;
}

void XlsTextSheet::AddRow(std::vector<std::uint32_t> cells, std::int64_t copies) {
  if (copies <= 0) return;
  rows_.push_back({std::move(cells), copies});
  rowCount_ += copies;
}

bool Xls_WriteWorkbook(const std::string& path, const XlsTextSheet& sheet) {
  std::uint64_t cells = 0;
  std::size_t columns = 0;
  for (const auto& row : sheet.rows_) {
    columns = std::max(columns, row.cells.size());
    const auto filled = std::count_if(row.cells.begin(), row.cells.end(),
                                      [](std::uint32_t c) { return c != XlsTextSheet::kBlank; });
    cells += static_cast<std::uint64_t>(filled) * static_cast<std::uint64_t>(row.copies);
  }
  if (sheet.RowCount() > kXlsMaxRows || columns > static_cast<std::size_t>(kXlsMaxColumns)) return false;

  const std::string globals = Globals(sheet, sheet.texts_, static_cast<std::uint32_t>(cells));
  const std::uint64_t sheetBytes = (4 + 16) + (4 + 14) + cells * (4 + 10) + (4 + 18) + 4;
  const std::uint64_t streamSize = std::max<std::uint64_t>(globals.size() + sheetBytes, kMiniStreamCutoff);
  // Sectors: the stream from 0, one directory sector, the FAT, the DIFAT.
  const std::size_t streamSectors = static_cast<std::size_t>((streamSize + kSector - 1) / kSector);
  std::size_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const std::size_t total = streamSectors + 1 + fatSectors + difatSectors;
    const std::size_t fat = (total + kPerFatSector - 1) / kPerFatSector;
    const std::size_t difat = fat > kHeaderDifat ? (fat - kHeaderDifat + kPerDifatSector - 1) / kPerDifatSector : 0;
    if (fat == fatSectors && difat == difatSectors) break;
    fatSectors = fat;
    difatSectors = difat;
  }
  const std::size_t dirSector = streamSectors, fatStart = dirSector + 1, difatStart = fatStart + fatSectors;

  AtomicFile file(path);
  Output out(file);
  std::string& b = out.buffer();
  // Header.
  b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  b.append(16, '\0');
  U16(b, 0x003E);
  U16(b, 0x0003);
  U16(b, 0xFFFE);
  U16(b, 9);  // 512-byte sectors
  U16(b, 6);  // 64-byte mini sectors
  b.append(6, '\0');
  U32(b, 0);  // directory sectors (always 0 in version 3)
  U32(b, static_cast<std::uint32_t>(fatSectors));
  U32(b, static_cast<std::uint32_t>(dirSector));
  U32(b, 0);
  U32(b, kMiniStreamCutoff);
  U32(b, kEndOfChain);  // no mini FAT
  U32(b, 0);
  U32(b, difatSectors ? static_cast<std::uint32_t>(difatStart) : kEndOfChain);
  U32(b, static_cast<std::uint32_t>(difatSectors));
  for (std::size_t i = 0; i < kHeaderDifat; ++i)
    U32(b, i < fatSectors ? static_cast<std::uint32_t>(fatStart + i) : kFreeSect);

  // The workbook stream: globals, then the sheet.
  b += globals;
  Record(b, kBof, Bof(0x0010));
  std::string d;
  U32(d, 0);
  U32(d, static_cast<std::uint32_t>(sheet.RowCount()));
  U16(d, 0);
  U16(d, static_cast<unsigned>(columns));
  U16(d, 0);
  Record(b, kDimensions, d);
  std::uint32_t rowNumber = 0;
  for (const auto& row : sheet.rows_) {
    for (std::int64_t copy = 0; copy < row.copies; ++copy, ++rowNumber) {
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (row.cells[c] == XlsTextSheet::kBlank) continue;
        U16(b, kLabelSst);
        U16(b, 10);
        U16(b, rowNumber);
        U16(b, static_cast<unsigned>(c));
        U16(b, kTextCellXf);
        U32(b, row.cells[c]);
      }
      if (!out.Flush(1 << 20)) return false;
    }
  }
  d.clear();
  U16(d, 0x06B6);  // gridlines, headers, zeros, outline symbols, selected, shown
  U16(d, 0);
  U16(d, 0);
  U16(d, 0x40);
  U16(d, 0);
  U16(d, 0);
  U16(d, 0);
  U32(d, 0);
  Record(b, kWindow2, d);
  Record(b, kEof, {});
  // Padding to the stream's size, then to the sector.
  const std::size_t written = globals.size() + static_cast<std::size_t>(sheetBytes);
  b.append(static_cast<std::size_t>(streamSectors * kSector - written), '\0');

  // Directory: the root storage and the stream, then two unused entries.
  b += DirectoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0);
  b += DirectoryEntry(u"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize));
  for (int i = 0; i < 2; ++i) {
    std::string unused(128, '\0');
    unused.replace(68, 12, 12, '\xFF');  // no siblings, no child
    b += unused;
  }

  // FAT: the stream's chain, the directory's end, the FAT's and DIFAT's own sectors.
  for (std::size_t s = 0; s < fatSectors * kPerFatSector; ++s) {
    std::uint32_t next = kFreeSect;
    if (s + 1 < streamSectors) next = static_cast<std::uint32_t>(s + 1);
    else if (s < streamSectors || s == dirSector) next = kEndOfChain;
    else if (s < difatStart) next = kFatSect;
    else if (s < difatStart + difatSectors) next = kDifSect;
    U32(b, next);
    if (!out.Flush(1 << 20)) return false;
  }
  // DIFAT: the FAT sectors beyond the header's 109, 127 a sector and the next sector's number.
  for (std::size_t k = 0; k < difatSectors; ++k) {
    for (std::size_t i = 0; i < kPerDifatSector; ++i) {
      const std::size_t n = kHeaderDifat + k * kPerDifatSector + i;
      U32(b, n < fatSectors ? static_cast<std::uint32_t>(fatStart + n) : kFreeSect);
    }
    U32(b, k + 1 < difatSectors ? static_cast<std::uint32_t>(difatStart + k + 1) : kEndOfChain);
  }
  return out.Flush() && file.Commit();
}

}  // namespace kv
