// The new label window, the template library, the label properties window
// and the picture library, driven through the real main window: its menus,
// its left panel and the modal windows they open (offscreen Qt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>

#include <QPrinter>

#include "designer_core/document_commands.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "newlabel/widgets/picture_panel.h"
#include "newlabel/widgets/preview_canvas.h"
#include "newlabel/template_library.h"
#include "newlabel/widgets/template_panel.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printjob/page_layout.h"
#include "printjob/printer_job.h"
#include "qt_ui/qt_ui_service.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"
#include "test_support.h"
#include "undo/undo_history.h"
#include "window_fixture.h"

namespace kv {
namespace {

using test::Gbk;

// Everything of the open label that a preview or a refused open must leave alone.
struct LabelState {
  StoredLabel doc;
  std::string path;
  List<Bytes> snapshots;
  int position = 0;
  bool modified = false;
  bool open = false;
  bool operator==(const LabelState&) const = default;
};

LabelState Capture() {
  return {StoredLabel_Of(TestDoc()), TestDoc().labelFilePath, TestDoc().undo.snapshots, TestDoc().undo.snapshotPosition, TestDoc().labelModified,
          TestDoc().labelOpen};
}

LabelObject Rectangle(float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kKindRectangle;
  o.caption = Gbk("□矩形1");
  o.body.points = {LabelPoint{x1, y1}, LabelPoint{x2, y2}};
  return o;
}

std::string Le32(std::int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
  return out;
}

class NewLabelWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    ::mkdir(dir_.File("Template").c_str(), 0755);
  }

  QAction* Action(const char* name) { return window_->findChild<QAction*>(QString::fromUtf8(name)); }
  template <typename T>
  static T* In(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromUtf8(name));
  }
  void Click(QWidget* w, const char* name) { In<QAbstractButton>(w, name)->click(); }
  void Type(QWidget* w, const char* name, const char* utf8) { In<QLineEdit>(w, name)->setText(QString::fromUtf8(utf8)); }

  // Runs act on the modal window called name once `open` has opened it;
  // a window still open afterwards is cancelled.
  void WithModal(const char* name, const std::function<void(QDialog*)>& act, const std::function<void()>& open) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (seen || !modal || modal->objectName() != QString::fromUtf8(name)) return;
      seen = true;
      act(modal);
      if (modal->isVisible()) modal->reject();
    });
    poll.start(5);
    open();
    poll.stop();
    EXPECT_TRUE(seen) << name;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  void NewLabel(const std::function<void(QDialog*)>& act) {
    WithModal("新建标签", act, [this] { Action("新建(&N)")->trigger(); });
  }

  // A label file written by the label store from a page and objects; the
  // open label is put back afterwards.
  // root: "Template" for the shipped library, "templates" for the user's.
  std::string WriteTemplate(const std::string& relative, float width, float height, int objects,
                            const Text& password = Text(), const std::string& root = "Template") {
    StoredLabel open = StoredLabel_Of(TestDoc());
    TestDoc().labelPage.width = width;
    TestDoc().labelPage.height = height;
    TestDoc().labelObjects.Clear();
    for (int i = 0; i < objects; ++i) TestDoc().labelObjects.Append(Rectangle(100.0f * i, 0, 100.0f * i + 500, 500));
    TestDoc().labelFileInfo.password = password;
    const std::string path = dir_.File(root + "/" + relative);
    Paths_MakeFolders(Paths_Directory(path));
    EXPECT_EQ(LabelStore().Save(TestDoc(), path), 1);
    StoredLabel_Into(std::move(open), TestDoc());
    return path;
  }

  // The open label: two objects, a path, a guide line and one recorded edit.
  void OpenSomeLabel() {
    TestDoc().labelObjects.Append(Rectangle(100, 100, 900, 900));
    TestDoc().labelObjects.Append(Rectangle(1000, 100, 1900, 900));
    TestDoc().guideLines.Append(GuideLine{1, 1500});
    TestDoc().labelFilePath = dir_.File("open.kvz");
    TestDoc().labelFileInfo.workName = Gbk("打开的标签");
    UndoHistory::RecordSnapshot(TestDoc());
    ASSERT_TRUE(TestDoc().labelModified);
  }

  QTabWidget* Panel() { return window_->findChild<QTabWidget*>(QStringLiteral("总选择夹")); }
};

// OK on the blank way makes an unnamed, unmodified label from the layout
// controls for every paper of the list, and remembers the choice.
TEST_F(NewLabelWindowTest, MakesALabelFromEachPaperPreset) {
  for (int i = 0; i < int(kPaperPresets.size()); ++i) {
    const bool custom = i == kPaperCustomIndex;
    NewLabel([&](QDialog* w) {
      Click(w, "普通打印机单选框");
      auto* papers = In<QComboBox>(w, "纸张组合框");
      papers->setCurrentIndex(i);
      emit papers->activated(i);
      if (custom) {
        Type(w, "纸张宽度编辑框", "123.00");
        Type(w, "纸张高度编辑框", "77.00");
      }
      Type(w, "标签宽度框", "50.00");
      Type(w, "标签高度框", "30.00");
      Click(w, "确认");
      EXPECT_FALSE(w->isVisible());
    });
    const GlobalState& s = state();
    EXPECT_EQ(TestDoc().printSettings.paperIndex, i);
    EXPECT_FLOAT_EQ(TestDoc().printSettings.paperWidth, custom ? 123 : kPaperPresets[std::size_t(i)].width) << i;
    EXPECT_FLOAT_EQ(TestDoc().printSettings.paperHeight, custom ? 77 : kPaperPresets[std::size_t(i)].height) << i;
    EXPECT_FLOAT_EQ(s.pageView.paperWidth, TestDoc().printSettings.paperWidth);
    EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 50);
    EXPECT_FLOAT_EQ(TestDoc().labelPage.height, 30);
    EXPECT_EQ(TestDoc().printSettings.quantity, 1);
    EXPECT_TRUE(TestDoc().labelOpen);
    EXPECT_FALSE(TestDoc().labelModified);
    EXPECT_TRUE(TestDoc().labelFilePath.empty());
    EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
    EXPECT_EQ(TestDoc().undo.snapshots.Count(), 1);
    EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Newsice", "paper1", ""), std::to_string(i));
    EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Newsice", "width", ""), "50.00");
  }
}

