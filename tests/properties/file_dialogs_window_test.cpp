// Every file dialog of the program as the user meets it: Qt's own dialog,
// opened by the main window's commands and buttons, over a folder holding
// one file for every pattern the program's dialogs name. Each filter of a
// dialog lists the files of each of its patterns, and the list shows its
// columns whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/binding/source_panel.h"
#include "qt_ui/qt_ui_service.h"
#include "storage/label_store.h"
#include "model/app_services.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "designer_core/document_commands.h"
#include "test_support.h"
#include "panel_fixture.h"
#include "window_fixture.h"

namespace kv {
namespace file_dialogs {

using test::MakeObject;

enum : int { kBarcodeObject = 1, kPictureObject, kSourceObject };

const char* const kFiles[] = {"a.kvz", "a.txt", "a.csv", "a.xls", "a.xlsx", "a.mdb", "a.accdb", "a.dbf",
                              "a.edb", "a.bmp", "a.jpg", "a.jpeg", "a.gif", "a.kvt", "a.png", "a.tif",
                              "a.wmf", "a.emf", "a.xdb", "a.pdf", "noextension"};

class FileDialogsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    Ui_SetService(&ui_);
    ui_.SetParent(window_.get());
    for (const char* f : kFiles) folder_.Write(f, "x");
    List<LabelObject>& objects = TestDoc().labelObjects;
    objects.Append(MakeObject(kKindBarcode, 500, 500, 4000, 1500));
    LabelObject picture = MakeObject(kKindPicture, 500, 2000, 1500, 3000);
    picture.body.picture().source = kPictureEmbedded;
    objects.Append(picture);
    LabelObject source = MakeObject(kKindDataSource, 5000, 200, 5600, 800);
    source.body.dataSource().kind = kSourceText;
    objects.Append(source);
    const std::string path = dir_.File("dialogs.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
  }
  void TearDown() override {
    Ui_SetService(nullptr);
    WindowTest::TearDown();
  }
  void Select(int index) {
    auto* layers = Find<QComboBox>("图层组合框");
    const int item = layers->findData(index);
    ASSERT_GE(item, 0) << index;
    layers->setCurrentIndex(item);
    emit layers->activated(item);
  }
  QAction* Action(const char* name) { return Find<QAction>(name); }

  // The names each filter of the dialog lists in the folder, chosen one
  // after another in its file type list as the user chooses them; and
  // whether every column of the list shows its texts whole.
  struct Seen {
    bool shown = false;
    std::vector<std::set<std::string>> listed;
    bool columnsWhole = true;
  };
  void Look(QFileDialog* dialog, Seen& seen) {
    seen.shown = true;
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!model || !view || !types) {
      ADD_FAILURE() << "not Qt's own file dialog";
      return;
    }
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [&](const QString& p) {
      if (p == QString::fromStdString(folder_.path())) loaded = true;
    });
    dialog->setDirectory(QString::fromStdString(folder_.path()));
    // A folder another dialog read before is not announced again: its rows are there.
    const QModelIndex folder = model->index(QString::fromStdString(folder_.path()));
    (void)QTest::qWaitFor([&] { return loaded || model->rowCount(folder) > 0; }, 60000);
    for (int i = 0; i < types->count(); ++i) {
      types->setCurrentIndex(i);
      emit types->activated(i);
      QTest::qWait(30);  // the list is filtered at its next sort
      std::set<std::string> names;
      const QModelIndex root = view->rootIndex();
      for (int r = 0; r < view->model()->rowCount(root); ++r) {
        const QModelIndex name = view->model()->index(r, 0, root);
        if (view->isRowHidden(r, root) || !(name.flags() & Qt::ItemIsEnabled)) continue;
        names.insert(name.data().toString().toStdString());
      }
      seen.listed.push_back(names);
    }
    // The size, type and date columns hold their widest text and end inside the list.
    const QHeaderView* header = view->header();
    for (int column = 1; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      if (header->sectionSize(column) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column) ||
          header->sectionViewportPosition(column) + header->sectionSize(column) > view->viewport()->width()) {
        seen.columnsWhole = false;
        ADD_FAILURE() << "column " << column << " cut: " << header->sectionSize(column) << " of "
                      << static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column) << " at " << header->sectionViewportPosition(column)
                      << " in " << view->viewport()->width();
      }
    }
    dialog->reject();
  }

  QtUiService ui_;
  test::TempDir folder_;
};

std::set<std::string> Names(std::initializer_list<const char*> names) {
  std::set<std::string> out;
  for (const char* n : names) out.insert(n);
  return out;
}

