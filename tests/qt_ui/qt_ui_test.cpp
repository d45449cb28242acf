#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "model/global_state.h"
#include "qt_ui/dialog_locale.h"
#include "qt_ui/qt_cursors.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "qt_ui/qt_ui_service.h"
#include "qt_ui/ui_text.h"
#include "test_support.h"

namespace kv {
namespace {

// Runs f on the modal dialog once it is open.
void WhenModal(std::function<void(QWidget*)> f) {
  QTimer::singleShot(0, [f] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    f(w);
  });
}

class QtUi : public test::StateTest {
 protected:
  QtUiService ui_;
};

TEST_F(QtUi, InputBoxTypesAndTitle) {
  struct Case {
    std::int32_t type;
    QLineEdit::EchoMode echo;
    QString typed;
    std::string want;
  } cases[] = {
      {kInputPassword, QLineEdit::Password, "pw", "pw"},
      {kInputInteger, QLineEdit::Normal, "12a3", "123"},
      {kInputDecimal, QLineEdit::Normal, "-1.5x", "-1.5"},
      {kInputPlain, QLineEdit::Normal, "a.b", "a.b"},
  };
  for (const Case& c : cases) {
    QString title;
    bool promptShown = true;
    QLineEdit::EchoMode echo = QLineEdit::NoEcho;
    WhenModal([&](QWidget* w) {
      title = w->windowTitle();
      promptShown = !w->findChild<QLabel*>("prompt")->isHidden();
      auto* edit = w->findChild<QLineEdit*>("input");
      echo = edit->echoMode();
      edit->clear();
      for (QChar ch : c.typed) edit->insert(QString(ch));
      static_cast<QDialog*>(w)->accept();
    });
    Text result;
    EXPECT_TRUE(ui_.InputBox("  ", "", "", c.type, result));
    EXPECT_EQ(result, c.want) << c.type;
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(title, QString::fromUtf8("请输入"));  // a title ends without the prompt's colon
    EXPECT_FALSE(promptShown);  // a prompt of blanks is hidden
  }
}

TEST_F(QtUi, CancelledInputBoxGivesNothing) {
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  Text result = "old";
  EXPECT_FALSE(ui_.InputBox(test::Gbk("密码"), test::Gbk("登录"), "x", kInputPassword, result));
  EXPECT_EQ(result, "");
}

TEST_F(QtUi, MessageBoxButtonsGiveTheirAnswers) {
  WhenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
  EXPECT_EQ(ui_.MessageBox(test::Gbk("保存？"), "", kMbYesNoCancel | kMbIconQuestion), kIdNo);
  WhenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(ui_.MessageBox("done", "T", kMbOk), kIdOk);
}

// Message titles end without a colon, whether the title was written with one
// (ASCII or full width) or not.
TEST_F(QtUi, MessageTitlesEndWithoutAColon) {
  for (const char* title : {"Korvant:", "Korvant", "登录："}) {
    QString shown;
    WhenModal([&](QWidget* w) {
      shown = w->windowTitle();
      static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    ui_.MessageBox("done", test::Gbk(title), kMbOk);
    EXPECT_FALSE(shown.endsWith(QLatin1Char(':')) || shown.endsWith(QChar(0xFF1A))) << shown.toStdString();
    EXPECT_TRUE(QString::fromUtf8(title).startsWith(shown)) << shown.toStdString();
  }
}

TEST(QtUiFilter, ProgramFiltersInQtForm) {
  EXPECT_EQ(QtUi_FilterToQt(test::Gbk("标签文件|*.kvz|图片|*.bmp;*.jpg")),
            QString::fromUtf8("标签文件 (*.kvz);;图片 (*.bmp *.jpg)"));
  EXPECT_EQ(QtUi_FilterToQt(""), "");
}

TEST(QtUiCursor, OwnCursorsAreTwentyFourSquareWithTheirHotSpots) {
  struct Case {
    CursorShape shape;
    QPoint hot;
  } cases[] = {{CursorShape::kDrawing, {12, 12}}, {CursorShape::kZoomBox, {6, 6}},
               {CursorShape::kGuideVertical, {12, 12}}, {CursorShape::kGuideHorizontal, {12, 12}}};
  for (const Case& c : cases) {
    QCursor cursor = QtUi_Cursor(c.shape);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), c.hot);
    EXPECT_EQ(cursor.bitmap().size(), QSize(24, 24));
  }
  EXPECT_EQ(QtUi_Cursor(CursorShape::kSizeAll).shape(), Qt::SizeAllCursor);
  EXPECT_EQ(QtUi_Cursor(CursorShape::kHand).shape(), Qt::PointingHandCursor);
}

TEST(QtUiToolbar, UndoRedoPicturesAndTheirGreyPair) {
  for (bool redo : {false, true}) {
    QImage normal = QtUi_UndoRedoPicture(redo, true, false);
    EXPECT_EQ(normal.size(), QSize(24, 23));
    EXPECT_EQ(normal.depth(), 32);
    EXPECT_NE(normal, QtUi_UndoRedoPicture(redo, true, true));
    EXPECT_NE(normal, QtUi_UndoRedoPicture(redo, false, false));
  }
  EXPECT_NE(QtUi_UndoRedoPicture(true, true, false), QtUi_UndoRedoPicture(false, true, false));
  EXPECT_FALSE(QtUi_UndoRedoIcon(false, false).isNull());
}

// Every window's own texts: in the Traditional Chinese interface the translated
// text is CP950, which read as GBK would show the wrong characters.
TEST_F(QtUi, AWindowTextIsShownInTheInterfaceLanguage) {
  EXPECT_EQ(Ui("打印机设置"), QString::fromUtf8("打印机设置"));
  state().uiLanguageMode = 1;
  EXPECT_EQ(Ui("打印机设置"), QString::fromUtf8("印表機設定"));
  EXPECT_EQ(FromGbk(ToGbk(QString::fromUtf8("货品 1"))), QString::fromUtf8("货品 1"));
}

// Made before the application, the Chinese of Qt's dialogs takes LC_ALL
// away and gives its value to each other category; released, the
// environment the programs the designer starts inherit is the user's again.
TEST(QtDialogLocaleTest, RulesOverLcAllAndGivesTheEnvironmentBack) {
  const auto value = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "(unset)";
  };
  const char* kept[] = {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANGUAGE", "LC_CTYPE", "LC_NUMERIC", "LC_PAPER"};
  std::map<std::string, std::string> before;
  for (const char* name : kept) before[name] = value(name);
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  ::setenv("LANGUAGE", "en_US:en", 1);
  ::setenv("LC_PAPER", "de_DE.UTF-8", 1);
  ::unsetenv("LC_CTYPE");
  {
    QtDialogLocale chinese;
    EXPECT_EQ(value("LC_ALL"), "(unset)");
    EXPECT_EQ(value("LC_MESSAGES"), "zh_CN.UTF-8");
    EXPECT_EQ(value("LC_TIME"), "zh_CN.UTF-8");
    EXPECT_EQ(value("LANGUAGE"), "zh_CN");
    EXPECT_EQ(value("LC_CTYPE"), "en_US.UTF-8");
    EXPECT_EQ(value("LC_NUMERIC"), "en_US.UTF-8");
    chinese.Release();
    EXPECT_EQ(value("LC_ALL"), "en_US.UTF-8");
    EXPECT_EQ(value("LANGUAGE"), "en_US:en");
    EXPECT_EQ(value("LC_PAPER"), "de_DE.UTF-8");
    EXPECT_EQ(value("LC_CTYPE"), "(unset)");
  }
  for (const auto& [name, was] : before) {
    if (was == "(unset)") ::unsetenv(name.c_str());
    else ::setenv(name.c_str(), was.c_str(), 1);
  }
  std::setlocale(LC_ALL, "");
}

}  // namespace
}  // namespace kv
