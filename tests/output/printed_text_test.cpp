// Texts printed to the PDF-file printer keep the places the design canvas
// gives their characters: read back with pdftotext's word boxes, no glyph
// box overlaps the next and every space still separates two words.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <regex>
#include <set>

#include "output/label_engine.h"
#include "output_test_support.h"

namespace kv {
namespace {

using test::Add;

struct Word {
  double xMin, xMax;
  std::string text;
};

// The words of the PDF's first page as pdftotext -bbox gives them, in order.
std::vector<Word> WordsOf(const QString& pdf) {
  QProcess run;
  run.start("pdftotext", {"-bbox", pdf, "-"});
  if (!run.waitForFinished(30000) || run.exitCode() != 0) return {};
  const QString html = QString::fromUtf8(run.readAllStandardOutput());
  static const QRegularExpression word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<Word> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toStdString()});
  }
  return words;
}

// Prints the label to a PDF of the label's size at the PDF-file printer's
// resolution; false when it could not.
bool PrintToPdf(const QString& pdf) {
  TestDoc().printSettings.pixelDriver = false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QSizeF(TestDoc().labelPage.width, TestDoc().labelPage.height), QPageSize::Millimeter));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  DeviceTarget target(printer, false);
  if (!target.IsOpen()) return false;
  TestDoc().printerDpi = target.Dpi();
  const JobLabel job = test::PassLabel();
  return PrintEngine::PrintLabel(LabelContext{.job = &job, .target = &target}) == 1 && target.End();
}

// The label's words as printed.
std::vector<Word> PrintedWords(const test::TempDir& dir) {
  const QString pdf = QString::fromStdString(dir.File("label.pdf"));
  if (!PrintToPdf(pdf)) return {};
  return WordsOf(pdf);
}

// The PDF's streams, inflated: the page's content among them.
std::string InflatedStreams(const QString& pdf) {
  QFile file(pdf);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::string out;
  for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
    if (at >= 3 && bytes.mid(at - 3, 3) == "end") continue;
    const qsizetype begin = at + 7, end = bytes.indexOf("endstream", begin);
    if (end < 0) break;
    // qUncompress wants the inflated size first; an upper bound does.
    QByteArray packed(4, '\0');
    packed[0] = char(0x01);
    packed += bytes.mid(begin, end - begin);
    out += qUncompress(packed).toStdString();
  }
  return out;
}

class PrintedTextTest : public test::StateTest {};

TEST_F(PrintedTextTest, WordsKeepTheirSpacesAndDoNotOverlap) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_FAIL() << "pdftotext (poppler-utils) is missing";
  const struct {
    const char* text;
    float boxEnd;             // the stored box's right side: wider than the text
    std::int32_t charWidth;   // 0: the face's own
    std::vector<std::string> words;
  } cases[] = {
      {"货品 1 item", 5000, 0, {"货品", "1", "item"}},
      {"Korvant标签0001 NO. 7", 5500, 0, {"Korvant标签0001", "NO.", "7"}},
      {"货品 1 item", 5000, 150, {"货品", "1", "item"}},
  };
  for (const auto& c : cases) {
    TestDoc().labelObjects.Clear();
    test::PlainLabel(60, 20);
    LabelObject& text = Add(kKindText, 300, 300, c.boxEnd, 700);
    text.body.text().content = test::Gbk(c.text);
    text.body.text().charHeight = 400;
    text.body.text().charWidth = c.charWidth;
    text.body.text().backColour = kNoColour;
    text.body.text().fontDetails.faceBytes = test::Gbk("宋体");
    const test::TempDir dir;
    const std::vector<Word> words = PrintedWords(dir);
    std::vector<std::string> texts;
    for (const Word& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, c.words) << c.text;
    // The characters stand where the design canvas lays them out, whose
    // space in a 4 mm cell of the pinned test face is at least 1.8 pt after
    // its last glyph; before, the words ran into each other (-0.48 pt) and
    // the space was lost.
    for (std::size_t i = 1; i < words.size(); ++i)
      EXPECT_GE(words[i].xMin - words[i - 1].xMax, 1.8) << c.text << ": \"" << words[i - 1].text << "\" to \""
                                                        << words[i].text << "\"";
  }
}

// A text written character by character goes to the PDF as one text object
// for each font it uses, not one for each character (each object also
// carries a graphics state, and the page's content is compressed).
TEST_F(PrintedTextTest, ATextIsOneTextObjectAFont) {
  test::PlainLabel(60, 20);
  LabelObject& text = Add(kKindText, 300, 300, 5500, 700);
  text.body.text().content = test::Gbk("Korvant标签0001");
  text.body.text().charHeight = 400;
  text.body.text().charWidth = 150;
  text.body.text().backColour = kNoColour;
  text.body.text().fontDetails.faceBytes = test::Gbk("宋体");
  const test::TempDir dir;
  const QString pdf = QString::fromStdString(dir.File("label.pdf"));
  ASSERT_TRUE(PrintToPdf(pdf));
  const std::string content = InflatedStreams(pdf);
  const auto count = [&content](const std::regex& what) {
    return std::distance(std::sregex_iterator(content.begin(), content.end(), what), std::sregex_iterator());
  };
  std::set<std::string> fonts;
  const std::regex fontInText(R"re(\bBT\s+(/F\d+) )re");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), fontInText); it != std::sregex_iterator(); ++it)
    fonts.insert((*it)[1]);
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(count(std::regex(R"re(\bBT\b)re")), std::ptrdiff_t(fonts.size()));
  EXPECT_EQ(count(std::regex(R"re(> Tj)re")), 13);  // every character still written
}

// A target measures in the font in force whatever fonts came before it: the
// same widths as a target that never had another font, through more fonts
// than it keeps made, set by SetFont and by the style.
TEST_F(PrintedTextTest, MeasuresFollowTheFontInForce) {
  const auto set = [](DeviceTarget& t, int height) {
    if (height > 0) {
      t.SetFont(OutputFont{.height = height});
    } else {
      OutputStyle style;
      style.font.size = -height;
      t.SetStyle(style);
    }
  };
  const auto width = [&set](DeviceTarget& t, int height) {
    set(t, height);
    return std::pair(t.TextWidth("W"), t.TextWidth("Wide text"));
  };
  const std::vector<int> heights = {200, 400, -9, 200, -20, 300, 350, 450, 500, 550, 600, 650, 700, -9, 200, 400};
  QImage page(600, 400, QImage::Format_RGB32);
  DeviceTarget target(page, 300, false, true);
  for (int height : heights) {
    QImage fresh(600, 400, QImage::Format_RGB32);
    DeviceTarget reference(fresh, 300, false, true);
    EXPECT_EQ(width(target, height), width(reference, height)) << height;
    reference.End();
  }
  target.End();
}

}  // namespace
}  // namespace kv
