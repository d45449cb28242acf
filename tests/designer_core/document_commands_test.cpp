/*
 * Drives the label document commands (open, save, save as, drop, recent files, close and designer
 * refresh) against real label files in a temporary folder. The fixture puts a counting storage
 * between the commands and the real label store, so a test can tell a command that stopped early
 * from one that reached the disk. Answers to dialogs are queued on a ScriptedUi before the command
 * that asks for them, and its recorded messages are checked afterwards. Commands, hooks and checks
 * share one TestDoc() and one state(), so steps within a test build on each other.
 */
#include "designer_core/document_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
  int Load(LabelDocument& doc, std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode) override {
    // Counted before the store runs, so a load the store then refuses is counted too.
    ++loads;
    return LabelStore().Load(doc, path, protectedFlag, previewMode);
  }
  int Save(LabelDocument& doc, const std::string& path) override {
    ++saves;
    // A refused save returns 0 without touching the disk but has already been counted, which is
    // why the failing case of SaveQuestionAnswers still expects one save.
    return failSave ? 0 : LabelStore().Save(doc, path);
  }
};

// Gives each test the shared document at zoom 1.0, the counting storage and a switchable answer to
// whether a modal window is open.
class DocumentTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Document_SetStorage(&storage_);
    TestDoc().viewZoom = 1.0;
    // The hook reads modal_ at the time of the call, so a test can flip the member between two
    // commands without installing the hook again.
    Document_Hooks().modalWindowOpen = [this] { return modal_; };
  }
  void TearDown() override {
    // The commands hold a pointer to a member of this fixture; it has to be withdrawn before the
    // fixture and its storage_ are destroyed.
    Document_SetStorage(nullptr);
    StateTest::TearDown();
  }
  // A real label file from the defaults, with its work name.
  std::string Label(const std::string& name, const std::string& work, int showTip = 0) {
    Label_NewFromIniDefaults(TestDoc());
    TestDoc().labelFileInfo.workName = work;
    TestDoc().labelFileInfo.showTipOnOpen = showTip;
    const std::string path = dir_.File(name);
    // Writes through LabelStore directly rather than through storage_, so preparing files leaves
    // the load and save counters at zero.
    EXPECT_EQ(LabelStore().Save(TestDoc(), path), 1);
    Document_Close(TestDoc());
    // Wipes the work name and tip setting from memory, so a test that later finds them knows that
    // they were read from the file.
    TestDoc().labelFileInfo = LabelFileInfo{};
    return path;
  }
  // An open, modified label named path.
  void OpenModified(const std::string& path) {
    // Only the fields are set; nothing is read and the file need not exist. SaveQuestionAnswers
    // relies on this with an a.kvz that was not written beforehand.
    TestDoc().labelOpen = true;
    TestDoc().labelFilePath = path;
    TestDoc().labelModified = true;
  }
  CountingStorage storage_;
  bool modal_ = false;
};

TEST_F(DocumentTest, SaveQuestionAnswers) {
  const std::string path = dir_.File("a.kvz");
  struct Case {
    int answer;
    bool failSave;
    // 1 lets the calling command go on, 0 stops it; Yes with a failed save therefore counts like
    // Cancel.
    int result;
    int saves;
    const char* lastMessage;
  } cases[] = {
      {kIdNo, false, 1, 0, "当前标签已经被修改，请问是否保存？"},
      {kIdCancel, false, 0, 0, "当前标签已经被修改，请问是否保存？"},
      {kIdYes, false, 1, 1, "当前标签已经被修改，请问是否保存？"},
      // The storage refused, the folder names no cause: the system's reason or a plain one.
      {kIdYes, true, 0, 1, "文件保存失败！（"},
  };
  for (const Case& c : cases) {
    test::ScriptedUi ui;
    ui.AnswerMessage(c.answer);
    // storage_ lives for the whole test, so the count of the previous case has to be removed; the
    // ScriptedUi is new for each case and starts without messages.
    storage_.saves = 0;
    storage_.failSave = c.failSave;
    OpenModified(path);
    EXPECT_EQ(Document_AskToSave(TestDoc()), c.result);
    EXPECT_EQ(storage_.saves, c.saves);
    // rfind with position 0 is a starts-with test. The failure text goes on with a reason that
    // depends on the system, so only its beginning can be compared; back() picks it because the
    // question came before it.
    EXPECT_EQ(ui.MessagesUtf8().back().rfind(c.lastMessage, 0), 0u) << ui.MessagesUtf8().back();
    EXPECT_TRUE(TestDoc().labelModified);  // Yes changes nothing else
  }
}