// The boxes show nothing of the label or object before: a new label shows the
// label page's place in the position boxes, and after 关闭 the disabled size
// boxes hold no size.
TEST_F(NewLabelWindowTest, NewAndClosedLabelsShowNothingOfTheOneBefore) {
  test::ScriptedUi ui;
  TestDoc().labelObjects.Append(Rectangle(1200, 800, 3000, 2000));
  LabelStore_RefreshDesigner(TestDoc(), 1);
  auto* layers = In<QComboBox>(window_.get(), "图层组合框");
  const int item = layers->findData(1);
  ASSERT_GE(item, 0);
  layers->setCurrentIndex(item);
  emit layers->activated(item);
  auto* x = In<QLineEdit>(window_.get(), "状左边框");
  auto* y = In<QLineEdit>(window_.get(), "状顶边框");
  ASSERT_EQ(x->text(), QStringLiteral("12.00 mm"));
  ASSERT_EQ(y->text(), QStringLiteral("8.00 mm"));
  ui.AnswerMessage(kIdNo);  // the rectangle is not saved
  NewLabel([&](QDialog* w) { Click(w, "确认"); });
  ASSERT_TRUE(TestDoc().labelObjects.Empty());
  EXPECT_EQ(x->text(), QStringLiteral("0.00 mm"));
  EXPECT_EQ(y->text(), QStringLiteral("0.00 mm"));

  auto* width = In<QLineEdit>(window_.get(), "属性_总宽框");
  auto* height = In<QLineEdit>(window_.get(), "属性_总高框");
  ASSERT_FALSE(width->text().isEmpty());
  Action("关闭(&C)")->trigger();
  ASSERT_FALSE(TestDoc().labelOpen);
  EXPECT_FALSE(width->isEnabled() && width->isVisible());
  EXPECT_EQ(width->text(), QString());
  EXPECT_EQ(height->text(), QString());
}

// The layout picture shows the A4 sheet whole and outlined on the window's
// own background, with no bar of another colour beside it.
TEST_F(NewLabelWindowTest, LayoutPictureShowsTheOutlinedSheet) {
  QImage shown;
  NewLabel([&](QDialog* w) {
    Click(w, "普通打印机单选框");
    auto* papers = In<QComboBox>(w, "纸张组合框");
    const int a4 = papers->findText(QStringLiteral("A4"), Qt::MatchStartsWith);
    ASSERT_GE(a4, 0);
    papers->setCurrentIndex(a4);
    emit papers->activated(a4);
    Type(w, "标签宽度框", "60.00");
    Type(w, "标签高度框", "40.00");
    shown = In<QWidget>(w, "画板3")->grab().toImage().convertToFormat(QImage::Format_RGB32);
  });
  ASSERT_FALSE(shown.isNull());
  const QRgb background = shown.pixel(0, shown.height() / 2);
  int greyBar = 0, x0 = shown.width(), x1 = -1;
  for (int x = 0; x < shown.width(); ++x) {
    const QRgb p = shown.pixel(x, shown.height() / 2);
    if (p == qRgb(128, 128, 128)) ++greyBar;
    if (qGray(p) < 90) x0 = std::min(x0, x), x1 = std::max(x1, x);
  }
  EXPECT_EQ(greyBar, 0);
  // The outline's two sides across the middle row, the sheet centred between them.
  ASSERT_LT(x0, x1);
  EXPECT_NEAR(x0, shown.width() - 1 - x1, 1);
  EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() / 2), background);
  EXPECT_EQ(shown.pixel(x0 + 1, shown.height() / 2), qRgb(255, 255, 255));
}

// The layout works on scratch records: leaving by Cancel, by the title bar,
// or through an open dialog that was cancelled leaves the open label as it was.
TEST_F(NewLabelWindowTest, EveryWayOutButOkLeavesTheOpenLabelAlone) {
  OpenSomeLabel();
  const LabelState before = Capture();
  test::ScriptedUi ui;  // the open dialog is cancelled
  const std::function<void(QDialog*)> leave[] = {
      [&](QDialog* w) { Click(w, "取消"); },
      [&](QDialog* w) { w->close(); },
      [&](QDialog* w) {
        Click(w, "打开");
        EXPECT_TRUE(w->isVisible());  // nothing was opened: the window stays
      },
  };
  for (const auto& way : leave) {
    NewLabel([&](QDialog* w) {
      Type(w, "标签宽度框", "12.00");
      Click(w, "标签打印机单选框");
      Type(w, "打印列数", "3");
      way(w);
    });
    EXPECT_EQ(Capture(), before);
  }
}

// The template way of OK opens the chosen template as the label, bound to
// its file, with a clean history; a template that does not load leaves the
// window open and the open label whole.
TEST_F(NewLabelWindowTest, OkOpensTheChosenTemplateOrLeavesTheLabelWhole) {
  const std::string good = WriteTemplate("物流/货架.kvz", 80, 50, 3);
  File_WriteAtomically(dir_.File("Template/物流/坏的.kvz"), "Korvant not a label at all");
  OpenSomeLabel();
  const LabelState before = Capture();
  test::ScriptedUi ui;
  NewLabel([&](QDialog* w) {
    In<QTabWidget>(w, "高级选择夹")->setCurrentIndex(0);
    auto* list = In<QListWidget>(w, "模板列表框");
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->item(0)->text(), QStringLiteral("坏的"));
    list->setCurrentRow(0);
    Click(w, "确认");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Capture(), before);
    list->setCurrentRow(1);
    Click(w, "确认");
    EXPECT_FALSE(w->isVisible());
  });
  EXPECT_EQ(TestDoc().labelFilePath, "") << "the label is bound to the template " << good;
  EXPECT_EQ(TestDoc().labelObjects.Count(), 3);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 80);
  EXPECT_TRUE(TestDoc().guideLines.Empty());  // the old label's guide lines went
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 1);
  EXPECT_FALSE(TestDoc().labelModified);
  // The question for the modified label, then the refusal of the preview
  // and of OK.
  EXPECT_EQ(ui.MessagesUtf8(),
            (std::vector<std::string>{"当前标签已经被修改，请问是否保存？", "文件打开失败！", "文件打开失败！"}));
}

