/*
 * Lets layout code work on Qt widgets through plain names and GBK texts, without touching widget
 * types. The page builders create controls under names, and the accessors look each one up again
 * and cast it to the type they need. A missing or unsuitable control is harmless: reads give a
 * neutral value and writes do nothing. Programmatic changes are marked in updatingControls, which
 * the owning window's handlers consult. The canvas class at the top shows the rendered page
 * picture.
 */
#include "printjob/widgets/widget_layout_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "model/printer_resolutions.h"
#include "platform/number_read.h"
#include "printjob/page_layout_picture.h"
#include "qt_ui/ui_text.h"

namespace kv {

LayoutCanvas::LayoutCanvas(QWidget* parent) : QLabel(parent) {
  // The size is fixed, so a large page is scaled down to the canvas instead of stretching the
  // window.
  setFixedSize(kWidth, kHeight);
  setAlignment(Qt::AlignCenter);
}

void LayoutCanvas::SetPicture(const LayoutPicture* picture) {
  hasPicture_ = picture != nullptr;
  // A copy is kept, so the caller's picture need not outlive this call.
  picture_ = picture ? *picture : LayoutPicture{};
  if (!picture) {
    clear();
    return;
  }
  QPixmap page = QPixmap::fromImage(PageLayout_RenderPicture(*picture, font()));
  // A page taller or wider than the canvas is shown whole, smaller.
  if (page.width() > width() || page.height() > height())
    page = page.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // An empty rendering cannot be painted on, so this check has to come before the painter is
  // opened.
  if (page.isNull()) {
    clear();
    return;
  }
  // The sheet centred on the window's own background, its edge outlined.
  QPainter painter(&page);
  painter.setPen(QColor(64, 64, 64));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond the rectangle's width and height. Without the -1,
  // the right and bottom edges would fall outside the pixmap.
  painter.drawRect(page.rect().adjusted(0, 0, -1, -1));
  // Painting has to finish before the pixmap is handed to the label.
  painter.end();
  setPixmap(page);
}

QWidget* WidgetLayoutForm::Control(const char* name) const {
  // An unknown name gives null. The casts in the accessors pass null through, so each of them
  // needs only one check.
  return controls_.value(QString::fromUtf8(name), nullptr);
}

QLineEdit* WidgetLayoutForm::Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }

QComboBox* WidgetLayoutForm::Combo(const char* name) const { return qobject_cast<QComboBox*>(Control(name)); }

QWidget* WidgetLayoutForm::SpinEdit(QWidget* parent, const char* name, const char* initial) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(Named(new QLineEdit(QString::fromUtf8(initial), box), name));
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  for (bool up : {true, false}) {
    auto* b = new QToolButton(box);
    // SetEnabled finds the buttons by these suffixes, as in 顶边位置编辑框_up, so both places must change
    // together.
    b->setObjectName(QString::fromUtf8(name) + (up ? QStringLiteral("_up") : QStringLiteral("_down")));
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(16, 11);
    // Holding a button down repeats its clicks, so a value can be run up or down without clicking
    // each step.
    b->setAutoRepeat(true);
    buttons->addWidget(b);
  }
  row->addLayout(buttons);
  return box;
}