TEST_F(DocumentTest, UnmodifiedOrLockedAsksNothing) {
  test::ScriptedUi ui;
  TestDoc().labelModified = false;
  EXPECT_EQ(Document_AskToSave(TestDoc()), 1);
  TestDoc().labelModified = true;
  // The label is still marked modified here, so the silent 1 comes from the lock alone.
  Document_Hooks().designerLocked = [] { return true; };
  EXPECT_EQ(Document_AskToSave(TestDoc()), 1);
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(DocumentTest, UnnamedLabelYesAsksForAPathAndCancelStops) {
  test::ScriptedUi ui;
  OpenModified("");
  ui.AnswerMessage(kIdYes);
  // An empty path stands for a cancelled file dialog: answering Yes is not enough, and without a
  // path the result is 0 and the storage is not called.
  ui.AnswerFile("");
  EXPECT_EQ(Document_AskToSave(TestDoc()), 0);
  EXPECT_EQ(storage_.saves, 0);
  // The cancelled attempt left the label unnamed and modified, so the same question and the same
  // file dialog come again.
  ui.AnswerMessage(kIdYes);
  ui.AnswerFile(dir_.File("new.kvz"));
  EXPECT_EQ(Document_AskToSave(TestDoc()), 1);
  EXPECT_TRUE(File_IsRegular(dir_.File("new.kvz")));
}

TEST_F(DocumentTest, OpenLoadsSetsPathRecentAndClearsModified) {
  test::ScriptedUi ui;
  const std::string path = Label("one.kvz", "first");
  ui.AnswerFile(path);
  Document_Open(TestDoc());
  EXPECT_TRUE(TestDoc().labelOpen);
  EXPECT_EQ(TestDoc().labelFilePath, path);
  EXPECT_FALSE(TestDoc().labelModified);
  // The flag must be down again once the command returns, whatever it guarded during the load.
  EXPECT_FALSE(state().labelOpening);
  ASSERT_EQ(state().recentFiles.Count(), 1);
  // The recent list counts from 1, and At(1) is the newest entry.
  EXPECT_EQ(*state().recentFiles.At(1), path);
  // The same path again: nothing is read.
  ui.AnswerFile(path);
  Document_Open(TestDoc());
  // Still the one load of the first open, although the command ran twice.
  EXPECT_EQ(storage_.loads, 1);
}

// A save killed halfway (SIGKILL while its temporary is being written)
// leaves the hidden temporary beside the label; opening the label removes it.
TEST_F(DocumentTest, OpenRemovesTheTemporaryOfASaveKilledHalfway) {
  const std::string path = Label("big.kvz", "big");
  LabelObject text;
  text.body.kind = kKindText;
  // 8 << 20 is 8,388,608 characters, enough to make each save last long enough for a kill to land
  // in the middle of the write.
  text.body.text().content = Text(8 << 20, 'x');
  TestDoc().labelObjects.Append(text);
  const auto temporaries = [this] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      // Matches names that begin with a dot, the label's file name and another dot; big.kvz itself
      // has no leading dot and is not counted.
      if (name.rfind(".big.kvz.", 0) == 0) found.push_back(name);
    }
    return found;
  };
  std::vector<std::string> left;
  // A kill can also land just after a save has finished and its temporary is gone, so the round is
  // repeated up to 20 times until one leaves something behind.
  for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves without end and never returns into the test framework; only the signal
      // ends it.
      for (;;) LabelStore().Save(TestDoc(), path);
    }
    // Bounds the busy wait, so a child that never shows a temporary costs ten seconds per attempt
    // instead of hanging the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (temporaries().empty() && std::chrono::steady_clock::now() < until) {
    }
    kill(child, SIGKILL);
    // Reaps the child, and makes sure it has ended before the folder is listed. The temporary seen
    // in the wait loop may have vanished since, so only the listing after this point counts.
    waitpid(child, nullptr, 0);
    left = temporaries();
  }
  ASSERT_FALSE(left.empty()) << "no kill landed during a save";
  Document_Close(TestDoc());
  test::ScriptedUi ui;
  ui.AnswerFile(path);
  Document_Open(TestDoc());
  EXPECT_EQ(TestDoc().labelFilePath, path);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// The plain open command too starts from the file's guide lines alone and
