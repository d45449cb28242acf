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
#include <QGuiApplication>
#include <QImage>

// Before ZXing, whose error macros take the names of zbar's exceptions.
#include <zbar.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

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
  for (zbar::Image::SymbolIterator s = picture.symbol_begin(); s != picture.symbol_end(); ++s) {
    const zbar::zbar_symbol_type_t type = s->get_type();
    const char* format = type == zbar::ZBAR_QRCODE    ? "QRCode"
                         : type == zbar::ZBAR_CODE128 ? "Code128"
                                                      : zbar::zbar_get_symbol_name(type);
    std::printf("%s%s %s\n", prefix.c_str(), format, s->get_data().c_str());
  }
  picture.set_data(nullptr, 0);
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
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "make") == 0)
    return Make(argv[2], std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 1);
  if (argc == 3 && std::strcmp(argv[1], "decode") == 0) return Decode(argv[2]);
  if (argc == 12 && std::strcmp(argv[1], "decode-sheet") == 0) return DecodeSheet(argv + 2, DecodeImage);
  if (argc == 12 && std::strcmp(argv[1], "decode-sheet-zbar") == 0) return DecodeSheet(argv + 2, ZbarDecodeImage);
  if (argc == 3 && std::strcmp(argv[1], "datamatrix") == 0) return MakeDataMatrix(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "undrawable") == 0) return MakeUndrawable(argv[2], std::atoi(argv[3]));
  if (argc >= 4 && std::strcmp(argv[1], "pictures") == 0) return MakePictures(argv[2], argc - 3, argv + 3);
  std::fputs("usage: print_label_tool make LABEL.kvz QUANTITY [START] | decode IMAGE | decode-sheet IMAGE DPI LEFT TOP "
             "WIDTH HEIGHT ACROSS DOWN COLUMNS ROWS | pictures LABEL.kvz FILE...\n",
             stderr);
  return 2;
}
