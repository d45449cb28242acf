/*
 * Runs the window that starts a label, either from a template or blank with chosen paper, size,
 * rows and columns. The constructor builds the named widgets, connects them, and then fills them;
 * handlers reach the widgets by those names. On the template page the folder tree fills the list,
 * the list drives the preview, and a double click or OK opens the file. On the layout page the
 * handlers adjust dependent controls and end in Refit. They share scratch_, which holds the
 * settings being worked out, and updatingControls, raised while code rather than the user changes
 * boxes.
 */
#include "newlabel/widgets/new_label_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "designer_core/document_commands.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "newlabel/new_label.h"
#include "newlabel/template_preview.h"
#include "newlabel/widgets/preview_canvas.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/print_settings_window.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// OnCount takes a typed number at or below this as no count: 0 falls under it, 1 does not.
constexpr double kTolerance = 1e-7;

QString Name(const char* utf8) { return QString::fromUtf8(utf8); }

// Millimetre boxes that refit the layout on each change and are rewritten with two decimals when
// editing ends.
constexpr const char* kSizeBoxes[] = {"标签宽度框", "标签高度框", "纸张宽度编辑框", "纸张高度编辑框",
                                      "顶边位置编辑框", "左边位置编辑框", "水平间距编辑框", "垂直间距编辑框"};
// The size boxes that also have up and down buttons; the paper width and height have none. Connect
// looks up both buttons for each name here and connects them unchecked.
constexpr const char* kSpinBoxes[] = {"标签宽度框", "标签高度框", "顶边位置编辑框",
                                      "左边位置编辑框", "水平间距编辑框", "垂直间距编辑框"};
// The position in this list is passed to OnShape, which compares it with kShapeRoundedRectangle,
// so the order must follow the shape constants.
constexpr const char* kShapeButtons[] = {"标签矩形单选框", "标签圆形单选框", "标签圆角矩形单选框", "标签菱形单选框"};

// The names of a folder's label files without their extension, by name.
QStringList TemplateNames(const std::string& folder) {
  QStringList names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that is missing or can't be read counts as empty; callers need no check of their own.
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // The ending is compared in lower case, so "Box.KVZ" is listed as "Box". The length test drops
    // a file called just ".kvz", which would leave an empty name.
    if (name.size() <= 4 || Text_AsciiLower(name.substr(name.size() - 4)) != ".kvz") continue;
    struct stat st {};
    // stat follows links, so a link to a label file is listed, while a folder whose name ends in
    // .kvz is not.
    if (::stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names << QString::fromStdString(name.substr(0, name.size() - 4));
  }
  ::closedir(dir);
  // readdir gives no useful order, so the names are sorted here.
  names.sort();
  return names;
}

}  // namespace

