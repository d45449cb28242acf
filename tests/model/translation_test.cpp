#include <gtest/gtest.h>

#include <sys/stat.h>

#include "model/global_state.h"
#include "model/translation.h"
#include "platform/edb/edb.h"
#include "platform/text.h"
#include "test_support.h"

namespace kv {
namespace {

std::string Cp950(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(Text_Convert(utf8, "UTF-8", "CP950", out));
  return out;
}

class Translation : public test::StateTest {
 protected:
  void TearDown() override {
    Lang_CloseTable();
    test::StateTest::TearDown();
  }
  // A language table beside the resources with these (source, translation) rows.
  void WriteTable(const std::vector<std::pair<std::string, std::string>>& rows) {
    ::mkdir(dir_.File("LANGUAGE").c_str(), 0755);
    ASSERT_TRUE(Edb_Create(Lang_TablePath(), {{"Source", false}, {"Translation", false}}));
    EdbEngine engine;
    ASSERT_TRUE(engine.Open(Lang_TablePath()));
    for (const auto& [from, to] : rows) {
      ASSERT_TRUE(engine.Append({EdbValue::Text(test::Gbk(from)), EdbValue::Text(test::Gbk(to))}));
    }
  }
};

TEST_F(Translation, ModeZeroReturnsTheTextAsWritten) {
  for (const char* t : {"", "打印机设置", "abc"}) EXPECT_EQ(Lang_Translate(test::Gbk(t)), test::Gbk(t));
}

TEST_F(Translation, TermTableRowsApplyInOrder) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"打印机设置", "印表機设定"},   // row 1 before row 2
      {"打印", "列印"},
      {"字段", "栏位"},             // row 26 runs before row 27 makes its 栏
      {"底    纹", "網    底"},     // four blanks: row 16
      {"底 纹", "底 纹"},           // one blank matches no row
      {"网络打开", "網路开启"},
      {"保存保存", "储存储存"},     // every occurrence
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text_GbkToUtf8(Lang_ReplaceTerms(test::Gbk(c.in))), c.want) << c.in;
  EXPECT_EQ(state().terms.Count(), 59);
  EXPECT_EQ(state().termReplacements.Count(), 59);
}

TEST_F(Translation, ModeOneGivesTraditionalChineseInCp950) {
  state().uiLanguageMode = 1;
  EXPECT_EQ(Lang_Translate(test::Gbk("打印机设置")), Cp950("印表機設定"));
  EXPECT_EQ(Lang_Translate(test::Gbk("字段")), Cp950("欄位"));
  EXPECT_EQ(Lang_Translate(test::Gbk("打开")), Cp950("開啟"));  // the form CP950 holds, not a '?'
  EXPECT_EQ(Lang_Translate(""), "");
  EXPECT_EQ(Lang_ToUtf8(Lang_Translate(test::Gbk("数据"))), "資料");
}

TEST_F(Translation, ACharacterCp950LacksBecomesAQuestionMarkAndTheTextGoesOn) {
  EXPECT_EQ(Lang_Recode936To950(test::Gbk("A这B")), "A?B");
  EXPECT_EQ(Lang_Recode936To950(test::Gbk("中文")), Cp950("中文"));
}

TEST_F(Translation, LanguageTableLookupInModesTwoAndThree) {
  WriteTable({{"打开", "Open"}, {"打开", "Open again"}, {"", "(empty)"}, {"File", "Datei"}});
  for (int mode : {2, 3}) {
    state().uiLanguageMode = mode;
    EXPECT_EQ(Lang_Translate(test::Gbk("打开")), "Open") << mode;  // the first of two equal sources
    EXPECT_EQ(Lang_Translate("File"), "Datei");
    EXPECT_EQ(Lang_Translate("file"), "file");                      // case counts
    EXPECT_EQ(Lang_Translate(""), "(empty)");
    EXPECT_EQ(Lang_Translate(test::Gbk("保存")), test::Gbk("保存"));  // not in the table
  }
}

TEST_F(Translation, MissingOrDamagedTableReturnsTheTextWithoutAMessage) {
  test::ScriptedUi ui;
  state().uiLanguageMode = 2;
  EXPECT_EQ(Lang_Translate(test::Gbk("打开")), test::Gbk("打开"));
  ::mkdir(dir_.File("LANGUAGE").c_str(), 0755);
  dir_.Write("LANGUAGE/All.lngu", "SQLite format 3" + std::string(200, '\x01'));
  EXPECT_EQ(Lang_Translate(test::Gbk("打开")), test::Gbk("打开"));
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(Translation, ATableThatAppearsLaterIsFound) {
  state().uiLanguageMode = 3;
  EXPECT_EQ(Lang_Translate("File"), "File");
  WriteTable({{"File", "Datei"}});
  EXPECT_EQ(Lang_Translate("File"), "Datei");
}

TEST_F(Translation, OtherModesGiveTheEmptyText) {
  for (int mode : {-1, 4, 99}) {
    state().uiLanguageMode = mode;
    EXPECT_EQ(Lang_Translate("File"), "");
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(TranslationWithoutState, TextsShowAsWritten) {
  GlobalState_ReleaseAll();
  EXPECT_EQ(Lang_Translate(test::Gbk("打印")), test::Gbk("打印"));
}

}  // namespace
}  // namespace kv