// drops the grab; a refused file keeps the open label's lines.
TEST_F(DocumentTest, OpenReplacesGuideLinesAndDropsTheGrab) {
  test::ScriptedUi ui;
  const std::string path = Label("plain.kvz", "w");
  // Two lines with the second one grabbed: a load that merged lines or forgot the grab would show
  // in the counts below.
  TestDoc().guideLines = List<GuideLine>{{1, 500.0f}, {0, 800.0f}};
  TestDoc().grabbedGuide = 2;
  ui.AnswerFile(dir_.Write("bad.kvz", "not a label"));
  Document_Open(TestDoc());
  // Both lines survive because the refused file must not change the document before it has been
  // read successfully.
  EXPECT_EQ(TestDoc().guideLines.Count(), 2);
  ui.AnswerFile(path);
  Document_Open(TestDoc());
  EXPECT_TRUE(TestDoc().guideLines.Empty());
  EXPECT_EQ(TestDoc().grabbedGuide, 0);
}

TEST_F(DocumentTest, RefusedFileLeavesTheOpenLabelAsItWas) {
  test::ScriptedUi ui;
  const std::string good = Label("good.kvz", "kept");
  ui.AnswerFile(good);
  Document_Open(TestDoc());
  // The extension is right and only the content is wrong, so the refusal comes from reading the
  // file and not from a check of its name.
  const std::string bad = dir_.Write("bad.kvz", "not a label");
  ui.AnswerFile(bad);
  Document_Open(TestDoc());
  EXPECT_EQ(TestDoc().labelFilePath, good);
  EXPECT_EQ(TestDoc().labelFileInfo.workName, "kept");
  EXPECT_EQ(ui.MessagesUtf8().back(), "文件打开失败！");
}

TEST_F(DocumentTest, DroppedFileAsksTheSaveQuestionWhenModified) {
  test::ScriptedUi ui;
  const std::string open = Label("open.kvz", "open");
  const std::string dropped = Label("dropped.kvz", "dropped");
  OpenModified(open);
  ui.AnswerMessage(kIdCancel);
  EXPECT_EQ(Document_OpenDropped(TestDoc(), dropped), 0);
  // The question comes before any reading: after Cancel the dropped file has not even been loaded.
  EXPECT_EQ(storage_.loads, 0);
  EXPECT_EQ(TestDoc().labelFilePath, open);
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(ui.MessagesUtf8()[0], "当前标签已经被修改，请问是否保存？");
  // No gives up the changes and lets the drop go on to the load.
  ui.AnswerMessage(kIdNo);
  EXPECT_EQ(Document_OpenDropped(TestDoc(), dropped), 1);
  EXPECT_EQ(TestDoc().labelFilePath, dropped);
}