// The order matters: Connect dereferences the widgets, so both pages and the buttons must exist
// first. Filling comes after connecting, so selecting a folder in FillFolderTree already runs
// OnFolderChosen. "画板3" is the name of the layout canvas that BuildLayoutPage creates.
NewLabelWindow::NewLabelWindow(LabelDocument& doc, QWidget* owner) : QDialog(owner), WidgetLayoutForm(this, "画板3"), doc_(doc) {
  setObjectName(QStringLiteral("新建标签"));
  setWindowTitle(QStringLiteral("新建标签"));
  setModal(true);
  auto* main = new QVBoxLayout(this);
  auto* tabs = Named(new QTabWidget(this), "高级选择夹");
  main->addWidget(tabs);
  auto* templates = new QWidget(tabs);
  BuildTemplatePage(templates);
  tabs->addTab(templates, QStringLiteral("从模板打开"));
  tabs->setTabToolTip(0, QStringLiteral("打开Korvant自带的模板例程"));
  auto* blank = new QWidget(tabs);
  BuildLayoutPage(blank);
  tabs->addTab(blank, QStringLiteral("新建标签"));
  tabs->setTabToolTip(1, QStringLiteral("创建一个新的标签文件"));

  auto* buttons = new QHBoxLayout;
  auto* open = Named(new QPushButton(QStringLiteral("打开...(&P)"), this), "打开");
  buttons->addWidget(open);
  buttons->addWidget(Named(new QCheckBox(QStringLiteral("启动时不再显示此对话框"), this), "启动时不再显示"));
  buttons->addStretch(1);
  for (auto [name, text] : {std::pair{"确认", "确定(&O)"}, std::pair{"取消", "取消(&C)"}, std::pair{"帮助", "帮助(&H)"}}) {
    auto* b = Named(new QPushButton(QString::fromUtf8(text), this), name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);
  Connect();

  // Opening: the folders and the first folder's templates, the default
  // printer's resolution, the remembered settings, then the layout.
  FillFolderTree();
  FillTemplateList(FolderOfCurrentItem());
  state().printerResolution = Printer_NominalDpi(Printer_QueryProperties(Printer_DefaultName()));
  NewLabelWindow_LoadDefaults(*this);
  // Set by hand after the defaults are loaded, because checking a radio button from code does not
  // send the clicked signal that would run the printer handlers.
  OrientationEnabled(!IsChecked("标签打印机单选框"));
  // The window opens on the blank page. No template is read for a preview until the user turns to
  // page 0, where OnPageChanged selects a row.
  tabs->setCurrentIndex(1);
  Refit();
}

void NewLabelWindow::BuildTemplatePage(QWidget* page) {
  auto* row = new QHBoxLayout(page);
  auto* folders = Named(new QTreeWidget(page), "树型框1");
  folders->setHeaderHidden(true);
  folders->setFixedWidth(150);
  row->addWidget(folders);
  auto* list = Named(new QListWidget(page), "模板列表框");
  list->setFixedWidth(170);
  row->addWidget(list);
  auto* right = new QVBoxLayout;
  // The contents rectangle of this canvas is the pixel limit OnTemplateSelected gives the preview,
  // so a change of size here changes the resolution templates are drawn at.
  auto* canvas = Named(new TemplatePreviewCanvas(page), "画板1");
  canvas->setFixedSize(300, 250);
  right->addWidget(canvas);
  auto* info = Named(new QLabel(QStringLiteral("标签尺寸: \r\n纸张尺寸: \r\n打印数量: "), page), "标签信息标签");
  right->addWidget(info);
  right->addStretch(1);
  row->addLayout(right, 1);
}

// Builds the printer kind choice, the tabs and the layout picture beside them. Texts such as
// "40.00" are starting values; the constructor loads the remembered settings afterwards.
void NewLabelWindow::BuildLayoutPage(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* kinds = new QHBoxLayout;
  auto* kindGroup = new QButtonGroup(page);
  for (auto [name, text] : {std::pair{"普通打印机单选框", "普通打印机"}, std::pair{"标签打印机单选框", "标签打印机"}}) {
    auto* r = Named(new QRadioButton(QString::fromUtf8(text), page), name);
    kindGroup->addButton(r);
    kinds->addWidget(r);
  }
  kinds->addStretch(1);
  column->addLayout(kinds);
  auto* middle = new QHBoxLayout;
  column->addLayout(middle);
  auto* tabs = Named(new QTabWidget(page), "高级选择夹2");
  middle->addWidget(tabs, 1);
  auto* pictureColumn = new QVBoxLayout;
  auto* canvas = Named(new LayoutCanvas(page), "画板3");
  canvas->setFixedSize(154, 203);
  pictureColumn->addWidget(canvas);
  auto* warning = Named(new QLabel(QStringLiteral("纸张尺寸小于标签尺寸！"), page), "警告标签");
  warning->setStyleSheet(QStringLiteral("color: red;"));
  warning->setWordWrap(true);
  warning->setFixedWidth(154);
  pictureColumn->addWidget(warning);
  pictureColumn->addStretch(1);
  middle->addLayout(pictureColumn);

  AddDriverPage(tabs);
  AddPaperPage(tabs, true);
  {  // 标签
    auto* p = new QWidget(tabs);
    auto* g = new QGridLayout(p);
    g->addWidget(new QLabel(QStringLiteral("标签尺寸(mm): "), p), 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("标签宽度:"), p), 1, 0);
    g->addWidget(SpinEdit(p, "标签宽度框", "40.00"), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("标签高度:"), p), 1, 2);
    g->addWidget(SpinEdit(p, "标签高度框", "25.00"), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("标签形状:"), p), 2, 0);
    auto* shapes = Named(new QGroupBox(p), "外形框1");
    auto* sg = new QGridLayout(shapes);
    auto* shapeGroup = new QButtonGroup(shapes);
    const char* shapeTexts[] = {"矩形", "圆形", "圆角矩形", "菱形"};
    for (int i = 0; i < 4; ++i) {
      auto* r = Named(new QRadioButton(QString::fromUtf8(shapeTexts[i]), shapes), kShapeButtons[i]);
      shapeGroup->addButton(r);
      // Two by two: i = 2, the rounded rectangle, lands in row 1, column 0, right above the corner
      // size in row 2.
      sg->addWidget(r, i / 2, i % 2);
    }
    sg->addWidget(Named(new QLabel(QStringLiteral("圆角大小:"), shapes), "标签圆角"), 2, 0);
    auto* corner = Named(new QLineEdit(QStringLiteral("20"), shapes), "标签圆角角度");
    corner->setValidator(new QIntValidator(1, 350, corner));
    sg->addWidget(corner, 2, 1);
    g->addWidget(shapes, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("行列设置:"), p), 3, 0);
    g->addWidget(new QLabel(QStringLiteral("列数:"), p), 4, 0);
    auto* columns = Named(new QLineEdit(QStringLiteral("1"), p), "打印列数");
    // Zero is let through by the validator and is dealt with in OnCount, which turns it into 1.
    columns->setValidator(new QIntValidator(0, 255, columns));
    g->addWidget(columns, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("行数:"), p), 4, 2);
    auto* rows = Named(new QLineEdit(QStringLiteral("1"), p), "打印行数");
    rows->setValidator(new QIntValidator(0, 255, rows));
    g->addWidget(rows, 4, 3);
    g->addWidget(Named(new QCheckBox(QStringLiteral("自动计算"), p), "自动计算选择框"), 5, 1);
    g->addWidget(new QLabel(QStringLiteral("间距调整(mm):"), p), 6, 0);
    g->addWidget(new QLabel(QStringLiteral("水平间距:"), p), 7, 0);
    g->addWidget(SpinEdit(p, "水平间距编辑框", "2.00"), 7, 1);
    g->addWidget(new QLabel(QStringLiteral("垂直间距:"), p), 7, 2);
    g->addWidget(SpinEdit(p, "垂直间距编辑框", "2.00"), 7, 3);
    g->addWidget(new QLabel(QStringLiteral("排列顺序:"), p), 8, 0);
    auto* orders = new QButtonGroup(p);
    int c = 1;
    for (auto [name, text] : {std::pair{"水平排列单选框", "水平"}, std::pair{"垂直排列单选框", "垂直"}}) {
      auto* r = Named(new QRadioButton(QString::fromUtf8(text), p), name);
      orders->addButton(r);
      g->addWidget(r, 8, c++);
    }
    g->addWidget(Named(new QCheckBox(QStringLiteral("镜像位置"), p), "打印镜像选择框"), 8, 3);
    g->setRowStretch(9, 1);
    tabs->addTab(p, QStringLiteral("标签"));
  }
  {  // 信息
    auto* p = new QWidget(tabs);
    auto* g = new QGridLayout(p);
    g->addWidget(new QLabel(QStringLiteral("说明信息:"), p), 0, 0);
    auto* description = Named(new QPlainTextEdit(p), "作品说明编辑框");
    description->setFixedHeight(90);
    g->addWidget(description, 0, 1);
    g->addWidget(Named(new QCheckBox(QStringLiteral("标签打开时提示"), p), "标签打开时提示"), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("标签密码:"), p), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("请输入密码:"), p), 3, 0);
    auto* first = Named(new QLineEdit(p), "密码编辑框1");
    first->setEchoMode(QLineEdit::Password);
    g->addWidget(first, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("重复输入:"), p), 4, 0);
    auto* second = Named(new QLineEdit(p), "密码编辑框2");
    second->setEchoMode(QLineEdit::Password);
    g->addWidget(second, 4, 1);
    g->setRowStretch(5, 1);
    tabs->addTab(p, QStringLiteral("信息"));
  }
}

