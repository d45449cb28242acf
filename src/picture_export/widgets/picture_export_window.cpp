/*
 * Shows the modal settings dialog for exporting label pictures and runs the export from it. The
 * constructor fills the controls from a single Remembered record and the destructor writes them
 * back, so the entries outlast the dialog itself. Start turns the entered texts into a
 * PictureExportJob and calls PictureExport_Run on the same thread. During that call a
 * ProgressWindow is told of each page, lets pending events run and answers whether stop was
 * pressed. A completed run closes the dialog; after any other end it stays open with its entries.
 */
#include "picture_export/widgets/picture_export_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "model/translation.h"
#include "model/ui_service.h"
#include "picture_export/picture_export_run.h"
#include "qt_ui/file_dialogs.h"
#include "qt_ui/ui_text.h"
#include "platform/text.h"

namespace kv {

namespace {

// The literals passed in are UTF-8, while the translation works on GBK text, so the conversion has
// to come before the lookup.
void Say(const char* utf8, std::int32_t icon) {
  Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk(utf8)), kMbOk | icon);
}

// What the window keeps between its openings while the program runs.
struct Remembered {
  QString folder, name;
  // An index into kPresets, not a resolution: reordering that list changes what this default
  // selects. The same holds for depth and kDepths.
  int preset = 4;  // 300 x 300
  QString horizontal = QStringLiteral("300"), vertical = QStringLiteral("300");
  int depth = 3;  // 24 bits
};
Remembered& Kept() {
  static Remembered kept;
  return kept;
}

// Entry 0 must stay the custom one, since ResolutionSelected treats index 0 as free input. The
// others must keep the exact " × " separator, because the two numbers are cut out of the shown
// text: "200 × 360" gives 200 across and 360 down.
constexpr const char* kPresets[] = {"自定义...", "96 × 96",   "200 × 200", "200 × 360", "300 × 300",
                                    "300 × 360", "360 × 360", "360 × 180", "400 × 360", "400 × 400",
                                    "600 × 360", "600 × 600", "720 × 360", "720 × 720"};
struct Depth {
  const char* text;
  int bits;
};
constexpr Depth kDepths[] = {{"单色位图 (*.bmp)", 1},
                             {"16色位图 (*.bmp)", 4},
                             {"256色位图 (*.bmp)", 8},
                             {"24位位图 (*.bmp)", 24},
                             {"32位位图 (*.bmp)", 32}};

// The integer at the start of a text (blanks first allowed), 0 when none.
int LeadingNumber(const QString& text) {
  // "300 dpi" gives 300 and "-5" gives -5. A lone sign or a number too long for long long fails
  // the conversion and gives 0, which Start refuses.
  const QString t = text.trimmed();
  int end = 0;
  // isDigit also accepts the digits of other scripts; the limit of 128 below keeps the scan to
  // ASCII 0 to 9.
  if (end < t.size() && (t[end] == '+' || t[end] == '-')) ++end;
  while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) ++end;
  bool ok = false;
  const long long v = t.left(end).toLongLong(&ok);
  if (!ok) return 0;
  // Clamped before the cast so that the result fits an int: 5000000 becomes 1000000.
  return v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : int(v);
}

// The progress of one run: label n of the count, and the stop button.
class ProgressWindow : public PictureExportProgress {
 public:
  explicit ProgressWindow(QWidget* owner)
      : dialog_(Ui("正在保存标签图片……"), Ui("停止(&S)"), 0, 1, owner) {
    dialog_.setObjectName(QStringLiteral("图片导出进度"));
    dialog_.setWindowTitle(QString::fromStdString(Text_GbkToUtf8(Ui_AppTitle())));
    dialog_.setWindowModality(Qt::WindowModal);
    // Shown at once; by default Qt holds a progress dialog back until it expects the work to take
    // a few seconds.
    dialog_.setMinimumDuration(0);
    // With these two off, the dialog does not hide or reset itself on reaching its maximum; it
    // lives exactly as long as the run.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
  }
  void Show(int label, int count) override {
    if (count > 0 && dialog_.maximum() != count) dialog_.setMaximum(count);
    dialog_.setLabelText(Ui("正在保存标签图片：") + QString::number(label) + " / " + QString::number(count));
    // The bar counts finished labels: when label 3 of 10 is about to be drawn it stands at 2.
    dialog_.setValue(std::min(label - 1, std::max(count, 1)));
    // The export occupies this thread, so a click on stop is handled only when events are let
    // through, here once per label.
    QApplication::processEvents();
  }
  bool StopRequested() override { return dialog_.wasCanceled(); }