// Previews of a good, a protected, a damaged and a newer template, in the
// new label window and in the template library: the open label's objects,
// path, page, settings, guide lines and history are equal before and after.
TEST_F(NewLabelWindowTest, PreviewsLeaveTheOpenLabelAsItWas) {
  WriteTemplate("物流/1好的.kvz", 40, 25, 2);
  WriteTemplate("物流/2加密.kvz", 40, 25, 2, "secret");
  File_WriteAtomically(dir_.File("Template/物流/3损坏.kvz"), std::string("Korvant") + std::string(40, '\x7F'));
  const std::string newer = WriteTemplate("物流/4新版.kvz", 40, 25, 2);
  {
    std::string bytes = *File_ReadAll(newer);
    const float version = 7.5f;
    std::memcpy(bytes.data() + 7, &version, 4);
    File_WriteAtomically(newer, bytes);
  }
  OpenSomeLabel();
  TestDoc().viewZoom = 2.0;
  const LabelState before = Capture();
  test::ScriptedUi ui;
  const int shownAfter[] = {1, 2, 2, 2};  // a refused load leaves the last result
  NewLabel([&](QDialog* w) {
    In<QTabWidget>(w, "高级选择夹")->setCurrentIndex(0);
    auto* list = In<QListWidget>(w, "模板列表框");
    ASSERT_EQ(list->count(), 4);
    auto* canvas = In<TemplatePreviewCanvas>(w, "画板1");
    for (int row = 0; row < 4; ++row) {
      list->setCurrentRow(row);
      EXPECT_EQ(canvas->Shown(), shownAfter[row]) << row;
      EXPECT_EQ(Capture(), before) << row;
    }
    EXPECT_EQ(In<QLabel>(w, "标签信息标签")->text().toStdString(),
              "标签尺寸: 40.00mm × 25.00mm\r\n纸张尺寸: 210.00mm × 297.00mm\r\n打印数量: 1");
  });
  EXPECT_EQ(Capture(), before);
  ASSERT_EQ(ui.MessagesUtf8().size(), 3u);  // after the save question
  EXPECT_EQ(ui.MessagesUtf8()[1], "文件打开失败！");
  EXPECT_NE(ui.MessagesUtf8()[2].find("高版本"), std::string::npos);

  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  auto* canvas = window_->findChild<TemplatePreviewCanvas*>(QStringLiteral("模板画板1"));
  for (const char* name : {"1好的.kvz", "2加密.kvz", "3损坏.kvz", "4新版.kvz"}) {
    panel->SelectByName(name);
    EXPECT_EQ(Capture(), before) << name;
  }
  EXPECT_EQ(canvas->Shown(), 2);
  EXPECT_EQ(ui.MessagesUtf8().size(), 5u);
}

// A template whose page is absurd (2.1e37 mm across) is drawn scaled into
// the preview canvas: the preview takes no more time and memory than a label
// of the canvas's size.
TEST_F(NewLabelWindowTest, AnAbsurdPageIsPreviewedAsFarAsItShows) {
  WriteTemplate("物流/巨大.kvz", 2.1e37f, 2.1e37f, 3);
  WriteTemplate("物流/小的.kvz", 40, 25, 3);
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  auto* canvas = window_->findChild<TemplatePreviewCanvas*>(QStringLiteral("模板画板1"));
  panel->SelectByName("小的.kvz");
  const std::size_t before = test::PeakResidentBytes();
  const double start = test::ThreadSeconds();  // its work, which a busy machine does not stretch
  panel->SelectByName("巨大.kvz");
  const double seconds = test::ThreadSeconds() - start;
  EXPECT_EQ(canvas->Shown(), 1);
  EXPECT_LT(seconds, 5.0 * test::kSanitizerTime);
  EXPECT_LT(test::PeakResidentBytes() - before, std::size_t(16) << 20);
  // What is shown is no larger than the canvas.
  const QPixmap shown = canvas->pixmap();
  EXPECT_LE(shown.width(), canvas->width());
  EXPECT_LE(shown.height(), canvas->height());
  EXPECT_GT(shown.width(), 0);
}

