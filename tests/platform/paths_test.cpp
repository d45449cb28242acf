#include <gtest/gtest.h>

#include "platform/paths.h"
#include "test_support.h"

namespace kv {
namespace {

TEST(Paths, OverridesDecideResourceAndStateFolders) {
  test::TempDir res, st;
  Paths_SetOverrides(res.path(), st.path());
  EXPECT_EQ(Paths_ResourceDir(), res.path());
  EXPECT_EQ(Paths_Resource("LANGUAGE/All.lngu"), res.path() + "/LANGUAGE/All.lngu");
  EXPECT_EQ(Paths_SettingsFile(), st.path() + "/Ksystem.ini");
  Paths_SetOverrides("", "");
  EXPECT_FALSE(Paths_ExecutableDir().empty());
}

TEST(Paths, StoredPathsFromLabelFiles) {
  struct Case {
    std::string stored;
    std::string labelDir;
    std::string want;
  } cases[] = {
      {"D:\\pics\\a.bmp", "/home/u/labels", "D:/pics/a.bmp"},  // drive path: absolute, names no local file
      {"/srv/pics/a.bmp", "/home/u/labels", "/srv/pics/a.bmp"},
      {"pics\\a.bmp", "/home/u/labels", "/home/u/labels/pics/a.bmp"},
      {"a.bmp", "", "./a.bmp"},
      {"", "/x", ""},
      {test::Gbk("图片\\标志.bmp"), "/l", "/l/图片/标志.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(Paths_ResolveStored(c.stored, c.labelDir), c.want) << c.stored;
}

TEST(Paths, Directory) {
  EXPECT_EQ(Paths_Directory("/a/b/c.kvz"), "/a/b");
  EXPECT_EQ(Paths_Directory("/c.kvz"), "/");
  EXPECT_EQ(Paths_Directory("c.kvz"), "");
}

}  // namespace
}  // namespace kv