 private:
  QProgressDialog dialog_;
};

}  // namespace

PictureExportWindow::PictureExportWindow(LabelDocument& doc, QWidget* owner) : QDialog(owner), doc_(doc) {
  setObjectName(QStringLiteral("打印标签图片设置"));
  setWindowTitle(Ui("打印标签图片设置"));
  setFixedSize(435, 322);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("高级选择夹"));
  tabs->setGeometry(11, 11, 406, 225);
  auto* page = new QWidget;
  tabs->addTab(page, Ui(" 保存设置"));
  // A control with its name and place; y of the page's controls is counted
  // from the top of the tab control, so the tab row is taken off it.
  const int tabRow = tabs->tabBar()->sizeHint().height();
  // For example, with a tab row 24 high, a page control given y = 34 lands at 10 inside the page.
  // Controls whose parent is the dialog keep their y unchanged.
  auto place = [&](auto* control, const char* name, int x, int y, int w, int h) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, control->parent() == page ? y - tabRow : y, w, h);
    return control;
  };
  auto label = [&](const char* text, int x, int y, int w, int h) {
    return place(new QLabel(Ui(text), page), "", x, y, w, h);
  };
  const Remembered& kept = Kept();
  QLabel* folderCaption = label("保存目录(&S):", 12, 34, 77, 24);
  folder_ = place(new QLineEdit(kept.folder, page), "目录编辑框", 94, 35, 257, 22);
  folderCaption->setBuddy(folder_);
  auto* browse = place(new QPushButton(QStringLiteral("..."), page), "选择目录", 356, 34, 40, 22);
  connect(browse, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  QLabel* nameCaption = label("起始名(&N):", 12, 67, 77, 24);
  name_ = place(new QLineEdit(kept.name, page), "名称编辑框", 94, 68, 179, 22);
  nameCaption->setBuddy(name_);
  label(".bmp", 277, 68, 93, 22);
  label("分辨率(DPI):", 12, 103, 77, 22);
  resolution_ = place(new QComboBox(page), "分辨率组合框", 94, 105, 179, 20);
  for (const char* preset : kPresets) resolution_->addItem(Ui(preset));
  label("横向:", 12, 130, 77, 22);
  horizontal_ = place(new QLineEdit(kept.horizontal, page), "分辨率编辑框1", 94, 130, 53, 22);
  label("像素/英寸", 152, 131, 93, 22);
  label("纵向:", 12, 157, 77, 22);
  vertical_ = place(new QLineEdit(kept.vertical, page), "分辨率编辑框2", 94, 157, 53, 22);
  label("像素/英寸", 152, 157, 93, 22);
  QLabel* depthCaption = label("位图类型(&T):", 12, 189, 77, 24);
  depth_ = place(new QComboBox(page), "位深度组合框", 94, 190, 179, 20);
  depthCaption->setBuddy(depth_);
  // The bit depth travels as the item's data, so Start reads it without parsing the translated
  // text.
  for (const Depth& d : kDepths) depth_->addItem(Ui(d.text), d.bits);
  depth_->setCurrentIndex(kept.depth);

  status_ = place(new QLabel(this), "提示标签", 24, 250, 144, 22);
  auto* ok = place(new QPushButton(Ui("确定(&O)"), this), "确认", 184, 248, 68, 24);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { Start(); });
  auto* cancel = place(new QPushButton(Ui("取消(&C)"), this), "取消", 259, 248, 68, 24);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  place(new QPushButton(Ui("帮助(&H)"), this), "帮助", 334, 248, 68, 24);

  // Connected before the preset is set, so a change of index already fills the fields. The direct
  // call after it covers a remembered index of 0, which is current once the items are added and
  // therefore emits no signal.
  connect(resolution_, &QComboBox::currentIndexChanged, this, [this](int index) { ResolutionSelected(index); });
  resolution_->setCurrentIndex(kept.preset);
  ResolutionSelected(kept.preset);
}

