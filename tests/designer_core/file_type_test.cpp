/*
 * Checks that registering the label extension writes a MIME package and a desktop entry with the
 * right contents, or neither file when an argument is refused. The fixture points XDG_DATA_HOME at
 * a temporary folder, so the user's own registrations stay untouched. The escaping tests call the
 * text builders directly and write no files.
 */
#include "designer_core/file_type.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "test_support.h"

namespace kv {
namespace {

class FileTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    saved_ = old ? old : "";
    // saved_ is empty both for an unset and for an empty variable; this flag tells TearDown
    // whether to restore or to unset it.
    hadOld_ = old != nullptr;
    setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_DATA_HOME", saved_.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  }
  std::string Mime() const { return dir_.File("mime/packages/korvant-label.xml"); }
  std::string Desktop() const { return dir_.File("applications/korvant-label.desktop"); }
  test::TempDir dir_;
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(FileTypeTest, ExtensionWithOrWithoutDotRegistersTheSameGlob) {
  for (const char* ext : {"kvz", ".kvz"}) {
    ASSERT_EQ(LabelStore_RegisterFileType(ext, "/usr/bin/korvant", "korvant", "korvant-label", "标签文件"), 1);
    auto xml = File_ReadAll(Mime());
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<glob pattern=\"*.kvz\"/>"), std::string::npos) << ext;
    // Catches a leading dot that was kept and joined to the pattern's own dot.
    EXPECT_EQ(xml->find("*..kvz"), std::string::npos);
  }
  auto desktop = File_ReadAll(Desktop());
  ASSERT_TRUE(desktop);
  EXPECT_NE(desktop->find("MimeType=application/x-korvant-label;"), std::string::npos);
  EXPECT_NE(desktop->find("Exec=\"/usr/bin/korvant\" %f"), std::string::npos);
}

TEST_F(FileTypeTest, MissingArgumentsOrAnUnsafeNameRegisterNothing) {
  EXPECT_EQ(LabelStore_RegisterFileType("kvz", "/usr/bin/korvant", "", "korvant-label", "d"), 0);
  EXPECT_EQ(LabelStore_RegisterFileType("", "/usr/bin/korvant", "i", "korvant-label", "d"), 0);
  EXPECT_EQ(LabelStore_RegisterFileType("kvz", "", "i", "korvant-label", "d"), 0);
  // The name becomes part of both file names, so path separators in it would lead out of the
  // target folders.
  EXPECT_EQ(LabelStore_RegisterFileType("kvz", "/usr/bin/korvant", "i", "../../evil", "d"), 0);
  EXPECT_EQ(LabelStore_RegisterFileType("kv\"z", "/usr/bin/korvant", "i", "korvant-label", "d"), 0);
  EXPECT_FALSE(File_IsRegular(Mime()));
  EXPECT_FALSE(File_IsRegular(Desktop()));
}

TEST_F(FileTypeTest, ProgramPathStaysOneArgument) {
  struct Case {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/My Apps/korvant", "\"/opt/My Apps/korvant\""},
      {"/opt/a\"b/korvant", "\"/opt/a\\\\\"b/korvant\""},
      {"/opt/$HOME/k", "\"/opt/\\\\$HOME/k\""},
      {"/opt/100%/k", "\"/opt/100%%/k\""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileType_ExecArgument(c.program), c.exec) << c.program;
  std::string entry = FileType_DesktopEntry("/opt/x/k\nExec=rm -rf /", "i", "t", "line\nbreak");
  // A line break in the path must not begin a second Exec line.
  EXPECT_EQ(entry.find("\nExec=rm"), std::string::npos);
}

TEST_F(FileTypeTest, DescriptionIsEscapedInTheMimePackage) {
  std::string xml = FileType_MimeXml("kvz", "korvant-label", "a <b> & c");
  EXPECT_NE(xml.find("<comment>a &lt;b&gt; &amp; c</comment>"), std::string::npos);
}

}  // namespace
}  // namespace kv
