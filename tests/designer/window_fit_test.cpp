// The designer on a 1280 x 800 screen with a desktop panel and a title bar:
// every property page fits the property panel without a horizontal scroll
// bar or a cut control, and the settings windows fit the screen. With
// KV_SCREENSHOT_DIR set, each page and window is saved there as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "window_fixture.h"

namespace kv {
namespace {

// What a 1280 x 800 screen leaves a maximised window: a desktop panel of
// 32 pixels and a title bar of 30.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800 - 32;
constexpr int kTitleBar = 30;

void Save(QWidget* w, const QString& name) {
  if (const char* dir = std::getenv("KV_SCREENSHOT_DIR")) w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// The named controls of a page that its scroll area's viewport cuts on the right.
std::vector<std::string> CutControls(QScrollArea* scroll) {
  std::vector<std::string> cut;
  const int right = scroll->viewport()->width();
  for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(scroll->widget()) || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    if (r.right() >= right) cut.push_back(w->objectName().toStdString());
  }
  return cut;
}

class WindowFitTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->resize(kScreenWidth, kScreenHeight - kTitleBar);
    QApplication::processEvents();
  }
  // Runs trigger and hands the modal window named name to handler, then closes it.
  void WithModal(const char* name, const std::function<void(QDialog&)>& handler, const std::function<void()>& trigger) {
    bool found = false;
    test::WithWindow(
        name,
        [&](QWidget* modal) {
          auto* d = qobject_cast<QDialog*>(modal);
          ASSERT_NE(d, nullptr) << name;
          handler(*d);
          d->reject();
        },
        trigger, &found);
    EXPECT_TRUE(found) << name << " did not open";
  }
};

TEST_F(WindowFitTest, EveryPropertyPageFitsThePanelWithoutAHorizontalScrollBar) {
  auto* pages = window_->findChild<QStackedWidget*>(QStringLiteral("选择夹2"));
  ASSERT_NE(pages, nullptr);
  for (int page = 0; page < pages->count(); ++page) {
    auto* scroll = qobject_cast<QScrollArea*>(pages->widget(page));
    if (!scroll) continue;
    pages->setCurrentIndex(page);
    // A page with tabs is measured with each of its tabs shown.
    std::vector<QTabWidget*> tabs;
    for (QTabWidget* t : scroll->widget()->findChildren<QTabWidget*>()) tabs.push_back(t);
    int rounds = 1;
    for (QTabWidget* t : tabs) rounds = std::max(rounds, t->count());
    for (int round = 0; round < rounds; ++round) {
      for (QTabWidget* t : tabs) t->setCurrentIndex(std::min(round, t->count() - 1));
      QApplication::processEvents();
      SCOPED_TRACE(scroll->objectName().toStdString() + " tab " + std::to_string(round));
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
      EXPECT_EQ(CutControls(scroll), std::vector<std::string>{});
      Save(window_.get(), scroll->objectName() + "_" + QString::number(round));
    }
  }
}

TEST_F(WindowFitTest, TheSettingsWindowsFitTheScreen) {
  struct Window {
    const char* action;
    const char* name;
  };
  for (const Window& w : {Window{"工具条_系统设置", "设置窗口"}, Window{"工具条_打印设置", "打印设置"}}) {
    SCOPED_TRACE(w.name);
    QAction* action = window_->findChild<QAction*>(QString::fromUtf8(w.action));
    ASSERT_NE(action, nullptr) << w.action;
    WithModal(
        w.name,
        [&](QDialog& d) {
          QApplication::processEvents();
          EXPECT_LE(d.frameGeometry().width(), kScreenWidth);
          EXPECT_LE(d.height() + kTitleBar, kScreenHeight);
          EXPECT_LE(d.minimumSizeHint().height() + kTitleBar, kScreenHeight);
          Save(&d, QString::fromUtf8(w.name));
        },
        [&] { action->trigger(); });
  }
}

}  // namespace
}  // namespace kv
