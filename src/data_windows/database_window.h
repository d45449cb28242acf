// What the data source windows over a database file share, and how each of
// them is made.
#pragma once

#include <QWidget>

#include "data_windows/source_window_frame.h"
#include "model/label_document.h"

namespace kv::source_ui {

// What the Excel, Access, DBF, embedded-database and SQLite windows share:
// one reader on the file shown in the box, reopened whenever the box names
// another file, and closed with the window.
class DatabaseWindow : public SourceWindow {
 public:
  using SourceWindow::SourceWindow;
  ~DatabaseWindow() override { reader_.Close(); }

 protected:
  // The ticked field list with its tick buttons beside the preview, as one
  // row of the window's layout; the list is returned.
  QListWidget* AddFieldList(const char* listName, const char* previewName) {
    auto* middle = new QHBoxLayout;
    auto* fieldsGroup = new QGroupBox(QStringLiteral("选择启用的列名:"));
    auto* fg = new QHBoxLayout(fieldsGroup);
    QListWidget* fields = CheckList(listName);
    fg->addWidget(fields);
    fg->addLayout(TickButtons(fields));
    middle->addWidget(fieldsGroup, 1);
    middle->addWidget(PreviewList(previewName), 2);
    layout_->addLayout(middle, 1);
    return fields;
  }

  // The reader open on the file in the box; false (and the window's message)
  // when that file cannot be opened.
  bool Reader(const Text& password, int driver = 0) {
    const SourcePath p = BoxPath();
    if (reader_.IsOpen() && reader_.openedPath() == p.resolved && p.present) return true;
    Text error;
    if (reader_.Open(kind_, p, password, driver, error)) return true;
    lastError_ = error;
    return false;
  }
  // Statement run shared by the windows with a statement option.
  bool RunUserStatement(const Text& password) {
    const Text s = StatementText();
    if (SourceText_Trim(s).empty()) return false;
    SourcePreview p;
    if (!Reader(password)) {
      Message(Tr("执行Sql语句错误！"), kMbIconError);
      return false;
    }
    if (!reader_.RunStatement(s, p)) {
      const Text why = SourceWindow_StatementFailure(doc_, reader_.LastFailure(), reader_.LastError());
      if (!why.empty()) Message(why, kMbIconError);
      return false;
    }
    const long long n = reader_.CountStatement(s);
    rowCount_ = n < 0 ? int(p.rows.size()) : int(n);
    ShowPreview(p);
    ShowCount(rowCount_);
    return true;
  }
  // One column of the table in the file in the box (reopened when the box
  // names another file than the one read before).
  void PreviewOf(const Text& table, int column, const Text& password) {
    SourcePreview p;
    if (Reader(password)) reader_.PreviewColumn(table, column, p);
    ShowPreview(p);
  }
  SourceReader reader_;
  Text lastError_;
};

SourceWindow* ExcelSourceWindow_Make(LabelDocument& doc, QWidget* parent);
SourceWindow* AccessSourceWindow_Make(LabelDocument& doc, QWidget* parent);
SourceWindow* SqliteSourceWindow_Make(LabelDocument& doc, QWidget* parent);
SourceWindow* DbfSourceWindow_Make(LabelDocument& doc, QWidget* parent);
SourceWindow* EdbSourceWindow_Make(LabelDocument& doc, QWidget* parent);

// The name of a file without its folder and extension.
Text SourceWindow_BaseName(const Text& path);

}  // namespace kv::source_ui
