// A new user's label from an empty page in the real main window: a serial
// text, a data source over a CSV file, a Code 128 bound to one of its
// fields, a QR code with typed data and a picture, each drawn with the
// drawing toolbar and set on its property page; saved with the toolbar,
// printed with korvant -Print, every barcode of the printed PDF read back by
// a real decoder, the serial numbers and the picture found in it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <set>

#include "interaction/coordinates.h"
#include "platform/text.h"
#include "test_support.h"
#include "window_fixture.h"
#include "build_paths.h"

namespace kv {
namespace {

class NewUserLabelTest : public test::WindowTest {
 protected:
  template <typename T>
  T* W(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QWidget* Canvas() { return W<QWidget>("主画板组件"); }
  // The canvas pixel of a point of the label (millimetres).
  static QPoint At(double x, double y) {
    const LabelPoint p = LabelEditor::LabelToCanvas({float(x * 100), float(y * 100)}, View_Mapping(TestDoc()));
    return {int(p.x * 96 / 2540), int(p.y * 96 / 2540)};  // canvas hundredths of a millimetre to pixels
  }
  // Picks a drawing tool and drags a box on the design canvas.
  void Draw(int tool, QPoint from, QPoint to) {
    W<QAction>(("画图工具条_" + std::to_string(tool)).c_str())->trigger();
    QWidget* canvas = Canvas();
    QTest::mouseMove(canvas, from);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas, from + (to - from) * k / 5);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }
  void Choose(const char* combo, int item) {
    QComboBox* c = W<QComboBox>(combo);
    ASSERT_LT(item, c->count()) << combo;
    c->setCurrentIndex(item);
    emit c->activated(item);
  }
  void Click(const char* name) {
    QApplication::processEvents();
    auto* b = W<QAbstractButton>(name);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }

  const LabelObject& Last() { return *TestDoc().labelObjects.At(TestDoc().labelObjects.Count()); }

  test::ScriptedUi ui_;
};

// Every symbol the print tests' decoder finds on a page picture, as "format text".
std::multiset<std::string> ReadAll(const QString& page) {
  QProcess decode;
  decode.start(QString::fromUtf8(kv::test::PrintLabelTool()), {QStringLiteral("decode"), page});
  std::multiset<std::string> out;
  if (!decode.waitForFinished(60000) || decode.exitCode() != 0) return out;
  for (const QByteArray& line : decode.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) out.insert(line.toStdString());
  return out;
}

TEST_F(NewUserLabelTest, MadeOnThePagesSavedPrintedAndReadBack) {
  for (const char* tool : {"pdftoppm", "pdfinfo", "pdfimages", "pdftotext"})
    if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) GTEST_FAIL() << tool << " is missing";
  const std::string csv = dir_.Write("parts.csv", "KV-0001," + test::Gbk("甲") + "\r\nKV-0002," + test::Gbk("乙") +
                                                      "\r\nKV-0003," + test::Gbk("丙") + "\r\n");
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  const std::string picture = dir_.File("logo.png");
  ASSERT_TRUE(logo.save(QString::fromStdString(picture)));
  QImage draft(40, 40, QImage::Format_RGB32);  // the picture first drawn, then changed on the page
  draft.fill(Qt::lightGray);
  const std::string firstPicture = dir_.File("draft.png");
  ASSERT_TRUE(draft.save(QString::fromStdString(firstPicture)));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 0);

  // The data source: its tool, then its page's text kind and the text window.
  ASSERT_GE(TestDoc().labelPage.width, 50);
  ASSERT_GE(TestDoc().labelPage.height, 25);
  Draw(14, At(60, 3), At(60, 3));
  ASSERT_EQ(Last().body.kind, kKindDataSource);
  Click("数据源1_文本单选框");
  InModal([&] { W<QAbstractButton>("数据源设置按钮2")->click(); }, [&](QWidget* d) {
    EXPECT_EQ(d->objectName(), QStringLiteral("数据源窗口_文本文件(*.txt;*.csv)"));
    d->findChild<QLineEdit*>(QStringLiteral("文件名编辑框"))->setText(QString::fromStdString(csv));
    d->findChild<QAbstractButton*>(QStringLiteral("逗号单选框3"))->click();
    d->findChild<QAbstractButton*>(QStringLiteral("确认"))->click();
  });
  const Text source = Last().caption;
  ASSERT_EQ(Last().body.dataSource().fieldNames.Count(), 2);

  // The text.
  Draw(12, At(3, 2), At(25, 8));
  ASSERT_EQ(Last().body.kind, kKindText);
  Click("高级_流水号文本单选框2");
  ASSERT_EQ(Last().body.text().sourceMode, kTextSerial);
  const Text serialStart = Last().body.text().content;

  // The Code 128 bound to the source's first field, all on the barcode page.
  Draw(1, At(3, 10), At(30, 22));
  ASSERT_EQ(Last().body.kind, kKindBarcode);
  Choose("条码类型组合框", W<QComboBox>("条码类型组合框")->findData(16));  // Code 128 B
  Click("条码_数据库单选框");
  QComboBox* sources = W<QComboBox>("条码数据源组合框");
  Choose("条码数据源组合框", sources->findText(QString::fromStdString(Text_GbkToUtf8(source))));
  Choose("条码字段组合框", 0);
  const BarcodeSettings& bound = Last().body.barcode();
  EXPECT_EQ(bound.symbology, 16);
  EXPECT_EQ(bound.dataKind, kBarcodeField);
  EXPECT_EQ(bound.link.sourceName, source);
  EXPECT_EQ(bound.link.fieldIndex, 1);

