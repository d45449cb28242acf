/*
 * Checks services the application shares: splitting paths, converting units, finding printer
 * resolutions, breaking text to a width, and keeping the cursor, toolbar and recent file state.
 * The stateless functions run through tables of inputs and wanted results. The others work on the
 * global state, with hooks set in App_Hooks to catch what a service reports. The recent file cases
 * also read the settings file back, so they cover both the list in memory and what is stored.
 */
#include <gtest/gtest.h>

#include "model/app_services.h"
#include "model/printer_resolutions.h"
#include "model/global_state.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "test_support.h"

namespace kv {
namespace {

// Flag 0 keeps the separator at the end of the directory and drops the extension from the name;
// flag 1 does the reverse. Without a separator the directory is the whole input, and with flag 0 a
// name without a dot comes back empty. Only the last dot is cut, so "x.y.kvz" gives "x.y".
TEST(AppPaths, DirectoryFileNameAndExtension) {
  struct Case {
    std::string path;
    int flag;
    std::string dir, name;
  } cases[] = {
      {"C:\\a\\b.kvz", 0, "C:\\a\\", "b"},
      {"C:\\a\\b.kvz", 1, "C:\\a", "b.kvz"},
      {"C:\\a\\readme", 1, "C:\\a", "readme"},
      {"C:\\a\\readme", 0, "C:\\a\\", ""},
      {"readme", 0, "readme", ""},
      {"readme", 1, "readme", ""},
      {"x.y.kvz", 0, "x.y.kvz", "x.y"},
      {"x.y.kvz", 1, "x.y.kvz", "x.y.kvz"},
      {"/home/u/标签1.kvz", 0, "/home/u/", "标签1"},
      {"/home/u/a\\b.kvz", 1, "/home/u/a", "b.kvz"},  // "\" wins over "/"
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path_Directory(c.path, c.flag), c.dir) << c.path << " " << c.flag;
    EXPECT_EQ(Path_FileName(c.path, c.flag), c.name) << c.path << " " << c.flag;
  }
  // The search for the dot does not stop at a separator, so a dot in a directory name counts.
  // Without a dot the whole input comes back, so a result is no proof that there is an extension.
  EXPECT_EQ(Path_Extension("C:\\a.b\\c"), "b\\c");
  EXPECT_EQ(Path_Extension("abc"), "abc");
  EXPECT_EQ(Path_Extension("a.kvz"), "kvz");
}

TEST(AppPaths, FileExistsOnlyForRegularFiles) {
  test::TempDir dir;
  EXPECT_EQ(File_Exists(dir.Write("a.kvz", "x")), 1);
  EXPECT_EQ(File_Exists(dir.path()), 0);
  EXPECT_EQ(File_Exists(dir.File("missing")), 0);
}

// Modes 1 and 2 turn hundredths of a millimetre into pixels, 3 and 4 turn pixels back, at 96
// pixels to 2540 units and rounded to the nearest. 13 units are 0.49 pixels and give 0, while 14
// are 0.53 and give 1. Other modes give 0.
TEST(AppUnits, FixedDesignPixel) {
  struct Case {
    int value, mode, want;
  } cases[] = {
      {96, 3, 2540},  {96, 4, 2540},  {2540, 1, 96}, {2540, 2, 96}, {1, 3, 26},  // 26.458 -> 26
      {2, 3, 53},     {-1, 3, -26},   {13, 1, 0},    {14, 1, 1},    {0, 1, 0},
      {40000, 1, 1512}, {96, 5, 0},   {96, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Units_Convert(c.value, c.mode), c.want) << c.value << " " << c.mode;
}

// Around 200 a whole band from 191 to 209 maps to index 0, except 203, which has its own entry.
// The value 150 has no such band, as 155 gives -1.
TEST(AppPrintRes, ComboIndexBands) {
  struct Case {
    int dpi, index;
  } cases[] = {{203, 1}, {202, 0}, {204, 0}, {200, 0}, {191, 0}, {209, 0}, {190, -1}, {150, 7}, {155, -1},
               {300, 2}, {600, 4}, {1200, 5}, {1440, 12}, {1445, -1}, {120, 6}, {0, -1}, {-203, -1}};
  for (const Case& c : cases) EXPECT_EQ(PrintRes_ComboIndex(c.dpi), c.index) << c.dpi;
  // The new label window's list takes a resolution of its own only.
  const Case exact[] = {{203, 1}, {200, 0}, {202, -1}, {305, -1}, {1440, 12}, {0, -1}};
  for (const Case& c : exact) EXPECT_EQ(PrintRes_ExactIndex(c.dpi), c.index) << c.dpi;
  // An index outside the list gives 0 instead of reading past it; 13 is one beyond the entry for
  // 1440.
  EXPECT_EQ(PrintRes_AtIndex(2), 300);
  EXPECT_EQ(PrintRes_AtIndex(13), 0);
  EXPECT_EQ(PrintRes_AtIndex(-1), 0);
  EXPECT_EQ(PrintRes_ItemText(kPrinterResolutions[1]), "203 DPI");
}

TEST(AppFitText, CountWidthUnits) {
  const Text zwab = test::Gbk("中文ab");
  // A double-byte character takes two units and is counted whole or not at all. With a limit of 3
  // the second one would need 4, so the count stays at 2, and with a limit of 1 nothing fits.
  EXPECT_EQ(Text_CountWidthUnits(zwab, 3), 2);
  EXPECT_EQ(Text_CountWidthUnits(zwab, 5), 5);
  EXPECT_EQ(Text_CountWidthUnits(zwab, 1), 0);
  EXPECT_EQ(Text_CountWidthUnits("ab\r\ncd", 10), 4);
  EXPECT_EQ(Text_CountWidthUnits("", 10), 0);
  EXPECT_EQ(Text_CountWidthUnits("a\xD6", 10), 2);  // a lone lead byte at the end is one byte
}

TEST(AppFitText, BreaksIntoLinesOfTheWidth) {
  const std::string thirty(30, 'x');
  // A width of 100 at 10 for each unit gives 10 units a line, so thirty characters make three
  // lines, with no break after the last.
  EXPECT_EQ(Print_FitTextWidth(thirty, 100, 10), std::string(10, 'x') + "\r\n" + std::string(10, 'x') + "\r\n" +
                                                     std::string(10, 'x'));
  // A unit width of 0 gives no usable line width, and the result is empty text.
  EXPECT_EQ(Print_FitTextWidth("abc", 100, 0), "");
  EXPECT_EQ(Print_FitTextWidth("", 100, 10), "");
  // A double-byte character is never split; what the lines leave follows on a line of its own.
  EXPECT_EQ(Print_FitTextWidth(test::Gbk("中文中"), 3, 1), test::Gbk("中\r\n文\r\n中"));
  // Width below one unit counts as one unit.
  EXPECT_EQ(Print_FitTextWidth("ab", 3, 10), "a\r\nb");
  // A line narrower than a double-byte character: one character a line, no
  // empty lines.
  EXPECT_EQ(Print_FitTextWidth(test::Gbk("中文"), 1, 1), test::Gbk("中\r\n文"));
  EXPECT_EQ(Print_FitTextWidth(test::Gbk("a中b"), 1, 1), test::Gbk("a\r\n中\r\nb"));
  // No line starts with a closing mark: the character before it goes down
  // with it, and what the counted lines leave is broken on at the width.
  struct Case {
    // In the first case four units hold two characters, but the comma would then start the next
    // line. The second character moves down with it, leaving a first line of one character.
    const char* text;
    int units;
    const char* lines;
  } cases[] = {
      {"西瓜，产地", 4, "西\r\n瓜，\r\n产地"},
      {"ab,cd", 2, "a\r\nb,\r\ncd"},
      {"一级），产地", 6, "一\r\n级），\r\n产地"},
      {"，，，", 2, "，\r\n，\r\n，"},  // a line keeps a character of its own
      {"ab\r\n,c", 4, "ab\r\n\r\n,c"},  // a typed break keeps the mark after it
  };
  // In the third case the six units end in a closing bracket with a comma to follow. Moving the
  // bracket down would again start a line with a closing mark, so the character before it moves
  // too.
  for (const Case& c : cases)
    EXPECT_EQ(Print_FitTextWidth(test::Gbk(c.text), c.units, 1), test::Gbk(c.lines)) << c.text << " / " << c.units;
}

class AppState : public test::StateTest {};

TEST_F(AppState, CursorCodesAndGuideFlags) {
  std::vector<CursorShape> set;
  App_Hooks().setCanvasCursor = [&](CursorShape s) { set.push_back(s); };
  Canvas_SetCursor(1);
  Canvas_SetCursor(1);  // already the canvas's cursor
  Canvas_SetCursor(8);
  Canvas_SetCursor(15);
  Canvas_SetCursor(15);  // the drawing cursor is always set
  Canvas_SetCursor(18);  // unknown: ignored
  // Six calls leave four entries: the repeated 1 and the unknown 18 add nothing, while both calls
  // with 15 do.
  EXPECT_EQ(set, (std::vector<CursorShape>{CursorShape::kArrow, CursorShape::kSizeAll, CursorShape::kDrawing,
                                           CursorShape::kDrawing}));
  set.clear();
  state().guideLineInProgress.orientation = 1;
  Canvas_SetCursor(17);
  Canvas_SetCursor(17);  // its flag is set: nothing
  // Each orientation has its own flag, so the flag already set for the vertical guide does not
  // stop the horizontal one, and both stay set.
  state().guideLineInProgress.orientation = 0;
  Canvas_SetCursor(17);
  EXPECT_TRUE(state().canvasCursor.verticalGuide);
  EXPECT_TRUE(state().canvasCursor.horizontalGuide);
  Canvas_SetCursor(16);  // clears both flags
  EXPECT_FALSE(state().canvasCursor.verticalGuide);
  EXPECT_FALSE(state().canvasCursor.horizontalGuide);
  EXPECT_EQ(set, (std::vector<CursorShape>{CursorShape::kGuideVertical, CursorShape::kGuideHorizontal,
                                           CursorShape::kZoomBox}));
}

TEST_F(AppState, ToolbarLooksAndPointerTool) {
  std::vector<ToolbarLooks> looks;
  App_Hooks().toolbarLooksChanged = [&](const ToolbarLooks& l) { looks.push_back(l); };
  Toolbar_DisableUndo();
  EXPECT_TRUE(looks.back().undoGrey);
  EXPECT_FALSE(looks.back().redoGrey);
  Toolbar_DisableRedo();
  EXPECT_TRUE(looks.back().redoGrey);
  state().currentTool = kKindText;
  Toolbar_SelectPointerTool();
  EXPECT_EQ(state().currentTool, kToolPointer);
  int pressed = -1;
  App_Hooks().drawToolbarButton = [&](int b) { pressed = b; };
  // The pointer is already the current tool, yet button 0 is still drawn as pressed.
  Toolbar_SelectPointerTool();
  EXPECT_EQ(pressed, 0);
}

class RecentFiles : public test::StateTest {
 protected:
  std::vector<std::string> List() {
    std::vector<std::string> out(state().recentFiles.begin(), state().recentFiles.end());
    return out;
  }
  // Reads the file, not the list in memory. The default "-" tells a missing key from one that is
  // present but empty.
  std::string Key(int n) { return Ini_ReadString(Paths_SettingsFile(), "Recent File List", std::to_string(n), "-"); }
};

TEST_F(RecentFiles, NewestFirstAtMostEightAndAReAddMovesToTheTop) {
  int rebuilt = 0;
  App_Hooks().recentFilesChanged = [&] { ++rebuilt; };
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(RecentFiles_Add("/l/" + std::to_string(i) + ".kvz"), 1);
  EXPECT_EQ(List(), (std::vector<std::string>{"/l/5.kvz", "/l/4.kvz", "/l/3.kvz", "/l/2.kvz", "/l/1.kvz"}));
  RecentFiles_Add("/l/3.kvz");  // was third
  EXPECT_EQ(List(), (std::vector<std::string>{"/l/3.kvz", "/l/5.kvz", "/l/4.kvz", "/l/2.kvz", "/l/1.kvz"}));
  // The list was 3, 5, 4, 2, 1. Four more names make nine, so 1 drops off the end and 2 becomes
  // the eighth.
  for (int i = 6; i <= 9; ++i) RecentFiles_Add("/l/" + std::to_string(i) + ".kvz");
  ASSERT_EQ(List().size(), 8u);
  EXPECT_EQ(List().front(), "/l/9.kvz");
  EXPECT_EQ(List().back(), "/l/2.kvz");  // the oldest, 1.kvz, is gone
  EXPECT_EQ(Key(8), "/l/2.kvz");
  EXPECT_EQ(Key(9), "-");
  // One call for each add: five, then the repeated one, then four.
  EXPECT_EQ(rebuilt, 10);
  EXPECT_EQ(RecentFiles_MenuCaptions().front(), "&1 9");
}

TEST_F(RecentFiles, GapsCloseOnLoadAndOtherSettingsStay) {
  dir_.Write("Ksystem.ini",
             "[Edit]\r\nAlways=0\r\n[Recent File List]\r\n1=/a/标签1.kvz\r\n2=\r\n3=/b/c.kvz\r\n");
  RecentFiles_Load();
  EXPECT_EQ(List(), (std::vector<std::string>{"/a/标签1.kvz", "/b/c.kvz"}));
  EXPECT_EQ(RecentFiles_MenuCaptions(), (std::vector<std::string>{"&1 标签1", "&2 c"}));
  RecentFiles_Save();
  EXPECT_EQ(Key(1), "/a/标签1.kvz");
  EXPECT_EQ(Key(2), "/b/c.kvz");
  // The shorter list leaves the old third key in place but empties it, so the entry cannot come
  // back on the next load.
  EXPECT_EQ(Key(3), "");
  // The default differs from the stored value, so a setting lost in the save would show up as "1".
  EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Edit", "Always", "1"), "0");
}

TEST_F(RecentFiles, RoundTripThroughTheSettingsFile) {
  RecentFiles_Add("/x/one.kvz");
  RecentFiles_Add("/x/two.kvz");
  // Only the list in memory is cleared. No save was called, so what the load finds was written by
  // the adds themselves.
  state().recentFiles.Clear();
  RecentFiles_Load();
  EXPECT_EQ(List(), (std::vector<std::string>{"/x/two.kvz", "/x/one.kvz"}));
  // No settings file at all: an empty list.
  std::remove(Paths_SettingsFile().c_str());
  RecentFiles_Load();
  EXPECT_TRUE(List().empty());
}

TEST_F(RecentFiles, ANameWithALineBreakIsRefused) {
  RecentFiles_Add("/x/one.kvz");
  // A line break in a name would start a new line in the settings file, and the first name would
  // add a section that way. The length of 9 is given because the literal would otherwise end at
  // its null byte.
  for (std::string bad : {std::string("/x/a.kvz\r\n[Edit]\r\nAlways=0"), std::string("/x/b\n.kvz"),
                          std::string("/x/c\r.kvz"), std::string("/x/d\0.kvz", 9), std::string()}) {
    EXPECT_EQ(RecentFiles_Add(bad), 0);
  }
  EXPECT_EQ(List(), (std::vector<std::string>{"/x/one.kvz"}));
  // The raw text is searched, so the check does not depend on how the settings reader takes
  // sections apart.
  auto content = File_ReadAll(Paths_SettingsFile());
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->find("[Edit]"), std::string::npos);
}

}  // namespace
}  // namespace kv
