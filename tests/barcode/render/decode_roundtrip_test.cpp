// Barcodes drawn by the real drawing code on a canvas, at every rotation,
// read back with ZXing.
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QTransform>

#include <cmath>
#include <cstdlib>

#include "barcode/encode/two_d.h"
#include "barcode/render/barcode_engine.h"
#include "barcode/render/two_d_layout.h"
#include "platform/gdi/canvas.h"
#include "render/barcode2d_cache.h"
#include "render/canvas_style.h"
#include "test_support.h"
#include "two_d_on_canvas.h"

namespace kv {
namespace {

// A 10-mil module is exactly three pixels at this zoom (79.375 hundredths).
constexpr double kZoom = 3.125;

// Reads the symbol from the drawn area with a quiet zone of 20 pixels. A
// symbol the reader takes upright only (MaxiCode) is turned back by
// turnBack degrees (clockwise on the image) first.
std::string Read(const gdi::Canvas& canvas, ZXing::BarcodeFormat format, bool addOn = false, int turnBack = 0) {
  const QImage& whole = canvas.Image();
  QRect drawn;
  // The rectangle starts null, and each dark pixel enlarges it, so it ends as the smallest box
  // around the symbol. Anything else dark on the canvas would be included.
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (qGray(whole.pixel(x, y)) < 128) drawn |= QRect(x, y, 1, 1);
  QImage image = whole.copy(drawn.adjusted(-20, -20, 20, 20));
  // A positive angle turns the image clockwise, so the minus sign undoes the rotation it was drawn
  // with.
  if (turnBack != 0) image = image.transformed(QTransform().rotate(-turnBack));
  // The grey values are packed row after row without padding, because the reader gets only a width
  // and a height. Image lines can be padded, so their memory cannot be passed on directly.
  std::vector<std::uint8_t> lum(std::size_t(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) lum[std::size_t(y) * image.width() + x] = std::uint8_t(qGray(image.pixel(x, y)));
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  // Require rejects a symbol without its add-on, so a lost add-on fails the case instead of
  // returning the main digits alone.
  hints.setEanAddOnSymbol(addOn ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
  // Pure mode expects one upright symbol and nothing else in the picture, which the cropping and
  // turning above provide.
  hints.setIsPure(format == ZXing::BarcodeFormat::MaxiCode);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(lum.data(), image.width(), image.height(), ZXing::ImageFormat::Lum), hints);
  if (!result.isValid()) {
    // With the environment variable set, an unread picture is saved under that prefix and the
    // format's number. A later failure of the same format replaces it.
    if (const char* dump = std::getenv("KV_DUMP_UNDECODED")) image.save(QString(dump) + QString::number(int(format)) + ".png");
    return "<not decoded>";
  }
  // The bytes are compared rather than the reader's text, so control characters such as the
  // separators of MaxiCode arrive unchanged.
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

// Gives each test a blank canvas and the zoom at which modules fall on whole pixels. The tests
// draw several symbols on the one canvas and clear it before each.
class DrawnDecodeTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = kZoom;
    canvas_.SetUnit(gdi::kUnitHundredthMm);
  }
  gdi::Canvas canvas_{900, 900};
};

// The decoded text can differ from the data: an EAN-13 with an add-on comes back with a space
// between the two parts. The flags at the end default to false, so plain cases leave them out.
struct LinearCase {
  int code;
  std::string data;
  ZXing::BarcodeFormat format;
  std::string decoded;
  bool addOn = false;
  bool bearer = false;
};

TEST_F(DrawnDecodeTest, LinearAtEveryRotation) {
  using F = ZXing::BarcodeFormat;
  const LinearCase cases[] = {
      {24, "690123456789212345", F::EAN13, "6901234567892 12345", true},
      {24, "6901234567892", F::EAN13, "6901234567892"},
      {33, "Korvant-128", F::Code128, "Korvant-128"},
      {34, "0112345678901231", F::Code128, "0112345678901231"},
      {13, "CODE 39", F::Code39, "CODE 39"},
      {36, "00012345678905", F::ITF, "00012345678905", false, true},
  };
  for (const LinearCase& c : cases) {
    for (int rotation : {0, 90, 180, 270}) {
      // Dark pixels of the previous symbol would widen the area that Read crops and put two
      // symbols into one picture.
      canvas_.Clear(0xFFFFFF);
      BarcodeSettings s;
      s.symbology = c.code;
      s.data = c.data;
      s.rotation = rotation;
      s.backgroundColour = kNoColour;
      s.showText = true;
      s.font.face = "Arial";
      s.characterSpacing = 0.2f;
      s.options.ratio = 2.5f;
      s.options.narrowModule = 10;
      if (c.addOn) {
        s.options.sizeOptions.addOn = true;
        // The value is a choice, not a count: 1 selects the five-digit add-on, which takes the
        // five digits after the first thirteen of the data.
        s.options.sizeOptions.addOnLength = 1;
        s.options.sizeOptions.addOnGap = 2;  // with the 7-module quiet zone, the usual 9
        s.options.sizeOptions.addOnTextStyle = 2;
      }
      // The widths are stored one less than they mean, so 9 and 2 give a quiet zone of 10 modules
      // and bars of 3.
      if (c.bearer) s.bearerBar = {true, 0, 9, 2};
      s.barColour = 0;
      s.segmented = false;
      s.options.textAbove = false;
      s.options.checkDigit = false;
      s.options.startStop = false;
      s.textAlignment = 0;
      s.hideAiBrackets = false;
      s.options.code128PreferA = false;
      CanvasBarcodeTarget target(canvas_);
      // A box of 1500 x 1500 hundredths at zoom, 40 modules in from the corner.
      const float at = float(40 * 10 * 2.54 * kZoom), across = float(1500 * kZoom);
      // At 90 and 270 degrees the pattern runs along y, so bottom is the edge passed as 0 and
      // right carries the bar height; otherwise it is the other way round. Draw finds the open
      // edge from the pattern's length.
      const bool turned = rotation == 90 || rotation == 270;
      BarcodeEngine(kZoom).Draw(target, s, s.data, at, at, turned ? at + across : 0, turned ? 0 : at + across);
      EXPECT_EQ(Read(canvas_, c.format, c.addOn), c.decoded) << c.code << " at " << rotation;
    }
  }
}

TEST_F(DrawnDecodeTest, TwoDimensionalAtEveryRotation) {
  std::vector<std::string> qr, dm;
  ASSERT_EQ(Barcode2D_EncodeQrCode("Korvant QR 0123456789", 1, 0, 0, -1, qr), 1);
  ASSERT_EQ(Barcode2D_EncodeDataMatrix("Korvant DM 0123456789", -1, 0, dm), 1);
  // Each symbol in a box of its own extent, as the redraw fits it, in the
  // middle of the canvas.
  auto extent = [](const std::vector<std::string>& rows) {
    int width = 0;
    // Light runs are negative but take up room as well, hence the absolute value. The first row is
    // enough because all rows of a symbol are equally wide.
    for (const std::string& item : TwoD_RowItems(rows[0])) width += int(std::fabs(TwoD_ItemValue(item)));
    return std::pair<float, float>(float(width * 10 * 2.54 * kZoom), float(rows.size() * 10 * 2.54 * kZoom));
  };
  const float at = float(6000 * kZoom / 3.125);
  for (int rotation : {0, 90, 180, 270}) {
    const bool turned = rotation == 90 || rotation == 270;
    for (const auto* rows : {&qr, &dm}) {
      canvas_.Clear(0xFFFFFF);
      canvas_.SetFillColour(0);
      const auto [w, h] = extent(*rows);
      // A quarter turn swaps width and height. With the unturned box the rotated symbol would not
      // match the extent it is drawn into.
      const float r = at + (turned ? h : w), b = at + (turned ? w : h);
      if (rows == &qr) {
        test::DrawSymbol(canvas_, kSymbologyQrCode, *rows, 10, rotation, at, at, r, b, 0, kNoColour, kZoom);
        EXPECT_EQ(Read(canvas_, ZXing::BarcodeFormat::QRCode), "Korvant QR 0123456789") << rotation;
      } else {
        test::DrawSymbol(canvas_, kSymbologyDataMatrix, *rows, 10, rotation, at, at, r, b, 0, kNoColour, kZoom);
        EXPECT_EQ(Read(canvas_, ZXing::BarcodeFormat::DataMatrix), "Korvant DM 0123456789") << rotation;
      }
    }
  }
}

TEST_F(DrawnDecodeTest, Pdf417ShapesAtEveryRotation) {
  struct Case {
    std::string text;
    int level, rows, columns, truncate;
  } cases[] = {
      {"PDF417", -1, -1, -1, 0},
      {"Lot 2026-12-15 line 3, 48 cartons", 0, -1, 3, 0},
      {"Lot 2026-12-15 line 3, 48 cartons", 5, 12, -1, 1},
      {"12345678901234567890123456789012345678901234567890", 2, 3, -1, 1},
  };
  const float at = 6000;
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodePdf417(c.text, c.level, c.rows, c.columns, c.truncate, rows), 1) << c.text;
    for (int rotation : {0, 90, 180, 270}) {
      canvas_.Clear(0xFFFFFF);
      canvas_.SetFillColour(0);
      // The extent is measured from a corner at 0, 0 without zoom, so r and b come back as plain
      // sizes and are scaled when the box is placed at its corner.
      float r = 0, b = 0;
      List<Text> stored;
      stored.Items() = rows;
      // The 3 here and at the end of the DrawSymbol call must be the same value, or the box would
      // be measured for other rows than those drawn. The rotation is passed too, so r and b are
      // already swapped for a quarter turn.
      Barcode2D_ExtentPdf417(10, 3, rotation, stored, 0, 0, r, b);
      test::DrawSymbol(canvas_, kSymbologyPdf417, rows, 10, rotation, at, at, at + r * float(kZoom),
                       at + b * float(kZoom), 0, kNoColour, kZoom, 3);
      EXPECT_EQ(Read(canvas_, ZXing::BarcodeFormat::PDF417), c.text)
          << c.text << " level " << c.level << " truncate " << c.truncate << " at " << rotation;
    }
  }
}

