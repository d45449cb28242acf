/*
 * Shows a print job page by page: the engine draws one page into surface_, and ApplyZoom hands
 * that image to a child widget, which it sizes and the scroll bars move. After page 1, page
 * changes go through ChangePage, which keeps picture, buttons and title in step. The job state in
 * run_ is shared with the engine and with the settings and range windows. Print leaves that state
 * reset, and needsReload_ makes the next page change prepare it again. PrintPreview_Open is the
 * way in: it lays out and prepares the job before the window exists.
 */
#include "printjob/widgets/preview_window.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>

#include "model/data_links.h"
#include "model/label_object.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/label_engine.h"
#include "platform/text.h"
#include "printjob/job_engine.h"
#include "printjob/preview_page.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/page_range_window.h"
#include "printjob/widgets/print_settings_window.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// Objects that take their content from a data source, the header's own left out.
int CountVariableObjects(LabelDocument& doc) {
  // Objects count from 1, and those from firstObject on are the header's; 0 or less there means no
  // header. With 5 objects and firstObject 4 the loop looks at 1 to 3, without a header at 1 to 5.
  const int merged = doc.mergedHeader.firstObject;
  const int end = merged > 0 ? merged : doc.labelObjects.Count() + 1;
  int n = 0;
  for (int i = 1; i < end; ++i) {
    n += DataBind_IsBound(*doc.labelObjects.At(i));
  }
  // A copy count read from a field is a data link too, though no object carries it.
  return n + (doc.printSettings.copies.fromField == 1 ? 1 : 0);
}

}  // namespace


// Shows the page picture: centred, whole (at its own size, or scaled down
// to fit when it is larger), or stretched to the zoomed size.
class PreviewPicture : public QWidget {
 public:
  using QWidget::QWidget;
  QImage image;
  bool centred = true;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (image.isNull()) return;
    // ApplyZoom has already given this widget the zoomed size, so filling rect() is what enlarges
    // the image.
    if (!centred) {
      p.drawImage(rect(), image);
      return;
    }
    // A sheet scaled down keeps a margin of background round it, so its edges show.
    constexpr int kMargin = 8;
    QSize size = image.size();
    const QSize room(std::max(1, width() - 2 * kMargin), std::max(1, height() - 2 * kMargin));
    // The test takes the whole widget, the scaling only the room inside the margins: an image of
    // 1400 x 300 in a widget of 700 x 300 becomes 684 x 146, drawn at (8, 77).
    if (size.width() > width() || size.height() > height()) size.scale(room, Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
  }
  // Accepting the event also keeps Qt from passing it on to the parent.
  void wheelEvent(QWheelEvent* event) override { event->accept(); }  // the wheel does nothing here
};

