/*
 * Checks what the designer does between its launch and the first label: choosing a mode from the
 * arguments, turning the settings file into globals and view settings, building a new label from
 * defaults, and answering a close request or a runtime error. The fixture initialises the globals
 * and loads the view settings before a test body runs. The tests then write keys to the settings
 * file, call the function that reads them, and look at the result in TestDoc() and state(). A key
 * written later has no effect until such a function runs again, so the order is write, read,
 * check.
 */
#include "designer_core/start_up.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "model/global_state.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "test_support.h"

namespace kv {
namespace {

// The flag has to match "-Print" in its exact case and be followed by exactly one file, while the
// extension is matched in either case. Just the text after the last dot counts, so
// "/tmp/a.kvz.bak" opens as a normal start. Two plain files also give the normal mode, although
// both are labels.
TEST(StartUpMode, ArgumentsChooseTheMode) {
  struct Case {
    std::vector<std::string> args;
    StartMode mode;
  } cases[] = {
      {{"-Print", "a.kvz"}, StartMode::kPrint},
      {{"-Print", "a.kvz", "b.kvz"}, StartMode::kNormal},
      {{"-Print"}, StartMode::kNormal},
      {{"-print", "a.kvz"}, StartMode::kNormal},
      {{"/tmp/a.KVZ"}, StartMode::kLabelFile},
      {{"/tmp/a.kvz.bak"}, StartMode::kNormal},
      {{"batch.xdb"}, StartMode::kBatchFile},
      {{"kvz"}, StartMode::kLabelFile},  // no "." : the whole text is its extension
      {{"XDB"}, StartMode::kBatchFile},
      {{}, StartMode::kNormal},
      {{"a.kvz", "b.kvz"}, StartMode::kNormal},
  };
  // The row without arguments has no first element to print, hence the test for empty before
  // args[0].
  for (const Case& c : cases) EXPECT_EQ(StartUp_ChooseMode(c.args), c.mode) << (c.args.empty() ? "" : c.args[0]);
}

class StartUpTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    MainWindow_InitGlobals(TestDoc());
    MainWindow_LoadViewSettings(TestDoc());
  }
  // Writes to the [Newsice] section alone; tests of other sections call Ini_WriteString
  // themselves.
  void Set(const char* key, const char* value) { Ini_WriteString(Paths_SettingsFile(), "Newsice", key, value); }
};

// [Undo] once is how many edits the history undoes; the snapshots kept are
// one more, the present document among them.
TEST_F(StartUpTest, UndoDepthFromTheSettings) {
  struct Case {
    const char* once;  // nullptr: no key
    int limit;
  };
  // The row without a key has to come first, because the file is not cleared between rows and a
  // key once written stays. "3.7" is cut to 3 and gives 4 snapshots, "x" and "-5" count as 0 and
  // give 1, and 100000 is capped at a limit of 1000.
  for (const Case& c : {Case{nullptr, 11}, Case{"0", 1}, Case{"3.7", 4}, Case{"x", 1}, Case{"-5", 1},
                        Case{"100000", 1000}}) {
    if (c.once) Ini_WriteString(Paths_SettingsFile(), "Undo", "once", c.once);
    MainWindow_LoadViewSettings(TestDoc());
    EXPECT_EQ(TestDoc().undo.undoLimit, c.limit) << (c.once ? c.once : "none");
  }
}

TEST_F(StartUpTest, NewLabelFromDefaultsWithoutSettingsFile) {
  Label_NewFromIniDefaults(TestDoc());
  const GlobalState& s = state();
  EXPECT_TRUE(TestDoc().labelOpen);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 90);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.height, 55);
  EXPECT_EQ(TestDoc().labelPage.backgroundColour, 16777215u);
  EXPECT_EQ(TestDoc().labelPage.hatchStyle, 1);
  EXPECT_EQ(TestDoc().labelPage.hatchColour, kNoColour);
  EXPECT_EQ(TestDoc().labelPage.cornerAngle, 20);
  EXPECT_FLOAT_EQ(TestDoc().printSettings.paperWidth, 210);
  EXPECT_FLOAT_EQ(TestDoc().printSettings.paperHeight, 297);
  // The new label is the whole undo history, unmodified; ten steps by default.
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 1);
  EXPECT_FALSE(TestDoc().labelModified);
  EXPECT_EQ(TestDoc().undo.undoLimit, 11);
  EXPECT_EQ(TestDoc().printSettings.paperIndex, 4);
  EXPECT_FALSE(TestDoc().printSettings.pixelDriver);  // [Newsice] PrintQD defaults to "0"
  EXPECT_FLOAT_EQ(s.labelOrigin[0], 115);
  EXPECT_FLOAT_EQ(s.labelOrigin[1], 132);
  // A label without objects still has one entry in the layer list, the one for the label page.
  ASSERT_EQ(s.layerList.entries.size(), 1u);
  EXPECT_TRUE(s.layerList.enabled);
}

