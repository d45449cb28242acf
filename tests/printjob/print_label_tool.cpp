// Helper of the printing scripts (the CUPS test and the -Print benchmark):
//   print_label_tool make LABEL.kvz QUANTITY [START]   writes a 3-up label
//       (60 x 30 mm, a text, a Code 128 and a QR Code) on a label printer
//       strip, its first label in cell START (1 when not given)
//   print_label_tool decode IMAGE               prints every barcode found in
//       a picture, one "FORMAT TEXT" line each
//   print_label_tool decode-sheet IMAGE DPI LEFT TOP WIDTH HEIGHT ACROSS DOWN
//       COLUMNS ROWS  the same for each cell of a sheet page (sizes in mm:
//       the first cell's corner, a cell, the gaps between cells), in rows
//       from the top left, "CELL FORMAT TEXT", cells counted from 1
//   print_label_tool decode-sheet-zbar IMAGE DPI ...  the same read by zbar
//       (its QR Code and Code 128 named as above), the second reader
//   print_label_tool undrawable LABEL.kvz QUANTITY  writes a 60 x 30 mm label
//       with a Code 128 "KV-128-0001" and barcodes whose content gives no
//       symbol: a Codabar of letters ("codabar-letters") and a MaxiCode of mode 7
//       ("maxi-mode-7"); beside them a MaxiCode of mode 5 whose secondary
//       message is longer than its codewords ("maxi-long"), which is drawn
//       without that message
//   print_label_tool datamatrix LABEL.kvz        writes a 70 x 70 mm label
//       with one 144 x 144 Data Matrix of 15 mil modules (4.5 dots at
//       300 dpi), holding "KV-DM-" and 1,200 digits of a counting pattern
//   print_label_tool pictures LABEL.kvz FILE...  writes a 60 x 30 mm label
//       with a text and one embedded picture object per file, holding its
//       bytes as they are
//   print_label_tool grid LABEL.kvz LAYOUT ROTATION PIXEL DPI  writes a
//       100 x 180 mm label holding one symbol of each linear and 2-D family
//       (no human-readable text), every one turned by ROTATION, with the
//       pixel driver (PIXEL 1) at DPI or the standard driver (0); LAYOUT
//       "strip" prints one label a page of a label printer, "sheet" two
//       across an A4 sheet at margins and a gap of no whole dots
//   print_label_tool grid-measure IMAGE DPI LAYOUT ROTATION PIXEL DESIGN
//       measures each symbol of that label on a page rasterised at DPI
//       (anti-aliased, of a queue of DPI): "NAME MODULE RUNS OFF GREY" with
//       the module in dots the symbol should have, its dark and light runs
//       across its modules, how many of them are no whole number of modules
//       (the ratio codes: none of their two widths) and its grey pixels,
//       which an edge between dots makes; exit status 1 when any is off
//   print_label_tool grid-decode IMAGE DPI LAYOUT ROTATION  reads each
//       symbol of that label where it lies on a page rasterised at DPI, with
//       ZXing-C++ and with zbar: "NAME ZXING ZBAR", each "read", "missed" or
//       "-" for a family that reader does not read; exit status 1 when one
//       missed
//   print_label_tool serial128 LABEL.kvz QUANTITY  writes a 60 x 40 mm label
//       of a label printer, one a page, with a Code 128 of 10 mil reading
//       "KV-128-" and a serial number from 0001, QUANTITY labels
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

// Before ZXing, whose error macros take the names of zbar's exceptions.
#include <zbar.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/global_state.h"
#include "platform/text.h"
#include "storage/label_store.h"
#include "label_objects.h"

// The tool works on one label of its own.
kv::LabelDocument& kv::test::TestDoc() {
  static LabelDocument doc;
  return doc;
}
using kv::test::TestDoc;

