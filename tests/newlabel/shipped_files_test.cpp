// What a new user finds installed beside korvant: the label templates and the
// picture library the build writes. Each template is printed by the real
// `korvant -Print` and its barcodes are decoded from the PDF; the library is
// listed and used through the main window's 图片库 page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/global_state.h"
#include "model/installed_fonts.h"
#include "newlabel/widgets/preview_canvas.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"
#include "decoded_symbols.h"
#include "test_support.h"
#include "window_fixture.h"
#include "build_paths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedDir = fs::path(kv::test::KorvantProgram()).parent_path();

std::vector<fs::path> TemplateFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kShippedDir / "Template"))
    if (entry.path().extension() == ".kvz") files.push_back(entry.path());
  return files;
}

// korvant -Print of a copy of the label in dir; its first page at 300 dpi.
QImage PrintedPage(const fs::path& label, const fs::path& dir) {
  const fs::path copy = dir / "label.kvz";
  fs::copy_file(label, copy, fs::copy_options::overwrite_existing);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(dir.string()));
  env.insert("KORVANT_STATE_DIR", QString::fromStdString(dir.string()));
  env.insert("CUPS_SERVER", QString::fromStdString((dir / "no-server.sock").string()));
  env.remove("PRINTER");
  env.remove("LPDEST");
  p.setProcessEnvironment(env);
  p.start(QString::fromUtf8(kv::test::KorvantProgram()), {QStringLiteral("-Print"), QString::fromStdString(copy.string())});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "korvant -Print " << label << ": " << p.readAllStandardError().toStdString();
    return {};
  }
  QProcess raster;
  raster.start("pdftoppm", {"-r", "300", "-gray", "-f", "1", "-l", "1", "-singlefile",
                            QString::fromStdString((dir / "label.pdf").string()),
                            QString::fromStdString((dir / "page").string())});
  if (!raster.waitForFinished(60000) || raster.exitCode() != 0) {
    ADD_FAILURE() << "no PDF for " << label;
    return {};
  }
  return QImage(QString::fromStdString((dir / "page.pgm").string()));
}

class ShippedTemplates : public test::StateTest {};

// Every barcode (linear or 2-D) of every shipped template reads back as the
// data it stores.
TEST_F(ShippedTemplates, EveryBarcodePrintsAsItsData) {
  const std::vector<fs::path> templates = TemplateFiles();
  ASSERT_GE(templates.size(), 3u);
  int barcodes = 0;
  for (const fs::path& file : templates) {
    test::TempDir dir;
    std::vector<std::string> expected;
    {
      StoredLabel doc;
      std::int32_t locked = 0;
      std::string path = file.string();
      ASSERT_EQ(LabelStore().ReadDocument(TestDoc(), path, doc, locked, 0), 1) << file;
      for (const LabelObject& o : doc.objects.Items())
        if (o.body.kind == kKindBarcode) expected.push_back(o.body.barcode().data);
        else if (o.body.kind == kKindBarcode2D) expected.push_back(o.body.barcode2D().data);
    }
    std::sort(expected.begin(), expected.end());
    barcodes += int(expected.size());
    const QImage page = PrintedPage(file, dir.path());
    ASSERT_FALSE(page.isNull()) << file;
    using F = ZXing::BarcodeFormat;
    EXPECT_EQ(test::DecodedSymbols(page, F::EAN13 | F::Code128 | F::QRCode | F::Code39), expected) << file;
  }
  EXPECT_GE(barcodes, 2);
}

// The shipped templates as a new user's first start finds them.
class ShippedTemplatesInTheWindow : public test::WindowTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    fs::copy(kShippedDir / "Template", fs::path(dir_.path()) / "Template", fs::copy_options::recursive);
    MakeWindow();
  }
  // Runs act in the new label window opened by 新建, on its template page.
  void InNewLabel(const std::function<void(QDialog*, QTreeWidget*, QListWidget*)>& act) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (seen || !w || w->objectName() != QStringLiteral("新建标签")) return;
      seen = true;
      w->findChild<QTabWidget*>(QStringLiteral("高级选择夹"))->setCurrentIndex(0);
      act(w, w->findChild<QTreeWidget*>(QStringLiteral("树型框1")), w->findChild<QListWidget*>(QStringLiteral("模板列表框")));
      if (w->isVisible()) w->reject();
    });
    poll.start(5);
    window_->findChild<QAction*>(QStringLiteral("新建(&N)"))->trigger();
    poll.stop();
    ASSERT_TRUE(seen);
  }
};

