// 打印标签图片设置 through the main window's print menu: presets, the checks
// of OK, a run with its completion message, and the progress window's stop.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

#include "../designer/window_fixture.h"
#include "picture_bmp.h"
#include "picture_export/picture_export_run.h"

namespace kv {
namespace {

class PictureWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    LabelObject o;
    o.body.kind = kKindRectangle;
    *o.body.points.At(1) = {200, 200};
    *o.body.points.At(2) = {2000, 1500};
    o.body.rectangle().penType = 1;
    o.body.rectangle().borderWidth = 2;
    o.body.rectangle().fillColour = 0;
    o.body.rectangle().hatchStyle = 1;
    TestDoc().labelObjects.Append(o);
    TestDoc().printSettings.copies.copiesPerRecord = 1;
    out_ = dir_.File("pictures");
    std::filesystem::create_directory(out_);
  }
  // Opens the window from the print menu and runs body on it while it is shown.
  void WithWindow(const std::function<void(QDialog&)>& body) {
    QAction* entry = window_->findChild<QAction*>(QStringLiteral("打印到图片"));
    ASSERT_NE(entry, nullptr);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog && dialog->objectName() == QStringLiteral("打印标签图片设置")) {
        ran = true;
        body(*dialog);
      }
      if (dialog) dialog->reject();
    });
    entry->trigger();
    EXPECT_TRUE(ran);
  }
  static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromUtf8(name)); }
  static void Fill(QDialog& d, const std::string& folder, const char* name) {
    Edit(d, "目录编辑框")->setText(QString::fromStdString(folder));
    Edit(d, "名称编辑框")->setText(QString::fromUtf8(name));
  }
  static void Ok(QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton); }
  int Files() const { return int(std::distance(std::filesystem::directory_iterator(out_), {})); }

  test::ScriptedUi ui_;
  std::string out_;
};

TEST_F(PictureWindowTest, PresetsFillTheResolutionBoxes) {
  WithWindow([](QDialog& d) {
    if (qEnvironmentVariableIsSet("KV_KEEP_OUTPUT"))
      d.grab().save(qEnvironmentVariable("KV_KEEP_OUTPUT") + QStringLiteral("/picture_export_window.png"));
    auto* presets = d.findChild<QComboBox*>(QStringLiteral("分辨率组合框"));
    QLineEdit* h = Edit(d, "分辨率编辑框1");
    QLineEdit* v = Edit(d, "分辨率编辑框2");
    EXPECT_EQ(presets->currentText(), QStringLiteral("300 × 300"));
    EXPECT_FALSE(h->isEnabled());
    presets->setCurrentIndex(presets->findText(QStringLiteral("600 × 360")));
    EXPECT_EQ(h->text(), QStringLiteral("600"));
    EXPECT_EQ(v->text(), QStringLiteral("360"));
    presets->setCurrentIndex(0);
    EXPECT_TRUE(h->isEnabled() && v->isEnabled());
    EXPECT_EQ(h->text(), QStringLiteral("600"));
    auto* depth = d.findChild<QComboBox*>(QStringLiteral("位深度组合框"));
    EXPECT_EQ(depth->currentText(), QStringLiteral("24位位图 (*.bmp)"));
  });
}

TEST_F(PictureWindowTest, OkChecksResolutionFolderAndNameInThatOrder) {
  struct Case {
    const char* h;
    const char* folder;
    const char* name;
    const char* message;
  } cases[] = {
      {"abc", "", "", "分辨率无效！"},
      {"-5", "/tmp", "box", "分辨率无效！"},
      {"300", "   ", "box", "请选择要保存的目录！"},
      {"300", "/tmp", "  ", "请输入要保存的起始文件名！"},
  };
  WithWindow([&](QDialog& d) {
    d.findChild<QComboBox*>(QStringLiteral("分辨率组合框"))->setCurrentIndex(0);
    for (const Case& c : cases) {
      Edit(d, "分辨率编辑框1")->setText(QString::fromUtf8(c.h));
      Fill(d, c.folder, c.name);
      const std::size_t before = ui_.asked().size();
      Ok(d);
      ASSERT_EQ(ui_.asked().size(), before + 1) << c.message;
      EXPECT_EQ(ui_.MessagesUtf8().back(), c.message);
    }
  });
  EXPECT_EQ(Files(), 0);
}