// textChanged also fires when code sets a text, which is why updatingControls exists. clicked does
// not fire when code checks a button, so code that does so must also carry out what the click
// would have done.
void NewLabelWindow::Connect() {
  auto button = [this](const char* name) { return static_cast<QAbstractButton*>(Control(name)); };
  // The arrow buttons are found by the box's name plus a suffix: "标签宽度框" has "标签宽度框_up" and
  // "标签宽度框_down".
  auto tool = [this](const char* name, bool up) {
    return findChild<QToolButton*>(Name(name) + (up ? QStringLiteral("_up") : QStringLiteral("_down")));
  };
  for (const char* name : kSizeBoxes) {
    connect(Edit(name), &QLineEdit::textChanged, this, [this] { Refit(); });
    // Step 0 tidies the text without moving the value; the arrow buttons pass 1 or -1 to the same
    // method.
    connect(Edit(name), &QLineEdit::editingFinished, this, [this, name] { ShowTwoDecimals(name, 0); });
  }
  for (const char* name : kSpinBoxes) {
    connect(tool(name, true), &QToolButton::clicked, this, [this, name] { OnSpin(name, 1); });
    connect(tool(name, false), &QToolButton::clicked, this, [this, name] { OnSpin(name, -1); });
  }
  for (const char* name : {"打印列数", "打印行数"})
    connect(Edit(name), &QLineEdit::textChanged, this, [this, name] { OnCount(name); });
  connect(Edit("标签圆角角度"), &QLineEdit::textChanged, this, [this] { Refit(); });
  for (const char* name : {"横向单选框", "纵向单选框", "水平排列单选框", "垂直排列单选框"})
    connect(button(name), &QAbstractButton::clicked, this, [this] { Refit(); });
  connect(button("打印镜像选择框"), &QAbstractButton::clicked, this, [this] {
    Refit();
    // The margin is measured from the other side when mirrored, so its caption changes with the
    // box. The source text is UTF-8 and is converted to GBK before it is translated.
    SetText("透明标签9", Lang_Translate(Text_Utf8ToGbk(IsChecked("打印镜像选择框") ? "右边留空:" : "左边留空:")));
  });
  // The resolution list can be used with the pixel driver only; these two handlers switch it.
  connect(button("标准驱动单选框"), &QAbstractButton::clicked, this, [this] { SetEnabled("打印机分辨率组合框", false); });
  connect(button("像素驱动单选框"), &QAbstractButton::clicked, this, [this] { SetEnabled("打印机分辨率组合框", true); });
  for (int i = 0; i < 4; ++i) connect(button(kShapeButtons[i]), &QAbstractButton::clicked, this, [this, i] { OnShape(i); });
  connect(button("自动计算选择框"), &QAbstractButton::clicked, this, [this] { OnAuto(); });
  connect(button("标签打印机单选框"), &QAbstractButton::clicked, this, [this] { OnLabelPrinter(); });
  connect(button("普通打印机单选框"), &QAbstractButton::clicked, this, [this] { OnOrdinaryPrinter(); });
  // activated comes from the user's choice alone, so setting the list's index from code does not
  // bring OnPaperChosen into play.
  connect(static_cast<QComboBox*>(Control("纸张组合框")), &QComboBox::activated, this,
          [this](int index) { OnPaperChosen(index); });
  auto* folders = static_cast<QTreeWidget*>(Control("树型框1"));
  connect(folders, &QTreeWidget::currentItemChanged, this, [this] { OnFolderChosen(); });
  auto* list = static_cast<QListWidget*>(Control("模板列表框"));
  connect(list, &QListWidget::currentRowChanged, this, [this] { OnTemplateSelected(); });
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnTemplateDoubleClicked(); });
  connect(static_cast<QTabWidget*>(Control("高级选择夹")), &QTabWidget::currentChanged, this,
          [this](int page) { OnPageChanged(page); });
  connect(button("确认"), &QAbstractButton::clicked, this, [this] { OnOk(); });
  connect(button("取消"), &QAbstractButton::clicked, this, [this] { reject(); });
  connect(button("打开"), &QAbstractButton::clicked, this, [this] { OnOpen(); });
  connect(button("帮助"), &QAbstractButton::clicked, this, [this] {
    const bool templates = static_cast<QTabWidget*>(Control("高级选择夹"))->currentIndex() == 0;
    Help_Open(templates ? "gnjs/2.htm" : "gnjs/1.htm");
  });
}

