#include "designer_core/document_commands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <vector>

#include "designer_core/page_view.h"
#include "interaction/services.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "designer_core/start_up.h"
#include "platform/files.h"
#include "platform/gdi/canvas.h"
#include "render/picture.h"
#include "storage/label_store.h"
#include "test_support.h"

namespace kv {
namespace {

// Counts the calls on the real label store; failSave refuses a write.
class CountingStorage : public LabelStorage {
 public:
  int loads = 0;
  int saves = 0;
  bool failSave = false;
  int Load(std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode) override {
    ++loads;
    return LabelStore().Load(state().document, path, protectedFlag, previewMode);
  }
  int Save(const std::string& path) override {
    ++saves;
    return failSave ? 0 : LabelStore().Save(state().document, path);
  }
};

class DocumentTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Document_SetStorage(&storage_);
    state().document.viewZoom = 1.0;
    Document_Hooks().modalWindowOpen = [this] { return modal_; };
  }
  void TearDown() override {
    Document_SetStorage(nullptr);
    StateTest::TearDown();
  }
  // A real label file from the defaults, with its work name.
  std::string Label(const std::string& name, const std::string& work, int showTip = 0) {
    Label_NewFromIniDefaults();
    state().document.labelFileInfo.workName = work;
    state().document.labelFileInfo.showTipOnOpen = showTip;
    const std::string path = dir_.File(name);
    EXPECT_EQ(LabelStore().Save(state().document, path), 1);
    Document_Close();
    state().document.labelFileInfo = LabelFileInfo{};
    return path;
  }
  // An open, modified label named path.
  void OpenModified(const std::string& path) {
    state().document.labelOpen = true;
    state().document.labelFilePath = path;
    state().document.labelModified = true;
  }
  CountingStorage storage_;
  bool modal_ = false;
};

TEST_F(DocumentTest, SaveQuestionAnswers) {
  const std::string path = dir_.File("a.kvz");
  struct Case {
    int answer;
    bool failSave;
    int result;
    int saves;
    const char* lastMessage;
  } cases[] = {
      {kIdNo, false, 1, 0, "当前标签已经被修改，请问是否保存？"},
      {kIdCancel, false, 0, 0, "当前标签已经被修改，请问是否保存？"},
      {kIdYes, false, 1, 1, "当前标签已经被修改，请问是否保存？"},
      {kIdYes, true, 0, 1, "文件保存失败！"},
  };
  for (const Case& c : cases) {
    test::ScriptedUi ui;
    ui.AnswerMessage(c.answer);
    storage_.saves = 0;
    storage_.failSave = c.failSave;
    OpenModified(path);
    EXPECT_EQ(Document_AskToSave(), c.result);
    EXPECT_EQ(storage_.saves, c.saves);
    EXPECT_EQ(ui.MessagesUtf8().back(), c.lastMessage);
    EXPECT_TRUE(state().document.labelModified);  // Yes changes nothing else
  }
}

TEST_F(DocumentTest, UnmodifiedOrLockedAsksNothing) {
  test::ScriptedUi ui;
  state().document.labelModified = false;
  EXPECT_EQ(Document_AskToSave(), 1);
  state().document.labelModified = true;
  Document_Hooks().designerLocked = [] { return true; };
  EXPECT_EQ(Document_AskToSave(), 1);
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(DocumentTest, UnnamedLabelYesAsksForAPathAndCancelStops) {
  test::ScriptedUi ui;
  OpenModified("");
  ui.AnswerMessage(kIdYes);
  ui.AnswerFile("");
  EXPECT_EQ(Document_AskToSave(), 0);
  EXPECT_EQ(storage_.saves, 0);
  ui.AnswerMessage(kIdYes);
  ui.AnswerFile(dir_.File("new.kvz"));
  EXPECT_EQ(Document_AskToSave(), 1);
  EXPECT_TRUE(File_IsRegular(dir_.File("new.kvz")));
}

TEST_F(DocumentTest, OpenLoadsSetsPathRecentAndClearsModified) {
  test::ScriptedUi ui;
  const std::string path = Label("one.kvz", "first");
  ui.AnswerFile(path);
  Document_Open();
  EXPECT_TRUE(state().document.labelOpen);
  EXPECT_EQ(state().document.labelFilePath, path);
  EXPECT_FALSE(state().document.labelModified);
  EXPECT_FALSE(state().labelOpening);
  ASSERT_EQ(state().recentFiles.Count(), 1);
  EXPECT_EQ(*state().recentFiles.At(1), path);
  // The same path again: nothing is read.
  ui.AnswerFile(path);
  Document_Open();
  EXPECT_EQ(storage_.loads, 1);
}

// A save killed halfway (SIGKILL while its temporary is being written)
// leaves the hidden temporary beside the label; opening the label removes it.
TEST_F(DocumentTest, OpenRemovesTheTemporaryOfASaveKilledHalfway) {
  const std::string path = Label("big.kvz", "big");
  LabelObject text;
  text.body.kind = kKindText;
  text.body.text().content = Text(8 << 20, 'x');
  state().document.labelObjects.Append(text);
  const auto temporaries = [this] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".big.kvz.", 0) == 0) found.push_back(name);
    }
    return found;
  };
  std::vector<std::string> left;
  for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) LabelStore().Save(state().document, path);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (temporaries().empty() && std::chrono::steady_clock::now() < until) {
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    left = temporaries();
  }
  ASSERT_FALSE(left.empty()) << "no kill landed during a save";
  Document_Close();
  test::ScriptedUi ui;
  ui.AnswerFile(path);
  Document_Open();
  EXPECT_EQ(state().document.labelFilePath, path);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// The plain open command too starts from the file's guide lines alone and