namespace {

using kv::test::Label_AddObject;
constexpr auto Add = Label_AddObject;

int Make(const std::string& path, int quantity, int start) {
  kv::GlobalState_InitialiseAll();
  TestDoc().labelPage.width = 60;
  TestDoc().labelPage.height = 30;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  TestDoc().labelPage.hatchColour = kv::kNoColour;
  kv::PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;  // a label printer strip, three labels across
  p.labelPrinterColumns = 3;
  p.autoRowsColumns = 0;
  p.horizontalGap = 2;
  p.paperWidth = 184;
  p.paperHeight = 30;
  p.quantity = quantity;
  p.startPosition = start;
  p.copies.copiesPerRecord = 1;

  kv::LabelObject& text = Add(kv::kKindText, 300, 200, 3000, 700);
  text.body.text().content = kv::Text_Utf8ToGbk("Korvant 标签");
  text.body.text().charHeight = 400;
  text.body.text().backColour = kv::kNoColour;
  kv::LabelObject& code = Add(kv::kKindBarcode, 300, 900, 4000, 2600);
  code.body.barcode().symbology = 33;  // Code 128, sets chosen automatically
  code.body.barcode().data = "KV-128-0001";
  code.body.barcode().options.narrowModule = 10;
  code.body.barcode().options.ratio = 2;
  code.body.barcode().showText = true;
  code.body.barcode().backgroundColour = kv::kNoColour;
  kv::LabelObject& qr = Add(kv::kKindBarcode2D, 4600, 900, 5900, 2200);
  qr.body.barcode2D().symbology = kv::kSymbologyQrCode;
  qr.body.barcode2D().data = "https://korvant.example/label";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
  const int saved = kv::LabelStore().Save(kv::test::TestDoc(), path);
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

// A fresh label of 60 x 30 mm on a white page, one label a page of a
// label printer, quantity labels.
void StartOneLabelAPage(int quantity) {
  kv::GlobalState_InitialiseAll();
  TestDoc().labelPage.width = 60;
  TestDoc().labelPage.height = 30;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  TestDoc().labelPage.hatchColour = kv::kNoColour;
  kv::PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;
  p.labelPrinterColumns = 1;
  p.paperWidth = 60;
  p.paperHeight = 30;
  p.quantity = quantity;
  p.startPosition = 1;
  p.copies.copiesPerRecord = 1;
}

int MakeUndrawable(const std::string& path, int quantity) {
  StartOneLabelAPage(quantity);
  kv::LabelObject& code = Add(kv::kKindBarcode, 300, 200, 3000, 1200);
  code.body.barcode().symbology = 33;
  code.body.barcode().data = "KV-128-0001";
  code.body.barcode().options.narrowModule = 10;
  code.body.barcode().options.ratio = 2;
  code.body.barcode().backgroundColour = kv::kNoColour;
  kv::LabelObject& codabar = Add(kv::kKindBarcode, 300, 1500, 3000, 2800);
  codabar.caption = "codabar-letters";
  codabar.body.barcode().symbology = 22;  // Codabar: letters other than its start and stop have no bars
  codabar.body.barcode().data = "xyz";
  codabar.body.barcode().options.narrowModule = 10;
  codabar.body.barcode().backgroundColour = kv::kNoColour;
  const auto maxi = [](const char* caption, float x, const char* mode, const std::string& secondary) {
    kv::LabelObject& o = Add(kv::kKindBarcode2D, x, 200, x + 1500, 1600);
    o.caption = caption;
    o.body.barcode2D().symbology = kv::kSymbologyMaxiCode;
    o.body.barcode2D().data = "maxi";
    o.body.barcode2D().moduleWidth = 15;
    kv::MaxiCodeMessage& m = o.body.barcode2D().maxiCode;
    m.postalCode = "12345";
    m.countryCode = "840";
    m.serviceClass = "001";
    m.mode = mode;
    m.primaryMessage = "PRIMARY1";
    m.secondaryMessage = secondary;
  };
  maxi("maxi-mode-7", 3200, "7", "");
  std::string mixed;
  for (int i = 0; i < 40; ++i) mixed += "Aa";
  maxi("maxi-long", 4400, "5", mixed);
  const int saved = kv::LabelStore().Save(kv::test::TestDoc(), path);
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

int MakeDataMatrix(const std::string& path) {
  StartOneLabelAPage(1);
  TestDoc().labelPage.width = TestDoc().labelPage.height = 70;
  TestDoc().printSettings.paperWidth = TestDoc().printSettings.paperHeight = 70;
  kv::LabelObject& dm = Add(kv::kKindBarcode2D, 500, 500, 6500, 6500);
  dm.body.barcode2D().symbology = kv::kSymbologyDataMatrix;
  dm.body.barcode2D().dataMatrix.size = 23;  // 144 x 144
  std::string data = "KV-DM-";
  for (int i = 0; data.size() < 1206; ++i) data += std::to_string(i % 10);
  dm.body.barcode2D().data = data;
  dm.body.barcode2D().moduleWidth = 15;
  dm.body.barcode2D().backgroundColour = 0xFFFFFF;
  const int saved = kv::LabelStore().Save(kv::test::TestDoc(), path);
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

// The symbols of the grid label: a family each, in slots down the label
// (across it when turned by 90 or 270 degrees), the 2-D ones below.
struct GridSymbol {
  const char* name;
  int code;
  const char* data;
  float mil;
  float ratio;       // 0: a module code, whose every width is whole modules
  const char* read;  // what a reader gives of it (a check digit added, the number system of UPC)
  bool zbar;         // zbar reads the family (ZXing-C++ reads all but MicroPDF417)
};
constexpr GridSymbol kGridSymbols[] = {
    {"code128", 33, "KV-128-0001", 10, 0, "KV-128-0001", true},
    {"code39", 13, "KV39", 13, 2.5f, "KV39", true},
    {"code93", 18, "KV93", 10, 0, "KV93", true},
    {"codabar", 22, "A1234B", 10, 2.5f, "1234", true},
    {"ean13", 24, "6901234567892", 13, 0, "6901234567892", true},
    {"ean8", 23, "12345670", 10, 0, "12345670", true},
    {"upca", 25, "012345678905", 10, 0, "12345678905", true},
    {"upce", 26, "1234565", 13, 0, "1234565", true},
    {"itf", 10, "123456", 10, 2.5f, "123456", true},
    {"qr", kv::kSymbologyQrCode, "KV-QR https://korvant.example", 15, 0, "KV-QR https://korvant.example", true},
    {"datamatrix", kv::kSymbologyDataMatrix, "KV-DM-01234567890123456789012345678901234567890123456789", 25, 0,
     "KV-DM-01234567890123456789012345678901234567890123456789", false},
    {"micropdf417", kv::kSymbologyMicroPdf417, "KV-MICRO-0123", 10, 0, nullptr, false},
    {"pdf417", kv::kSymbologyPdf417, "KV-PDF417-0123456789", 10, 0, "KV-PDF417-0123456789", false},
};
constexpr float kGridLabelWidth = 100, kGridLabelHeight = 180;
// Sheet layout: margins and gap of no whole dots at 203 or 300 dpi.
constexpr float kGridLeft = 4.37f, kGridTop = 7.71f, kGridGap = 1.13f;

bool Turned(int rotation) { return rotation == 90 || rotation == 270; }

// The slot of symbol i: its box's first corner and the box (hundredths of a
// millimetre); a linear symbol's length along its bars is the engine's.
std::array<float, 4> GridBox(std::size_t i, int rotation) {
  if (i < 9) {
    if (Turned(rotation)) return {400 + 1050 * float(i), 400, 400 + 1050 * float(i) + 900, 4900};
    return {400, 400 + 1200 * float(i), 4400, 400 + 1200 * float(i) + 900};
  }
  const std::array<float, 4> twoD[] = {
      {400, 11500, 2800, 13900}, {3000, 11500, 5400, 13900}, {5600, 11500, 9600, 13900}, {400, 14100, 3900, 17700}};
  return twoD[i - 9];
}

int MakeGrid(const std::string& path, const std::string& layout, int rotation, bool pixel, int dpi) {
  kv::GlobalState_InitialiseAll();
  TestDoc().labelPage.width = kGridLabelWidth;
  TestDoc().labelPage.height = kGridLabelHeight;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  TestDoc().labelPage.hatchColour = kv::kNoColour;
  kv::PrintSettings& p = TestDoc().printSettings;
  if (layout == "strip") {
    p.printerKind = 1;
    p.labelPrinterColumns = 1;
    p.paperWidth = kGridLabelWidth;
    p.paperHeight = kGridLabelHeight;
    p.quantity = 1;
  } else {
    p.printerKind = 0;
    p.paperIndex = 1;
    p.paperWidth = 210;
    p.paperHeight = 297;
    p.columns = 2;
    p.rows = 1;
    p.leftMargin = kGridLeft;
    p.topMargin = kGridTop;
    p.horizontalGap = kGridGap;
    p.quantity = 2;
  }
  p.startPosition = 1;
  p.copies.copiesPerRecord = 1;
  p.pixelDriver = pixel;
  p.designResolution = pixel ? dpi : 0;
  for (std::size_t i = 0; i < std::size(kGridSymbols); ++i) {
    const GridSymbol& g = kGridSymbols[i];
    const std::array<float, 4> b = GridBox(i, rotation);
    if (g.code < kv::kSymbologyPdf417) {
      kv::LabelObject& o = Add(kv::kKindBarcode, b[0], b[1], b[2], b[3]);
      kv::BarcodeSettings& bc = o.body.barcode();
      bc.symbology = g.code;
      bc.data = g.data;
      bc.rotation = rotation;
      bc.options.narrowModule = g.mil;
      bc.options.ratio = g.ratio > 0 ? g.ratio : 2;
      bc.showText = false;
      bc.backgroundColour = kv::kNoColour;
      o.caption = g.name;
    } else {
      kv::LabelObject& o = Add(kv::kKindBarcode2D, b[0], b[1], b[2], b[3]);
      kv::Barcode2DSettings& bc = o.body.barcode2D();
      bc.symbology = g.code;
      bc.data = g.data;
      bc.rotation = rotation;
      bc.moduleWidth = g.mil;
      bc.backgroundColour = kv::kNoColour;
      bc.pdf417 = {-1, -1, 3, 3, false};
      bc.qrCode = {1, 0, true, -1};
      bc.dataMatrix = {kv::kDataMatrixAutoSquare, 0};
      bc.microPdf417.rowHeight = 2;
      o.caption = g.name;
    }
  }
  const int saved = kv::LabelStore().Save(kv::test::TestDoc(), path);
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

// The module a symbol of `mil` gets on a page of `dpi` dots: whole dots of
// the design resolution under the pixel driver, of the page's otherwise
// (one dot pitch rule, a dot at least).
int GridModuleDots(float mil, bool pixel, int design, int dpi) {
  const int of = pixel ? design : dpi;
  const double dotsPerMm = std::round(of / 25.4);
  const double pitch = std::round(1.0 / dotsPerMm / 0.0254 * 100) / 100;
  return std::max(1, int(std::lround(mil / pitch)));
}

// The runs of one line of pixels between its first and last dark pixel:
// dark and light by turns, the first dark (the light beyond the last dark
// pixel is no run of the symbol).
std::vector<int> Runs(const QImage& page, QPoint from, QPoint step, int length) {
  std::vector<int> runs;
  bool dark = false;
  int run = 0;
  for (int k = 0; k < length; ++k) {
    const QPoint at = from + step * k;
    if (!page.rect().contains(at)) break;
    const bool d = qGray(page.pixel(at)) < 128;
    if (run == 0) {
      if (!d) continue;  // before the first dark pixel
      dark = true;
      run = 1;
    } else if (d == dark) {
      ++run;
    } else {
      runs.push_back(run);
      dark = d;
      run = 1;
    }
  }
  if (run > 0 && dark) runs.push_back(run);
  return runs;
}

int MeasureGrid(char** argv) {
  QImage page(QString::fromLocal8Bit(argv[0]));
  if (page.isNull()) return 2;
  page = page.convertToFormat(QImage::Format_Grayscale8);
  const int dpi = std::atoi(argv[1]);
  const std::string layout = argv[2];
  const int rotation = std::atoi(argv[3]);
  const bool pixel = std::atoi(argv[4]) != 0;
  const int design = std::atoi(argv[5]);
  const auto px = [dpi](double hundredthMm) { return int(std::lround(hundredthMm / 2540.0 * dpi)); };
  int failures = 0;
  const int cells = layout == "strip" ? 1 : 2;
  for (int cell = 0; cell < cells; ++cell) {
    const double ox = layout == "strip" ? 0 : (kGridLeft + cell * (kGridLabelWidth + kGridGap)) * 100;
    const double oy = layout == "strip" ? 0 : kGridTop * 100;
    for (std::size_t i = 0; i < std::size(kGridSymbols); ++i) {
      const GridSymbol& g = kGridSymbols[i];
      const std::array<float, 4> b = GridBox(i, rotation);
      // The symbol's region: a linear one's slot along its bars, a 2-D one's
      // box (its symbol, of fewer modules, hangs from a corner of it).
      const bool linear = g.code < kv::kSymbologyPdf417;
      const bool turned = Turned(rotation);
      QRect region;
      if (linear && turned) region = QRect(QPoint(px(ox + b[0]) + 2, px(oy + b[1]) - 40), QPoint(px(ox + b[2]) - 2, px(oy + b[1] + 6000)));
      else if (linear) region = QRect(QPoint(px(ox + b[0]) - 40, px(oy + b[1]) + 2), QPoint(px(ox + b[0] + 6000), px(oy + b[3]) - 2));
      else region = QRect(QPoint(px(ox + b[0] - 50), px(oy + b[1] - 50)), QPoint(px(ox + b[2] + 50), px(oy + b[3] + 50)));
      region &= page.rect();
      const int module = GridModuleDots(g.mil, pixel, design, dpi);
      int grey = 0;
      for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
          const int v = page.constScanLine(y)[x];
          if (v > 8 && v < 247) ++grey;
        }
      // Runs across the modules: every line of the region, along the bars'
      // reading direction (a 2-D symbol's both ways).
      std::vector<int> runs;
      const auto add = [&](QPoint from, QPoint step, int length) {
        const std::vector<int> line = Runs(page, from, step, length);
        runs.insert(runs.end(), line.begin(), line.end());
      };
      if (!linear || !turned)
        for (int y = region.top(); y <= region.bottom(); y += linear ? 7 : 1) add({region.left(), y}, {1, 0}, region.width());
      if (!linear || turned)
        for (int x = region.left(); x <= region.right(); x += linear ? 7 : 1) add({x, region.top()}, {0, 1}, region.height());
      // A ratio code's elements are a narrow and a wide width.
      const int wide = g.ratio > 0 ? int(std::round(module * g.ratio)) : 0;
      int off = 0;
      for (int r : runs) {
        const bool ok = g.ratio > 0 ? (r == module || r == wide) : r % module == 0;
        if (!ok) ++off;
      }
      std::printf("%s%s %d %zu %d %d\n", cells > 1 ? (std::to_string(cell + 1) + ":").c_str() : "", g.name, module,
                  runs.size(), off, grey);
      if (off > 0 || grey > 0 || runs.empty()) ++failures;
    }
  }
  return failures > 0 ? 1 : 0;
}

// What ZXing-C++ and zbar read in a part of a page.
std::vector<std::string> ReadZxing(const QImage& part, bool linear) {
  const ZXing::ImageView view(part.constBits(), part.width(), part.height(), ZXing::ImageFormat::Lum,
                              int(part.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(linear ? ZXing::BarcodeFormat::LinearCodes : ZXing::BarcodeFormat::MatrixCodes);
  hints.setTryRotate(true);
  hints.setTryHarder(true);
  const ZXing::Result r = ZXing::ReadBarcode(view, hints);
  if (!r.isValid()) return {};
  return {r.text()};
}

// The symbols zbar reads in a picture: each one's format and text.
struct ZbarSymbol {
  std::string format;
  std::string text;
};
std::vector<ZbarSymbol> ZbarRead(QImage image) {
  image = image.convertToFormat(QImage::Format_Grayscale8);
  std::string pixels;
  pixels.reserve(std::size_t(image.width()) * std::size_t(image.height()));
  for (int y = 0; y < image.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), std::size_t(image.width()));
  zbar::ImageScanner scanner;
  scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::Image picture(unsigned(image.width()), unsigned(image.height()), "Y800", pixels.data(),
                      static_cast<unsigned long>(pixels.size()));
  scanner.scan(picture);
  std::vector<ZbarSymbol> symbols;
  for (zbar::Image::SymbolIterator s = picture.symbol_begin(); s != picture.symbol_end(); ++s) {
    const zbar::zbar_symbol_type_t type = s->get_type();
    const char* format = type == zbar::ZBAR_QRCODE    ? "QRCode"
                         : type == zbar::ZBAR_CODE128 ? "Code128"
                                                      : zbar::zbar_get_symbol_name(type);
    symbols.push_back({format, s->get_data()});
  }
  picture.set_data(nullptr, 0);
  return symbols;
}

std::vector<std::string> ReadZbar(const QImage& part) {
  std::vector<std::string> texts;
  for (const ZbarSymbol& symbol : ZbarRead(part)) texts.push_back(symbol.text);
  return texts;
}

int DecodeGrid(char** argv) {
  QImage page(QString::fromLocal8Bit(argv[0]));
  if (page.isNull()) return 2;
  page = page.convertToFormat(QImage::Format_Grayscale8);
  const int dpi = std::atoi(argv[1]);
  const std::string layout = argv[2];
  const int rotation = std::atoi(argv[3]);
  const auto px = [dpi](double hundredthMm) { return int(std::lround(hundredthMm / 2540.0 * dpi)); };
  const auto found = [](const std::vector<std::string>& texts, const char* wanted) {
    for (const std::string& t : texts)
      if (t.find(wanted) != std::string::npos) return true;
    return false;
  };
  int missed = 0;
  const int cells = layout == "strip" ? 1 : 2;
  for (int cell = 0; cell < cells; ++cell) {
    const double ox = layout == "strip" ? 0 : (kGridLeft + cell * (kGridLabelWidth + kGridGap)) * 100;
    const double oy = layout == "strip" ? 0 : kGridTop * 100;
    for (std::size_t i = 0; i < std::size(kGridSymbols); ++i) {
      const GridSymbol& g = kGridSymbols[i];
      if (!g.read) continue;
      const std::array<float, 4> b = GridBox(i, rotation);
      // The slot with the white beyond its quiet zones along the bars (the
      // next slot across them is 3 mm away); a 2-D box a little larger.
      const bool linear = g.code < kv::kSymbologyPdf417;
      QRect part;
      if (linear && Turned(rotation))
        part = QRect(QPoint(px(ox + b[0]), px(oy + b[1] - 400)), QPoint(px(ox + b[2]), px(oy + b[1] + 6000)));
      else if (linear)
        part = QRect(QPoint(px(ox + b[0] - 400), px(oy + b[1])), QPoint(px(ox + b[0] + 6000), px(oy + b[3])));
      else
        part = QRect(QPoint(px(ox + b[0] - 190), px(oy + b[1] - 190)), QPoint(px(ox + b[2] + 190), px(oy + b[3] + 50)));
      const QImage cut = page.copy(part & page.rect());
      const bool zx = found(ReadZxing(cut, linear), g.read);
      const bool zb = g.zbar && found(ReadZbar(cut), g.read);
      std::printf("%s%s %s %s\n", cells > 1 ? (std::to_string(cell + 1) + ":").c_str() : "", g.name,
                  zx ? "read" : "missed", !g.zbar ? "-" : zb ? "read" : "missed");
      if (!zx || (g.zbar && !zb)) ++missed;
    }
  }
  return missed > 0 ? 1 : 0;
}

int MakeSerial128(const std::string& path, int quantity) {
  StartOneLabelAPage(quantity);
  TestDoc().labelPage.height = 40;
  TestDoc().printSettings.paperHeight = 40;
  kv::LabelObject& code = Add(kv::kKindBarcode, 300, 900, 4000, 2600);
  kv::BarcodeSettings& bc = code.body.barcode();
  bc.symbology = 33;
  bc.data = "0001";
  bc.dataKind = kv::kBarcodeSerial;
  bc.serial.step = 1;
  bc.addCharacters = true;
  bc.prefix = "KV-128-";
  bc.options.narrowModule = 10;
  bc.options.ratio = 2;
  bc.showText = true;
  bc.backgroundColour = kv::kNoColour;
  const int saved = kv::LabelStore().Save(kv::test::TestDoc(), path);
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

int MakePictures(const std::string& path, int count, char** files) {
  StartOneLabelAPage(1);
  kv::LabelObject& text = Add(kv::kKindText, 300, 200, 3000, 700);
  text.body.text().content = "PICTURES";
  text.body.text().charHeight = 400;
  text.body.text().backColour = kv::kNoColour;
  for (int i = 0; i < count; ++i) {
    std::ifstream in(files[i], std::ios::binary);
    kv::LabelObject& picture = Add(kv::kKindPicture, 300 + 500 * float(i % 10), 1000, 750 + 500 * float(i % 10), 2800);
    picture.body.picture().source = kv::kPictureEmbedded;
    picture.body.picture().pictureBytes = kv::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    picture.body.picture().transparentColour = kv::kNoColour;
  }
  const int saved = kv::LabelStore().Save(kv::test::TestDoc(), path);
  kv::GlobalState_ReleaseAll();
  return saved ? 0 : 1;
}

// Matrix symbols are read all at once; linear ones one at a time, each
// painted white once read, since the reader merges neighbouring ones. Each
// line starts with prefix.
void DecodeImage(QImage image, const std::string& prefix) {
  image = image.convertToFormat(QImage::Format_Grayscale8);
  auto view = [&image] {
    return ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                            int(image.bytesPerLine()));
  };
  ZXing::DecodeHints hints;
  hints.setTryRotate(false);
  hints.setFormats(ZXing::BarcodeFormat::MatrixCodes);
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view(), hints))
    std::printf("%s%s %s\n", prefix.c_str(), ZXing::ToString(r.format()), r.text().c_str());
  hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
  for (int found = 0; found < 1000; ++found) {
    const ZXing::Result r = ZXing::ReadBarcode(view(), hints);
    if (!r.isValid()) break;
    std::printf("%s%s %s\n", prefix.c_str(), ZXing::ToString(r.format()), r.text().c_str());
    int x1 = image.width(), x2 = 0, y1 = image.height(), y2 = 0;
    for (const ZXing::PointI& p : r.position()) {
      x1 = std::min(x1, p.x);
      x2 = std::max(x2, p.x);
      y1 = std::min(y1, p.y);
      y2 = std::max(y2, p.y);
    }
    const int band = image.height() / 4 + 1;
    for (int y = std::max(0, y1 - band); y <= std::min(image.height() - 1, y2 + band); ++y)
      for (int x = std::max(0, x1 - 2); x <= std::min(image.width() - 1, x2 + 2); ++x) image.scanLine(y)[x] = 255;
  }
}

// What zbar reads in a picture, as DecodeImage prints it.
void ZbarDecodeImage(QImage image, const std::string& prefix) {
  for (const ZbarSymbol& symbol : ZbarRead(std::move(image)))
    std::printf("%s%s %s\n", prefix.c_str(), symbol.format.c_str(), symbol.text.c_str());
}

int Decode(const char* path) {
  QImage image(QString::fromLocal8Bit(path));
  if (image.isNull()) return 1;
  DecodeImage(image, "");
  return 0;
}

// The cells of a sheet page one by one, in rows from the top left: each
// line starts with the cell's number (from 1). Sizes in millimetres.
int DecodeSheet(char** argv, void (*decode)(QImage, const std::string&)) {
  QImage page(QString::fromLocal8Bit(argv[0]));
  if (page.isNull()) return 1;
  const double dpi = std::atof(argv[1]), left = std::atof(argv[2]), top = std::atof(argv[3]);
  const double width = std::atof(argv[4]), height = std::atof(argv[5]), across = std::atof(argv[6]),
               down = std::atof(argv[7]);
  const int columns = std::atoi(argv[8]), rows = std::atoi(argv[9]);
  const auto px = [dpi](double mm) { return int(std::lround(mm / 25.4 * dpi)); };
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const QRect cell(px(left + column * (width + across)), px(top + row * (height + down)), px(width), px(height));
      decode(page.copy(cell), std::to_string(row * columns + column + 1) + " ");
    }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImageReader::setAllocationLimit(0);  // pages rasterised at 1200 dpi
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "make") == 0)
    return Make(argv[2], std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 1);
  if (argc == 3 && std::strcmp(argv[1], "decode") == 0) return Decode(argv[2]);
  if (argc == 12 && std::strcmp(argv[1], "decode-sheet") == 0) return DecodeSheet(argv + 2, DecodeImage);
  if (argc == 12 && std::strcmp(argv[1], "decode-sheet-zbar") == 0) return DecodeSheet(argv + 2, ZbarDecodeImage);
  if (argc == 3 && std::strcmp(argv[1], "datamatrix") == 0) return MakeDataMatrix(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "undrawable") == 0) return MakeUndrawable(argv[2], std::atoi(argv[3]));
  if (argc >= 4 && std::strcmp(argv[1], "pictures") == 0) return MakePictures(argv[2], argc - 3, argv + 3);
  if (argc == 7 && std::strcmp(argv[1], "grid") == 0)
    return MakeGrid(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]) != 0, std::atoi(argv[6]));
  if (argc == 8 && std::strcmp(argv[1], "grid-measure") == 0) return MeasureGrid(argv + 2);
  if (argc == 6 && std::strcmp(argv[1], "grid-decode") == 0) return DecodeGrid(argv + 2);
  if (argc == 4 && std::strcmp(argv[1], "serial128") == 0) return MakeSerial128(argv[2], std::atoi(argv[3]));
  std::fputs("usage: print_label_tool make LABEL.kvz QUANTITY [START] | decode IMAGE | decode-sheet IMAGE DPI LEFT TOP "
             "WIDTH HEIGHT ACROSS DOWN COLUMNS ROWS | pictures LABEL.kvz FILE...\n",
             stderr);
  return 2;
}