// Runs after cancel as well as after a completed export, so entries are kept either way, as typed
// and untrimmed.
PictureExportWindow::~PictureExportWindow() {
  Remembered& kept = Kept();
  kept.folder = folder_->text();
  kept.name = name_->text();
  kept.preset = resolution_->currentIndex();
  kept.horizontal = horizontal_->text();
  kept.vertical = vertical_->text();
  kept.depth = depth_->currentIndex();
}

void PictureExportWindow::ResolutionSelected(int index) {
  // An index of -1, meaning no selection, also counts as custom. The fields then keep the numbers
  // they show, so a preset can serve as the starting point for a custom resolution.
  const bool custom = index <= 0;
  horizontal_->setEnabled(custom);
  vertical_->setEnabled(custom);
  if (custom) return;
  const QStringList parts = resolution_->itemText(index).split(QStringLiteral(" × "));
  if (parts.size() != 2) return;
  horizontal_->setText(parts[0]);
  vertical_->setText(parts[1]);
}

void PictureExportWindow::ChooseFolder() {
  const QString chosen = QtUi_ChooseFile(this, FileChoice::kFolder, Ui("请选择要保存的目录："), Text(), folder_->text());
  // An empty answer means nothing was chosen, and the folder entered before stays.
  if (chosen.isEmpty()) return;
  folder_->setText(chosen.endsWith('/') ? chosen : chosen + '/');
}

// Checks run in the order resolution, folder, name, and the first failure ends the call with one
// message. Whether the folder exists and takes files is checked by PictureExport_Run.
void PictureExportWindow::Start() {
  const QString folder = folder_->text().trimmed();
  const QString name = name_->text().trimmed();
  const int h = LeadingNumber(horizontal_->text()), v = LeadingNumber(vertical_->text());
  if (h <= 0 || v <= 0) {
    Say("分辨率无效！", kMbIconWarning);
    return;
  }
  if (folder.isEmpty()) {
    Say("请选择要保存的目录！", kMbIconWarning);
    return;
  }
  if (name.isEmpty()) {
    Say("请输入要保存的起始文件名！", kMbIconWarning);
    return;
  }
  status_->setText(Ui("正在处理，请稍后 ……"));
  // Painted immediately, because the run that follows keeps the event loop from doing it.
  status_->repaint();
  PictureExportJob job;
  job.folder = folder.toStdString();
  job.startName = Text_Utf8ToGbk(name.toStdString());
  job.bits = depth_->currentData().toInt();
  job.horizontalDpi = h;
  job.verticalDpi = v;
  PictureExportResult result;
  {
    // The inner scope destroys the progress dialog before the completion message appears.
    ProgressWindow progress(this);
    result = PictureExport_Run(doc_, job, &progress);
  }
  // PictureExport_Run has already told the user about refusals and failed writes, so nothing is
  // added for them here.
  if (result.end != PictureExportEnd::kCompleted) return;
  status_->setText(Ui("图片保存完成！"));
  Say("图片保存完成！", kMbIconInformation);
  // The work is done: the window goes, as after any completed command.
  accept();
}

void PictureExportWindow_Open(LabelDocument& doc, QWidget* owner) {
  // Without an open label there is nothing to export, and the call does nothing. Otherwise it
  // returns only after the dialog has closed.
  if (!doc.labelOpen) return;
  PictureExportWindow window(doc, owner);
  window.exec();
}

}  // namespace kv