// OK writes every label, says so and closes the window.
TEST_F(PictureWindowTest, OkWritesEveryLabelAndSaysSo) {
  TestDoc().printSettings.quantity = 3;
  WithWindow([&](QDialog& d) {
    Fill(d, out_, "label");
    auto* depth = d.findChild<QComboBox*>(QStringLiteral("位深度组合框"));
    depth->setCurrentIndex(depth->findText(QStringLiteral("单色位图 (*.bmp)")));
    Ok(d);
    EXPECT_FALSE(d.isVisible()) << "the window stays open after the completion message";
  });
  ASSERT_EQ(ui_.MessagesUtf8(), std::vector<std::string>{"图片保存完成！"});
  EXPECT_EQ(Files(), 3);
  const test::BmpHeader h = test::ReadBmpHeader(PictureExport_FileName(out_, "label", 3));
  EXPECT_EQ(h.bits, 1);
  // The next opening starts where this one left.
  WithWindow([&](QDialog& d) { EXPECT_EQ(Edit(d, "目录编辑框")->text(), QString::fromStdString(out_)); });
}

// A label of coloured areas written as 单色, 16色 and 256色 pictures: each
// file holds its depth's standard colour table, and each area's pixels are
// the entry nearest to its colour (an exact entry where the table has one).
TEST_F(PictureWindowTest, EachPaletteDepthWritesItsColourTableAndTheNearestEntries) {
  TestDoc().labelObjects.Clear();
  TestDoc().labelPage.width = 60;
  TestDoc().labelPage.height = 20;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  TestDoc().printSettings.quantity = 1;
  // Colours as 0xRRGGBB.
  const std::uint32_t fills[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xE06000, 0x808080, 0x202020};
  auto colour = [](std::uint32_t rgb) { return Colour(rgb >> 16 | (rgb & 0xFF00) | (rgb & 0xFF) << 16); };
  for (std::size_t i = 0; i < std::size(fills); ++i) {
    LabelObject o;
    o.body.kind = kKindRectangle;
    *o.body.points.At(1) = {float(100 + 800 * i), 500};
    *o.body.points.At(2) = {float(800 + 800 * i), 1500};
    o.body.rectangle() = RectangleStyle{{1, 1, colour(fills[i]), colour(fills[i]), 1, 0}, false, 0, 0};
    TestDoc().labelObjects.Append(o);
  }
  const std::vector<std::uint32_t> sixteen = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                              0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                              0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x000000};
  struct Case {
    const char* item;
    int bits;
    std::vector<std::pair<int, std::uint32_t>> someEntries;  // entry, colour
    std::vector<std::uint32_t> areas;                         // the written colour of each area, white around
  } cases[] = {
      {"单色位图 (*.bmp)", 1, {{0, 0xFFFFFF}, {1, 0x000000}},
       {0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}},
      {"16色位图 (*.bmp)", 4, {},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF0000, 0x808080, 0x000000}},
      {"256色位图 (*.bmp)", 8,
       {{0, 0x800000}, {6, 0xC0C0C0}, {8, 0xA6CAF0}, {9, 0x402000}, {30, 0xE06000}, {63, 0x000040},
        {244, 0xA0C0C0}, {245, 0xFFFBF0}, {247, 0x808080}, {248, 0xFF0000}, {254, 0xFFFFFF}, {255, 0x000000}},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xE06000, 0x808080, 0x202040}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    WithWindow([&](QDialog& d) {
      Fill(d, out_, "colour");
      auto* depth = d.findChild<QComboBox*>(QStringLiteral("位深度组合框"));
      depth->setCurrentIndex(depth->findText(QString::fromUtf8(c.item)));
      Ok(d);
    });
    const test::BmpEntries e = test::ReadBmpEntries(PictureExport_FileName(out_, "colour", 1));
    ASSERT_EQ(e.table.size(), std::size_t(1) << c.bits) << c.item;
    if (c.bits == 4) { EXPECT_EQ(e.table, sixteen); }
    for (const auto& [entry, rgb] : c.someEntries)
      EXPECT_EQ(e.table[std::size_t(entry)], rgb) << c.item << " entry " << entry;
    // 300 dpi: 1 mm is 11.8 pixels.
    auto px = [](double mm) { return int(std::lround(mm * 300 / 25.4)); };
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      EXPECT_EQ(e.ColourAt(px(4.5 + 8 * double(i)), px(10)), c.areas[i]) << c.item << " area " << i;
    EXPECT_EQ(e.ColourAt(px(4.5), px(2)), 0xFFFFFFu) << c.item;
  }
  EXPECT_EQ(ui_.MessagesUtf8(), std::vector<std::string>(3, "图片保存完成！"));
}

// A barcode that cannot be drawn is said with its label, record and object,
// and the run does not say it completed: the window stays open.
TEST_F(PictureWindowTest, ABarcodeThatCannotBeDrawnIsSaidInsteadOfCompletion) {
  TestDoc().printSettings.quantity = 1;
  TestDoc().labelFilePath = dir_.File("bad.kvz");
  LabelObject o;
  o.body.kind = kKindBarcode;
  o.caption = "codabar-letters";
  *o.body.points.At(1) = {300, 300};
  *o.body.points.At(2) = {2700, 1500};
  o.body.barcode().symbology = 22;  // Codabar: letters other than its start and stop have no bars
  o.body.barcode().data = "xyz";
  o.body.barcode().options.narrowModule = 10;
  TestDoc().labelObjects.Append(o);
  WithWindow([&](QDialog& d) {
    Fill(d, out_, "label");
    Ok(d);
    EXPECT_TRUE(d.isVisible()) << "the window closed as after a completed run";
  });
  EXPECT_EQ(ui_.MessagesUtf8(), std::vector<std::string>{"条码无法绘制：标签“bad.kvz”第1条记录的图形“codabar-letters”"});
  EXPECT_EQ(Files(), 1);
}

