#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/ini.h"
#include "test_support.h"

namespace kv {
namespace {

const char kSample[] =
    "; settings\n"
    "[Open]\n"
    "newfiles=1\n"
    "Start screen = 0 \n"
    "\n"
    "[Save]\n"
    "Auto=\"1\"\n"
    "[Empty]\n";

TEST(Ini, ReadsWithProfileSemantics) {
  IniFile ini;
  ini.Parse(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* want;
  } cases[] = {
      {"Open", "newfiles", "x", "1"},
      {"OPEN", "NewFiles", "x", "1"},        // case-insensitive section and key
      {"Open", "start screen", "x", "0"},    // blanks around key and value trimmed
      {"Save", "Auto", "x", "1"},            // one pair of quotes removed
      {"Save", "Missing", "dflt", "dflt"},
      {"Nowhere", "Auto", "dflt", "dflt"},
      {"Empty", "k", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.Get(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;
}

TEST(Ini, WritesInPlaceAndKeepsOtherLines) {
  IniFile ini;
  ini.Parse(kSample);
  ASSERT_TRUE(ini.Set("open", "NEWFILES", "0"));      // rewritten where it stands, as spelled
  ASSERT_TRUE(ini.Set("Open", "Added", "yes"));       // appended after the section's last line
  ASSERT_TRUE(ini.Set("Recent File List", "1", "/a.kvz"));  // new section at the end
  EXPECT_EQ(ini.Serialise(),
            "; settings\n"
            "[Open]\n"
            "newfiles=0\n"
            "Start screen = 0 \n"
            "Added=yes\n"
            "\n"
            "[Save]\n"
            "Auto=\"1\"\n"
            "[Empty]\n"
            "\n"
            "[Recent File List]\n"
            "1=/a.kvz\n");
}

TEST(Ini, RefusesLineBreaksAndNul) {
  IniFile ini;
  ini.Parse(kSample);
  std::string before = ini.Serialise();
  const std::string bad[] = {"a\nb", "a\rb", std::string("a\0b", 3)};
  for (const auto& v : bad) {
    EXPECT_FALSE(ini.Set("Open", "k", v));
    EXPECT_FALSE(ini.Set("Open", v, "x"));
    EXPECT_FALSE(ini.Set(v, "k", "x"));
  }
  EXPECT_FALSE(ini.Set("Open", "a=b", "x"));
  EXPECT_FALSE(ini.Set("Open", "", "x"));
  // Lines that would read back as a comment or a section header.
  for (const char* key : {";k", "#k", "[k", " ;k"}) EXPECT_FALSE(ini.Set("Open", key, "x")) << key;
  EXPECT_EQ(ini.Serialise(), before);
}

TEST(Ini, GbkValuesPassThrough) {
  IniFile ini;
  const std::string gbk = "\xCB\xCE\xCC\xE5";
  ASSERT_TRUE(ini.Set("f_xx", "face", gbk));
  IniFile back;
  back.Parse(ini.Serialise());
  EXPECT_EQ(back.Get("F_XX", "FACE", ""), gbk);
}

TEST(Ini, KeepsCrLfFiles) {
  IniFile ini;
  ini.Parse("[A]\r\nk=1\r\n");
  ini.Set("A", "k", "2");
  EXPECT_EQ(ini.Serialise(), "[A]\r\nk=2\r\n");
  EXPECT_EQ(ini.Get("A", "k", ""), "2");
}

TEST(Ini, FileFunctions) {
  test::TempDir dir;
  std::string path = dir.File("Ksystem.ini");
  EXPECT_EQ(Ini_ReadString(path, "Open", "newfiles", "1"), "1");  // no file: the default
  ASSERT_TRUE(Ini_WriteString(path, "Undo", "Count", "20"));
  EXPECT_EQ(Ini_ReadString(path, "Undo", "Count", ""), "20");
  EXPECT_EQ(Ini_ReadString(path, "undo", "count", ""), "20");
}

TEST(Ini, UnreadableFileGivesDefaultsAndIsNotOverwritten) {
  test::TempDir dir;
  // A folder where the file should be: unreadable as a settings file.
  std::string path = dir.File("Ksystem.ini");
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(Ini_ReadString(path, "Open", "newfiles", "7"), "7");
  EXPECT_FALSE(Ini_WriteString(path, "Open", "newfiles", "1"));
}

TEST(Files, AtomicWriteReplacesAndFailsCleanly) {
  test::TempDir dir;
  std::string path = dir.File("a.kvz");
  ASSERT_TRUE(File_WriteAtomically(path, "one"));
  ASSERT_TRUE(File_WriteAtomically(path, "two"));
  EXPECT_EQ(File_ReadAll(path).value_or(""), "two");
  EXPECT_FALSE(File_WriteAtomically(dir.File("no/such/folder/x"), "x"));
  EXPECT_FALSE(File_IsRegular(dir.path()));
  EXPECT_FALSE(File_ReadAll(dir.path()).has_value());
  EXPECT_FALSE(File_ReadAll("/dev/null").has_value());  // a device is not a regular file
}

}  // namespace
}  // namespace kv