// drops the grab; a refused file keeps the open label's lines.
TEST_F(DocumentTest, OpenReplacesGuideLinesAndDropsTheGrab) {
  test::ScriptedUi ui;
  const std::string path = Label("plain.kvz", "w");
  state().document.guideLines = List<GuideLine>{{1, 500.0f}, {0, 800.0f}};
  state().document.grabbedGuide = 2;
  ui.AnswerFile(dir_.Write("bad.kvz", "not a label"));
  Document_Open();
  EXPECT_EQ(state().document.guideLines.Count(), 2);
  ui.AnswerFile(path);
  Document_Open();
  EXPECT_TRUE(state().document.guideLines.Empty());
  EXPECT_EQ(state().document.grabbedGuide, 0);
}

TEST_F(DocumentTest, RefusedFileLeavesTheOpenLabelAsItWas) {
  test::ScriptedUi ui;
  const std::string good = Label("good.kvz", "kept");
  ui.AnswerFile(good);
  Document_Open();
  const std::string bad = dir_.Write("bad.kvz", "not a label");
  ui.AnswerFile(bad);
  Document_Open();
  EXPECT_EQ(state().document.labelFilePath, good);
  EXPECT_EQ(state().document.labelFileInfo.workName, "kept");
  EXPECT_EQ(ui.MessagesUtf8().back(), "文件打开失败！");
}

TEST_F(DocumentTest, DroppedFileAsksTheSaveQuestionWhenModified) {
  test::ScriptedUi ui;
  const std::string open = Label("open.kvz", "open");
  const std::string dropped = Label("dropped.kvz", "dropped");
  OpenModified(open);
  ui.AnswerMessage(kIdCancel);
  EXPECT_EQ(Document_OpenDropped(dropped), 0);
  EXPECT_EQ(storage_.loads, 0);
  EXPECT_EQ(state().document.labelFilePath, open);
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(ui.MessagesUtf8()[0], "当前标签已经被修改，请问是否保存？");
  ui.AnswerMessage(kIdNo);
  EXPECT_EQ(Document_OpenDropped(dropped), 1);
  EXPECT_EQ(state().document.labelFilePath, dropped);
}

