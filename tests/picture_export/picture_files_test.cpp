// The picture run's file writer: every file whole under its name, the
// descriptors it keeps for the cache bounded by its window and all given
// back, and a failed write leaving neither a file nor a descriptor.
#include <gtest/gtest.h>

#include <filesystem>

#include "picture_export/picture_files.h"
#include "platform/files.h"
#include "picture_bmp.h"
#include "test_support.h"

namespace kv {
namespace {

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Distinct bytes for file i, of a size that varies (an empty one among them).
std::string Bytes(int i) { return std::string(std::size_t(i % 7) * 4099, char('a' + i % 26)) + std::to_string(i); }

TEST(PictureFilesTest, EveryFileIsWholeAndTheWindowBoundsTheDescriptors) {
  test::TempDir dir;
  const int before = OpenDescriptors();
  const int window = 3, files = 20;
  {
    PictureFiles out(window, 5);
    for (int i = 0; i < files; ++i) {
      ASSERT_TRUE(out.Write(dir.File("p_" + std::to_string(i)), Bytes(i))) << i;
      EXPECT_LE(OpenDescriptors(), before + window) << i;
      // A written file removed before the run waits for it is no failure.
      if (i == 7) std::filesystem::remove(dir.File("p_5"));
    }
    // Files still in the window are readable under their names already.
    EXPECT_EQ(File_ReadAll(dir.File("p_19")).value_or(""), Bytes(19));
  }
  EXPECT_EQ(OpenDescriptors(), before);
  std::vector<std::string> expected;
  for (int i = 0; i < files; ++i) {
    if (i == 5) continue;
    EXPECT_EQ(File_ReadAll(dir.File("p_" + std::to_string(i))).value_or("missing"), Bytes(i)) << i;
    expected.push_back("p_" + std::to_string(i));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(test::FilesIn(dir.path()), expected);  // no temporary left
}

TEST(PictureFilesTest, AnExistingFileIsReplacedWhole) {
  test::TempDir dir;
  const std::string path = dir.Write("p", std::string(100000, 'x'));
  PictureFiles out;
  ASSERT_TRUE(out.Write(path, "short"));
  EXPECT_EQ(File_ReadAll(path).value_or(""), "short");
}

TEST(PictureFilesTest, AFailedWriteLeavesNoFileAndNoDescriptor) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.File("a folder"));
  std::filesystem::create_directory(dir.File("taken.part"));
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"a folder under the name", dir.File("a folder")},
      {"no such folder", dir.File("missing/p")},
      {"the temporary's name taken by a folder", dir.File("taken")},
  };
  const int before = OpenDescriptors();
  PictureFiles out(4);
  for (const Case& c : cases) {
    EXPECT_FALSE(out.Write(c.path, "bytes")) << c.name;
    EXPECT_EQ(OpenDescriptors(), before) << c.name;
  }
  EXPECT_EQ(test::FilesIn(dir.path()), (std::vector<std::string>{"a folder", "taken.part"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("a folder")));
}

}  // namespace
}  // namespace kv