// A folder that takes no files and a start name that leaves the folder are
// refused before any of the 200 labels is drawn: one message each, and no
// file anywhere. /proc/self/fdinfo is a folder in which nobody, root
// included, can create a file.
TEST_F(PictureWindowTest, AFolderThatTakesNoFilesAndANameWithAPathAreRefusedFirst) {
  TestDoc().printSettings.quantity = 200;
  const std::string inner = out_ + "/inner";
  std::filesystem::create_directory(inner);
  struct Case {
    std::string folder;
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"/proc/self/fdinfo", "box", "保存目录不能写入：/proc/self/fdinfo"},
      {inner, "../escaped", "起始文件名不能包含“/”：../escaped"},
      {inner, "sub/box", "起始文件名不能包含“/”：sub/box"},
  };
  WithWindow([&](QDialog& d) {
    for (const Case& c : cases) {
      Fill(d, c.folder, c.name);
      const std::size_t before = ui_.asked().size();
      // In processor time: a refusal takes a fraction of the bound, drawing
      // the labels before it would take more.
      const double start = test::ProcessorSeconds();
      Ok(d);
      EXPECT_LT(test::ProcessorSeconds() - start, 5.0 * test::kSanitizerTime) << c.name;
      ASSERT_EQ(ui_.asked().size(), before + 1) << c.name;
      EXPECT_EQ(ui_.MessagesUtf8().back(), c.message);
    }
  });
  EXPECT_EQ(Files(), 1);  // inner alone: nothing escaped into the folder above it
  EXPECT_TRUE(std::filesystem::is_empty(inner));
}

// Each picture is written under a temporary name and renamed over its file:
// an old picture is replaced whole, one whose write fails keeps its old
// bytes, the failure is said, and no temporary file is left.
TEST_F(PictureWindowTest, PicturesReplaceTheirFilesWholeOrNotAtAll) {
  TestDoc().printSettings.quantity = 3;
  const std::string first = PictureExport_FileName(out_, "label", 1);
  const std::string second = PictureExport_FileName(out_, "label", 2);
  std::ofstream(first) << "old picture 1";
  std::ofstream(second) << "old picture 2";
  // The second picture's temporary name is taken by a folder: its write fails.
  std::filesystem::create_directory(second + ".part");
  WithWindow([&](QDialog& d) {
    Fill(d, out_, "label");
    Ok(d);
  });
  ASSERT_EQ(ui_.MessagesUtf8().size(), 1u);
  EXPECT_EQ(ui_.MessagesUtf8()[0].rfind("图片保存失败：1个文件没有写入", 0), 0u) << ui_.MessagesUtf8()[0];
  EXPECT_GT(test::ReadBmpHeader(first).bits, 0);
  EXPECT_GT(test::ReadBmpHeader(PictureExport_FileName(out_, "label", 3)).bits, 0);
  std::ifstream kept(second);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old picture 2");
  for (const auto& e : std::filesystem::directory_iterator(out_))
    if (e.path().extension() == ".part") { EXPECT_TRUE(e.is_directory()) << e.path(); }
}

TEST_F(PictureWindowTest, TheStopButtonEndsTheRunWithoutACompletionMessage) {
  TestDoc().printSettings.quantity = 2000;
  int progressSeen = 0;
  WithWindow([&](QDialog& d) {
    Fill(d, out_, "stop");
    // Clicks the stop button once the run has written a few labels.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* progress = d.findChild<QProgressDialog*>(QStringLiteral("图片导出进度"));
      if (!progress || Files() < 5) return;
      ++progressSeen;
      if (QPushButton* stop = progress->findChild<QPushButton*>()) QTest::mouseClick(stop, Qt::LeftButton);
      poll.stop();
    });
    poll.start();
    Ok(d);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("提示标签"))->text(), QStringLiteral("正在处理，请稍后 ……"));
  });
  EXPECT_EQ(progressSeen, 1);
  EXPECT_TRUE(ui_.asked().empty());
  const int written = Files();
  EXPECT_GE(written, 5);
  EXPECT_LT(written, 2000);
  for (const auto& e : std::filesystem::directory_iterator(out_)) EXPECT_EQ(e.path().extension(), ".bmp");
}

}  // namespace
}  // namespace kv
