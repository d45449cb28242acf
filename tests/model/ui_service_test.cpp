#include <gtest/gtest.h>

#include "model/global_state.h"
#include "model/ui_service.h"
#include "test_support.h"

namespace kv {
namespace {

TEST(UiService, ScriptedAnswersInOrderAndRecordsQuestions) {
  test::ScriptedUi ui;
  ui.AnswerMessage(kIdYes);
  ui.AnswerInput("42");
  ui.CancelInput();
  EXPECT_EQ(Ui_MessageBox(test::Gbk("保存？"), "T", kMbYesNoCancel | kMbIconQuestion), kIdYes);
  EXPECT_EQ(Ui_MessageBox("again", "T", kMbYesNo), kIdNo);  // nothing queued: No
  Text typed = "unchanged";
  EXPECT_EQ(Ui_InputBox("n?", "1", typed, "", kInputInteger), 1);
  EXPECT_EQ(typed, "42");
  EXPECT_EQ(Ui_InputBox("n?", "1", typed), 0);
  EXPECT_EQ(typed, "");  // a cancelled box gives the empty text
  ASSERT_EQ(ui.asked().size(), 4u);
  EXPECT_EQ(ui.asked()[2].flags, kInputInteger);
  EXPECT_EQ(ui.MessagesUtf8().front(), "保存？");
}

// A box its caller gives no title is titled with the program's, one given
// keeps its own.
class UiTitleTest : public test::StateTest {};

TEST_F(UiTitleTest, BoxesWithoutATitleTakeTheProgramsTitle) {
  state().appTitle = "Korvant 9";
  test::ScriptedUi ui;
  Text typed;
  Ui_MessageBox("plain");
  Ui_MessageBox("flagged", kMbYesNo | kMbIconQuestion);
  Ui_MessageBox("own", "Other");
  Ui_InputBox("prompt", "", typed);
  Ui_InputBox("prompt", "", typed, "Other", kInputPassword);
  const std::vector<std::pair<Text, std::int32_t>> expected = {
      {"Korvant 9", kMbOk}, {"Korvant 9", kMbYesNo | kMbIconQuestion}, {"Other", kMbOk},
      {"Korvant 9", kInputPlain}, {"Other", kInputPassword}};
  ASSERT_EQ(ui.asked().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ui.asked()[i].title, expected[i].first) << i;
    EXPECT_EQ(ui.asked()[i].flags, expected[i].second) << i;
  }
}

TEST(UiService, HeadlessAnswersNoAndCancel) {
  HeadlessUiService headless;
  testing::internal::CaptureStderr();
  EXPECT_EQ(headless.MessageBox(test::Gbk("文件打开失败！"), "Korvant", kMbOk), kIdOk);
  EXPECT_EQ(headless.MessageBox("q", "", kMbYesNo), kIdNo);
  EXPECT_EQ(headless.MessageBox("q", "", kMbOkCancel), kIdCancel);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Korvant: 文件打开失败！"), std::string::npos);
  Text out;
  EXPECT_FALSE(headless.InputBox("p", "t", "d", kInputPlain, out));
  EXPECT_TRUE(headless.ChooseOpenFile("t", "f", "/").empty());
}

}  // namespace
}  // namespace kv
