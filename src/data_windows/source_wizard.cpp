/*
 * Guides the user through creating a data source, or editing an existing one, and linking its
 * fields to label objects. On page one, OnNext adds a new source object if needed, makes it
 * current and runs the window of the chosen kind; a source that comes back with fields leads to
 * page two, otherwise a new object is removed again. Page two keeps each object's choice as data
 * on its list item, and OnFinish writes the choices to the document together. source_ and
 * existing_ carry the state that lets Back and Cancel either remove the new object or restore the
 * old settings.
 */
#include "data_windows/source_wizard.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "data/binding/binding_lists.h"
#include "data_windows/source_windows.h"
#include "data_windows/source_wizard_logic.h"
#include "interaction/edit_step.h"
#include "interaction/services.h"
#include "model/layer_list.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

constexpr int kObjectRole = Qt::UserRole;       // index in the object list
constexpr int kPendingRole = Qt::UserRole + 1;  // the object's pending choice
// Equal to kObjectRole without a clash, because the two are used on items of different lists.
constexpr int kValueRole = Qt::UserRole;        // a field's value

struct KindRadio {
  const char* name;
  const char* caption;
  int kind;
};
// In the order the first checked one is looked for.
const KindRadio kRadios[] = {
    {"文本文件单选框", "文本文件(*.txt;*.csv)", kSourceText},  {"Excel单选框", "Excel 文件(*.xls;*.xlsx)", kSourceExcel},
    {"Access单选框", "Access 数据库(*.mdb;*.accdb)", kSourceAccess}, {"MySQL单选框", "MySQL 数据库", kSourceMySql},
    {"SQLServer单选框", "SQL Server 数据库", kSourceSqlServer}, {"EDB单选框", "EDB 数据库(*.edb)", kSourceEdb},
    {"DBF单选框", "DBF 数据库(*.dbf)", kSourceDbf},           {"Oracle单选框", "Oracle 数据库", kSourceOracle},
    {"Sqlite单选框", "Sqlite 数据库", kSourceSqlite},        {"DB2单选框", "IBM DB2 数据库", kSourceDb2},
    {"自定义单选框", "自定义连接...", kSourceCustom},
};
// Left column, then right column, as the page shows them.
const int kLeftColumn[] = {kSourceText, kSourceExcel, kSourceAccess, kSourceEdb, kSourceDbf, kSourceSqlite};
// The lengths of both columns are repeated as numbers in KindPage, so a kind added here needs its
// count raised there and an entry in kRadios.
const int kRightColumn[] = {kSourceMySql, kSourceSqlServer, kSourceOracle, kSourceDb2, kSourceCustom};

