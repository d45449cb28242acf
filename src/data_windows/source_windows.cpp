/*
 * Opens the data source windows as modal dialogs and implements the one for text and CSV files.
 * DataSourceWindow_Open checks the current object, has Make build the window for the kind, and
 * waits for it to close. In the text window, picking a split or a file leads to ReadFile, which
 * fills the preview and remembers the fields together with the path, kind and separator they came
 * from. OK compares that memory with the boxes and reads again when they differ, so what is stored
 * belongs to the split now chosen.
 */
#include "data_windows/source_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <tuple>

#include "data/access/text_table.h"
#include "data/binding/data_source_store.h"
#include "data/printtime/record_source.h"
#include "data_windows/database_window.h"
#include "data_windows/server_source.h"
#include "data_windows/source_window_frame.h"
#include "data_windows/source_window_logic.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "qt_ui/ui_text.h"

namespace kv {

// Cuts at the last dot only: "data.v2.csv" gives "data.v2", and a name without a dot stays whole.
// NameAccepted relies on the earlier dots being left in.
Text source_ui::SourceWindow_BaseName(const Text& path) {
  Text name = TextPath_FileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == Text::npos ? name : name.substr(0, dot);
}

namespace {

using namespace source_ui;

// ---------------------------------------------------------------- text/CSV

class TextSourceWindow : public SourceWindow {
 public:
  explicit TextSourceWindow(LabelDocument& doc, QWidget* parent)
      : SourceWindow(doc, kSourceText, "数据源窗口_文本文件(*.txt;*.csv)", "data.txt", "4.htm",
                     {"全部单选框txt", "范围单选框txt", "开始txt", "结束txt", "序号从"}, false, parent) {
    resize(604, 480);
    auto* top = new QVBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择文件名:")));
    top->addLayout(FileRow("", "txt按钮1"));
    layout_->addLayout(top);
    auto* split = new QGroupBox(QStringLiteral("分割选项:"));
    split->setObjectName(QStringLiteral("分组框1"));
    auto* grid = new QGridLayout(split);
    const std::tuple<const char*, const char*, int> options[] = {
        {"行单选框0", "一行一个记录", 0}, {"空格单选框1", "以空格分割", 1}, {"斜杠单选框2", "以斜杠“/”分割", 2},
        {"逗号单选框3", "以逗号分割", 3},  {"TAB单选框", "Tab键制表符分割", 6}, {"其他单选框4", "其他分割符", 4},
        {"特殊单选框5", "特殊分段", 5}};
    int row = 0;
    for (const auto& [name, caption, kind] : options) {
      auto* b = new QRadioButton(QString::fromUtf8(caption));
      b->setObjectName(QString::fromUtf8(name));
      options_[kind] = b;
      // Options fill grid columns 0 and 3 in turn, two to a row. The sixth lands at row 2, column
      // 3 and the seventh at row 3, column 0, just left of the edit boxes placed at fixed cells
      // below, so reordering the table would part the boxes from their buttons.
      grid->addWidget(b, row / 2, (row % 2) * 3);
      ++row;
      const int k = kind;
      // clicked comes from the user, not from setChecked, so Restore can set a button without
      // starting a read. k is a copy for each button, so each one reports its own kind.
      connect(b, &QRadioButton::clicked, this, [this, k] { OnOption(k); });
    }
    other_ = new QLineEdit;
    other_->setObjectName(QStringLiteral("分割符编辑框"));
    auto* read2 = new QPushButton(QStringLiteral("读入(&R)"));
    read2->setObjectName(QStringLiteral("读入按钮2"));
    grid->addWidget(other_, 2, 4);
    grid->addWidget(read2, 2, 5);
    groups_ = new QLineEdit;
    groups_->setObjectName(QStringLiteral("分段符编辑框"));
    auto* read1 = new QPushButton(QStringLiteral("读入(&R)"));
    read1->setObjectName(QStringLiteral("读入按钮1"));
    grid->addWidget(groups_, 3, 1);
    grid->addWidget(read1, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("(逗号分割,如: 1,2,3,4)")), 3, 3, 1, 3);
    connect(read1, &QPushButton::clicked, this, [this] { OnRead(); });
    connect(read2, &QPushButton::clicked, this, [this] { OnRead(); });
    options_[0]->setChecked(true);
    other_->setEnabled(false);
    groups_->setEnabled(false);
    layout_->addWidget(split);
    layout_->addWidget(PreviewList("超级列表框1"), 1);
    Finish();
    // Must come last: it writes to the buttons, boxes and preview created above and may read the
    // file at once.
    Restore();
  }