TEST_F(DocumentTest, DropsThatAreIgnored) {
  test::ScriptedUi ui;
  const std::string a = Label("a.kvz", "a");
  const std::string b = Label("b.kvz", "b");
  const std::string upper = Label("C.KVZ", "c");
  modal_ = true;
  EXPECT_EQ(Document_OpenDropped(a), 0);  // a dialog or data-source window is open
  modal_ = false;
  EXPECT_EQ(Document_OpenDropped(a + "\r\n" + b + "\r\n"), 0);  // several files
  EXPECT_EQ(Document_OpenDropped(upper), 0);                    // the extension is compared exactly
  EXPECT_EQ(Document_OpenDropped(dir_.File("x.txt")), 0);
  EXPECT_EQ(storage_.loads, 0);
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(DocumentTest, SaveAsIsRefusedWithoutAnOpenLabel) {
  test::ScriptedUi ui;
  state().document.labelOpen = false;
  state().document.labelFileInfo.password = "secret";  // left by the label closed before
  Document_SaveAs();
  EXPECT_TRUE(ui.asked().empty());
  EXPECT_EQ(storage_.saves, 0);
}

TEST_F(DocumentTest, SaveAsKeepsModifiedButSaveClearsIt) {
  test::ScriptedUi ui;
  OpenModified(Label("m.kvz", "m"));
  const std::string other = dir_.File("other.kvz");
  ui.AnswerFile(other);
  Document_SaveAs();
  EXPECT_EQ(state().document.labelFilePath, other);
  EXPECT_TRUE(state().document.labelModified);
  EXPECT_EQ(*state().recentFiles.At(1), other);
  Document_Save();
  EXPECT_FALSE(state().document.labelModified);
  storage_.failSave = true;
  state().document.labelModified = true;
  Document_Save();
  EXPECT_TRUE(state().document.labelModified);
  EXPECT_EQ(ui.MessagesUtf8().back(), "文件保存失败！");
}

TEST_F(DocumentTest, RecentEntryWhoseFileIsGoneShowsItsMessageAndLeavesTheList) {
  test::ScriptedUi ui;
  const std::string kept = Label("kept.kvz", "k");
  const std::string gone = dir_.File("gone.kvz");
  RecentFiles_Add(kept);
  RecentFiles_Add(gone);
  state().document.labelModified = true;
  Document_OpenRecent(1);
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);  // no save question
  EXPECT_EQ(ui.MessagesUtf8()[0], "打开标签“" + gone + "”失败！");
  ASSERT_EQ(state().recentFiles.Count(), 1);
  EXPECT_EQ(*state().recentFiles.At(1), kept);
  RecentFiles_Load();
  EXPECT_EQ(state().recentFiles.Count(), 1);  // stored too
}

TEST_F(DocumentTest, RecentEntryOpensAndMovesToTheHead) {
  test::ScriptedUi ui;
  const std::string a = Label("a.kvz", "a");
  const std::string b = Label("b.kvz", "b");
  RecentFiles_Add(a);
  RecentFiles_Add(b);
  Document_OpenRecent(2);
  EXPECT_EQ(state().document.labelFilePath, a);
  EXPECT_EQ(*state().recentFiles.At(1), a);
  EXPECT_EQ(state().recentFiles.Count(), 2);
}

TEST_F(DocumentTest, CloseEmptiesTheLabel) {
  test::ScriptedUi ui;
  ui.AnswerFile(Label("c.kvz", "c"));
  Document_Open();
  state().document.labelObjects.Append(LabelObject{});
  Document_Close();
  EXPECT_FALSE(state().document.labelOpen);
  EXPECT_TRUE(state().document.labelFilePath.empty());
  EXPECT_EQ(state().document.labelObjects.Count(), 0);
  EXPECT_EQ(state().document.labelPage, LabelPage{});
  EXPECT_EQ(state().document.printSettings.pageNumbers.font.size, 9);
  EXPECT_FALSE(state().layerList.enabled);
  EXPECT_EQ(state().document.viewZoom, 1.0);  // kept
}

TEST_F(DocumentTest, RefreshSelectsTheCurrentObjectByItsOwnEntryNotAPrefix) {
  GlobalState& s = state();
  LabelObject first;
  first.caption = test::Gbk("＃条码1");
  LabelObject second;
  second.caption = test::Gbk("＃条码12");
  s.document.labelObjects.Append(first);   // index 1: lower in the list
  s.document.labelObjects.Append(second);  // index 2: its entry stands first
  s.document.currentObjectIndex = 1;
  s.document.labelOpen = true;
  LabelStore_RefreshDesigner(1);
  ASSERT_GE(s.layerList.selected, 0);
  EXPECT_EQ(s.layerList.entries[s.layerList.selected].objectIndex, 1);
  EXPECT_EQ(s.layerList.entries[s.layerList.selected].text, test::Gbk("＃条码1"));
  EXPECT_FALSE(s.updatingControls);
  EXPECT_FALSE(s.document.undo.snapshotsSuspended);
}

TEST_F(DocumentTest, RefreshWithCurrentObjectBeyondTheListDoesNothing) {
  state().document.currentObjectIndex = 3;
  state().layerList.selected = -1;
  LabelStore_RefreshDesigner(1);
  EXPECT_EQ(state().layerList.selected, -1);
}