// The library's folder commands in the user's templates: a folder is created and shown, a rename
// onto an existing name is refused, a name leaving the library is refused,
// and deleting a folder that holds a link to a folder outside removes the
// link, not the files it points to.
TEST_F(NewLabelWindowTest, ManagesTemplateFolders) {
  WriteTemplate("物流/货架.kvz", 40, 25, 1, Text(), "templates");
  const std::string outside = dir_.File("外部");
  ::mkdir(outside.c_str(), 0755);
  File_WriteAtomically(outside + "/keep.txt", "keep");
  ::mkdir(dir_.File("templates/链接目录").c_str(), 0755);
  ASSERT_EQ(::symlink(outside.c_str(), dir_.File("templates/链接目录/外部").c_str()), 0);

  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  auto command = [&](const char* name) { panel->Menu()->findChild<QAction*>(QString::fromUtf8(name))->trigger(); };
  test::ScriptedUi ui;

  panel->SelectByName("物流");
  ui.AnswerInput(Gbk("新目录"));
  command("创建目录");
  struct stat st {};
  EXPECT_EQ(::stat(dir_.File("templates/物流/新目录").c_str(), &st), 0);
  EXPECT_EQ(panel->SelectedItem(), TemplateTree_Find(panel->Tree(), "新目录"));

  panel->SelectByName("新目录");
  ui.AnswerInput(Gbk("货架.kvz"));  // a template's name in the same folder
  command("更改名称");
  EXPECT_EQ(::stat(dir_.File("templates/物流/新目录").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(::stat(dir_.File("templates/物流/货架.kvz").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  for (const char* escape : {"../../逃出", "..", "a/b"}) {
    panel->SelectByName("物流");
    ui.AnswerInput(Gbk(escape));
    command("创建目录");
  }
  EXPECT_NE(::stat(dir_.File("逃出").c_str(), &st), 0);
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>(3, "创建目录失败！")));

  panel->SelectByName("链接目录");
  ui.AnswerMessage(kIdOk);
  command("删除");
  EXPECT_NE(::lstat(dir_.File("templates/链接目录").c_str(), &st), 0);
  EXPECT_EQ(::stat((outside + "/keep.txt").c_str(), &st), 0);
  EXPECT_EQ(TemplateTree_Find(panel->Tree(), "链接目录"), -1);
}

// The library's open and save as template: a template that does not load
// leaves the open label whole; a save into a folder of the user's that is
// gone keeps the label's path; a save with a shipped folder chosen goes into
// the user's templates, never the shipped library, and binds the label to
// the new template with a clean history.
TEST_F(NewLabelWindowTest, LibraryOpensAndSavesTemplates) {
  ::mkdir(dir_.File("Template/物流").c_str(), 0755);
  ASSERT_TRUE(File_WriteAtomically(dir_.File("Template/物流/坏的.kvz"), "Korvant not a label at all"));
  Paths_MakeFolders(dir_.File("templates/临时"));
  OpenSomeLabel();
  const LabelState before = Capture();
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  panel->Fill();
  test::ScriptedUi ui;
  panel->SelectByName("坏的.kvz");
  window_->findChild<QAbstractButton*>(QStringLiteral("打开模板按钮"))->click();
  EXPECT_EQ(Capture(), before);

  panel->SelectByName("临时");
  ASSERT_EQ(::rmdir(dir_.File("templates/临时").c_str()), 0);
  ui.AnswerInput(Gbk("新模板"));
  window_->findChild<QAbstractButton*>(QStringLiteral("保存当前标签为模板按钮"))->click();
  // (A save attempt stamps the file's magic and version into the record.)
  EXPECT_EQ(TestDoc().labelFilePath, before.path);
  EXPECT_EQ(TestDoc().labelObjects, before.doc.objects);
  EXPECT_EQ(TestDoc().undo.snapshots, before.snapshots);
  EXPECT_TRUE(TestDoc().labelModified);

  panel->SelectByName("物流");
  ui.AnswerInput(Gbk("新模板"));
  window_->findChild<QAbstractButton*>(QStringLiteral("保存当前标签为模板按钮"))->click();
  const std::string saved = dir_.File("templates/新模板.kvz");
  EXPECT_EQ(TestDoc().labelFilePath, saved);
  EXPECT_TRUE(File_Exists(saved));
  EXPECT_FALSE(File_Exists(dir_.File("Template/物流/新模板.kvz")));
  EXPECT_FALSE(TestDoc().labelModified);
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 1);
  const int item = panel->SelectedItem();
  EXPECT_EQ(item, TemplateTree_Find(panel->Tree(), "新模板.kvz"));
  EXPECT_EQ(panel->Tree().items[std::size_t(panel->Tree().items[std::size_t(item)].parent)].name, "我的模板");

  // The file, damaged or not, is read (twice for the preview and the open)
  // before anything else; the failed save says so.
  const std::vector<std::string> messages = ui.MessagesUtf8();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "文件打开失败！"), 2);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "模板保存失败！"), 1);
}

// A shipped template opened from the library starts an unnamed label: saved
// (保存), it asks for a name of the user's own and leaves the shipped file as
// it was.
TEST_F(NewLabelWindowTest, SavingAShippedTemplateAsksForANewName) {
  const std::string shipped = WriteTemplate("商品/价签.kvz", 40, 25, 1);
  const std::optional<std::string> bytes = File_ReadAll(shipped, 1 << 20);
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  panel->Fill();
  panel->SelectByName("价签.kvz");
  window_->findChild<QAbstractButton*>(QStringLiteral("打开模板按钮"))->click();
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  ASSERT_EQ(TestDoc().labelFilePath, "");

  test::ScriptedUi ui;
  const std::string mine = dir_.File("我的价签.kvz");
  ui.AnswerFile(mine);
  TestDoc().labelObjects.Append(Rectangle(100, 100, 200, 200));
  Action("保存(&S)")->trigger();
  ASSERT_EQ(ui.asked().size(), 1u);
  EXPECT_EQ(ui.asked()[0].kind, "save");
  EXPECT_EQ(TestDoc().labelFilePath, mine);
  EXPECT_TRUE(File_Exists(mine));
  EXPECT_EQ(File_ReadAll(shipped, 1 << 20), bytes);
  EXPECT_FALSE(TestDoc().labelModified);
}

// A shipped template is never written over by 保存 or by the save question,
// whichever spelling of its path opened it: a link to the file, a link to
// the library folder, a path through another folder's "..".
TEST_F(NewLabelWindowTest, AShippedTemplateReachedAnyWayIsNotWrittenOver) {
  const std::string shipped = WriteTemplate("商品/价签.kvz", 40, 25, 1);
  const std::optional<std::string> bytes = File_ReadAll(shipped, 1 << 20);
  ASSERT_EQ(::symlink(shipped.c_str(), dir_.File("链接.kvz").c_str()), 0);
  ASSERT_EQ(::symlink(dir_.File("Template").c_str(), dir_.File("库").c_str()), 0);
  ::mkdir(dir_.File("别处").c_str(), 0755);
  struct Row {
    const char* how;
    std::string path;
    bool throughQuestion;  // saved by the question of 关闭, else by 保存
  } rows[] = {
      {"a link to the file", dir_.File("链接.kvz"), false},
      {"a link to the folder", dir_.File("库/商品/价签.kvz"), false},
      {"another folder's ..", dir_.File("别处/../Template/./商品/价签.kvz"), false},
      {"a link, saved by the question", dir_.File("链接.kvz"), true},
  };
  int n = 0;
  for (const Row& row : rows) {
    test::ScriptedUi ui;
    ui.AnswerFile(row.path);
    Action("打开(&O)")->trigger();
    ASSERT_EQ(TestDoc().labelFilePath, row.path) << row.how;
    TestDoc().labelObjects.Append(Rectangle(100, 100, 200, 200));
    UndoHistory::RecordSnapshot(TestDoc());
    const std::string mine = dir_.File("templates/副本" + std::to_string(++n) + ".kvz");
    ui.AnswerFile(mine);
    if (row.throughQuestion) {
      ui.AnswerMessage(kIdYes);
      Action("关闭(&C)")->trigger();
    } else {
      Action("保存(&S)")->trigger();
    }
    EXPECT_EQ(ui.asked().back().kind, "save") << row.how;
    EXPECT_EQ(File_ReadAll(shipped, 1 << 20), bytes) << row.how;
    EXPECT_TRUE(File_Exists(mine)) << row.how;
  }
}