  // The QR code and the picture.
  Draw(2, At(36, 10), At(46, 20));
  ASSERT_EQ(Last().body.kind, kKindBarcode2D);
  Choose("二维_条码类型组合框", W<QComboBox>("二维_条码类型组合框")->findData(51));  // QR Code
  ASSERT_EQ(Last().body.barcode2D().symbology, 51);
  auto* qrBox = W<QPlainTextEdit>("二维_条码数字编辑框");
  qrBox->setFocus();
  qrBox->selectAll();
  QTest::keyClicks(qrBox, QStringLiteral("KV-LABEL 2026"));
  QTest::keyClick(qrBox, Qt::Key_Return);
  const Text qrData = Last().body.barcode2D().data;
  ASSERT_EQ(qrData, "KV-LABEL 2026");
  // The picture: its tool asks for a file, its page embeds it and changes it to the logo.
  InModal([&] { Draw(13, At(36, 2), At(44, 8)); }, [&](QWidget* d) {
    auto* files = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(files, nullptr);
    files->selectFile(QString::fromStdString(firstPicture));
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name) name->setText(QString::fromStdString(firstPicture));
    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);  // as its open button does
  });
  ASSERT_EQ(Last().body.kind, kKindPicture);
  Click("图片嵌入单选框");
  EXPECT_EQ(Last().body.picture().source, kPictureEmbedded);
  ui_.AnswerFile(picture);
  Click("图片更换按钮");
  EXPECT_EQ(Last().body.picture().path, picture);
  EXPECT_FALSE(Last().body.picture().pictureBytes.empty());
  ASSERT_EQ(TestDoc().labelObjects.Count(), 5);

  // Saved with the toolbar's save button.
  const std::string label = dir_.File("new-user.kvz");
  ui_.AnswerFile(label);
  W<QAction>("工具条_保存")->trigger();
  ASSERT_FALSE(TestDoc().labelModified);

  // korvant -Print with no printer at all: the PDF-file printer writes beside the label.
  QProcess print;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("CUPS_SERVER"), QString::fromStdString(dir_.File("no-server.sock")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KORVANT_STATE_DIR"), QString::fromStdString(dir_.File("state")));
  env.remove(QStringLiteral("PRINTER"));
  env.remove(QStringLiteral("LPDEST"));
  print.setProcessEnvironment(env);
  print.start(QString::fromUtf8(kv::test::KorvantProgram()), {QStringLiteral("-Print"), QString::fromStdString(label)});
  ASSERT_TRUE(print.waitForFinished(60000));
  ASSERT_EQ(print.exitCode(), 0) << print.readAllStandardError().toStdString();
  const QString pdf = QString::fromStdString(dir_.File("new-user.pdf"));
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), pdf,
                QString::fromStdString(dir_.File("page"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  ASSERT_EQ(raster.exitCode(), 0);
  std::multiset<std::string> read;
  for (const QString& name : QDir(QString::fromStdString(dir_.path())).entryList({QStringLiteral("page*.pgm")})) {
    // Each row of labels on its own: the decoder clears the columns of a symbol it has read.
    const QImage page = QImage(QString::fromStdString(dir_.path()) + "/" + name).convertToFormat(QImage::Format_Grayscale8);
    int from = -1, blank = 0, row = 0;
    for (int y = 0; y <= page.height(); ++y) {
      bool ink = false;
      for (int x = 0; y < page.height() && x < page.width() && !ink; ++x) ink = page.constScanLine(y)[x] < 128;
      if (ink) {
        if (from < 0) from = y;
        blank = 0;
      } else if (from >= 0 && (++blank > 150 || y == page.height())) {  // half an inch of paper between rows
        const QString strip = QString::fromStdString(dir_.path()) + QStringLiteral("/row-%1-%2.png").arg(name).arg(row++);
        page.copy(0, std::max(0, from - 60), page.width(), y - from + 60).save(strip);
        for (const std::string& s : ReadAll(strip)) read.insert(s);
        from = -1;
      }
    }
  }
  // One label per record: each Code 128 carries its record's field, each QR code its data.
  const std::multiset<std::string> expected = {"Code128 KV-0001", "Code128 KV-0002", "Code128 KV-0003",
                                               "QRCode " + qrData, "QRCode " + qrData, "QRCode " + qrData};
  EXPECT_EQ(read, expected);

  // Every label carries the logo the page changed the picture to: three
  // images of its size and colour in the PDF.
  QProcess images;
  images.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, QString::fromStdString(dir_.File("image"))});
  ASSERT_TRUE(images.waitForFinished(60000));
  const QStringList printedImages = QDir(QString::fromStdString(dir_.path())).entryList({QStringLiteral("image-*.png")});
  EXPECT_EQ(printedImages.size(), 3);
  for (const QString& name : printedImages) {
    const QImage image(QString::fromStdString(dir_.path()) + "/" + name);
    EXPECT_EQ(image.size(), logo.size()) << name.toStdString();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_TRUE(middle.green() > middle.red() + 60 && middle.green() > middle.blue() + 60) << name.toStdString();
  }

  // The text counts on by one per record from the number it showed.
  QProcess words;
  words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(words.waitForFinished(60000));
  const std::string printed = words.readAllStandardOutput().toStdString();
  const long first = std::stol(serialStart);
  for (long n = first; n < first + 3; ++n) {
    std::string number = std::to_string(n);
    number.insert(0, serialStart.size() > number.size() ? serialStart.size() - number.size() : 0, '0');
    EXPECT_NE(printed.find(number), std::string::npos) << number << " in " << printed;
  }
}

}  // namespace
}  // namespace kv