TEST_F(DocumentTest, CaptionAndLabelTip) {
  std::string caption;
  int tips = 0;
  Document_Hooks().setCaption = [&](const std::string& c) { caption = c; };
  Document_Hooks().showLabelTip = [&] { ++tips; };
  test::ScriptedUi ui;
  const std::string path = Label("t.kvz", "t", 1);
  ui.AnswerFile(path);
  Document_Open();
  EXPECT_EQ(caption, Document_CaptionText());
  EXPECT_NE(caption.find(" - " + path), std::string::npos);
  EXPECT_EQ(tips, 1);
  state().document.labelFileInfo.showTipOnOpen = 2;
  LabelStore_ShowLabelTip();
  EXPECT_EQ(tips, 1);
}

// What a load does beyond reading the file: the label's printer driver is
// applied, the picture pool is rebuilt with a picture linked from the
// label's folder, the label-page entry is chosen when there is no current
// object, and the position boxes are refreshed (the main-window test checks
// their texts).
TEST_F(DocumentTest, StepsAfterALoad) {
  struct Case {
    bool pixelDriver;
    int designResolution;
    int currentObject;
    bool driverAfter;
    int activeDpi;
  };
  const Case cases[] = {
      {true, 0, 0, false, 0},
      {true, 300, 1, true, 300},
      {false, 203, 0, false, 0},
  };
  // The position boxes as the canvas interaction fills them.
  struct PositionBoxes : InteractionHost {
    int shown = 0;
    void ShowPosition(const std::string&, bool, const std::string&, bool) override { ++shown; }
  } boxes;
  Interaction_SetHost(&boxes);
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  const Bytes linked = Picture_LoadBitmap(dir_.Write("steps.bmp", gdi::Image_ToBmp24(image)));
  ASSERT_FALSE(linked.empty());
  std::string shownX, shownY;
  Document_Hooks().showPosition = [&](const std::string& x, const std::string& y) {
    shownX = x;
    shownY = y;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designResolution);
    Label_NewFromIniDefaults();
    LabelObject o;
    o.body.kind = kKindRectangle;
    o.body.points = {LabelPoint{1250, 300}, LabelPoint{2000, 900}};
    state().document.labelObjects.Append(o);
    LabelObject picture = o;
    picture.body.kind = kKindPicture;
    picture.body.picture().source = kPictureLinked;
    picture.body.picture().path = "steps.bmp";
    state().document.labelObjects.Append(picture);
    state().document.currentObjectIndex = c.currentObject;
    state().document.printSettings.pixelDriver = c.pixelDriver;
    state().document.printSettings.designResolution = c.designResolution;
    const std::string path = dir_.File("steps.kvz");
    ASSERT_EQ(LabelStore().Save(state().document, path), 1);
    Document_Close();
    state().picturePool.Clear();
    boxes.shown = 0;
    ASSERT_EQ(Document_OpenFromCommandLine(path), 1);
    EXPECT_EQ(state().document.printSettings.pixelDriver, c.driverAfter);
    EXPECT_EQ(state().printEngine.printerDpi, c.activeDpi);
    ASSERT_EQ(state().picturePool.Count(), 1);
    EXPECT_EQ(*state().picturePool.At(1), linked);
    const LayerList& layers = state().layerList;
    ASSERT_EQ(layers.entries.size(), 3u);
    const LayerEntry& chosen = layers.entries[std::size_t(layers.selected)];
    EXPECT_EQ(chosen.objectIndex, c.currentObject);  // 0: the label-page entry, the last one
    EXPECT_EQ(boxes.shown, 1);
    Document_Close();
    EXPECT_EQ(shownX, "0.00 mm");
  }
}

// Closing a label empties the clipboard only when [Clipboard] says so.
TEST_F(DocumentTest, CloseEmptiesTheClipboardByTheSetting) {
  for (bool clear : {false, true}) {
    state().clearClipboardOnNew = clear;
    Label_NewFromIniDefaults();
    LabelObject copied;
    copied.caption = "kept";
    state().editor.clipboardObjects.Append(copied);
    Document_Close();
    EXPECT_EQ(state().editor.clipboardObjects.Count(), clear ? 0 : 1) << clear;
    state().editor.clipboardObjects.Clear();
  }
}

}  // namespace
}  // namespace kv