// ---- The template page

namespace {

// Items without this value are headings. FolderOfCurrentItem tells them apart by the value being
// null.
constexpr int kFolderRole = Qt::UserRole;  // the folder an item stands for (UTF-8)

QTreeWidgetItem* FolderItem(QTreeWidgetItem* parent, const QString& text, const std::string& folder) {
  auto* item = new QTreeWidgetItem(parent, QStringList(text));
  item->setData(0, kFolderRole, QString::fromStdString(folder));
  return item;
}

// The sub-folders of a folder (no links), by name.
std::vector<std::string> SubFolders(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      struct stat st {};
      // lstat reports a link as a link, so linked folders are left out. AddUserFolders therefore
      // cannot be led round in a circle by a link to a parent folder.
      if (name == "." || name == ".." || ::lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        continue;
      names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The user's folders below an item, as deep as the template page walks them.
void AddUserFolders(QTreeWidgetItem* parent, const std::string& dir, int depth) {
  // The first call passes 1, so folders down to 32 levels below the user's root get an item and
  // deeper ones are ignored.
  if (depth > 32) return;
  for (const std::string& name : SubFolders(dir)) {
    if (name.front() == '.') continue;
    const std::string folder = dir + "/" + name;
    // The item is created first and then serves as the parent for its own sub-folders, so the tree
    // mirrors the disk.
    AddUserFolders(FolderItem(parent, QString::fromStdString(name), folder), folder, depth + 1);
  }
}

}  // namespace

// Builds three roots: demos, library templates and the user's own. Called once the signals are
// connected, its final setCurrentItem also fills the template list through OnFolderChosen.
void NewLabelWindow::FillFolderTree() {
  auto* tree = static_cast<QTreeWidget*>(Control("树型框1"));
  tree->clear();
  const std::string dir = Template_LibraryDir();
  // The demo folders and 其他类 are fixed items; each shows only when it holds
  // a template, so no folder is offered that lists nothing.
  auto* demos = new QTreeWidgetItem(tree, QStringList(Ui("基本功能演示")));
  for (const char* name : {"_画基本图形", "_画条码图形", "_连接数据库"}) {
    const QString shown = Ui(name);
    const std::string folder = dir + "/" + shown.toStdString();
    if (!TemplateNames(folder).isEmpty()) FolderItem(demos, shown, folder);
  }
  // Deleting a tree item also takes it out of the tree, so no empty heading remains.
  if (demos->childCount() == 0) delete demos;
  auto* library = new QTreeWidgetItem(tree, QStringList(Ui("标签模板")));
  const QString others = Ui("其他类");
  for (const std::string& name : SubFolders(dir)) {
    const QString shown = QString::fromStdString(name);
    // Names starting with an underscore, such as "_画基本图形", are kept out of the library list. Those
    // starting with 其他类 are skipped because that folder is added after the loop, which puts it
    // last whatever the sort order.
    if (name.back() == '.' || name.front() == '_' || shown.startsWith(others)) continue;
    FolderItem(library, shown, dir + "/" + name);
  }
  if (!TemplateNames(dir + "/" + others.toStdString()).isEmpty())
    FolderItem(library, others, dir + "/" + others.toStdString());
  // The user's own templates (those 保存标签为模板 writes), folder by folder.
  const std::string userDir = Paths_UserTemplateDir();
  auto* mine = new QTreeWidgetItem(tree, QStringList(Ui("我的模板")));
  // Unlike the other two roots this one has a folder of its own, so choosing it lists the
  // templates lying directly in the user's folder.
  mine->setData(0, kFolderRole, QString::fromStdString(userDir));
  AddUserFolders(mine, userDir, 1);
  for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setExpanded(true);
  // With no library folder the heading itself becomes current. It has neither folder nor children,
  // so FolderOfCurrentItem returns an empty string and the list stays empty.
  tree->setCurrentItem(library->childCount() > 0 ? library->child(0) : library);
}

// An empty result means no folder; FillTemplateList and CurrentTemplatePath both test for it.
std::string NewLabelWindow::FolderOfCurrentItem() const {
  auto* tree = static_cast<QTreeWidget*>(Control("树型框1"));
  QTreeWidgetItem* item = tree->currentItem();
  if (!item) return std::string();
  // A root that stands for no folder of its own stands for its first folder.
  if (item->data(0, kFolderRole).isNull() && item->childCount() > 0) item = item->child(0);
  return item->data(0, kFolderRole).toString().toStdString();
}

// The path has no extension, as the list shows names without it: folder "/t/a" and entry "box"
// give "/t/a/box". It is empty when no entry or folder is chosen.
std::string NewLabelWindow::CurrentTemplatePath() const {
  auto* list = static_cast<QListWidget*>(Control("模板列表框"));
  QListWidgetItem* entry = list->currentItem();
  const std::string folder = FolderOfCurrentItem();
  if (!entry || entry->text().isEmpty() || folder.empty()) return std::string();
  return folder + "/" + entry->text().toStdString();
}

void NewLabelWindow::OnFolderChosen() {
  FillTemplateList(FolderOfCurrentItem());
  // A folder has no picture: the last template's picture and sizes go.
  static_cast<TemplatePreviewCanvas*>(Control("画板1"))->ShowNothing();
  SetText("标签信息标签", Text_Utf8ToGbk("标签尺寸: \r\n纸张尺寸: \r\n打印数量: "));
}

void NewLabelWindow::FillTemplateList(const std::string& folder) {
  auto* list = static_cast<QListWidget*>(Control("模板列表框"));
  // Clearing and refilling could change the current row and start OnTemplateSelected on a
  // half-filled list. The signals stay blocked until this method returns.
  const QSignalBlocker blocker(list);
  list->clear();
  if (folder.empty()) return;
  list->addItems(TemplateNames(folder));
}

// Reads and draws the template on every change of row, including the one OnPageChanged makes.
void NewLabelWindow::OnTemplateSelected() {
  const std::string path = CurrentTemplatePath();
  if (path.empty()) return;
  auto* canvas = static_cast<TemplatePreviewCanvas*>(Control("画板1"));
  const TemplatePreview preview =
      Template_Preview(doc_, path, canvas->contentsRect().width(), canvas->contentsRect().height());
  if (!preview.loaded) return;
  if (preview.isProtected) {
    canvas->ShowProtected();
    return;
  }
  // The picture can be null although the template loaded, for example when its page has no
  // positive size or memory ran out. The sizes are still shown in that case.
  canvas->ShowPicture(preview.picture);
  SetText("标签信息标签", TemplatePreview_InfoText(preview.page, preview.settings));
}

void NewLabelWindow::OnTemplateDoubleClicked() {
  if (static_cast<QTabWidget*>(Control("高级选择夹"))->currentIndex() != 0) return;
  const std::string path = CurrentTemplatePath();
  // The window closes only if the template was opened; otherwise it stays so another can be
  // chosen.
  if (!path.empty() && NewLabel_OpenTemplate(doc_, path)) accept();
}

void NewLabelWindow::OnPageChanged(int page) {
  auto* list = static_cast<QListWidget*>(Control("模板列表框"));
  // Setting the row sends currentRowChanged, so the first template's preview appears as soon as
  // the page is shown. A row chosen earlier is left alone.
  if (page == 0 && !list->currentItem() && list->count() > 0) list->setCurrentRow(0);
}

// ---- OK and open

void NewLabelWindow::OnOk() {
  // The passwords are compared before anything is saved or created, on the template page too.
  if (!NewLabel_PasswordsAgree(GetText("密码编辑框1"), GetText("密码编辑框2"))) return;
  NewLabelWindow_SaveDefaults(*this);
  auto* list = static_cast<QListWidget*>(Control("模板列表框"));
  // The template page counts only with a row selected. OK on that page with nothing selected makes
  // a blank label from the layout settings, like OK on the other page.
  const bool templateWay =
      static_cast<QTabWidget*>(Control("高级选择夹"))->currentIndex() == 0 && !list->selectedItems().isEmpty();
  if (!templateWay) {
    NewLabel_MakeBlank(doc_, *this, scratch_);
    accept();
    return;
  }
  const std::string path = CurrentTemplatePath();
  if (!path.empty() && NewLabel_OpenTemplate(doc_, path)) accept();
}

void NewLabelWindow::OnOpen() {
  // The open command asks to save the label that is open, which this
  // window has not touched; once a file has been opened the window closes.
  const std::string before = doc_.labelFilePath;
  const bool wasOpen = doc_.labelOpen;
  // Document_Open's outcome is read from what it changed. Opening the same file again leaves the
  // path and the open flag equal, so the undo snapshots are compared as well. If all three are
  // unchanged, as after a cancelled choice, this window stays.
  const auto snapshots = doc_.undo.snapshots;
  Document_Open(doc_);
  if (doc_.labelFilePath != before || doc_.labelOpen != wasOpen || doc_.undo.snapshots != snapshots) accept();
}

// ---- The layout page

void NewLabelWindow::OnSpin(const char* name, int step) {
  ShowTwoDecimals(name, step);
  Refit();
}

void NewLabelWindow::OnCount(const char* name) {
  // Typing 0 puts "1" in the box. That change calls this method again, which then refits, so
  // returning here avoids a second pass. While code is updating the controls the text is not
  // replaced.
  if (Number_ReadTyped(GetText(name)) <= kTolerance && !updatingControls) {
    SetText(name, "1");  // its own change refits
    return;
  }
  Refit();
}

// The row and column boxes are locked while they are worked out automatically. The flag is stored
// before Refit and the numbers are shown after it, so counts that Refit puts into
// scratch_.settings reach the boxes.
void NewLabelWindow::OnAuto() {
  const bool on = IsChecked("自动计算选择框");
  SetEnabled("打印行数", !on);
  SetEnabled("打印列数", !on);
  scratch_.settings.autoRowsColumns = on ? 1 : 0;
  if (on) Refit();
  NewLabelLayout_ShowRowsColumns(*this, scratch_.settings);
}

void NewLabelWindow::OrientationEnabled(bool on) {
  SetEnabled("纸张方向外形框", on);
  ShowOrientationCaption(on);
}

void NewLabelWindow::OnLabelPrinter() {
  // Several of the texts set below would each start a refit on a half-changed form. The flag marks
  // them as made by code and is cleared before the single Refit at the end.
  updatingControls = true;
  OrientationEnabled(false);
  SetChecked("纵向单选框", true);
  SetChecked("标准驱动单选框", true);
  SetEnabled("打印机分辨率组合框", false);
  SetChecked("自动计算选择框", false);
  SetEnabled("自动计算选择框", false);
  SetEnabled("打印行数", true);
  SetEnabled("打印列数", true);
  scratch_.settings.autoRowsColumns = 0;
  // At least one column: a stored 0 gives 1, a stored 3 stays 3.
  SetText("打印列数", Layout_Whole(std::max(1, scratch_.settings.labelPrinterColumns)));
  SetText("打印行数", "1");
  // The row count is held at 1 for a label printer, while the column count stays open to the user.
  SetEnabled("打印行数", false);
  SetEnabled("水平排列单选框", false);
  SetEnabled("垂直排列单选框", false);
  for (const char* name : {"垂直间距编辑框", "顶边位置编辑框", "左边位置编辑框"}) SetText(name, "0.00");
  updatingControls = false;
  Refit();
}

void NewLabelWindow::OnOrdinaryPrinter() {
  OrientationEnabled(true);
  SetChecked("标准驱动单选框", true);
  SetEnabled("打印机分辨率组合框", false);
  // Raised only from here on, as the calls above set no text. The margins and the A4 fit then
  // change together and are followed by one Refit.
  updatingControls = true;
  SetText("顶边位置编辑框", "4.00");
  SetText("左边位置编辑框", "5.00");
  Layout_ShowA4AutoFit(*this);
  updatingControls = false;
  Refit();
}

void NewLabelWindow::OnPaperChosen(int index) {
  // The layout is refitted only if ShowPaperChoice returns true for the chosen entry.
  if (ShowPaperChoice(index)) Refit();
}

void NewLabelWindow::OnShape(int shape) {
  // The corner size matters to the rounded rectangle alone, so its caption and box are disabled
  // for the other shapes.
  const bool rounded = shape == kShapeRoundedRectangle;
  SetEnabled("标签圆角角度", rounded);
  SetEnabled("标签圆角", rounded);
  Refit();
}

void NewLabelWindow::SetVisible(const char* name, bool on) {
  // Hidden, the warning keeps its place: the layout does not jump.
  if (auto* l = qobject_cast<QLabel*>(Control(name))) {
    // This branch takes every QLabel passed by name and makes its text red when shown. Other
    // controls, and names that are not labels, go to the base class and are really hidden.
    l->setStyleSheet(on ? QStringLiteral("color: red;") : QStringLiteral("color: transparent;"));
    return;
  }
  WidgetLayoutForm::SetVisible(name, on);
}

// Needs no open label, unlike the properties window. exec blocks until the window is accepted or
// rejected, and by then the handlers have already changed doc where needed.
void NewLabelWindow_Show(LabelDocument& doc, QWidget* owner) {
  NewLabelWindow window(doc, owner);
  window.exec();
}

}  // namespace kv