TEST_F(DocumentTest, DropsThatAreIgnored) {
  test::ScriptedUi ui;
  const std::string a = Label("a.kvz", "a");
  const std::string b = Label("b.kvz", "b");
  // This file really exists and is a valid label, so nothing but the case of its extension can
  // cause the refusal below.
  const std::string upper = Label("C.KVZ", "c");
  modal_ = true;
  EXPECT_EQ(Document_OpenDropped(TestDoc(), a), 0);  // a dialog or data-source window is open
  modal_ = false;
  // Several dropped files arrive as one string, each path ended by CR LF; the whole drop is
  // ignored instead of opening the first.
  EXPECT_EQ(Document_OpenDropped(TestDoc(), a + "\r\n" + b + "\r\n"), 0);  // several files
  EXPECT_EQ(Document_OpenDropped(TestDoc(), upper), 0);                    // the extension is compared exactly
  EXPECT_EQ(Document_OpenDropped(TestDoc(), dir_.File("x.txt")), 0);
  EXPECT_EQ(storage_.loads, 0);
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(DocumentTest, SaveAsIsRefusedWithoutAnOpenLabel) {
  test::ScriptedUi ui;
  TestDoc().labelOpen = false;
  // The leftover password stays in memory while labelOpen is false, so the command has to test
  // labelOpen before it asks for anything.
  TestDoc().labelFileInfo.password = "secret";  // left by the label closed before
  Document_SaveAs(TestDoc());
  EXPECT_TRUE(ui.asked().empty());
  EXPECT_EQ(storage_.saves, 0);
}

TEST_F(DocumentTest, SaveAsKeepsModifiedButSaveClearsIt) {
  test::ScriptedUi ui;
  OpenModified(Label("m.kvz", "m"));
  const std::string other = dir_.File("other.kvz");
  ui.AnswerFile(other);
  // Save As takes over the new path and puts it at the head of the recent list, yet leaves the
  // modified flag set; only the plain Save below clears it.
  Document_SaveAs(TestDoc());
  EXPECT_EQ(TestDoc().labelFilePath, other);
  EXPECT_TRUE(TestDoc().labelModified);
  EXPECT_EQ(*state().recentFiles.At(1), other);
  Document_Save(TestDoc());
  EXPECT_FALSE(TestDoc().labelModified);
  storage_.failSave = true;
  // A failed save has to keep the flag, otherwise the later save question would be skipped and the
  // changes lost.
  TestDoc().labelModified = true;
  Document_Save(TestDoc());
  EXPECT_TRUE(TestDoc().labelModified);
  EXPECT_EQ(ui.MessagesUtf8().back().rfind("文件保存失败！（", 0), 0u) << ui.MessagesUtf8().back();
  // A save the system refuses for a cause none of the known ones names says the system's reason.
  storage_.failSave = false;
  // The name has 304 bytes, above the 255 that common Linux file systems allow, so the system
  // answers ENAMETOOLONG.
  ui.AnswerFile(dir_.File(std::string(300, 'x') + ".kvz"));
  Document_SaveAs(TestDoc());
  EXPECT_EQ(ui.MessagesUtf8().back(), std::string("文件保存失败！（") + std::strerror(ENAMETOOLONG) + "）");
}

TEST_F(DocumentTest, RecentEntryWhoseFileIsGoneShowsItsMessageAndLeavesTheList) {
  test::ScriptedUi ui;
  const std::string kept = Label("kept.kvz", "k");
  const std::string gone = dir_.File("gone.kvz");
  RecentFiles_Add(kept);
  // Added last, so the missing file stands at index 1 and the existing one at index 2.
  RecentFiles_Add(gone);
  // Would normally bring up the save question; the single message below shows that the missing
  // file is noticed first.
  TestDoc().labelModified = true;
  Document_OpenRecent(TestDoc(), 1);
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);  // no save question
  EXPECT_EQ(ui.MessagesUtf8()[0], "打开标签“" + gone + "”失败！");
  ASSERT_EQ(state().recentFiles.Count(), 1);
  EXPECT_EQ(*state().recentFiles.At(1), kept);
  // Reads the list back from its stored form, which proves that the removal was written and not
  // just made in memory.
  RecentFiles_Load();
  EXPECT_EQ(state().recentFiles.Count(), 1);  // stored too
}

TEST_F(DocumentTest, RecentEntryOpensAndMovesToTheHead) {
  test::ScriptedUi ui;
  const std::string a = Label("a.kvz", "a");
  const std::string b = Label("b.kvz", "b");
  RecentFiles_Add(a);
  RecentFiles_Add(b);
  Document_OpenRecent(TestDoc(), 2);
  EXPECT_EQ(TestDoc().labelFilePath, a);
  EXPECT_EQ(*state().recentFiles.At(1), a);
  // Opening moves the entry to the head; a second copy of it would make the count 3.
  EXPECT_EQ(state().recentFiles.Count(), 2);
}

TEST_F(DocumentTest, CloseEmptiesTheLabel) {
  test::ScriptedUi ui;
  ui.AnswerFile(Label("c.kvz", "c"));
  Document_Open(TestDoc());
  // Gives the close an object to remove, since the label just opened was saved from the defaults.
  TestDoc().labelObjects.Append(LabelObject{});
  Document_Close(TestDoc());
  EXPECT_FALSE(TestDoc().labelOpen);
  EXPECT_TRUE(TestDoc().labelFilePath.empty());
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
  EXPECT_EQ(TestDoc().labelPage, LabelPage{});
  EXPECT_EQ(TestDoc().printSettings.pageNumbers.font.size, 9);
  EXPECT_FALSE(state().layerList.enabled);
  EXPECT_EQ(TestDoc().viewZoom, 1.0);  // kept
}

TEST_F(DocumentTest, RefreshSelectsTheCurrentObjectByItsOwnEntryNotAPrefix) {
  GlobalState& s = state();
  LabelObject first;
  first.caption = test::Gbk("＃条码1");
  LabelObject second;
  // The first caption is a prefix of this one, and this entry stands higher in the list. A search
  // by prefix would stop here and select object 2 instead of object 1.
  second.caption = test::Gbk("＃条码12");
  TestDoc().labelObjects.Append(first);   // index 1: lower in the list
  TestDoc().labelObjects.Append(second);  // index 2: its entry stands first
  TestDoc().currentObjectIndex = 1;
  TestDoc().labelOpen = true;
  LabelStore_RefreshDesigner(TestDoc(), 1);
  ASSERT_GE(s.layerList.selected, 0);
  EXPECT_EQ(s.layerList.entries[s.layerList.selected].objectIndex, 1);
  EXPECT_EQ(s.layerList.entries[s.layerList.selected].text, test::Gbk("＃条码1"));
  // Left set, this flag would block later edits: ApplyLabelPagePanel, for one, returns 0 while it
  // is true.
  EXPECT_FALSE(s.updatingControls);
  EXPECT_FALSE(TestDoc().undo.snapshotsSuspended);
}

