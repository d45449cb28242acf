/*
 * Saves and opens labels through LabelStore against real files in a test folder, with a scripted
 * user interface answering the prompts and recording the messages. The fixture puts a small known
 * label into the shared document; Save writes that document to a path, and Load replaces its
 * contents or, when it refuses a file, leaves them alone. Both return 1 for success and 0 for
 * failure. Answers have to be queued before the Load that asks for them. Besides the contents, the
 * tests cover passwords, backup copies, leftover temporaries, file permissions and what remains
 * after a save that fails.
 */
#include "storage/label_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "legacy_writer.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "storage/stored_label.h"
#include "storage/label_file_info.h"
#include "storage/label_password.h"
#include "test_support.h"
#include "model/global_state.h"

namespace kv {
namespace {

using test::Gbk;

const char kOpenFailed[] = "文件打开失败！";

// Gives each test an open label, a folder and a scripted interface. Tests that count prompts or
// messages for one step create a further ScriptedUi in a narrower scope, so that earlier entries
// do not mix in.
class LabelStoreTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    state().appTitle = "Korvant";
    // The open label that a refused load must leave alone.
    LabelObject o;
    o.caption = "open";
    o.body.kind = kKindLine;
    TestDoc().labelObjects.Append(o);
    TestDoc().guideLines.Append(GuideLine{1, 5});
    TestDoc().labelFileInfo.workName = "before";
  }

  // A failed ASSERT leaves only this helper, so the calling test continues. The count is asserted
  // first because the next check reads object 1.
  void ExpectOpenLabelUnchanged() {
    ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
    EXPECT_EQ(TestDoc().labelObjects.At(1)->caption, "open");
    EXPECT_EQ(TestDoc().guideLines.Count(), 1);
    EXPECT_EQ(TestDoc().labelFileInfo.workName, "before");
  }

  // A 6.5 file of one text object, saved through the store.
  std::string SaveSample(const std::string& name, const Text& password = "") {
    // Alias and caption are the same on purpose: SaveAndLoadRestoreTheLabel relies on it to see
    // when a load drops the alias.
    LabelObject o;
    o.caption = Gbk("Ａ1");
    o.body.kind = kKindText;
    o.body.alias = Gbk("Ａ1");
    TestDoc().labelObjects = {o};
    TestDoc().labelFileInfo.workName = "sample";
    TestDoc().labelFileInfo.password = password;
    const std::string path = dir_.File(name);
    // The sample has replaced the fixture's label in the open document by now, and stays there
    // after the save.
    EXPECT_EQ(LabelStore().Save(TestDoc(), path), 1);
    return path;
  }

  // Takes the path by value because the store may add an extension to the string it is given.
  // Tests that want to see the changed path call the store themselves.
  int Load(std::string path, std::int32_t preview = 0, std::int32_t* protectedFlag = nullptr) {
    std::int32_t flag = 0;
    const int result = LabelStore().Load(TestDoc(), path, flag, preview);
    if (protectedFlag) *protectedFlag = flag;
    return result;
  }

  test::ScriptedUi ui_;
};

TEST_F(LabelStoreTest, RefusedFilesShowOpenFailedAndChangeNothing) {
  // A valid file of an empty label; the damaged variants below each spoil one part of it, so each
  // refusal has a single cause.
  Bytes good;
  {
    StoredLabel doc;
    good = LabelFile_WriteDocument(doc, "");
  }
  Bytes wrongTrailer = good;
  wrongTrailer.back() = 1;
  Bytes wrongMagic = good;
  wrongMagic[0] = 'k';
  Bytes nanVersion = good;
  // Bytes 7 to 10 hold the version, and these four are a float NaN. A NaN is neither above nor
  // below any number, so a plain "newer than" comparison would not catch it.
  nanVersion.replace(7, 4, Bytes("\x00\x00\xC0\x7F", 4));
  struct Case {
    const char* name;
    Bytes bytes;
    bool write;
  };
  for (const Case& c : {Case{"missing.kvz", "", false}, Case{"empty.kvz", "", true},
                        Case{"short.kvz", "Korvant", true}, Case{"magic.kvz", wrongMagic, true},
                        Case{"trailer.kvz", wrongTrailer, true}, Case{"nan.kvz", nanVersion, true}}) {
    if (c.write) dir_.Write(c.name, c.bytes);
    // Rebuilds the member in place so that each case starts with an empty message list. The old
    // one is ended before the new one begins, and the fixture still destroys exactly one at the
    // end.
    ui_.~ScriptedUi();
    new (&ui_) test::ScriptedUi();
    EXPECT_EQ(Load(dir_.File(c.name)), 0) << c.name;
    EXPECT_EQ(ui_.MessagesUtf8(), std::vector<std::string>{kOpenFailed}) << c.name;
    ExpectOpenLabelUnchanged();
  }
}