// The dialog each command opens lists, under each of its filters, the files
// of the folder that the filter's patterns name.
TEST_F(FileDialogsTest, EveryDialogListsTheFilesOfEachOfItsPatterns) {
  const std::set<std::string> pictures = Names({"a.bmp", "a.jpg", "a.jpeg", "a.gif", "a.kvt"});
  std::set<std::string> every;
  for (const char* f : kFiles) every.insert(f);
  struct Row {
    const char* how;
    std::function<void()> open;
    const char* window;  // the modal window whose button opens the dialog, or ""
    const char* button;
    std::vector<std::set<std::string>> listed;
  };
  auto source = [&](int kind) {
    return [this, kind] {
      Select(kSourceObject);
      SourcePanel_OnSettings(TestDoc(), kind);
    };
  };
  const std::vector<Row> rows = {
      {"打开", [&] { Action("打开(&O)")->trigger(); }, "", "", {Names({"a.kvz"})}},
      {"另存为", [&] { Action("另存为...")->trigger(); }, "", "", {Names({"a.kvz"})}},
      {"文本 浏览...", source(kSourceText), "数据源窗口_文本文件(*.txt;*.csv)", "txt按钮1", {Names({"a.txt", "a.csv"})}},
      {"Excel 浏览...", source(kSourceExcel), "数据源窗口_Excel 文件(*.xls;*.xlsx)", "excel按钮1",
       {Names({"a.xls", "a.xlsx"})}},
      {"Access 浏览...", source(kSourceAccess), "数据源窗口_Access 数据库(*.mdb;*.accdb)", "access按钮1",
       {Names({"a.mdb", "a.accdb"})}},
      {"DBF 浏览...", source(kSourceDbf), "数据源窗口_DBF数据库(*.dbf)", "dbf按钮1", {Names({"a.dbf"})}},
      {"EDB 浏览...", source(kSourceEdb), "数据源窗口_EDB数据库(*.edb)", "edb按钮1", {Names({"a.edb"})}},
      {"SQLite 选择文件", source(kSourceSqlite), "数据源窗口_Sqlite 数据库", "Sqlite选择文件", {every}},
      {"更换图片",
       [&] {
         Select(kPictureObject);
         Find<QPushButton>("图片更换按钮")->click();
       },
       "", "",
       {pictures, Names({"a.bmp"}), Names({"a.jpg", "a.jpeg"}), Names({"a.gif"}), Names({"a.kvt"})}},
      {"批量编制 导入", [&] { Action("条码批量编制")->trigger(); }, "条码批量编制:", "导入按钮",
       {Names({"a.txt", "a.csv"}), Names({"a.xls", "a.xlsx"}), Names({"a.mdb", "a.accdb"})}},
      {"导出选中条码图片",
       [&] {
         Select(kBarcodeObject);
         Action("导出选中条码图片")->trigger();
       },
       "", "",
       {Names({"a.bmp"}), Names({"a.jpg"}), Names({"a.tif"}), Names({"a.wmf"}), Names({"a.emf"})}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    Seen seen;
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (!seen.shown) Look(files, seen);
        else files->reject();
        return;
      }
      if (modal->objectName() == QString::fromUtf8(r.window) && !clicked) {
        clicked = true;
        auto* button = modal->findChild<QPushButton*>(QString::fromUtf8(r.button));
        if (!button) ADD_FAILURE() << "no button " << r.button;
        else QTimer::singleShot(0, button, &QPushButton::click);  // the dialog runs outside this poll
        return;
      }
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();  // the window left after the dialog, a message
    });
    poll.start(10);
    r.open();
    poll.stop();
    ASSERT_TRUE(seen.shown) << "no file dialog";
    EXPECT_EQ(seen.listed, r.listed);
    EXPECT_TRUE(seen.columnsWhole);
  }
}


// The file dialog's button that takes the typed name (Qt names it after the
// dialog's direction).
QPushButton* AcceptButton(QFileDialog* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (!buttons) return nullptr;
  QPushButton* b = buttons->button(QDialogButtonBox::Open);
  return b ? b : buttons->button(QDialogButtonBox::Save);
}