 private:
  // The map key is the delimiter kind itself; -1 means that no button is checked.
  int Kind() const {
    for (const auto& [kind, button] : options_)
      if (button->isChecked()) return kind;
    return -1;
  }
  Text CurrentSeparator() const {
    return TextSource_Separator(Kind(), ToGbk(other_->text()), ToGbk(groups_->text()));
  }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceText);
    if (!d) return;
    updating_ = true;
    fileBox_->setText(FromGbk(d->text.filePath));
    // An unknown stored kind falls back to 0, one record per line. Without the count test,
    // options_[kind] would insert a null button and the next line would use it.
    const int kind = options_.count(d->text.delimiterKind) ? d->text.delimiterKind : 0;
    options_[kind]->setChecked(true);
    if (kind == 4) other_->setText(FromGbk(d->text.separator));
    if (kind == 5) groups_->setText(FromGbk(d->text.separator));
    // setChecked does not run OnOption, so the boxes have to be enabled here as well.
    other_->setEnabled(kind == 4);
    groups_->setEnabled(kind == 5);
    updating_ = false;
    OnRead();
    // Follows the read so that rowCount_ is already known when the range comes back.
    RestoreRange(d->text.range);
  }

  // Kinds 4 and 5 still need their text, so they wait for a read button; the other kinds are
  // complete and read at once.
  void OnOption(int kind) {
    other_->setEnabled(kind == 4);
    groups_->setEnabled(kind == 5);
    if (kind == 4) other_->setFocus();
    else if (kind == 5) groups_->setFocus();
    else OnRead();
  }

  void OnRead() {
    const SourcePath p = BoxPath();
    // An empty box is passed over silently; a path without a file gets a message.
    if (p.typed.empty()) return;
    if (!p.present) {
      Message(Tr("文件打开失败！请检查文件路径是否正确。"), kMbIconError);
      return;
    }
    ReadFile(p);
  }

  void ReadFile(const SourcePath& p) {
    reading_ = true;
    // Taken once before the read and used for it, so the separator OK stores is the one that
    // produced fields_.
    separator_ = CurrentSeparator();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TextRead r = TextSource_Read(p, Kind(), separator_);
    QApplication::restoreOverrideCursor();
    rowCount_ = r.rowCount;
    ShowCount(rowCount_);
    fields_ = r.fieldNames;
    // Repainting is held back while the rows are replaced.
    preview_->setUpdatesEnabled(false);
    ShowPreview(r.preview);
    preview_->setUpdatesEnabled(true);
    // Together with separator_ these record what the current fields_ were read from; OnOk compares
    // them with the boxes.
    readPath_ = p.resolved;
    readKind_ = Kind();
    reading_ = false;
    // A new file can change the row count, so a chosen range is checked again; otherwise the total
    // stands.
    if (range_->isChecked()) CheckRange();
    else ShowCount(rowCount_);
  }

  void OnBrowse() override {
    if (!ChooseFile("文本文件(*.txt;*.csv)|*.txt;*.csv").empty()) OnPathTaken();
  }
  void OnPathTaken() override {
    if (!NameAccepted(ToGbk(fileBox_->text()), true)) return;
    OnRead();
  }

  // Refuses a name that still has a dot once its extension is gone: "data.txt" passes, "a.b.txt"
  // does not. With say false the answer comes without a message.
  bool NameAccepted(const Text& path, bool say) {
    const Text name = SourceWindow_BaseName(path);
    if (name.find('.') == Text::npos) return true;
    if (say)
      Message(Lang_Translate(Text_Utf8ToGbk("文件名") + Tr("“") + name + Tr("”") +
                             Text_Utf8ToGbk("含有符号字符，请更改名称后再连接！")),
              kMbIconWarning);
    return false;
  }

  void OnOk() override {
    // Leaves OK without effect while ReadFile is replacing the fields.
    if (reading_) return;
    const SourcePath p = BoxPath();
    if (!p.typed.empty() && !NameAccepted(p.resolved, false)) return;
    // An empty box or a path without a file disconnects the source instead of storing a path that
    // cannot be read.
    if (p.typed.empty() || !p.present) return Unbind();
    // The fields, count and separator stored are those of a read of this
    // file with the split now chosen.
    if (fields_.Empty() || readPath_ != p.resolved || readKind_ != Kind() || separator_ != CurrentSeparator())
      ReadFile(p);
    DataSourceSettings& w = Working();
    // Stored as typed, not resolved, so a relative path keeps following the label file's folder.
    w.text.filePath = p.typed;
    w.text.separator = separator_;
    w.text.range = all_->isChecked() ? Text() : Range_Stored(StartText(), EndText());
    // Kind() can be -1, which is stored as 0, one record per line.
    w.text.delimiterKind = std::max(0, Kind());
    // The window has no control for this value, so it is carried over from the stored text
    // settings.
    if (const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceText)) w.text.reserved = d->text.reserved;
    w.fieldNames = fields_;
    w.recordCount = StoredCount();
    Store();
  }

  std::map<int, QRadioButton*> options_;
  QLineEdit* other_ = nullptr;
  QLineEdit* groups_ = nullptr;
  bool reading_ = false;
  Text separator_;
  List<Text> fields_;
  Text readPath_;
  // -1 until the first read.
  int readKind_ = -1;
};