// A template saved with 保存标签为模板 is listed under 我的模板 in the new label
// window with its preview; opened from there or from the template page,
// every way, it starts an unnamed label: 保存 asks for a name and the
// template file stays as it was.
TEST_F(NewLabelWindowTest, AUserTemplateIsListedAndStartsAnUnnamedLabel) {
  TestDoc().labelObjects.Append(Rectangle(100, 100, 900, 900));
  TestDoc().labelObjects.Append(Rectangle(1000, 100, 1900, 900));
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  auto* view = window_->findChild<QTreeWidget*>(QStringLiteral("模板树型框"));
  {
    test::ScriptedUi ui;
    ui.AnswerInput(Gbk("我的价签"));
    window_->findChild<QAbstractButton*>(QStringLiteral("保存当前标签为模板按钮"))->click();
  }
  const std::string saved = dir_.File("templates/我的价签.kvz");
  ASSERT_TRUE(File_Exists(saved));
  const std::optional<std::string> bytes = File_ReadAll(saved, 1 << 20);

  // In the new label window: listed, previewed, opened by OK or a double click.
  auto chooseMine = [&](QDialog* w) -> QListWidget* {
    In<QTabWidget>(w, "高级选择夹")->setCurrentIndex(0);
    auto* folders = In<QTreeWidget>(w, "树型框1");
    const QList<QTreeWidgetItem*> mine = folders->findItems(QStringLiteral("我的模板"), Qt::MatchExactly);
    if (mine.size() != 1) return nullptr;
    folders->setCurrentItem(mine[0]);
    auto* list = In<QListWidget>(w, "模板列表框");
    const QList<QListWidgetItem*> entries = list->findItems(QStringLiteral("我的价签"), Qt::MatchExactly);
    if (entries.size() != 1) return nullptr;
    list->setCurrentItem(entries[0]);
    return list;
  };
  const std::function<void()> ways[] = {
      [&] {
        NewLabel([&](QDialog* w) {
          QListWidget* list = chooseMine(w);
          ASSERT_NE(list, nullptr) << "no 我的模板 entry";
          EXPECT_EQ(In<TemplatePreviewCanvas>(w, "画板1")->Shown(), 1);
          Click(w, "确认");
        });
      },
      [&] {
        NewLabel([&](QDialog* w) {
          QListWidget* list = chooseMine(w);
          ASSERT_NE(list, nullptr) << "no 我的模板 entry";
          emit list->itemDoubleClicked(list->currentItem());
        });
      },
      [&] {
        Panel()->setCurrentIndex(2);
        ASSERT_TRUE(panel->SelectByPath(saved));
        window_->findChild<QAbstractButton*>(QStringLiteral("打开模板按钮"))->click();
      },
      [&] {
        Panel()->setCurrentIndex(2);
        ASSERT_TRUE(panel->SelectByPath(saved));
        panel->Menu()->findChild<QAction*>(QStringLiteral("打开标签模板"))->trigger();
      },
      [&] {
        Panel()->setCurrentIndex(2);
        ASSERT_TRUE(panel->SelectByPath(saved));
        emit view->itemDoubleClicked(view->currentItem(), 0);
      },
  };
  int way = 0;
  for (const auto& open : ways) {
    ++way;
    Action("关闭(&C)")->trigger();
    ASSERT_FALSE(TestDoc().labelOpen) << way;
    open();
    ASSERT_TRUE(TestDoc().labelOpen) << way;
    EXPECT_EQ(TestDoc().labelObjects.Count(), 2) << way;
    EXPECT_EQ(TestDoc().labelFilePath, "") << way;
    EXPECT_FALSE(TestDoc().labelModified) << way;
    test::ScriptedUi ui;
    TestDoc().labelObjects.Append(Rectangle(2000, 100, 2900, 900));
    Action("保存(&S)")->trigger();  // the name is asked and refused
    ASSERT_EQ(ui.asked().size(), 1u) << way;
    EXPECT_EQ(ui.asked()[0].kind, "save") << way;
    EXPECT_EQ(File_ReadAll(saved, 1 << 20), bytes) << way;
    TestDoc().labelModified = false;
  }
}

// Saved under the name of a shipped template, the copy in the user's
// templates is the one selected and previewed, not the shipped one.
TEST_F(NewLabelWindowTest, SavingUnderAShippedNameSelectsTheCopy) {
  WriteTemplate("商品/价签.kvz", 40, 25, 1);
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  panel->SelectByName("商品");
  test::ScriptedUi ui;
  ui.AnswerInput(Gbk("价签"));
  window_->findChild<QAbstractButton*>(QStringLiteral("保存当前标签为模板按钮"))->click();
  const std::string copy = dir_.File("templates/价签.kvz");
  ASSERT_TRUE(File_Exists(copy));
  EXPECT_EQ(TemplateTree_FilePath(panel->Tree(), panel->SelectedItem()), copy);
  EXPECT_EQ(window_->findChild<TemplatePreviewCanvas*>(QStringLiteral("模板画板1"))->Shown(), 1);
}

