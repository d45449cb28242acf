// Picture objects on the printer and the canvases: sources, the missing-file
// message once per job, bound paths, mirrors and turns, the transparent key.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "output/label_engine.h"
#include "output_test_support.h"

namespace kv {
namespace {

using test::Add;

// A 4 x 2 picture: red left half, blue right half, the top-left pixel white.
std::string PictureBytes() {
  QImage image(4, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  image.setPixel(0, 0, qRgb(255, 255, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class PictureOutputTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    test::Label() = {};
    test::PlainLabel();
  }
  LabelObject& Picture(int source, float x = 0) {
    LabelObject& o = Add(kKindPicture, x, 0, x + 400, 200);
    o.body.picture().source = source;
    o.body.picture().transparentColour = kNoColour;
    return o;
  }
  test::ScriptedUi ui_;
};

TEST_F(PictureOutputTest, MissingLinkedFilesAreReportedOncePerJob) {
  for (float x : {0.f, 1000.f}) {
    LabelObject& o = Picture(kPictureLinked, x);
    o.body.picture().path = test::Gbk("/no/such/logo.bmp");
    o.body.picture().pictureBytes = PictureBytes();  // held bytes do not stand in for the file
  }
  test::RecordedTarget printer(true, false);
  for (int label = 0; label < 100; ++label) ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  EXPECT_EQ(ui_.asked().size(), 1u);
  EXPECT_TRUE(test::Records_Of(printer->Records(), "DrawImage").empty());
  // The preview shows the crossed box; the next job reports again.
  test::TestPass() = JobPassSettings{};  // the next job passes its labels a fresh note
  test::RecordedTarget canvas(false, false);
  ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*canvas)), 1);
  EXPECT_EQ(ui_.asked().size(), 2u);
  EXPECT_EQ(test::Records_Of(canvas->Records(), "Line").size(), 4u);
  const Text note = test::Gbk("图片链接丢失");
  EXPECT_EQ(test::Records_Of(canvas->Records(), "TextOut").at(0).text, note);
  // The note stands in the middle of the 400 x 200 box.
  const int w = canvas->TextWidth(note), h = canvas->TextHeight(note);
  EXPECT_EQ(test::Records_Of(canvas->Records(), "TextOut").at(0).args, (std::vector<std::int64_t>{(400 - w) / 2, (200 - h) / 2}));
  // A one-object drawer stops on it.
  EXPECT_EQ(PrintEngine::PrintObject(test::Label().On(*printer), 1, 0, 0), 0);
}

TEST_F(PictureOutputTest, SourcesThatGiveNoPictureDrawNothing) {
  Picture(kPictureEmbedded).body.picture().pictureBytes = PictureBytes();  // 1
  Picture(9, 500);                                                        // 2: unknown source
  Picture(kPictureField, 1000);                                           // 3: bound, unreadable path
  Picture(kPictureField, 1500);                                           // 4: bound to a folder
  const test::TempDir dir;
  test::SetRecordValues({PrintValue{}, PrintValue{}, PrintValue::Of(test::Gbk("missing.png")),
                         PrintValue::Of(dir.path())});
  test::RecordedTarget printer(true, false);
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  // Only the embedded picture is drawn, never the previous object's.
  ASSERT_EQ(test::Records_Of(printer->Records(), "DrawImage").size(), 1u);
  EXPECT_EQ(test::Records_Of(printer->Records(), "DrawImage")[0].args[0], 0);
  EXPECT_TRUE(ui_.asked().empty());
}

TEST_F(PictureOutputTest, BoundPathsResolveAgainstTheLabelFolder) {
  const test::TempDir dir;
  dir.Write("logo.png", PictureBytes());
  TestDoc().labelFilePath = dir.File("a.kvz");
  Picture(kPictureField);
  TestDoc().printSettings.pageNumbers.markObject = 1;
  test::SetRecordValues({PrintValue::Of("logo.png")});
  test::RecordedTarget printer(true, false);
  PageMarks marks;
  LabelContext label = test::Label().On(*printer);
  label.marks = &marks;
  label.firstOnPage = true;
  ASSERT_EQ(PrintEngine::PrintLabel(label), 1);
  ASSERT_EQ(test::Records_Of(printer->Records(), "DrawImage").size(), 1u);
  EXPECT_EQ(marks.first, test::Gbk(dir.File("logo.png")));
}

TEST_F(PictureOutputTest, MirrorsTurnsAndTheTransparentKey) {
  struct Case {
    bool h, v;
    int rotation;
    Colour key;
    QRgb topLeft;  // of the drawn picture, on a white page
    int width;     // of the picture handed over
  };
  const std::vector<Case> cases = {
      {false, false, 0, kNoColour, qRgb(255, 255, 255), 4},
      {true, true, 180, kNoColour, qRgb(255, 255, 255), 4},  // both mirrors and a half turn: as stored
      {true, false, 0, kNoColour, qRgb(0, 0, 255), 4},
      {false, false, 90, kNoColour, qRgb(255, 0, 0), 2},
      {false, false, 270, kNoColour, qRgb(255, 255, 255), 4},  // 270 turns nothing
      {false, false, 0, 0x0000FF, qRgb(255, 255, 255), 4},     // red left out: the page shows
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    LabelObject& o = Picture(kPictureEmbedded);
    PictureSettings& p = o.body.picture();
    p.pictureBytes = PictureBytes();
    p.mirrorHorizontal = c.h;
    p.mirrorVertical = c.v;
    p.rotation = c.rotation;
    p.transparentColour = c.key;
    test::RecordedTarget printer(true, true, 96, 40, 20);
    o.body.points = {{0, 0}, {106, 53}};  // 4 x 2 dots at 96 dpi
    test::Label().cellX = test::Label().cellY = 0;
    ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
    EXPECT_EQ(test::Records_Of(printer->Records(), "DrawImage").at(0).args[5], c.width) << c.rotation;
    EXPECT_EQ(printer.image.pixel(0, 0) & 0xFFFFFF, c.topLeft & 0xFFFFFF) << c.h << c.v << c.rotation;
    if (c.key != kNoColour) { EXPECT_EQ(printer.image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu); }
  }
}

}  // namespace
}  // namespace kv