// Works directly on the document, not on a copy: the new object and the settings a window stores
// are in doc_ before Finish. reject therefore has to undo them, and OnFinish clears source_ and
// existing_ so that nothing is left to undo.
class SourceWizard : public QDialog {
 public:
  explicit SourceWizard(LabelDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    // Both are required: the source tree is editing and the current object is a data source.
    // Otherwise the wizard creates a new source, even when a data source happens to be current.
    existing_ = DataBind_SourceTreeEditing() && Objects_At(doc_, doc.currentObjectIndex) &&
                Objects_At(doc_, doc.currentObjectIndex)->body.kind == kKindDataSource;
    if (existing_) {
      source_ = doc.currentObjectIndex;
      // Copied before any window can store into the object; reject puts this copy back.
      savedSettings_ = Objects_At(doc_, source_)->body.dataSource();
    }
    setObjectName(QStringLiteral("数据源创建向导"));
    setWindowTitle(QStringLiteral("数据源创建向导"));
    setModal(true);
    resize(512, 440);
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("数据源创建向导"));
    banner->setObjectName(QStringLiteral("图片框7"));
    banner->setMinimumHeight(59);
    banner->setStyleSheet(QStringLiteral("QLabel { background: #2d5f8f; color: white; font-size: 16pt; padding-left: 12px; }"));
    layout->addWidget(banner);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("选择夹1"));
    // With the tab bar hidden, pages change only through ShowPage1 and ShowPage2, which keep
    // onPage2_ and the button texts in line.
    tabs_->tabBar()->hide();
    tabs_->addTab(KindPage(), QString());
    tabs_->addTab(BindingPage(), QString());
    layout->addWidget(tabs_, 1);
    auto* bottom = new QHBoxLayout;
    auto* company = new QLabel(QStringLiteral("Korvant Inc."));
    company->setObjectName(QStringLiteral("标签2"));
    company->setEnabled(false);
    bottom->addWidget(company);
    bottom->addStretch(1);
    back_ = Button(bottom, "上一步", "上一步(&B)");
    next_ = Button(bottom, "下一步", "下一步(&N)");
    auto* cancel = Button(bottom, "取消", "取消(&E)");
    layout->addLayout(bottom);
    connect(back_, &QPushButton::clicked, this, [this] { OnBack(); });
    // One button serves both pages, so the page is looked up at the click, not when connecting.
    connect(next_, &QPushButton::clicked, this, [this] { onPage2_ ? OnFinish() : OnNext(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    ShowPage1();
    if (existing_) {
      // An existing source that already has fields goes straight to its bindings.
      if (!Objects_At(doc_, source_)->body.dataSource().fieldNames.Empty()) {
        ShowPage2();
        // Has to follow ShowPage2, which enables Back.
        back_->setEnabled(false);
      } else {
        CheckKind(Objects_At(doc_, source_)->body.dataSource().kind);
      }
    }
  }

  // Cancel and the close box: the label returns to how the wizard found it.
  void reject() override {
    // source_ is 0 before the first Next and after a removal, so there may be nothing to take out.
    if (!existing_ && source_ > 0) RemoveNewSource();
    // Puts the whole settings back, whatever windows stored in between. The object is looked up
    // again because it has to exist still.
    if (existing_ && Objects_At(doc_, source_)) Objects_At(doc_, source_)->body.dataSource() = savedSettings_;
    QDialog::reject();
  }

 private:
  QPushButton* Button(QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromUtf8(name));
    // In a dialog Qt makes push buttons auto-default; switching that off keeps Enter from pressing
    // one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  }

  QWidget* KindPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("请选择数据源类型:")));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("外形框2"));
    head->addWidget(line, 1);
    v->addLayout(head);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(48, 4, 24, 4);
    // Looks up each kind of a column in kRadios, so the column arrays decide the position and
    // kRadios supplies the name and caption. A kind missing from kRadios would leave its grid row
    // empty.
    auto place = [&](const int* kinds, int count, int column) {
      for (int i = 0; i < count; ++i) {
        for (const KindRadio& r : kRadios) {
          if (r.kind != kinds[i]) continue;
          auto* b = new QRadioButton(QString::fromUtf8(r.caption));
          b->setObjectName(QString::fromUtf8(r.name));
          radios_.push_back({b, r.kind});
          grid->addWidget(b, i, column);
        }
      }
    };
    place(kLeftColumn, 6, 0);
    place(kRightColumn, 5, 1);
    // The first button placed is the text kind, since the left column starts with it.
    radios_.front().first->setChecked(true);
    v->addLayout(grid);
    auto* note = new QLabel(QStringLiteral(
        "    数据源是连接数据库的桥梁，可以创建多个数据源连接，将条玛、图片、文字与数据源的字段连接，进行批量打印。\n"
        "    数据源允许连接“文本型”、“数值型”、“日期时间型”字段，图片以文件路径连接。数据源创建成功后，页面上会创建一个"
        "数据源图标，只在设计时可见，并不打印到标签上。"));
    note->setObjectName(QStringLiteral("标签4"));
    note->setWordWrap(true);
    v->addWidget(note);
    v->addStretch(1);
    return page;
  }

  QWidget* BindingPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("标签图形与数据源字段连接:")));
    auto* row = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("标签可连接数据库的图形:"));
    left->setObjectName(QStringLiteral("分组框1"));
    auto* lv = new QVBoxLayout(left);
    objects_ = new QListWidget;
    objects_->setObjectName(QStringLiteral("图形列表框"));
    lv->addWidget(objects_, 1);
    preview_ = new QLineEdit;
    preview_->setObjectName(QStringLiteral("内容预览编辑框"));
    preview_->setReadOnly(true);
    lv->addWidget(preview_);
    auto* arrow = new QLabel(QStringLiteral("→"));
    arrow->setObjectName(QStringLiteral("图片框1"));
    auto* right = new QGroupBox(QStringLiteral("数据源启用的字段:"));
    right->setObjectName(QStringLiteral("分组框2"));
    fields_ = new QListWidget;
    fields_->setObjectName(QStringLiteral("字段列表框"));
    (new QVBoxLayout(right))->addWidget(fields_);
    row->addWidget(left, 1);
    row->addWidget(arrow);
    row->addWidget(right, 1);
    v->addLayout(row, 1);
    // These signals also fire when code fills the lists or sets ticks, not just for the user; the
    // handlers therefore return while filling_ is true.
    connect(objects_, &QListWidget::currentRowChanged, this, [this](int) { OnObjectSelected(); });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) { OnFieldSelected(r); });
    connect(fields_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnFieldTicked(item); });
    return page;
  }

  // The outer loop follows kRadios, not the order on the page. With nothing checked the text kind
  // is the answer.
  int ChosenKind() const {
    for (const KindRadio& r : kRadios)
      for (const auto& [button, kind] : radios_)
        if (kind == r.kind && button->isChecked()) return kind;
    return kSourceText;
  }
  void CheckKind(int kind) {
    // The comparison relies on the kinds from Excel to custom being consecutive numbers. Anything
    // outside, such as a source without a kind yet, selects text.
    if (kind < kSourceExcel || kind > kSourceCustom) kind = kSourceText;
    // Qt ignores unchecking the checked button of an exclusive set, so it is the one
    // setChecked(true) that moves the mark.
    for (const auto& [button, k] : radios_) button->setChecked(k == kind);
  }

  void ShowPage1() {
    onPage2_ = false;
    tabs_->setCurrentIndex(0);
    back_->setEnabled(false);
    next_->setText(Ui("下一步(&N)"));
  }
  void ShowPage2() {
    onPage2_ = true;
    tabs_->setCurrentIndex(1);
    back_->setEnabled(true);
    next_->setText(Ui("完成(&F)"));
    // The page is rebuilt on each visit, so choices pending from an earlier visit are dropped and
    // the fields match the source as it is now.
    FillBindingPage();
  }

  void RemoveNewSource() {
    SourceWizard_RemoveSource(doc_, source_, previousCurrent_);
    // Marks the source as gone, so that a later Cancel does not remove an object a second time.
    source_ = 0;
  }

  void OnNext() {
    if (!existing_) {
      // Remembered before the append, so that RemoveNewSource can hand back the selection the user
      // had.
      previousCurrent_ = doc_.currentObjectIndex;
      source_ = SourceWizard_AppendSource(doc_);
    }
    // The window edits whatever object is current, so the source must be current before it opens.
    doc_.currentObjectIndex = source_;
    DataSourceWindow_Open(doc_, ChosenKind(), true, this);
    const LabelObject* o = Objects_At(doc_, source_);
    // The window's return value does not tell OK from Cancel, so the source itself is examined: it
    // needs both a kind and at least one field for page two.
    if (o && o->body.dataSource().kind != kSourceNone && !o->body.dataSource().fieldNames.Empty()) {
      ShowPage2();
      return;
    }
    ShowPage1();
    // Without this, each cancelled window would leave an empty source on the label. The next click
    // on Next appends a new one.
    if (!existing_) RemoveNewSource();
  }

  void OnBack() {
    ShowPage1();
    // An existing source stays and its kind is shown again; a new one is removed, since Next will
    // append another.
    if (existing_) CheckKind(Objects_At(doc_, source_)->body.dataSource().kind);
    else RemoveNewSource();
  }

  void FillBindingPage() {
    // Keeps the list signals raised during the filling from running the handlers on half-filled
    // lists.
    filling_ = true;
    fields_->clear();
    fields_->setEnabled(true);
    fieldItems_ = SourceWizard_Fields(doc_, source_);
    for (const WizardField& f : fieldItems_) {
      auto* item = new QListWidgetItem(FromGbk(f.name), fields_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      item->setData(kValueRole, f.value);
    }
    if (fieldItems_.empty()) {
      fields_->addItem(Ui("★数据源没有启用的字段！"));
      // A disabled list means that its single item is a notice, not a field. The other methods
      // test isEnabled before reading data from items.
      fields_->setEnabled(false);
    } else {
      fields_->setCurrentRow(0);
    }
    objects_->clear();
    objects_->setEnabled(true);
    for (const WizardObject& w : SourceWizard_Objects(doc_, source_)) {
      auto* item = new QListWidgetItem(FromGbk(w.text), objects_);
      item->setData(kObjectRole, w.index);
      // The choice lives on the item until Finish; ticking a field changes this value, not the
      // document.
      item->setData(kPendingRole, w.pending);
      // A hidden or password-locked object is shown as it is and cannot be changed.
      if (!EditStep_Target(doc_, w.index, EditPath::kPage)) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    if (objects_->count() == 0) {
      objects_->addItem(Ui("★没有与数据源连接的图形！"));
      // The same rule as for the fields: disabled marks the notice, and CurrentObject then gives
      // null.
      objects_->setEnabled(false);
    }
    filling_ = false;
    if (objects_->isEnabled()) {
      objects_->setCurrentRow(0);
      // Called directly as well, because setCurrentRow signals only when the row really changes.
      OnObjectSelected();
    }
  }

  QListWidgetItem* CurrentObject() const { return objects_->isEnabled() ? objects_->currentItem() : nullptr; }

  void OnObjectSelected() {
    QListWidgetItem* item = CurrentObject();
    if (filling_ || !item) return;
    const int pending = item->data(kPendingRole).toInt();
    // Setting the ticks raises itemChanged; without the flag OnFieldTicked would take it for a
    // user's choice and overwrite the pending value being shown.
    filling_ = true;
    for (int i = 0; i < fields_->count(); ++i) {
      QListWidgetItem* f = fields_->item(i);
      if (!fields_->isEnabled()) break;
      // The field whose value equals the pending choice is ticked: with pending 2, the item
      // holding 2. If no value matches, all fields end up unticked.
      f->setCheckState(f->data(kValueRole).toInt() == pending ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    preview_->setText(FromGbk(SourceWizard_ObjectPreview(doc_, item->data(kObjectRole).toInt())));
  }

  // At most one field stays ticked for the selected object.
  void KeepOnlyTicked(int row) {
    // Otherwise each cleared tick would reach OnFieldTicked and replace the pending choice with
    // the unticked one.
    filling_ = true;
    for (int i = 0; i < fields_->count(); ++i)
      if (i != row) fields_->item(i)->setCheckState(Qt::Unchecked);
    filling_ = false;
  }
  // Selecting a row does not tick it; it only clears other ticks when that row is ticked already.
  void OnFieldSelected(int row) {
    if (filling_ || row < 0 || !fields_->isEnabled()) return;
    if (fields_->item(row)->checkState() == Qt::Checked) KeepOnlyTicked(row);
  }
  void OnFieldTicked(QListWidgetItem* field) {
    if (filling_ || !objects_->isEnabled() || !fields_->isEnabled()) return;
    if (!objects_->currentItem()) objects_->setCurrentRow(0);
    QListWidgetItem* object = objects_->currentItem();
    if (!object) return;
    if (field->checkState() == Qt::Checked) {
      // If field A was ticked and the user ticks B, A is cleared silently and B's value becomes
      // the pending choice.
      KeepOnlyTicked(fields_->row(field));
      object->setData(kPendingRole, field->data(kValueRole).toInt());
    } else {
      // What an object falls back to without a tick depends on the object and on this source, so
      // the logic layer decides it.
      object->setData(kPendingRole, SourceWizard_UntickedChoice(doc_, object->data(kObjectRole).toInt(), source_));
    }
  }

  void OnFinish() {
    // An existing source already has its place on the label and is not moved.
    if (!existing_) SourceWizard_Place(doc_, source_);
    if (objects_->isEnabled()) {
      std::vector<WizardObject> chosen;
      for (int i = 0; i < objects_->count(); ++i) {
        QListWidgetItem* item = objects_->item(i);
        // The text stays empty: the item's object index and pending choice are what is carried
        // over. Each listed object is passed on, including those the user did not touch.
        chosen.push_back({item->data(kObjectRole).toInt(), {}, item->data(kPendingRole).toInt()});
      }
      // fieldItems_ must be the list the page was filled from, because the pending values were
      // taken from it.
      SourceWizard_WriteBindings(doc_, source_, chosen, fieldItems_);
    }
    // The source windows skip their own refresh under the wizard, so the combos are refilled here,
    // once, after the bindings are written.
    EditStep_Label(doc_, 
        [&] {
          // Uses source_, which is why it is reset only after this step.
          doc_.currentObjectIndex = source_;
          DataBind_FillCombos(doc_, 0);
          return true;
        },
        {.focusCanvas = false});
    source_ = 0;  // finished: nothing to take back
    existing_ = false;
    accept();
    // accept ends the exec loop without destroying the dialog, which lives on the stack of
    // SourceWizard_Open, so doc_ can still be used.
    LabelEditor::SyncLayerCombo(doc_);
  }

  // True when the wizard was opened on a source already in the label; decides between restoring
  // and removing on Cancel.
  bool existing_ = false;
  int source_ = 0;  // the data source object configured
  // The current object before a new source was appended; without meaning for an existing source.
  int previousCurrent_ = 0;
  DataSourceSettings savedSettings_;
  bool onPage2_ = false;
  // True while code changes the lists; their handlers then do nothing.
  bool filling_ = false;
  std::vector<WizardField> fieldItems_;
  // Kept in page order, left column first. The buttons belong to the page widget, so these
  // pointers are not to be deleted.
  std::vector<std::pair<QRadioButton*, int>> radios_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QListWidget* objects_ = nullptr;
  QListWidget* fields_ = nullptr;
  QLineEdit* preview_ = nullptr;
  LabelDocument& doc_;
};

}  // namespace

void SourceWizard_Open(LabelDocument& doc, QWidget* parent) {
  // On the stack because exec blocks until the wizard closes. Without a parent given, the active
  // window takes that role.
  SourceWizard wizard(doc, parent ? parent : QApplication::activeWindow());
  wizard.exec();
}

}  // namespace kv