TEST_F(LabelStoreTest, NewerVersionNamesItsVersion) {
  // 6.6 is the nearest version above 6.5 in the one-decimal form that the message shows.
  for (auto [version, text] : {std::pair{7.0f, "7.0"}, std::pair{6.6f, "6.6"}}) {
    test::LegacyFile f(version);
    f.Objects(0);
    const std::string path = dir_.Write("new.kvz", f.Finish());
    test::ScriptedUi ui;
    EXPECT_EQ(Load(path), 0);
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{std::string("您打开的标签文件是Korvant ") + text +
                                                          " 高版本保存的，请升级程序到最新版本！"});
    ExpectOpenLabelUnchanged();
  }
}

TEST_F(LabelStoreTest, PathGainsExtensionCaseSensitively) {
  SaveSample("plain.kvz");
  std::string path = dir_.File("plain");
  // The store is called directly here, since the test checks how it changes the path.
  std::int32_t flag = 0;
  EXPECT_EQ(LabelStore().Load(TestDoc(), path, flag, 0), 1);
  EXPECT_EQ(path, dir_.File("plain.kvz"));
  // The upper-case ending is not recognised, so the name becomes "plain.KVZ.kvz". No such file
  // exists and the load fails, yet the changed path remains.
  path = dir_.File("plain.KVZ");
  EXPECT_EQ(LabelStore().Load(TestDoc(), path, flag, 0), 0);
  EXPECT_EQ(path, dir_.File("plain.KVZ.kvz"));
}

TEST_F(LabelStoreTest, SaveAndLoadRestoreTheLabel) {
  const std::string path = SaveSample("a.kvz");
  EXPECT_EQ(TestDoc().labelFileInfo.version, 6.5f);
  // Clears or changes what the file holds, so that the values checked after the load can only have
  // come from the file.
  TestDoc().labelObjects.Clear();
  TestDoc().labelFileInfo = {};
  TestDoc().guideLines = {{1, 2}, {0, 3}};
  ASSERT_EQ(Load(path), 1);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  EXPECT_EQ(TestDoc().labelFileInfo.workName, "sample");
  EXPECT_EQ(TestDoc().labelFileInfo.magic, "Korvant");
  EXPECT_FALSE(TestDoc().labelFileInfo.modifiedTime.empty());
  // Alias equal to the caption is dropped by a designer load, kept by a preview.
  EXPECT_EQ(TestDoc().labelObjects.At(1)->body.alias, "");
  EXPECT_EQ(TestDoc().guideLines, (List<GuideLine>{{1, 5}}));  // the file's, not the previous label's
  EXPECT_EQ(Load(path, 1), 1);
  EXPECT_EQ(TestDoc().labelObjects.At(1)->body.alias, Gbk("Ａ1"));
}