// Choosing a folder after a template takes the template's picture and sizes
// away, on the template page and in the new label window.
TEST_F(NewLabelWindowTest, AFolderShowsNoPreview) {
  WriteTemplate("物流/货架.kvz", 80, 50, 3);
  WriteTemplate("商品/价签.kvz", 40, 25, 1);
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  auto* canvas = window_->findChild<TemplatePreviewCanvas*>(QStringLiteral("模板画板1"));
  panel->SelectByName("货架.kvz");
  ASSERT_EQ(canvas->Shown(), 1);
  panel->SelectByName("商品");
  EXPECT_EQ(canvas->Shown(), 0);
  EXPECT_TRUE(canvas->pixmap().isNull());

  NewLabel([&](QDialog* w) {
    In<QTabWidget>(w, "高级选择夹")->setCurrentIndex(0);
    auto* folders = In<QTreeWidget>(w, "树型框1");
    auto* list = In<QListWidget>(w, "模板列表框");
    auto* shown = In<TemplatePreviewCanvas>(w, "画板1");
    folders->setCurrentItem(folders->findItems(QStringLiteral("物流"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    list->setCurrentRow(0);
    ASSERT_EQ(shown->Shown(), 1);
    folders->setCurrentItem(folders->findItems(QStringLiteral("商品"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    EXPECT_EQ(shown->Shown(), 0);
    EXPECT_TRUE(shown->pixmap().isNull());
    EXPECT_EQ(In<QLabel>(w, "标签信息标签")->text().toStdString(), "标签尺寸: \r\n纸张尺寸: \r\n打印数量: ");
  });
}

// Printing a shipped template to a PDF file offers the file in the user's
// documents folder; a label of the user's own prints beside itself. Through
// the toolbar's 打印 and the menu's 打印.
TEST_F(NewLabelWindowTest, PrintingAShippedTemplateToAFileOffersTheDocumentsFolder) {
  const std::string shipped = WriteTemplate("商品/价签.kvz", 40, 25, 1);
  const std::string own = WriteTemplate("我的/货架.kvz", 40, 25, 1, Text(), "labels");
  const std::string home = dir_.File("home");
  Paths_MakeFolders(home + "/Documents");
  const QByteArray savedHome = qgetenv("HOME");
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home));
  qunsetenv("XDG_CONFIG_HOME");
  std::string offered;
  PrintJob_DialogHooks().printDialog = [&](QPrinter& printer) {
    offered = printer.outputFileName().toStdString();
    return false;
  };
  struct Row {
    std::string label;
    const char* action;
    std::string pdf;
  } rows[] = {
      {shipped, "工具条_打印", home + "/Documents/价签.pdf"},
      {shipped, "打印", home + "/Documents/价签.pdf"},
      {own, "工具条_打印", dir_.File("labels/我的/货架.pdf")},
  };
  for (const Row& row : rows) {
    test::ScriptedUi ui;
    ui.AnswerFile(row.label);
    Action("打开(&O)")->trigger();
    ASSERT_EQ(TestDoc().labelFilePath, row.label);
    offered.clear();
    if (std::string(row.action) == "打印") {
      // The menu's 打印 asks for the pages first.
      WithModal("打印页码设置", [&](QDialog* w) { Click(w, "确认"); }, [&] { Action(row.action)->trigger(); });
    } else {
      Action(row.action)->trigger();
    }
    EXPECT_EQ(offered, row.pdf) << row.label << " " << row.action;
  }
  qputenv("HOME", savedHome);
  if (!savedConfig.isNull()) qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A label not saved (a new one, or a template opened, which keeps no name)
// printed to a PDF file goes to label.pdf in the documents folder, never into
// the working or the home folder: the print dialog's file offers that whole
// path. Through the toolbar's 打印, the menu's 打印, 打印设置's 打印 and the
// preview's 打印.
TEST_F(NewLabelWindowTest, PrintingAnUnnamedLabelToAFileOffersTheDocumentsFolder) {
  QtUiService dialogs(window_.get());
  Ui_SetService(&dialogs);
  const std::string home = dir_.File("home"), work = dir_.File("work");
  Paths_MakeFolders(home + "/Documents");
  Paths_MakeFolders(work);
  const QByteArray savedHome = qgetenv("HOME");
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home));
  qunsetenv("XDG_CONFIG_HOME");
  char* savedCwd = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(work.c_str()), 0);
  const std::string pdf = home + "/Documents/label.pdf";
  ASSERT_TRUE(TestDoc().labelFilePath.empty());
  struct Row {
    const char* how;
    std::function<void()> print;
  } rows[] = {
      {"toolbar", [&] { Action("工具条_打印")->trigger(); }},
      {"menu",
       [&] { WithModal("打印页码设置", [&](QDialog* w) { Click(w, "确认"); }, [&] { Action("打印")->trigger(); }); }},
      {"打印设置",
       [&] { WithModal("打印设置", [&](QDialog* w) { Click(w, "打印"); }, [&] { Action("打印设置(&U)")->trigger(); }); }},
      {"打印预览",
       [&] {
         WithModal("打印预览", [&](QDialog* w) {
           // The preview's 打印 asks for the pages, all of them taken.
           QTimer::singleShot(0, [] {
             QWidget* range = QApplication::activeModalWidget();
             ASSERT_NE(range, nullptr);
             QTest::mouseClick(range->findChild<QRadioButton*>(QStringLiteral("单选框1")), Qt::LeftButton);
             QTest::mouseClick(range->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
           });
           Click(w, "打印按钮1");
         }, [&] { Action("工具条_打印预览")->trigger(); });
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    std::remove(pdf.c_str());
    row.print();
    EXPECT_TRUE(File_Exists(pdf));
    EXPECT_FALSE(File_Exists(work + "/label.pdf"));
    EXPECT_FALSE(File_Exists(home + "/label.pdf"));
  }
  ASSERT_EQ(::chdir(savedCwd), 0);
  std::free(savedCwd);
  Ui_SetService(nullptr);
  qputenv("HOME", savedHome);
  if (!savedConfig.isNull()) qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A template's preview on the template page shows the label as it prints,
// whole: a label wider than the page is scaled into the canvas, its frame's
// right side in view, with no data source icon and no red marks of bound data.
TEST_F(NewLabelWindowTest, TemplatePreviewShowsTheWholeLabelAsPrinted) {
  StoredLabel open = StoredLabel_Of(TestDoc());
  TestDoc().labelPage.width = 150;
  TestDoc().labelPage.height = 50;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelObjects.Clear();
  LabelObject frame = Rectangle(200, 200, 14800, 4800);
  frame.body.rectangle() = RectangleStyle{{1, 3, 0, kNoColour, 1, 0}, false, 0, 0};
  TestDoc().labelObjects.Append(frame);
  LabelObject source;
  source.body.kind = kKindDataSource;
  source.caption = Gbk("数据源1");
  source.body.points = {LabelPoint{1000, 1000}, LabelPoint{1600, 1600}};
  TestDoc().labelObjects.Append(source);
  LabelObject bound;
  bound.body.kind = kKindText;
  bound.caption = Gbk("T文字1");
  bound.body.points = {LabelPoint{3000, 2000}, LabelPoint{6000, 2500}};
  bound.body.text().sourceMode = kTextField;
  bound.body.text().link.fieldName = Gbk("品名");
  bound.body.text().charHeight = 400;
  bound.body.text().backColour = kNoColour;
  TestDoc().labelObjects.Append(bound);
  Paths_MakeFolders(dir_.File("Template/宽"));
  ASSERT_EQ(LabelStore().Save(TestDoc(), dir_.File("Template/宽/宽标签.kvz")), 1);
  StoredLabel_Into(std::move(open), TestDoc());

  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  panel->Fill();
  panel->SelectByName("宽标签.kvz");
  auto* canvas = dynamic_cast<TemplatePreviewCanvas*>(window_->findChild<QWidget*>(QStringLiteral("模板画板1")));
  ASSERT_EQ(canvas->Shown(), 1);
  const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_LT(canvas->width(), 150 * 96 / 25.4) << "the label must be wider than the canvas";
  int x0 = shown.width(), x1 = -1, y0 = shown.height(), y1 = -1, red = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y);
      if (qRed(p) > 160 && qGreen(p) < 100 && qBlue(p) < 100) ++red;
      if (qGray(p) >= 100) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  EXPECT_EQ(red, 0) << "red marks in the preview";
  ASSERT_GE(x1, 0) << "no frame shown";
  EXPECT_LT(x1, shown.width() - 1) << "the frame's right side is cut";
  EXPECT_LT(y1, shown.height() - 1) << "the frame's bottom is cut";
  // The frame keeps its proportions (146 x 46 mm).
  EXPECT_NEAR(double(x1 - x0) / (y1 - y0), 146.0 / 46, 0.15);
  // Nothing dark inside the frame but the field name's text row.
  int darkInside = 0;
  for (int y = y0 + 4; y < y1 - 3; ++y)
    for (int x = x0 + 4; x < x0 + (x1 - x0) * 18 / 146; ++x) darkInside += qGray(shown.pixel(x, y)) < 100;
  EXPECT_EQ(darkInside, 0) << "the data source icon is drawn";
}

// A label of bound objects saved with 保存当前标签为模板 and previewed under
// 我的模板: each bound object shows in its place what the canvas shows of it
// (a text's and a paragraph's field name, a barcode's stored data), none is
// left out.
TEST_F(NewLabelWindowTest, AUserTemplatePreviewShowsItsBoundObjects) {
  TestDoc().labelPage.width = 80;
  TestDoc().labelPage.height = 40;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelObjects.Clear();
  struct Placed {
    int kind;
    float x1, y1, x2, y2;
  } placed[] = {{kKindText, 300, 300, 3500, 900},
                {kKindParagraph, 300, 1500, 3500, 3500},
                {kKindBarcode, 4200, 300, 7700, 1800},
                {kKindBarcode2D, 5000, 2200, 6600, 3800}};
  for (const Placed& p : placed) {
    LabelObject o;
    o.body.kind = p.kind;
    o.body.points = {LabelPoint{p.x1, p.y1}, LabelPoint{p.x2, p.y2}};
    switch (p.kind) {
      case kKindText:
        o.body.text().sourceMode = kTextField;
        o.body.text().link.fieldName = Gbk("品名");
        o.body.text().charHeight = 400;
        o.body.text().backColour = kNoColour;
        break;
      case kKindParagraph:
        o.body.paragraph().dataMode = kParagraphField;
        o.body.paragraph().link.fieldName = Gbk("说明");
        o.body.paragraph().font.size = 14;
        o.body.paragraph().backColour = kNoColour;
        break;
      case kKindBarcode:
        o.body.barcode().symbology = 33;
        o.body.barcode().dataKind = kBarcodeField;
        o.body.barcode().link.fieldName = "code";
        o.body.barcode().data = "123456";
        o.body.barcode().options.narrowModule = 15;
        o.body.barcode().backgroundColour = kNoColour;
        break;
      default:
        o.body.barcode2D().symbology = kSymbologyQrCode;
        o.body.barcode2D().dataKind = kBarcodeField;
        o.body.barcode2D().link.fieldName = "qr";
        o.body.barcode2D().data = "Q-1";
        o.body.barcode2D().moduleWidth = 30;
        o.body.barcode2D().backgroundColour = kNoColour;
        break;
    }
    TestDoc().labelObjects.Append(o);
  }
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  {
    test::ScriptedUi ui;
    ui.AnswerInput(Gbk("绑定价签"));
    window_->findChild<QAbstractButton*>(QStringLiteral("保存当前标签为模板按钮"))->click();
  }
  panel->Fill();
  panel->SelectByName("绑定价签.kvz");
  auto* canvas = dynamic_cast<TemplatePreviewCanvas*>(window_->findChild<QWidget*>(QStringLiteral("模板画板1")));
  ASSERT_EQ(canvas->Shown(), 1);
  const QImage shown = canvas->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GT(shown.width(), 0);
  const double px = shown.width() / 8000.0;  // pixels a hundredth of a millimetre
  for (const Placed& p : placed) {
    int ink = 0;
    for (int y = int(p.y1 * px); y < int(p.y2 * px) && y < shown.height(); ++y)
      for (int x = int(p.x1 * px); x < int(p.x2 * px) && x < shown.width(); ++x) ink += qGray(shown.pixel(x, y)) < 128;
    EXPECT_GT(ink, 10) << "object of kind " << p.kind << " is left out of the preview";
  }
}

// On the template page the arrow keys walk the tree (the designer's key
// filter leaves them to it) and the preview follows the selection.
TEST_F(NewLabelWindowTest, ArrowKeysWalkTheTemplateTree) {
  WriteTemplate("物流/货架.kvz", 40, 25, 1);
  Panel()->setCurrentIndex(2);
  auto* panel = dynamic_cast<TemplatePanel*>(window_->findChild<QWidget*>(QStringLiteral("模板页")));
  auto* view = window_->findChild<QTreeWidget*>(QStringLiteral("模板树型框"));
  panel->SelectByName("物流");
  window_->activateWindow();
  view->setFocus();
  ASSERT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(panel->SelectedItem(), TemplateTree_Find(panel->Tree(), "货架.kvz"));
  auto* canvas = dynamic_cast<TemplatePreviewCanvas*>(window_->findChild<QWidget*>(QStringLiteral("模板画板1")));
  EXPECT_EQ(canvas->Shown(), 1);
}

// A library picture is placed at the label's corner in its own size as one
// undo step; undo takes it away again.
TEST_F(NewLabelWindowTest, ImportsALibraryPictureAndUndoesIt) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(qRgb(0, 128, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const std::string picture(png.constData(), std::size_t(png.size()));
  ::mkdir(dir_.File("Picture Library").c_str(), 0755);
  ::mkdir(dir_.File("Picture Library/基本").c_str(), 0755);
  ::mkdir(dir_.File("Picture Library/.隐藏").c_str(), 0755);
  File_WriteAtomically(dir_.File("Picture Library/基本/绿色.kvt"),
                       Le32(1) + "L" + Le32(7) + "caption" + Le32(7) + Le32(2) + Le32(std::int32_t(picture.size())) +
                           picture + Le32(std::int32_t(0xFF000000)));
  File_WriteAtomically(dir_.File("Picture Library/基本/说明.txt"), "not a picture");

  auto* pictures = dynamic_cast<PicturePanel*>(window_->findChild<QWidget*>(QStringLiteral("图片库页")));
  pictures->FillFolders();
  auto* folders = window_->findChild<QComboBox*>(QStringLiteral("图片库目录组合框"));
  ASSERT_EQ(folders->count(), 1);
  auto* list = window_->findChild<QListWidget*>(QStringLiteral("缩略图列表框"));
  ASSERT_EQ(list->count(), 2);
  EXPECT_FALSE(list->item(0)->icon().isNull());  // 绿色.kvt
  EXPECT_EQ(list->item(0)->icon().availableSizes().value(0), QSize(58, 58));
  EXPECT_TRUE(list->item(1)->icon().isNull());  // 说明.txt

  const int objects = TestDoc().labelObjects.Count();
  const int steps = TestDoc().undo.snapshots.Count();
  list->setCurrentRow(0);
  window_->findChild<QAbstractButton*>(QStringLiteral("打开图形文件按钮"))->click();
  ASSERT_EQ(TestDoc().labelObjects.Count(), objects + 1);
  const LabelObject& placed = *Objects_At(TestDoc(), objects + 1);
  EXPECT_EQ(placed.body.kind, kKindPicture);
  EXPECT_EQ(placed.body.picture().source, kPictureEmbedded);
  EXPECT_EQ(*placed.body.points.At(1), (LabelPoint{0, 0}));
  EXPECT_FLOAT_EQ(placed.body.points.At(2)->x, float(Units_Convert(40, 3)));
  EXPECT_FLOAT_EQ(placed.body.points.At(2)->y, float(Units_Convert(20, 4)));
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), steps + 1);
  EXPECT_TRUE(TestDoc().labelModified);

  Action("撤消(&U)")->trigger();
  EXPECT_EQ(TestDoc().labelObjects.Count(), objects);
  EXPECT_FALSE(TestDoc().labelModified);
}

// 标签属性 (Ctrl+L) writes the descriptive words and a new password as one
// undoable edit; passwords that differ once trimmed are refused with nothing
// changed; the stored password is never shown.
TEST_F(NewLabelWindowTest, LabelPropertiesChangeAndUndo) {
  EXPECT_EQ(Action("标签属性")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  TestDoc().labelFileInfo.password = "old";
  UndoHistory::ResetHistoryClean(TestDoc());
  const LabelFileInfo before = TestDoc().labelFileInfo;
  test::ScriptedUi ui;
  WithModal(
      "标签属性",
      [&](QDialog* w) {
        EXPECT_TRUE(In<QLineEdit>(w, "密码编辑框1")->text().isEmpty());
        Type(w, "作品名称编辑框", "货架标签");
        Click(w, "设置密码单选框");
        Type(w, "密码编辑框1", "abc");
        Type(w, "密码编辑框2", "abd");
        Click(w, "确认");
        EXPECT_TRUE(w->isVisible());
      },
      [&] { Action("标签属性")->trigger(); });
  EXPECT_EQ(TestDoc().labelFileInfo, before);
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"重复输入的密码不相同！"}));

  WithModal(
      "标签属性",
      [&](QDialog* w) {
        Type(w, "作品名称编辑框", "货架标签");
        Type(w, "作者编辑框", " 王五 ");
        Click(w, "设置密码单选框");
        Type(w, "密码编辑框1", " abc");
        Type(w, "密码编辑框2", "abc\u3000");
        Click(w, "确认");
        EXPECT_FALSE(w->isVisible());
      },
      [&] { Action("标签属性")->trigger(); });
  EXPECT_EQ(TestDoc().labelFileInfo.workName, Gbk("货架标签"));
  EXPECT_EQ(TestDoc().labelFileInfo.author, Gbk(" 王五 "));
  EXPECT_EQ(TestDoc().labelFileInfo.password, "abc");
  EXPECT_TRUE(TestDoc().labelModified);

  WithModal(
      "标签属性",
      [&](QDialog* w) {
        Click(w, "清除密码单选框");
        Click(w, "确认");
      },
      [&] { Action("标签属性")->trigger(); });
  EXPECT_TRUE(TestDoc().labelFileInfo.password.empty());

  Action("撤消(&U)")->trigger();
  EXPECT_EQ(TestDoc().labelFileInfo.password, "abc");
  Action("撤消(&U)")->trigger();
  EXPECT_EQ(TestDoc().labelFileInfo.workName, before.workName);
  EXPECT_EQ(TestDoc().labelFileInfo.password, before.password);
}

}  // namespace
}  // namespace kv