// Every folder the new label window offers holds templates; each template
// has a preview, and opened, each of its texts carries the device face of an
// installed family, the one it is drawn and printed with.
TEST_F(ShippedTemplatesInTheWindow, EveryFolderHoldsTemplatesWhoseTextsCarryAnInstalledFace) {
  // The folder items by their place (top-level row, child row) and their templates.
  std::vector<std::pair<std::pair<int, int>, int>> entries;
  InNewLabel([&](QDialog*, QTreeWidget* tree, QListWidget* list) {
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
      QTreeWidgetItem* root = tree->topLevelItem(top);
      if (root->text(0) == QStringLiteral("我的模板")) continue;  // the user's: none yet
      for (int child = 0; child < root->childCount(); ++child) {
        tree->setCurrentItem(root->child(child));
        EXPECT_GE(list->count(), 1) << root->child(child)->text(0).toStdString() << " lists nothing";
        for (int row = 0; row < list->count(); ++row) entries.push_back({{top, child}, row});
      }
    }
  });
  ASSERT_GE(entries.size(), 6u);
  int texts = 0;
  for (const auto& entry : entries) {
    const std::pair<int, int> place = entry.first;
    const int row = entry.second;
    std::string name;
    InNewLabel([&](QDialog* w, QTreeWidget* tree, QListWidget* list) {
      tree->setCurrentItem(tree->topLevelItem(place.first)->child(place.second));
      list->setCurrentRow(row);
      name = list->currentItem()->text().toStdString();
      EXPECT_EQ(w->findChild<TemplatePreviewCanvas*>(QStringLiteral("画板1"))->Shown(), 1) << name;
      w->findChild<QAbstractButton*>(QStringLiteral("确认"))->click();
    });
    ASSERT_TRUE(TestDoc().labelOpen) << name;
    for (const LabelObject& o : TestDoc().labelObjects.Items()) {
      if (o.body.kind != kKindText) continue;
      ++texts;
      const Text face(o.body.text().fontDetails.faceBytes.c_str());
      MatchedFont installed;
      EXPECT_TRUE(!face.empty() && Font_FindInstalled(face, installed))
          << name << ": " << Text_GbkToUtf8(o.body.text().content) << " carries the face \"" << face << "\"";
    }
  }
  EXPECT_GE(texts, 20);
}

class ShippedPictureLibrary : public test::WindowTest {
 protected:
  // The installed library in the resource folder before the program starts,
  // as a new user's first start finds it.
  void SetUp() override {
    StateTest::SetUp();
    fs::copy(kShippedDir / "Picture Library", fs::path(dir_.path()) / "Picture Library",
             fs::copy_options::recursive);
    MakeWindow();
  }
};

// The 图片库 page offers each shipped folder with a thumbnail for every
// picture, and a picture imports onto the label in its own size.
TEST_F(ShippedPictureLibrary, ListsEveryPictureWithAThumbnailAndImportsOne) {
  auto* folders = window_->findChild<QComboBox*>(QStringLiteral("图片库目录组合框"));
  auto* list = window_->findChild<QListWidget*>(QStringLiteral("缩略图列表框"));
  ASSERT_GE(folders->count(), 2);
  int pictures = 0;
  for (int f = 0; f < folders->count(); ++f) {
    folders->setCurrentIndex(f);
    EXPECT_GE(list->count(), 2) << folders->itemText(f).toStdString();
    for (int i = 0; i < list->count(); ++i, ++pictures)
      EXPECT_EQ(list->item(i)->icon().availableSizes().value(0), QSize(58, 58))
          << folders->itemText(f).toStdString() << "/" << list->item(i)->text().toStdString();
  }
  EXPECT_GE(pictures, 6);

  folders->setCurrentIndex(0);
  list->setCurrentRow(0);
  const int objects = TestDoc().labelObjects.Count();
  window_->findChild<QAbstractButton*>(QStringLiteral("打开图形文件按钮"))->click();
  ASSERT_EQ(TestDoc().labelObjects.Count(), objects + 1);
  const LabelObject& placed = *Objects_At(TestDoc(), objects + 1);
  EXPECT_EQ(placed.body.kind, kKindPicture);
  EXPECT_FALSE(placed.body.picture().pictureBytes.empty());
  EXPECT_GT(placed.body.points.At(2)->x, 1000);  // wider than 10 mm
  EXPECT_GT(placed.body.points.At(2)->y, 1000);
}

}  // namespace
}  // namespace kv