// Chooses a type in the dialog's list by the keyboard, types a name and
// clicks the dialog's button, as a user does.
void TypeName(QFileDialog* dialog, const std::string& folder, int type, const char* name) {
  // The folder's list read first, as it is when a user starts typing.
  if (auto* model = dialog->findChild<QFileSystemModel*>()) {
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [&](const QString& p) {
      if (p == QString::fromStdString(folder)) loaded = true;
    });
    dialog->setDirectory(QString::fromStdString(folder));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 60000)) << folder;
  }
  auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QPushButton* accept = AcceptButton(dialog);
  if (!types || !edit || !accept) {
    ADD_FAILURE() << "not Qt's own file dialog";
    dialog->reject();
    return;
  }
  for (int i = 0; i < type; ++i) QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(types->currentIndex(), type);
  QTest::keyClicks(edit, QString::fromUtf8(name));
  EXPECT_TRUE(accept->isEnabled()) << name;
  QTest::mouseClick(accept, Qt::LeftButton);
}

// Every save dialog of the program gives a name typed without an extension
// the extension of the type chosen in it, and writes the file of that name.
TEST_F(FileDialogsTest, EverySaveTakesTheChosenTypesExtension) {
  test::TempDir out;
  struct Row {
    const char* how;
    std::function<void()> open;
    const char* window;  // the modal window whose button opens the dialog, or ""
    std::function<void(QWidget*)> press;  // what the user does in it
    int type;            // the entry chosen in the dialog's type list
    const char* typed;
    const char* written;
  };
  auto batch = [](const char* button) {
    return [button](QWidget* w) {
      w->findChild<QLineEdit*>(QStringLiteral("条码数字"))->setText(QStringLiteral("6901234567892"));
      w->findChild<QPushButton*>(QStringLiteral("生成按钮"))->click();
      w->findChild<QPushButton*>(QString::fromUtf8(button))->click();
    };
  };
  const std::vector<Row> rows = {
      {"另存为", [&] { Action("另存为...")->trigger(); }, "", nullptr, 0, "noext", "noext.kvz"},
      {"批量编制 导出 xls", [&] { Action("条码批量编制")->trigger(); }, "条码批量编制:", batch("导出按钮"), 1, "ean100",
       "ean100.xls"},
      {"批量编制 导出 xlsx", [&] { Action("条码批量编制")->trigger(); }, "条码批量编制:", batch("导出按钮"), 2, "ean101",
       "ean101.xlsx"},
      {"批量编制 保存", [&] { Action("条码批量编制")->trigger(); }, "条码批量编制:", batch("保存按钮"), 0, "grid",
       "grid.xdb"},
      {"IMEI 生成", [&] { Action("IMEI按钮")->trigger(); }, "手机IMEI批量生成工具",
       [](QWidget* w) {
         w->findChild<QLineEdit*>(QStringLiteral("起始数据编辑框"))->setText(QStringLiteral("35693803564380"));
         w->findChild<QPushButton*>(QStringLiteral("TMEI按钮"))->click();
       },
       0, "imei", "imei.txt"},
      {"导出条码图片 TIF",
       [&] {
         Select(kBarcodeObject);
         Action("导出选中条码图片")->trigger();
       },
       "", nullptr, 2, "bc1", "bc1.tif"},
      {"导出条码图片 EMF",
       [&] {
         Select(kBarcodeObject);
         Action("导出选中条码图片")->trigger();
       },
       "", nullptr, 4, "bc2", "bc2.emf"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    // A folder of the row's own, which the dialog reads afresh.
    const std::string folder = out.File(std::to_string(++n));
    Paths_MakeFolders(folder);
    bool typed = false, pressed = false;
    std::vector<QString> messages;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (typed) {
          files->reject();
          return;
        }
        typed = true;
        TypeName(files, folder, r.type, r.typed);
        return;
      }
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages.push_back(box->text());
        box->accept();
        return;
      }
      if (modal->objectName() == QString::fromUtf8(r.window) && !pressed) {
        pressed = true;
        QTimer::singleShot(0, modal, [&r, modal] { r.press(modal); });  // its dialogs run outside this poll
        return;
      }
      // The row's window closes once its dialog is done; a question on the
      // way (the text export's separator) takes its offered answer.
      if (auto* d = qobject_cast<QDialog*>(modal)) {
        if (modal->objectName() == QString::fromUtf8(r.window)) d->reject();
        else d->accept();
      }
    });
    poll.start(10);
    r.open();
    poll.stop();
    EXPECT_TRUE(typed) << "no file dialog";
    EXPECT_TRUE(File_IsRegular(folder + "/" + r.written)) << r.written;
    EXPECT_FALSE(File_IsRegular(folder + "/" + r.typed)) << r.typed;
    for (const QString& m : messages) EXPECT_FALSE(m.contains(QStringLiteral("失败"))) << m.toStdString();
  }
}