// Each size falls back by itself, whether its text is zero, negative or no number at all.
TEST_F(StartUpTest, SizesThatAreNotAboveZeroFallBackToDefaults) {
  Set("width", "0");
  Set("high", "-5");
  Set("paper2", "abc");
  Set("paper3", "0.00");
  Label_NewFromIniDefaults(TestDoc());
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 90);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.height, 55);
  EXPECT_FLOAT_EQ(TestDoc().printSettings.paperWidth, 210);
  EXPECT_FLOAT_EQ(TestDoc().printSettings.paperHeight, 297);
}

TEST_F(StartUpTest, PixelDriverTakesThePrinterResolutionFoundAtStartUp) {
  struct Case {
    const char* printQd;
    int printerResolution;
    bool pixelDriver;
    int designResolution;
  };
  // The pixel driver needs both the setting "1" and a known resolution. The document is reused
  // from row to row, so the second row also shows that the 203 of the first is put back to 0.
  const Case cases[] = {
      {"1", 203, true, 203},
      {"1", 0, false, 0},  // no printer resolution known: the standard driver
      {"0", 300, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printQd);
    Set("PrintQD", c.printQd);
    state().printerResolution = c.printerResolution;
    Label_NewFromIniDefaults(TestDoc());
    EXPECT_EQ(TestDoc().printSettings.pixelDriver, c.pixelDriver);
    EXPECT_EQ(TestDoc().printSettings.designResolution, c.designResolution);
    // The new label's driver is the one in force for its output.
    EXPECT_EQ(TestDoc().printerDpi, c.designResolution);
  }
}

TEST_F(StartUpTest, ANewLabelFromTheDefaultsKeepsNothingOfTheLabelBefore) {
  // Leftovers are planted in the objects, selection, guides, file data and print settings, so that
  // a group the reset misses shows up in the checks below.
  LabelObject o;
  o.body.kind = kKindRectangle;
  TestDoc().labelObjects.Append(o);
  TestDoc().selectedObjects.Append(1);
  TestDoc().currentObjectIndex = 1;
  TestDoc().guideLines.Append(GuideLine{});
  TestDoc().labelFilePath = "/tmp/old.kvz";
  TestDoc().labelFileInfo.password = "secret";
  TestDoc().labelFileInfo.workName = "old";
  TestDoc().printSettings.pageHeaderOn = 1;
  TestDoc().printSettings.pageHeader.headerFilePath = "header";
  TestDoc().printSettings.pageNumbers.font.size = 30;
  TestDoc().printSettings.copies.sourceName = "csv";
  TestDoc().viewZoom = 2.0;
  TestDoc().labelModified = false;

  Document_New(TestDoc());  // no new label window: the defaults

  EXPECT_TRUE(TestDoc().labelOpen);
  EXPECT_TRUE(TestDoc().labelObjects.Empty());
  EXPECT_TRUE(TestDoc().selectedObjects.Empty());
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_TRUE(TestDoc().guideLines.Empty());
  EXPECT_TRUE(TestDoc().labelFilePath.empty());
  // Comparing with a default-constructed value covers the password and the work name in one check.
  EXPECT_EQ(TestDoc().labelFileInfo, LabelFileInfo{});
  EXPECT_EQ(TestDoc().printSettings.pageHeaderOn, 0);
  EXPECT_TRUE(TestDoc().printSettings.pageHeader.headerFilePath.empty());
  EXPECT_EQ(TestDoc().printSettings.pageNumbers.font.size, FontSpec{}.size);
  EXPECT_TRUE(TestDoc().printSettings.copies.sourceName.empty());
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 2.0);  // the zoom in force stays
  EXPECT_FALSE(TestDoc().labelModified);
}

TEST_F(StartUpTest, HatchEntryNumberGivesItsCode) {
  // The setting holds the number of an entry, not the stored hatch code: entry 7 becomes code 10.
  // The colour is taken over as the number written.
  Set("diwen", "7");
  Set("dwcolor", "255");
  Label_NewFromIniDefaults(TestDoc());
  EXPECT_EQ(TestDoc().labelPage.hatchStyle, 10);  // "色点"
  EXPECT_EQ(TestDoc().labelPage.hatchColour, 255u);
}