TEST_F(DocumentTest, RefreshWithCurrentObjectBeyondTheListDoesNothing) {
  // The document has no objects, so index 3 points past the end; the refresh must leave the
  // selection at the -1 set here.
  TestDoc().currentObjectIndex = 3;
  state().layerList.selected = -1;
  LabelStore_RefreshDesigner(TestDoc(), 1);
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
  Document_Open(TestDoc());
  EXPECT_EQ(caption, Document_CaptionText(TestDoc()));
  EXPECT_NE(caption.find(" - " + path), std::string::npos);
  EXPECT_EQ(tips, 1);
  // With the value 1 the open showed the tip once; with 2 the call must show nothing, so the count
  // stays at 1.
  TestDoc().labelFileInfo.showTipOnOpen = 2;
  LabelStore_ShowLabelTip(TestDoc());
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
    // Counts from 1; 0 means no current object.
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
  // The bytes the picture loader makes of the file, kept to compare with the pool entry after the
  // load.
  const Bytes linked = Picture_LoadBitmap(dir_.Write("steps.bmp", gdi::Image_ToBmp24(image)));
  ASSERT_FALSE(linked.empty());
  std::string shownX, shownY;
  Document_Hooks().showPosition = [&](const std::string& x, const std::string& y) {
    shownX = x;
    shownY = y;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designResolution);
    Label_NewFromIniDefaults(TestDoc());
    LabelObject o;
    o.body.kind = kKindRectangle;
    o.body.points = {LabelPoint{1250, 300}, LabelPoint{2000, 900}};
    TestDoc().labelObjects.Append(o);
    LabelObject picture = o;
    picture.body.kind = kKindPicture;
    picture.body.picture().source = kPictureLinked;
    // A bare file name: it is found only because steps.bmp lies in the same folder as steps.kvz.
    picture.body.picture().path = "steps.bmp";
    TestDoc().labelObjects.Append(picture);
    TestDoc().currentObjectIndex = c.currentObject;
    TestDoc().printSettings.pixelDriver = c.pixelDriver;
    TestDoc().printSettings.designResolution = c.designResolution;
    const std::string path = dir_.File("steps.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    Document_Close(TestDoc());
    // Emptied so that the one entry found afterwards must come from the load.
    TestDoc().undo.picturePool.Clear();
    boxes.shown = 0;
    ASSERT_EQ(Document_OpenFromCommandLine(TestDoc(), path), 1);
    EXPECT_EQ(TestDoc().printSettings.pixelDriver, c.driverAfter);
    EXPECT_EQ(TestDoc().printerDpi, c.activeDpi);
    ASSERT_EQ(TestDoc().undo.picturePool.Count(), 1);
    EXPECT_EQ(*TestDoc().undo.picturePool.At(1), linked);
    const LayerList& layers = state().layerList;
    // One entry for each of the two objects and one for the label page.
    ASSERT_EQ(layers.entries.size(), 3u);
    const LayerEntry& chosen = layers.entries[std::size_t(layers.selected)];
    EXPECT_EQ(chosen.objectIndex, c.currentObject);  // 0: the label-page entry, the last one
    EXPECT_EQ(boxes.shown, 1);
    Document_Close(TestDoc());
    // Closing writes the position boxes again through the hook, back to zero.
    EXPECT_EQ(shownX, "0.00 mm");
  }
}

// Closing a label empties the clipboard only when [Clipboard] says so.
TEST_F(DocumentTest, CloseEmptiesTheClipboardByTheSetting) {
  for (bool clear : {false, true}) {
    state().clearClipboardOnNew = clear;
    Label_NewFromIniDefaults(TestDoc());
    LabelObject copied;
    copied.caption = "kept";
    state().editor.clipboardObjects.Append(copied);
    Document_Close(TestDoc());
    EXPECT_EQ(state().editor.clipboardObjects.Count(), clear ? 0 : 1) << clear;
    // The false case keeps its copy, so it is removed here and the next case starts from an empty
    // clipboard.
    state().editor.clipboardObjects.Clear();
  }
}

}  // namespace
}  // namespace kv