// Clicks a visible item of one of the window's menus, as the mouse does.
void ClickMenuItem(QMenu* menu, QAction* item) {
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const QRect at = menu->actionGeometry(item);
  ASSERT_FALSE(at.isEmpty()) << item->text().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
}

// A label already saved under a bare name is reached again: a typed name
// opens it from the 打开 dialog, whose list shows the label files only, and
// its recent entry shows its name and opens it.
TEST_F(FileDialogsTest, ALabelSavedWithoutItsExtensionOpensAgain) {
  test::TempDir out;
  const std::string bare = out.File("noext");
  ASSERT_EQ(LabelStore().Save(TestDoc(), bare), 1);
  bool typed = false;
  std::vector<QString> messages;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (typed) {
        files->reject();
        return;
      }
      typed = true;
      TypeName(files, out.path(), 0, "noext");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages.push_back(box->text());
      box->accept();
    } else if (auto* d = qobject_cast<QDialog*>(modal)) {
      d->reject();
    }
  });
  poll.start(10);
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(typed) << "no file dialog";
  EXPECT_EQ(TestDoc().labelFilePath, bare);

  // The recent entries: the bare name first, the label opened before second.
  auto* menu = Find<QMenu>("标签菜单");
  EXPECT_EQ(Action("Recent1")->text(), QStringLiteral("&1 noext"));
  EXPECT_EQ(Action("Recent2")->text(), QStringLiteral("&2 dialogs"));
  ClickMenuItem(menu, Action("Recent2"));
  EXPECT_EQ(TestDoc().labelFilePath, dir_.File("dialogs.kvz"));
  EXPECT_EQ(Action("Recent2")->text(), QStringLiteral("&2 noext"));
  ClickMenuItem(menu, Action("Recent2"));
  poll.stop();
  EXPECT_EQ(TestDoc().labelFilePath, bare);
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

// Qt's own dialog speaks the program's language in its list too: the sizes,
// and the kinds of file, a label file among them.
TEST_F(FileDialogsTest, TheListNamesSizesAndKindsInChinese) {
  test::TempDir shown;
  for (const char* f : {"a.csv", "a.xls", "a.jpg"}) shown.Write(f, "x");
  ASSERT_EQ(LabelStore().Save(TestDoc(), shown.File("label.kvz")), 1);
  std::map<std::string, std::pair<QString, QString>> listed;  // name -> size, kind
  bool clicked = false, seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (!seen) {
        seen = true;
        auto* model = files->findChild<QFileSystemModel*>();
        auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(model && view);
        bool loaded = false;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [&](const QString& p) {
          if (p == QString::fromStdString(shown.path())) loaded = true;
        });
        files->setDirectory(QString::fromStdString(shown.path()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 60000));
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r) {
          const QModelIndex name = view->model()->index(r, 0, root);
          listed[name.data().toString().toStdString()] = {name.siblingAtColumn(1).data().toString(),
                                                          name.siblingAtColumn(2).data().toString()};
        }
      }
      files->reject();
      return;
    }
    if (modal->objectName() == QStringLiteral("数据源窗口_Sqlite 数据库") && !clicked) {
      clicked = true;
      auto* button = modal->findChild<QPushButton*>(QStringLiteral("Sqlite选择文件"));
      ASSERT_NE(button, nullptr);
      QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
      return;
    }
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
  });
  poll.start(10);
  Select(kSourceObject);
  SourcePanel_OnSettings(TestDoc(), kSourceSqlite);
  poll.stop();
  ASSERT_TRUE(seen) << "no file dialog";
  const QString oneByte = QStringLiteral("1 字节");
  const std::map<std::string, std::pair<QString, QString>> expected = {
      {"a.csv", {oneByte, QStringLiteral("CSV 文档")}},
      {"a.xls", {oneByte, QStringLiteral("Excel 电子表格")}},
      {"a.jpg", {oneByte, QStringLiteral("JPEG 图像")}},
  };
  for (const auto& [name, want] : expected) {
    ASSERT_TRUE(listed.count(name)) << name;
    EXPECT_EQ(listed[name].first, want.first) << name;
    EXPECT_EQ(listed[name].second, want.second) << name;
  }
  // The label file: its size in 字节 or KiB, its kind in Chinese (no English word).
  ASSERT_TRUE(listed.count("label.kvz"));
  const auto& [size, kind] = listed["label.kvz"];
  EXPECT_TRUE(size.endsWith(QStringLiteral(" 字节")) || size.endsWith(QStringLiteral(" KiB"))) << size.toStdString();
  EXPECT_FALSE(kind.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << kind.toStdString();
}

}  // namespace file_dialogs
}  // namespace kv