void WidgetLayoutForm::AddDriverPage(QTabWidget* tabs) {
  auto* page = new QWidget(tabs);
  auto* v = new QVBoxLayout(page);
  // A button group is exclusive by default, so checking one driver unchecks the other.
  auto* drivers = new QButtonGroup(page);
  for (auto [name, text] : {std::pair{"标准驱动单选框", "Windows 标准驱动"},
                            std::pair{"像素驱动单选框", "Korvant 专用指令模拟驱动"}}) {
    auto* r = Named(new QRadioButton(Ui(text), page), name);
    drivers->addButton(r);
    v->addWidget(r);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(Named(new QLabel(Ui("打印机分辨率:"), page), "分辨率标签"));
  auto* resolutions = Named(new QComboBox(page), "打印机分辨率组合框");
  // Items are added in table order, so a combo index is also the position in kPrinterResolutions.
  for (const PrinterResolution& entry : kPrinterResolutions)
    resolutions->addItem(QString::fromStdString(PrintRes_ItemText(entry)));
  row->addWidget(resolutions);
  row->addStretch(1);
  v->addLayout(row);
  auto* note = Named(new QLabel(Ui("    本选项是 Korvant 针对“标签打印机”制定的打印驱动标准，实现了条码标签的高质量打印。\r\n"
                                   "    选择本选项后，条码在编辑时按驱动方式的尺寸等比例缩放。"),
                                page),
                     "标签13");
  note->setWordWrap(true);
  v->addWidget(note);
  v->addStretch(1);
  tabs->addTab(page, Ui("打印驱动"));
}

void WidgetLayoutForm::AddPaperPage(QTabWidget* tabs, bool margins) {
  auto* page = new QWidget(tabs);
  auto* g = new QGridLayout(page);
  // Makes a new label on each call, because a widget can occupy only one place in the grid.
  auto mm = [page] { return new QLabel(Ui("毫米(mm)"), page); };
  g->addWidget(new QLabel(Ui("打印纸张:"), page), 0, 0, 1, 3);
  g->addWidget(new QLabel(Ui("纸张类型:"), page), 1, 0);
  auto* papers = Named(new QComboBox(page), "纸张组合框");
  // ShowPaperChoice uses the combo index directly on kPaperPresets, so the items must keep the
  // table's order, with the custom size last.
  for (const PaperPreset& preset : kPaperPresets) papers->addItem(Ui(preset.name));
  g->addWidget(papers, 1, 1);
  g->addWidget(new QLabel(Ui("纸张宽度:"), page), 2, 0);
  g->addWidget(Named(new QLineEdit(QStringLiteral("210.00"), page), "纸张宽度编辑框"), 2, 1);
  g->addWidget(mm(), 2, 2);
  g->addWidget(new QLabel(Ui("纸张高度:"), page), 3, 0);
  g->addWidget(Named(new QLineEdit(QStringLiteral("297.00"), page), "纸张高度编辑框"), 3, 1);
  g->addWidget(mm(), 3, 2);
  g->addWidget(Named(new QLabel(Ui("纸张方向:"), page), "纸张方向标签4"), 4, 0);
  auto* frame = Named(new QGroupBox(page), "纸张方向外形框");
  auto* fh = new QHBoxLayout(frame);
  auto* orientations = new QButtonGroup(frame);
  for (auto [name, text] : {std::pair{"纵向单选框", "纵向"}, std::pair{"横向单选框", "横向"}}) {
    auto* r = Named(new QRadioButton(Ui(text), frame), name);
    orientations->addButton(r);
    fh->addWidget(r);
  }
  g->addWidget(frame, 4, 1, 1, 2);
  int row = 5;
  // The row counter moves only when the margins are wanted. With them, the heading takes row 5 and
  // the two margins rows 6 and 7, and the stretch lands on row 8; without them it lands on row 5.
  if (margins) {
    g->addWidget(new QLabel(Ui("有效区域:"), page), row++, 0, 1, 3);
    g->addWidget(new QLabel(Ui("顶边留空:"), page), row, 0);
    g->addWidget(SpinEdit(page, "顶边位置编辑框", "0.00"), row, 1);
    g->addWidget(mm(), row++, 2);
    // Named because the settings window rewrites this caption when mirrored printing swaps left
    // for right.
    g->addWidget(Named(new QLabel(Ui("左边留空:"), page), "透明标签9"), row, 0);
    g->addWidget(SpinEdit(page, "左边位置编辑框", "0.00"), row, 1);
    g->addWidget(mm(), row++, 2);
  }
  g->setRowStretch(row, 1);
  tabs->addTab(page, Ui("纸张"));
}

void WidgetLayoutForm::ShowTwoDecimals(const char* name, double step) {
  // The earlier value is restored instead of false, so a caller that is itself in the middle of an
  // update keeps its mark. A box holding 4.5 with a step of 1 ends up as 5.50.
  const bool was = updatingControls;
  updatingControls = true;
  SetText(name, Layout_TwoDecimals(Number_ReadTyped(GetText(name)) + step));
  updatingControls = was;
}

// Returns whether the caller should refit. The custom entry keeps the size already shown and
// returns false, as the user has yet to type one.
bool WidgetLayoutForm::ShowPaperChoice(int index) {
  const bool custom = index == ItemCount("纸张组合框") - 1;
  SetEnabled("纸张宽度编辑框", custom);
  SetEnabled("纸张高度编辑框", custom);
  if (custom) return false;
  // An index outside the table, such as -1 for no selection, leaves the sizes as they were.
  if (index >= 0 && index < int(kPaperPresets.size())) {
    const bool was = updatingControls;
    updatingControls = true;
    SetText("纸张宽度编辑框", Layout_TwoDecimals(kPaperPresets[std::size_t(index)].width));
    SetText("纸张高度编辑框", Layout_TwoDecimals(kPaperPresets[std::size_t(index)].height));
    updatingControls = was;
  }
  return true;
}

void WidgetLayoutForm::ShowOrientationCaption(bool enabled) {
  auto* caption = qobject_cast<QLabel*>(Control("纸张方向标签4"));
  if (!caption) return;
  // The caption stands beside the orientation frame, not inside it, so disabling the frame does
  // not grey it and the colour is set by hand.
  caption->setStyleSheet(enabled ? QStringLiteral("color: black;") : QStringLiteral("color: rgb(128, 128, 128);"));
}

int WidgetLayoutForm::SpinMaximum(const char* name, int fallback) const {
  // The fallback applies until SetSpinMaximum has stored a limit for this box.
  return spinMaximum_.value(QString::fromUtf8(name), fallback);
}

bool WidgetLayoutForm::IsChecked(const char* name) const {
  auto* b = qobject_cast<QAbstractButton*>(Control(name));
  return b && b->isChecked();
}

void WidgetLayoutForm::SetChecked(const char* name, bool on) {
  auto* b = qobject_cast<QAbstractButton*>(Control(name));
  if (!b) return;
  // Qt does not let the checked button of an exclusive group be unchecked directly, so the group
  // is made non-exclusive for the moment. Check boxes outside such a group take the plain path
  // below.
  if (!on && b->group() && b->group()->exclusive()) {
    // A radio button of a group is cleared by clearing the whole group.
    b->group()->setExclusive(false);
    b->setChecked(false);
    b->group()->setExclusive(true);
    return;
  }
  b->setChecked(on);
}

Text WidgetLayoutForm::GetText(const char* name) const {
  QWidget* w = Control(name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return ToGbk(e->text());
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return ToGbk(t->toPlainText());
  if (auto* l = qobject_cast<QLabel*>(w)) return ToGbk(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return ToGbk(b->text());
  // Other widgets, combo boxes among them, read as empty text.
  return Text();
}

void WidgetLayoutForm::SetText(const char* name, const Text& text) {
  QWidget* w = Control(name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // A changed text makes the line edit emit its change signal, so callers that must not trigger
    // handlers raise updatingControls first.
    e->setText(FromGbk(text));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(FromGbk(text));
  }
}

bool WidgetLayoutForm::IsEnabled(const char* name) const {
  QWidget* w = Control(name);
  return w && w->isEnabled();
}

void WidgetLayoutForm::SetEnabled(const char* name, bool on) {
  // The spinner buttons are searched for by object name under the window, and a box without a
  // spinner simply finds none.
  if (QWidget* w = Control(name)) w->setEnabled(on);
  // An edit box's spinner follows it.
  for (const char* suffix : {"_up", "_down"})
    if (auto* b = window_->findChild<QToolButton*>(QString::fromUtf8(name) + QString::fromUtf8(suffix)))
      b->setEnabled(on);
}

void WidgetLayoutForm::SetVisible(const char* name, bool on) {
  if (QWidget* w = Control(name)) w->setVisible(on);
}

int WidgetLayoutForm::Selection(const char* name) const {
  const QComboBox* c = Combo(name);
  // A missing combo box reads the same as one with nothing selected.
  return c ? c->currentIndex() : -1;
}

int WidgetLayoutForm::ItemCount(const char* name) const {
  const QComboBox* c = Combo(name);
  return c ? c->count() : 0;
}

void WidgetLayoutForm::Select(const char* name, int index) {
  // An index out of range clears the selection: in a list of 12 items, both 12 and -1 leave
  // nothing selected.
  if (QComboBox* c = Combo(name)) c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

void WidgetLayoutForm::SetSpinMaximum(const char* name, int maximum) {
  // Only remembers the limit. The text in the box is not changed; the limit takes effect when a
  // spin handler asks for it.
  spinMaximum_.insert(QString::fromUtf8(name), maximum);
}

int WidgetLayoutForm::CanvasWidth(const char* name) const {
  QWidget* w = Control(name);
  return w ? w->width() : 0;
}

int WidgetLayoutForm::CanvasHeight(const char* name) const {
  QWidget* w = Control(name);
  return w ? w->height() : 0;
}

std::array<int, 2> WidgetLayoutForm::TextExtent(const Text& text) const {
  const QWidget* canvas = Control(textCanvas_);
  // Measured in the canvas font, which SetPicture also renders with, so measured and drawn text
  // agree. The window's font stands in when there is no canvas.
  const QFontMetrics metrics(canvas ? canvas->font() : window_->font());
  return {metrics.horizontalAdvance(FromGbk(text)), metrics.height()};
}

void WidgetLayoutForm::ShowPicture(const char* name, const LayoutPicture* picture) {
  // A null picture is passed on and empties the canvas.
  if (auto* canvas = dynamic_cast<LayoutCanvas*>(Control(name))) canvas->SetPicture(picture);
}

}  // namespace kv