PreviewWindow::PreviewWindow(PrintRun& run, LabelDocument& doc, const PrintJob& job, QWidget* owner)
    : QDialog(owner), run_(run), job_(job), surface_(std::make_unique<PreviewSurface>()), doc_(doc) {
  setObjectName(QStringLiteral("打印预览"));
  setModal(true);
  resize(774, 439);
  // Large enough to see a page: most of the screen, also where the window
  // manager does not maximize a dialog.
  if (const QScreen* screen = (owner ? owner->screen() : QGuiApplication::primaryScreen())) {
    // Nine tenths of the free screen area, centred: 1920 x 1040 gives 1728 x 936, set in by 96 and
    // 52.
    const QRect room = screen->availableGeometry();
    const QSize size = room.size() * 9 / 10;
    setGeometry(QRect(room.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2),
                      size));
  }
  auto button = [&](const char* name, const char* text, int x) {
    auto* b = new QPushButton(Ui(text), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(x, 12, 96, 30);
    return b;
  };
  settings_ = button("设置按钮2", "打印设置(&U)", 22);
  print_ = button("打印按钮1", "打印(&P)", 124);
  previous_ = button("上一页按钮3", "上一页(&V)", 226);
  next_ = button("下一页按钮2", "下一页(&N)", 328);
  goTo_ = button("到指定页按钮", "到指定页(&V)", 430);
  zoom_ = new QComboBox(this);
  zoom_->setObjectName(QStringLiteral("缩放组合框"));
  zoom_->addItems({Ui("居中显示"), Ui("实际大小"), QStringLiteral("150%"), QStringLiteral("200%")});
  zoom_->setGeometry(532, 15, 100, 24);
  close_ = button("关闭按钮4", "关闭(&C)", 640);
  wait_ = new QLabel(Ui("正在生成预览图片…"), this);
  wait_->setObjectName(QStringLiteral("标签1"));
  wait_->setGeometry(22, 44, 300, 14);
  wait_->hide();
  background_ = new QLabel(this);
  background_->setObjectName(QStringLiteral("背景标签"));
  background_->setGeometry(5, 48, 764, 360);
  background_->setAutoFillBackground(true);
  frame_ = new QWidget(this);
  frame_->setObjectName(QStringLiteral("图片框2"));
  frame_->setGeometry(22, 60, 700, 300);
  picture_ = new PreviewPicture(frame_);
  picture_->setObjectName(QStringLiteral("图片框1"));
  picture_->setFocusPolicy(Qt::StrongFocus);
  vertical_ = new QScrollBar(Qt::Vertical, this);
  vertical_->setObjectName(QStringLiteral("纵向滚动条"));
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  horizontal_->setObjectName(QStringLiteral("横向滚动条"));
  status_ = new QStatusBar(this);
  status_->setObjectName(QStringLiteral("状态条1"));
  status_->setSizeGripEnabled(false);
  for (int i = 0; i < 5; ++i) {
    statusParts_[i] = new QLabel(status_);
    statusParts_[i]->setObjectName(QStringLiteral("状态条1_%1").arg(i));
    status_->addWidget(statusParts_[i], i == 4 ? 1 : 0);
  }

  connect(previous_, &QPushButton::clicked, this, [this] { PreviousPage(); });
  connect(next_, &QPushButton::clicked, this, [this] { NextPage(); });
  connect(goTo_, &QPushButton::clicked, this, [this] { GoToPage(); });
  // activated comes only from a choice by the user, also of the entry already shown; code that
  // sets the index must call ApplyZoom itself.
  connect(zoom_, &QComboBox::activated, this, [this] { ApplyZoom(); });
  connect(settings_, &QPushButton::clicked, this, [this] { OpenSettings(); });
  connect(print_, &QPushButton::clicked, this, [this] { Print(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // The offsets are where ApplyZoom put the picture for scroll value 0. A value of 120 with offset
  // 0 puts its left edge at -120, outside the frame, which clips it.
  connect(horizontal_, &QScrollBar::valueChanged, this, [this](int v) { picture_->move(offsetX_ - v, picture_->y()); });
  connect(vertical_, &QScrollBar::valueChanged, this, [this](int v) { picture_->move(picture_->x(), offsetY_ - v); });

  // Created: count the pages and draw page 1.
  ShowStatus();
  int total = 0;
  // The opener has prepared the job already, so needsReload_ stays false and page 1 can be drawn
  // without PrepareJob.
  pageCount_ = PrintEngine::ComputeLayout(run_, doc_, total, job_.data);
  previous_->setEnabled(false);
  next_->setEnabled(pageCount_ > 1);
  page_ = 1;
  SetTitle();
  wait_->show();
  // This fills only the surface. The picture gets the image from ApplyZoom, which Layout runs once
  // the window is visible.
  PrintEngine::DrawPreviewPage(run_, doc, *surface_, job_, 1);
  wait_->hide();
  setWindowState(windowState() | Qt::WindowMaximized);
}

// Defined here because the header only declares PreviewSurface, and unique_ptr needs the complete
// type to delete it.
PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SetTitle() {
  QString pages = Ui("页/ 第1页");
  // The 1 in the text is a placeholder for the page number. Page 3 of 12 reads "共12页/ 第3页" when Ui
  // leaves the texts as they are; a text without a 1 stays unchanged.
  const int one = pages.indexOf(QLatin1Char('1'));
  if (one >= 0) pages.replace(one, 1, QString::number(page_));
  setWindowTitle(Ui("打印预览") + QStringLiteral(" - ") + Ui("共") + QString::number(pageCount_) + pages);
}

void PreviewWindow::ShowStatus() {
  statusParts_[0]->setText(Ui("打印机: ") + QString::fromStdString(Printer_DefaultName()));
  statusParts_[1]->setText(Ui("纸张: ") + FromGbk(PrintEngine::PaperSizeText(run_)));
  statusParts_[2]->setText(Ui("标签: ") + FromGbk(PrintEngine::LabelSizeText(doc_)));
  const int n = CountVariableObjects(doc_);
  statusParts_[3]->setText(n > 0 ? Ui("数据库: ") + Ui("共有") + QString::number(n) + Ui("处连接！")
                                 : Ui("数据库: ") + Ui("未连接！"));
  statusParts_[4]->setText(doc_.labelObjects.Count() > 0 ? Ui(" 准备就绪！") : Ui(" 空标签，无打印数据！"));
}

void PreviewWindow::PrepareJob() {
  PrintJob_Ready(run_, doc_, job_.data);
}

// Does no range check: callers pass a page from 1 to pageCount_. The page must be drawn before
// ApplyZoom, which takes the image from the surface.
void PreviewWindow::ChangePage(int page) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (needsReload_) {
    PrepareJob();
    needsReload_ = false;
  }
  page_ = page;
  wait_->show();
  // Paints the notice now; an ordinary update would wait for the event loop, which gets no turn
  // until the page is drawn.
  wait_->repaint();
  PrintEngine::DrawPreviewPage(run_, doc_, *surface_, job_, page);
  ApplyZoom();
  previous_->setEnabled(page > 1);
  next_->setEnabled(page < pageCount_);
  SetTitle();
  wait_->hide();
  QApplication::restoreOverrideCursor();
}

// The buttons are disabled at the first and last page, but these methods are public, so they check
// the limits themselves.
void PreviewWindow::PreviousPage() {
  if (page_ > 1) ChangePage(page_ - 1);
}

void PreviewWindow::NextPage() {
  if (page_ < pageCount_) ChangePage(page_ + 1);
}

void PreviewWindow::GoToPage() {
  Text typed;
  if (Ui_InputBox(Text(), Text(), typed, Lang_Translate(Text_Utf8ToGbk("请输入欲跳转的页号:")), kInputInteger) == 0)
    return;
  bool ok = false;
  // With 12 pages " 7 " goes to page 7, while an empty answer, "3a", "0" and "13" leave the page
  // as it is.
  const int page = QString::fromStdString(Text_GbkToUtf8(typed)).trimmed().toInt(&ok);
  if (!ok || page <= 0 || page > pageCount_) return;
  ChangePage(page);
}

void PreviewWindow::ApplyZoom() {
  // Holds back painting while geometry, mode and image disagree. Each path must reach the matching
  // call below, or the window stops repainting.
  setUpdatesEnabled(false);
  horizontal_->setEnabled(true);
  vertical_->setEnabled(true);
  const QImage& image = surface_->Image();
  const int fw = frame_->width(), fh = frame_->height();
  if (zoom_->currentIndex() <= 0) {
    picture_->setGeometry(0, 0, fw, fh);
    picture_->centred = true;
    horizontal_->setEnabled(false);
    vertical_->setEnabled(false);
    offsetX_ = offsetY_ = 0;
  } else {
    // The indexes follow the order of the entries added in the constructor, so the two must change
    // together.
    const double z = zoom_->currentIndex() == 1 ? 1.0 : zoom_->currentIndex() == 2 ? 1.5 : 2.0;
    const int w = int(image.width() * z), h = int(image.height() * z);
    // A picture smaller than the frame is centred in it, a larger one starts at the corner: 400 x
    // 200 at 100 % in a frame of 700 x 300 gets offsets 150 and 50.
    offsetX_ = fw < w ? 0 : int((fw - w) / 2.0);
    offsetY_ = fh < h ? 0 : int((fh - h) / 2.0);
    picture_->centred = false;
    picture_->setGeometry(offsetX_, offsetY_, w, h);
    // setRange may pull an old value into the new range, and its signal would move the picture
    // just placed.
    const QSignalBlocker bh(horizontal_), bv(vertical_);
    // Layout makes the bar 17 longer than the frame, and adding the bar's width makes up for it:
    // height 1200, frame 300, bar 317 long and 17 wide give 900, just the hidden part.
    vertical_->setRange(0, std::max(0, h - vertical_->height() + vertical_->width()));
    horizontal_->setRange(0, std::max(0, w - horizontal_->width() + horizontal_->height()));
    vertical_->setValue(0);
    horizontal_->setValue(0);
  }
  // QImage shares its pixels, so this assignment copies none of them.
  picture_->image = image;
  setUpdatesEnabled(true);
  picture_->update();
  picture_->setFocus();
}

void PreviewWindow::Layout() {
  const int cw = width(), ch = height();
  const int statusHeight = status_->sizeHint().height();
  status_->setGeometry(0, ch - statusHeight, cw, statusHeight);
  background_->setGeometry(5, background_->y(), cw - 10, ch - background_->y() - 1 - statusHeight);
  const int sv = vertical_->sizeHint().width(), sh = horizontal_->sizeHint().height();
  // Leaves space beside and below for the scroll bars. The lower limit of 1 keeps the size
  // positive in a very small window.
  frame_->setGeometry(22, 60, std::max(1, background_->width() - 2 * sv - 9),
                      std::max(1, background_->height() - 2 * sh - 20));
  vertical_->setGeometry(frame_->x() + frame_->width(), frame_->y(), sv, frame_->height() + 17);
  horizontal_->setGeometry(frame_->x(), frame_->y() + frame_->height(), frame_->width() + 7, sh);
  // Before the window is visible only the geometry is set; showEvent comes back here for the first
  // zoom. A later resize puts scrolling back to 0, as ApplyZoom does.
  if (isVisible()) ApplyZoom();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Layout();
}

// The settings window gets a reset job, so afterwards parameters, layout and preparation follow in
// that order before a page is drawn.
void PreviewWindow::OpenSettings() {
  if (!doc_.labelOpen) return;
  PrintJob_ResetJob(run_, doc_, job_.data);
  const bool stored = PrintSettingsWindow_Show(run_, doc_, this, job_, true) == QDialog::Accepted;
  // Either way the job state was reset: it is prepared again and the
  // preview redrawn, from page 1 with new settings.
  PrintEngine::SetParamsFromSettings(run_, doc_, PrintJob_CountQuantity(doc_, job_.data));
  int total = 0;
  const int count = PrintEngine::ComputeLayout(run_, doc_, total, job_.data);
  PrepareJob();
  needsReload_ = false;
  // A refused layout gives no page count, so the former one stays.
  if (count > 0) pageCount_ = count;
  ShowStatus();
  // A cancelled window keeps the page if it still exists: page 5 of 5 stays, but with 3 pages left
  // it becomes page 1.
  ChangePage(stored || page_ > pageCount_ ? 1 : page_);
}

void PreviewWindow::Print() {
  PrepareJob();
  needsReload_ = false;
  if (Printer_Enumerate() < 1) {
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("没有发现安装打印机，无法打印！")),
                  kMbOk | kMbIconError);
  } else {
    // Without a job printer installed by the application, the default printer
    // (or the PDF-file printer beside the label) takes the job.
    PrintJob_RunOnDefaultPrinter(run_, doc_, [this] {
      // page_ becomes the range window's current page. The run counts as completed once that
      // window closes, whatever was chosen there.
      PageRangeWindow range(run_, doc_, job_, page_, this);
      range.exec();
      return PrintJobOutcome::kCompleted;
    });
  }
  // Both branches end here. The picture on screen stays, but the engine needs PrepareJob before it
  // draws again, hence the flag.
  PrintJob_ResetJob(run_, doc_, job_.data);
  needsReload_ = true;
  activateWindow();
}

// The close button, Escape and the window's close box all reach this through reject(), so the job
// is reset on each of these ways out.
void PreviewWindow::done(int result) {
  needsReload_ = false;
  PrintJob_ResetJob(run_, doc_, job_.data);
  QDialog::done(result);
}

int PrintPreview_Open(PrintRun& run, LabelDocument& doc, QWidget* owner, const PrintJob& job) {
  // The opener has handed the engine its job (SetParamsFromSettings): the
  // preview shows that job, not one made afresh from the settings.
  int total = 0;
  const int layout = PrintEngine::ComputeLayout(run, doc, total, job.data);
  // A refusal returns before PrintJob_Ready, so there is nothing to reset.
  if (layout <= 0) return PrintJob_SayRefusal(layout);
  PrintJob_Ready(run, doc, job.data);
  {
    // The inner block destroys the window, which refers to run and job, before the final reset.
    PreviewWindow window(run, doc, job, owner);
    window.exec();
  }
  PrintJob_ResetJob(run, doc, job.data);
  return layout;
}

}  // namespace kv