SourceWindow* Make(LabelDocument& doc, int kind, QWidget* parent) {
  switch (kind) {
    case kSourceText: return new TextSourceWindow(doc, parent);
    case kSourceExcel: return ExcelSourceWindow_Make(doc, parent);
    case kSourceAccess: return AccessSourceWindow_Make(doc, parent);
    case kSourceEdb: return EdbSourceWindow_Make(doc, parent);
    case kSourceDbf: return DbfSourceWindow_Make(doc, parent);
    case kSourceSqlite: return SqliteSourceWindow_Make(doc, parent);
    // Any kind not listed above goes to the server windows, so DataSourceWindow_HasWindow has to
    // be asked first.
    default: return ServerWindow_Make(doc, kind, parent);
  }
}

}  // namespace

// Has to agree with the cases in Make: a kind added to one needs the other.
bool DataSourceWindow_HasWindow(int kind) {
  return kind == kSourceText || kind == kSourceExcel || kind == kSourceAccess || kind == kSourceEdb ||
         kind == kSourceDbf || kind == kSourceSqlite || ServerSource_IsServerKind(kind);
}

bool DataSourceWindow_Open(LabelDocument& doc, int kind, bool wizard, QWidget* parent) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindDataSource || !DataSourceWindow_HasWindow(kind)) return false;
  SourceWindow* w = Make(doc, kind, parent ? parent : QApplication::activeWindow());
  // Set before exec, because OK is handled inside it and has to know whether to refresh the
  // designer.
  w->wizard = wizard;
  // The window deletes itself on closing, so w must not be used after exec.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->exec();
  // True means that the window was shown, whether it ended with OK or Cancel; a caller that needs
  // to know looks at the object's settings.
  return true;
}

}  // namespace kv