TEST_F(DrawnDecodeTest, MaxiCodeModesAtEveryRotation) {
  struct Case {
    MaxiCodeFields m;
    // The literals below are split after each \x1D because a hex escape takes in all hex digits
    // that follow, and those of 840 would become part of it.
    std::string decoded;  // postal code, country, class, then the secondary message
  } cases[] = {
      {{"152382802", "840", "001", "2", "", "Hello world", ""}, "152382802\x1D" "840\x1D" "001\x1D" "Hello world"},
      {{"AB12CD", "826", "012", "3", "", "Parcel 7 of 9", ""}, "AB12CD\x1D" "826\x1D" "012\x1D" "Parcel 7 of 9"},
  };
  const float at = 6000;
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeMaxiCode("", c.m, rows), 1) << c.decoded;
    for (int rotation : {0, 90, 180, 270}) {
      canvas_.Clear(0xFFFFFF);
      canvas_.SetFillColour(0);
      canvas_.SetBrushStyle(1);  // the drawer leaves a hollow brush
      float hexWidth = 0, r = 0, b = 0;
      // This fills in hexWidth as well as the extent, so it has to run before the drawing, which
      // takes hexWidth as its module width.
      Barcode2D_MaxiCodeGeometry(hexWidth, rotation, 0, 0, r, b, true);
      test::DrawSymbol(canvas_, kSymbologyMaxiCode, rows, hexWidth, rotation, at, at, at + r * float(kZoom),
                       at + b * float(kZoom), 0, kNoColour, kZoom);
      // The drawing's rotation is handed on so that Read can turn the picture upright; without it
      // only the case at 0 degrees would be fit for the reader.
      EXPECT_EQ(Read(canvas_, ZXing::BarcodeFormat::MaxiCode, false, rotation), c.decoded)
          << "mode " << c.m.mode << " at " << rotation;
    }
  }
}

}  // namespace
}  // namespace kv