TEST_F(LabelStoreTest, PasswordIsAskedAtMostThreeTimes) {
  const std::string path = SaveSample("p.kvz", "pw");
  // With no objects left, a count of 1 later shows that the file was really loaded.
  TestDoc().labelObjects = {};
  {
    test::ScriptedUi ui;
    ui.AnswerInput("no");
    ui.AnswerInput("pw");
    EXPECT_EQ(Load(path), 1);
    ASSERT_EQ(ui.asked().size(), 2u);
    EXPECT_EQ(ui.asked()[0].title, Gbk("Korvant(请输入密码)"));
    EXPECT_EQ(ui.asked()[0].flags, kInputPassword);
    // The first prompt has the general title; only after a wrong answer does the title count down,
    // from 2 tries left to 1.
    EXPECT_EQ(ui.asked()[1].title, Gbk("您还有2次输入机会！"));
    EXPECT_EQ(TestDoc().labelObjects.Count(), 1);
  }
  {
    test::ScriptedUi ui;
    for (const char* t : {"a", "b", "c"}) ui.AnswerInput(t);
    TestDoc().labelObjects = {};
    EXPECT_EQ(Load(path), 0);
    // Messages are recorded in the same list as prompts: three password prompts plus the failure
    // message make four.
    ASSERT_EQ(ui.asked().size(), 4u);
    EXPECT_EQ(ui.asked()[2].title, Gbk("您还有1次输入机会！"));
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{kOpenFailed});
    EXPECT_TRUE(TestDoc().labelObjects.Empty());
  }
  {
    test::ScriptedUi ui;
    // Cancelling ends the load at once, with the same message as a refused file.
    ui.CancelInput();
    EXPECT_EQ(Load(path), 0);
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{kOpenFailed});
  }
  {
    test::ScriptedUi ui;
    TestDoc().labelObjects = {};
    std::int32_t flag = 0;
    // A preview does not ask. It returns 1 but loads no objects, so the caller has to look at the
    // flag to learn that the label is protected.
    EXPECT_EQ(Load(path, 1, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(ui.asked().empty());
    EXPECT_TRUE(TestDoc().labelObjects.Empty());
  }
}

TEST_F(LabelStoreTest, SavedPasswordFieldHoldsAHashNotThePassword) {
  const std::string path = SaveSample("h.kvz", "topsecret");
  EXPECT_EQ(TestDoc().labelFileInfo.password, "topsecret");  // the open label keeps its own
  const Bytes bytes = *File_ReadAll(path);
  // Positions count from 1, so 12 is the first byte after the 11-byte header of name and version.
  LabelReader r(bytes, 12);
  Bytes field;
  // The password comes after nine texts and two numbers, and these have to be read in order
  // because the texts vary in length.
  for (int i = 0; i < 9; ++i) r.TextInto(field);
  r.Int();
  r.Int();
  r.TextInto(field);
  const Bytes inside = LabelFile_DecodePassword(field);
  EXPECT_TRUE(Password_IsHashed(inside));
  EXPECT_EQ(inside.find("topsecret"), Bytes::npos);
}

TEST_F(LabelStoreTest, OlderPlainPasswordOpensAndIsHashedOnNextSave) {
  test::LegacyFile f(6.0f, LabelFile_EncodePassword("old"));
  f.Objects(0);
  f.PrintSettings();
  const std::string path = dir_.Write("old.kvz", f.Finish());
  // Each prompt uses up one queued answer, so the second load below needs its own.
  ui_.AnswerInput("old");
  ASSERT_EQ(Load(path), 1);
  EXPECT_EQ(TestDoc().labelFileInfo.password, "old");
  // The first load leaves the plain password in the open label. This save writes its hash to the
  // file, and the next load then brings the hash into the label.
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  ui_.AnswerInput("old");
  ASSERT_EQ(Load(path), 1);
  EXPECT_TRUE(Password_IsHashed(TestDoc().labelFileInfo.password));
  EXPECT_TRUE(Password_Matches(TestDoc().labelFileInfo.password, "old"));
}

TEST_F(LabelStoreTest, DamagedPasswordFieldRefusesTheFile) {
  // The field has a valid length but decodes to nothing, just as an empty password does. The load
  // has to notice the non-empty field and refuse, or the label would open without a prompt.
  test::LegacyFile f(6.5f, "abcdefgh");
  f.Objects(0);
  f.PrintSettings();
  const std::string path = dir_.Write("bad.kvz", f.Finish());
  EXPECT_EQ(Load(path), 0);
  EXPECT_EQ(ui_.MessagesUtf8(), std::vector<std::string>{kOpenFailed});
  EXPECT_TRUE(ui_.asked().size() == 1);  // no password prompt, only the message
  ExpectOpenLabelUnchanged();
}

TEST_F(LabelStoreTest, LockPasswordsAreStoredHashed) {
  LabelObject o;
  o.caption = "L";
  o.body.kind = kKindLine;
  o.locked = true;
  o.lockPassword = "lockme";
  TestDoc().labelObjects = {o};
  const std::string path = dir_.File("lock.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  EXPECT_EQ(File_ReadAll(path)->find("lockme"), Bytes::npos);
  ASSERT_EQ(Load(path), 1);
  const Text& stored = TestDoc().labelObjects.At(1)->lockPassword;
  // Compared through the matcher because the salt makes the stored text different each time.
  EXPECT_TRUE(Password_Matches(stored, "lockme"));
  EXPECT_FALSE(Password_Matches(stored, "lock"));
}

TEST_F(LabelStoreTest, BackupCopyFollowsTheAutoSetting) {
  struct Case {
    const char* autoValue;  // nullptr: no key
    bool backup;
  };
  // The order matters: the settings file keeps a key once it is written, so the case without a key
  // has to come first. A missing key means that backups are made.
  for (const Case& c : {Case{nullptr, true}, Case{"1", true}, Case{"0", false}}) {
    const std::string path = dir_.File("b.kvz");
    // Without this the file of the previous round would count as an old version, and the first
    // save would already make a backup.
    std::remove(path.c_str());
    std::remove((path + ".bak").c_str());
    if (c.autoValue) Ini_WriteString(Paths_SettingsFile(), "Save", "Auto", c.autoValue);
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    EXPECT_FALSE(File_IsRegular(path + ".bak"));  // nothing to back up yet
    const Bytes first = *File_ReadAll(path);
    // The two saves need different contents, or the check below could not tell the old file from
    // the new one.
    TestDoc().labelFileInfo.workName = "second";
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    EXPECT_EQ(File_IsRegular(path + ".bak"), c.backup);
    if (c.backup) {
      EXPECT_EQ(*File_ReadAll(path + ".bak"), first);
    }
    // Puts the name back so that the first save of the next round differs from its second.
    TestDoc().labelFileInfo.workName = "before";
  }
}

// The backup of a label larger than the piece it is copied in is the whole old file.
TEST_F(LabelStoreTest, TheBackupOfALargeLabelIsTheWholeOldFile) {
  LabelObject o;
  o.body.kind = kKindPicture;
  o.body.picture().source = kPictureEmbedded;
  Bytes picture(2'500'000, '\0');
  // The pattern repeats every 251 bytes, which fits no power of two, so a piece copied twice, left
  // out or put in the wrong place changes the contents.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = char(i * 7 % 251);
  o.body.picture().pictureBytes = picture;
  TestDoc().labelObjects.Append(std::move(o));
  const std::string path = dir_.File("large.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  const Bytes first = *File_ReadAll(path);
  // Makes sure the file is really above 2 MiB; a smaller one might be copied in a single piece and
  // test nothing.
  ASSERT_GT(first.size(), std::size_t(2 << 20));
  TestDoc().labelFileInfo.workName = "second";
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  EXPECT_EQ(File_ReadAll(path + ".bak").value_or(""), first);
}

// What the writer writes the reader reads: a label of many small drawn
// objects (the smallest entries a tool makes) opens again.
TEST_F(LabelStoreTest, ALabelOfTwentyThousandSmallObjectsOpensAgain) {
  List<LabelObject> objects;
  const int kinds[] = {kKindGradient, kKindLine, kKindRectangle, kKindEllipse, kKindDiamond};
  // Lays the objects on a grid of 100 per row while the five kinds take turns. Object 250, a
  // gradient, runs from (500, 20) to (508, 28).
  for (int i = 0; i < 20000; ++i) {
    LabelObject o;
    o.body.kind = kinds[i % 5];
    *o.body.points.At(1) = {float(i % 100) * 10, float(i / 100) * 10};
    *o.body.points.At(2) = {float(i % 100) * 10 + 8, float(i / 100) * 10 + 8};
    objects.Append(std::move(o));
  }
  TestDoc().labelObjects = objects;
  const std::string path = dir_.File("many.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  TestDoc().labelObjects.Clear();
  ASSERT_EQ(Load(path), 1);
  // Neither a prompt nor a message may appear on the way.
  EXPECT_TRUE(ui_.asked().empty());
  EXPECT_EQ(TestDoc().labelObjects, objects);
}

TEST_F(LabelStoreTest, ABackupThatCannotBeWrittenLeavesNoEmptyCopy) {
  // The old file is larger than the file size limit, the new one is not:
  // the copy fails, the save goes on.
  const std::string path = dir_.File("big.kvz");
  // The old file need not be a label: the save copies it without reading it as one.
  ASSERT_TRUE(File_WriteAtomically(path, Bytes(256 << 10, 'x')));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 64 << 10;
  // By default this signal ends the process when a write passes the limit. When it is ignored, the
  // write fails with an error that the store can handle.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int saved = LabelStore().Save(TestDoc(), path);
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // could run into it.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(saved, 1);
  EXPECT_LT(File_ReadAll(path)->size(), std::size_t(64 << 10));
  // The part of the copy written before the limit must not be left behind, as it could be taken
  // for a complete backup.
  EXPECT_FALSE(File_IsRegular(path + ".bak"));
}

TEST_F(LabelStoreTest, ASaveRemovesTheTemporariesAKilledSaveLeft) {
  const std::string path = SaveSample("t.kvz");
  struct Case {
    const char* name;
    bool removed;
  };
  // The removed names consist of a dot, the name of the label or its backup, another dot and six
  // letters or digits. "notes" and "Ab12C" have only five, and the last row lacks the leading dot.
  const Case cases[] = {
      {".t.kvz.Ab12Cd", true},      // the label's own
      {".t.kvz.bak.x9Y8z7", true},  // its backup's
      {".t.kvz.notes", false},      // not a temporary name
      {".t.kvz.Ab12C", false},
      {".u.kvz.Ab12Cd", false},     // another label's
      {"t.kvz.Ab12Cd", false},
  };
  for (const Case& c : cases) ASSERT_TRUE(File_WriteAtomically(dir_.File(c.name), "left over"));
  // A write of the label under way (another process saving it) keeps its
  // temporary and ends whole.
  AtomicFile underWay(path);
  ASSERT_TRUE(underWay.Write("written meanwhile"));
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  for (const Case& c : cases) EXPECT_EQ(File_IsRegular(dir_.File(c.name)), !c.removed) << c.name;
  // The commit comes after the save and replaces the saved file, so the text written here is what
  // remains.
  EXPECT_TRUE(underWay.Commit());
  EXPECT_TRUE(File_ReadAll(path) == "written meanwhile");
}

TEST_F(LabelStoreTest, FailedSaveReturnsZeroAndKeepsTheOldFile) {
  // The store does not create missing folders.
  EXPECT_EQ(LabelStore().Save(TestDoc(), dir_.File("no/such/folder/a.kvz")), 0);
  EXPECT_EQ(LabelStore().Save(TestDoc(), ""), 0);
  // A folder in the way cannot be replaced: the save fails and it stays.
  const std::string folder = dir_.File("dir.kvz");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(LabelStore().Save(TestDoc(), folder), 0);
  // The result alone would not show whether the folder was removed on the way, so it is looked up
  // again.
  struct stat st {};
  EXPECT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(LabelStoreTest, FileTheUserMayNotWriteIsNotReplaced) {
  // A read-only label in a folder that anyone may write: renaming over it
  // would succeed, but the file is not the user's to change. As root the
  // save runs as an ordinary user, who owns neither the file nor the folder.
  const std::string folder = dir_.File("shared");
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // mkdir applies the umask to its mode, so the write permission for everyone has to be set
  // separately.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  // The ordinary user has to be able to pass through the test folder to reach the shared one.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  const std::string path = folder + "/theirs.kvz";
  const Bytes original = "not yours";
  ASSERT_TRUE(File_WriteAtomically(path, original));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // A process that has given up root this way cannot take it back, so a child does it and the test
  // itself keeps its rights.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to go first: once the user is changed, the process may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // _exit skips the clean-up that the child inherited from the test, which must run in the
    // parent only. A failed expectation in the child would go unseen, so the exit status carries
    // the result.
    _exit(LabelStore().Save(TestDoc(), path) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save replaced the file, 3: could not drop root";
  EXPECT_EQ(File_ReadAll(path).value_or(""), original);
  EXPECT_FALSE(File_IsRegular(path + ".bak"));
}

TEST_F(LabelStoreTest, BackupKeepsTheLabelsMode) {
  // The mode is put into the file name as a decimal number (0600 gives "m384.kvz"), which keeps
  // the rounds apart.
  for (mode_t mode : {0600, 0640, 0644}) {
    const std::string path = dir_.File("m" + std::to_string(mode) + ".kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    // Set after the first save, so the second has to carry it over to both the new file and the
    // backup.
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    if (mode == 0640) dir_.Write("m" + std::to_string(mode) + ".kvz.bak", "older copy");  // an older copy is replaced
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    struct stat st {};
    ASSERT_EQ(stat((path + ".bak").c_str(), &st), 0) << mode;
    // The mask removes the file type bits, which stat returns in the same word.
    EXPECT_EQ(st.st_mode & 07777, mode);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_NE(File_ReadAll(path + ".bak").value_or(""), "older copy");
  }
}

TEST_F(LabelStoreTest, PasswordsThatLookHashedReopen) {
  // All three begin with the earlier marker, and the last also has the outline of a full hash.
  // Save has to treat them as typed passwords and hash them; stored as they are, they could be
  // taken for a hash on reading and the typed text would no longer match.
  for (const Text& password : {Text("kvh1:"), Text("kvh1:abc"), Text("kvh1:$argon2id$v=19$m=65536,t=2,p=1$x$y")}) {
    LabelObject o;
    o.caption = "L";
    o.locked = true;
    o.lockPassword = password;
    TestDoc().labelObjects = {o};
    TestDoc().labelFileInfo.password = password;
    const std::string path = dir_.File("k.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    test::ScriptedUi ui;
    ui.AnswerInput(password);
    ASSERT_EQ(Load(path), 1) << password;
    ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
    EXPECT_TRUE(Password_Matches(TestDoc().labelObjects.At(1)->lockPassword, password)) << password;
  }
}

TEST_F(LabelStoreTest, FailedSaveKeepsThePasswordsAsTheyWere) {
  LabelObject o;
  o.caption = "L";
  o.locked = true;
  o.lockPassword = "lockme";
  TestDoc().labelObjects = {o, o};
  TestDoc().labelFileInfo.password = "label";
  // Hashed lock passwords may reach the open label only once the file is written, so after this
  // failure both kinds of password are still plain.
  EXPECT_EQ(LabelStore().Save(TestDoc(), dir_.File("no/such/folder/a.kvz")), 0);
  EXPECT_EQ(TestDoc().labelObjects.At(1)->lockPassword, "lockme");
  EXPECT_EQ(TestDoc().labelFileInfo.password, "label");
  // A save that succeeds keeps the hashed lock passwords, one hash for both.
  ASSERT_EQ(LabelStore().Save(TestDoc(), dir_.File("a.kvz")), 1);
  const Text& hashed = TestDoc().labelObjects.At(1)->lockPassword;
  EXPECT_TRUE(Password_IsHashed(hashed));
  // Two separate hashes of one password would differ by their salt, so equality shows that the
  // hash was made once and shared.
  EXPECT_EQ(TestDoc().labelObjects.At(2)->lockPassword, hashed);
  // The label's own password is treated differently from the locks: it stays plain in the open
  // label, and only the file gets the hash.
  EXPECT_EQ(TestDoc().labelFileInfo.password, "label");
}

// An open reads its objects where the objects of the label open before
// were: that label holds values no file holds, and none may come through.
TEST_F(LabelStoreTest, AnOpenReadsFreshObjectsWhereTheLabelBeforeWas) {
  LabelObject plain;
  plain.caption = "P";
  plain.body.kind = kKindText;
  LabelObject lines;
  lines.body.kind = kKindParagraph;
  lines.body.paragraph().lines = {"one", "two"};
  LabelObject noLines = lines;
  noLines.body.paragraph().lines = {};
  LabelObject symbol;
  symbol.body.kind = kKindBarcode2D;
  symbol.body.barcode2D().data = "qr";
  TestDoc().labelObjects = {plain, lines, noLines, symbol};
  const std::string path = dir_.File("p.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  LabelObject rich = plain;
  rich.body.text().reserved = 7;  // never saved
  rich.body.reservedTriple = {1, 2, 3};
  rich.body.text().content = std::string(100, 'x');
  LabelObject moreLines = lines;  // more and longer lines than the file's
  moreLines.body.paragraph().lines = {std::string(40, 'a'), "b", "c", "d"};
  LabelObject drawnSymbol = symbol;  // rows a file never holds
  drawnSymbol.body.barcode2D().moduleRows = {"1,2", "3,4"};
  // Position 3 holds a text where the file has a paragraph, so there the kind changes as well as
  // the values.
  TestDoc().labelObjects = {rich, moreLines, rich, drawnSymbol};
  ASSERT_EQ(Load(path), 1);
  const List<LabelObject> first = TestDoc().labelObjects;
  ASSERT_EQ(Load(path), 1);  // into the list the first open replaced
  // The second load reads over other leftovers than the first, so equal lists show that neither
  // let old values through.
  EXPECT_EQ(TestDoc().labelObjects, first);
  ASSERT_EQ(first.Count(), 4);
  EXPECT_EQ(std::as_const(first.At(2)->body).paragraph().lines, (List<Text>{"one", "two"}));
  EXPECT_EQ(std::as_const(first.At(3)->body).paragraph().lines, List<Text>{});
}

// An object read from a file holds its own kind's record alone, also where
// the list it is read into held objects with records of every kind.
TEST_F(LabelStoreTest, AnOpenedObjectHoldsOnlyItsOwnKindsRecord) {
  List<LabelObject> kinds;
  for (std::int32_t kind = kKindLine; kind <= kKindBarcode2D; ++kind) {
    LabelObject o;
    o.body.kind = kind;
    // The callback does nothing; the call is made for its side effect, which is to give the body
    // the record of its current kind.
    Body_WithOwnRecord(o.body, [](auto&) {});
    kinds.Append(o);
  }
  TestDoc().labelObjects = kinds;
  const std::string path = dir_.File("kinds.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  LabelObject everything;
  // The body keeps earlier records when its kind changes, so after the loop this one object holds
  // a record of each kind that has one.
  for (std::int32_t kind = kKindLine; kind <= kKindBarcode2D; ++kind) {
    everything.body.kind = kind;
    Body_WithOwnRecord(everything.body, [](auto&) {});
  }
  TestDoc().labelObjects = List<LabelObject>();
  for (int i = 0; i < kinds.Count(); ++i) TestDoc().labelObjects.Append(everything);
  for (int round = 1; round <= 2; ++round) {  // the second into the list the first replaced
    ASSERT_EQ(Load(path), 1);
    ASSERT_EQ(TestDoc().labelObjects.Count(), kinds.Count());
    for (const LabelObject& o : TestDoc().labelObjects) {
      // A table has no record of its own, so there the count has to be 0.
      EXPECT_EQ(o.body.RecordsHeld(), o.body.kind == kKindTable ? 0 : 1) << "kind " << o.body.kind;
    }
    // Overwrites the loaded objects with full ones again, so the next load also starts among
    // records of every kind.
    TestDoc().labelObjects.Items().assign(kinds.Count(), everything);
  }
}

TEST_F(LabelStoreTest, StoredPathKeepsItsBytes) {
  // Bytes that are no GBK (0x80, a lone lead byte, 0xFF) come back as they
  // were stored, through the load and the next save.
  const Text stored = "C:\\a\x80" "b\xFF" "\xB0";
  StoredLabel doc;
  doc.labelFilePath = stored;
  doc.printSettings.copies.copiesPerRecord = 1;
  const std::string path = dir_.Write("p.kvz", LabelFile_WriteDocument(doc, ""));
  ASSERT_EQ(Load(path), 1);
  EXPECT_EQ(StoredLabel_Of(TestDoc()).labelFilePath, stored);
  // Sends the label through the open document once more, as a later load and save would, to show
  // that the bytes are not worn down by repetition.
  StoredLabel_Into(StoredLabel_Of(TestDoc()), TestDoc());
  EXPECT_EQ(StoredLabel_Of(TestDoc()).labelFilePath, stored);
  // A path the label is given later is the one written.
  TestDoc().labelFilePath = "/home/u/a.kvz";
  // The bytes kept from the file count only while the path is unchanged.
  EXPECT_EQ(StoredLabel_Of(TestDoc()).labelFilePath, "/home/u/a.kvz");
}

TEST_F(LabelStoreTest, HugeCountsLoadQuickly) {
  test::LegacyFile f(6.5f);
  // Announces 2147483647 objects with none behind the number. The reader has to stop where the
  // data ends and must not reserve memory by the count.
  f.w().Int(0x7FFFFFFF);  // objects
  const Bytes bytes = f.Finish();
  const std::string path = dir_.Write("huge.kvz", bytes);
  EXPECT_EQ(Load(path), 1);
  EXPECT_LE(TestDoc().labelObjects.Count(), 1);
}

TEST_F(LabelStoreTest, SetFieldsChangesOnlyTheChosenWords) {
  TestDoc().labelFileInfo.author = "me";
  // A field left unset means "keep the present value", which is why the author survives below.
  LabelFileInfoFields f;
  f.workName = "new";
  f.showTipOnOpen = 1;
  LabelFileInfo_SetFields(TestDoc().labelFileInfo, f);
  EXPECT_EQ(TestDoc().labelFileInfo.workName, "new");
  EXPECT_EQ(TestDoc().labelFileInfo.showTipOnOpen, 1);
  EXPECT_EQ(TestDoc().labelFileInfo.author, "me");
}

}  // namespace
}  // namespace kv