TEST_F(StartUpTest, CloseRequestRefusedWhileStartingOrOnCancel) {
  test::ScriptedUi ui;
  // No answer is scripted yet, as the refusal during start-up comes from the flag. Later, Cancel
  // must leave mainWindowClosing unset, and No lets the window close without saving and sets it.
  state().startingUp = true;
  EXPECT_FALSE(MainWindow_OnCanClose(TestDoc()));
  state().startingUp = false;
  TestDoc().labelModified = true;
  ui.AnswerMessage(kIdCancel);
  EXPECT_FALSE(MainWindow_OnCanClose(TestDoc()));
  EXPECT_FALSE(state().mainWindowClosing);
  ui.AnswerMessage(kIdNo);
  EXPECT_TRUE(MainWindow_OnCanClose(TestDoc()));
  EXPECT_TRUE(state().mainWindowClosing);
}

TEST_F(StartUpTest, RuntimeErrorOffersToSaveAnUnnamedLabelThroughTheChooser) {
  test::ScriptedUi ui;
  Label_NewFromIniDefaults(TestDoc());
  ui.AnswerMessage(kIdYes);
  ui.AnswerFile("");  // the chooser is shown; cancelled here
  EXPECT_EQ(App_OnRuntimeError(TestDoc(), "std::bad_alloc"), 1);
  // Stops the test here if a question is missing, since the checks below index both entries. The
  // result is 1 even though the chooser was cancelled.
  ASSERT_EQ(ui.asked().size(), 2u);
  EXPECT_EQ(ui.MessagesUtf8()[0], "程序异常错误，请及时联系我们！您是否保存之前的操作？");
  EXPECT_EQ(ui.asked()[0].flags, kMbYesNo | kMbIconError);
  EXPECT_EQ(ui.asked()[1].kind, "save");
}

// The start-up settings, read by the global initialisation, with their
// defaults when the file has none.
TEST_F(StartUpTest, SettingsReadByTheGlobalInitialisation) {
  struct Case {
    std::vector<std::array<const char*, 3>> written;
    bool fieldNames, clipboard;
    int guideStyle;
    Colour guideColour;
    float nudge;
  };
  const Case cases[] = {
      {{}, false, false, 3, 0x800080, 100},
      {{{{"dbshow", "Default", "1"}}, {{"Clipboard", "Default", "1"}}, {{"f_xx", "Default", "1"}},
        {{"f_xs", "Default", "255"}}, {{"Move_mm", "Default", "25.5"}}},
       true, true, 1, 0x0000FF, 25.5f},
      {{{{"dbshow", "Default", "yes"}}, {{"Move_mm", "Default", "abc"}}}, false, false, 3, 0x800080, 0},
  };
  // The file is removed for each row so that keys of the row before do not linger. A default
  // stands in for a missing key, not for a bad value: without Move_mm the step is 100, but "abc"
  // gives 0.
  for (const Case& c : cases) {
    std::remove(Paths_SettingsFile().c_str());
    for (const auto& w : c.written) Ini_WriteString(Paths_SettingsFile(), w[0], w[1], w[2]);
    MainWindow_InitGlobals(TestDoc());
    const GlobalState& s = state();
    EXPECT_EQ(s.showBoundFieldNames, c.fieldNames);
    EXPECT_EQ(s.clearClipboardOnNew, c.clipboard);
    EXPECT_EQ(s.pageGuideStyle, c.guideStyle);
    EXPECT_EQ(s.pageGuideColour, c.guideColour);
    EXPECT_FLOAT_EQ(s.nudgeStep, c.nudge);
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST_F(StartUpTest, SelectionExtensionLineSettings) {
  struct Case {
    const char* colour;
    const char* style;
    Colour wantColour;
    int wantStyle;
  };
  // Colour and style fall back separately. A colour of "0" is a real value and stays 0, and a
  // style of "7" is not accepted and becomes 0, not the 1 used when the key is missing.
  const Case cases[] = {
      {nullptr, nullptr, 0xFFFF00, 1}, {"255", "3", 0x0000FF, 3}, {"0", "0", 0, 0}, {nullptr, "7", 0xFFFF00, 0},
  };
  for (const Case& c : cases) {
    std::remove(Paths_SettingsFile().c_str());
    if (c.colour) Ini_WriteString(Paths_SettingsFile(), "Color", "assistance_line", c.colour);
    if (c.style) Ini_WriteString(Paths_SettingsFile(), "Ssistance", "yangshi", c.style);
    MainWindow_LoadViewSettings(TestDoc());
    EXPECT_EQ(state().canvas.assistanceLineColour, c.wantColour);
    EXPECT_EQ(state().canvas.assistanceLineStyle, c.wantStyle);
  }
}

}  // namespace
}  // namespace kv
