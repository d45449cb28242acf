/*
 * Two modal dialogs that edit the page-number and page-header parts of a document's print
 * settings. The constructors build the widgets at fixed places, fill them from the record and
 * connect the signals last. The handlers change widgets and the window's own font copy; OnOk is
 * the one place that writes the record, so Cancel leaves it as it was. Text is GBK in the record
 * and Unicode in the widgets, so it is converted in both directions. Both dialogs list the
 * document's objects in a combo box behind a placeholder row that stands for no choice.
 */
#include "printjob/widgets/page_decoration_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "model/data_links.h"
#include "model/label_object.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "printjob/page_decorations.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/file_dialogs.h"
#include "qt_ui/ui_text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

// The margin boxes are read back as text by OnOk, so digits past the second decimal are lost
// there: 3.456 shows as 3.46 and is stored as 3.46.
QString TwoDecimals(double v) { return QString::number(v, 'f', 2); }
double NumberOf(const QLineEdit* e) { return Number_ReadLeading(ToGbk(e->text())); }

// Has to stay the first row of both object lists, because the two OnOk methods take an index of 0
// or below as nothing chosen.
QString Placeholder() {
  return QStringLiteral("--------- ") + Ui("请选择图形") + QStringLiteral(" ---------");
}

// The parent owns the new widget and deletes it, so the pointers kept by the windows need no
// cleanup. Geometry is relative to that parent and no layout is used, so a new row means moving
// its neighbours by hand. Radio buttons made under one parent exclude each other by Qt's default.
template <typename W>
W* Make(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromUtf8(name));
  widget->setGeometry(x, y, w, h);
  return widget;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y, int w = 80) {
  auto* l = Make<QLabel>(parent, name, x, y, w, 22);
  l->setText(Ui(text));
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* b = Make<QPushButton>(parent, name, x, y, 84, 30);
  b->setText(Ui(text));
  return b;
}

// Font from the font dialog, in the record's form.
bool ChooseFont(QWidget* owner, FontSpec& font) {
  QFont initial(FromGbk(font.face), font.size);
  initial.setBold(font.bold);
  initial.setItalic(font.italic);
  initial.setStrikeOut(font.strikeout);
  initial.setUnderline(font.underline);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, owner);
  // On cancel the caller's font is still untouched, since the fields are written below this point.
  if (!ok) return false;
  font.face = ToGbk(chosen.family());
  // pointSize() is -1 for a font whose size was set in pixels; the earlier size is kept then.
  font.size = chosen.pointSize() > 0 ? chosen.pointSize() : font.size;
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  font.strikeout = chosen.strikeOut();
  font.underline = chosen.underline();
  return true;
}

// A small page with the number's place for a position and alignment.
QPixmap PlacePicture(int position, int alignment) {
  QPixmap pixmap(108, 126);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(Qt::gray);
  p.drawRect(8, 8, 91, 109);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 80, 200));
  // Custom alignment (3) has no place of its own in the picture and is drawn like 0. The result is
  // a step of 0, 1 or 2 along the chosen edge.
  const int a = alignment == 3 ? 0 : alignment;
  const int along = a == 0 ? 0 : a == 1 ? 1 : 2;
  // Positions 0 and 1 are the bottom and top edge, with a flat bar: centred, x is 14 + 1 * 32 =
  // 46. Position 2 is the left edge and any other value the right one, with an upright bar: at the
  // last step y is 14 + 2 * 40 = 94, so the bar ends at 110, inside the frame's lower line at 117.
  if (position == 0 || position == 1) {
    const int x = 14 + along * 32, y = position == 0 ? 104 : 14;
    p.drawRect(x, y, 16, 7);
  } else {
    const int x = position == 2 ? 14 : 86, y = 14 + along * 40;
    p.drawRect(x, y, 7, 16);
  }
  return pixmap;
}

}  // namespace

// ------------------------------------------------------------ 页码设置

PageNumberWindow::PageNumberWindow(LabelDocument& doc, QWidget* owner) : QDialog(owner), doc_(doc) {
  setObjectName(QStringLiteral("页码设置"));
  setWindowTitle(Ui("页码设置"));
  setModal(true);
  setFixedSize(520, 370);
  const PageNumberSettings& n = doc_.printSettings.pageNumbers;
  // Working copies. The font button changes font_, and OnOk writes it back. No control here edits
  // the colour, which passes through unchanged.
  font_ = n.font;
  colour_ = n.textColour;

  Caption(this, "标签1", "位置:", 14, 14);
  position_ = Make<QComboBox>(this, "页位置组合框", 96, 14, 130, 22);
  // The row number is the value stored in the record, here and in the alignment and style boxes,
  // so entries must not be reordered. UpdateCaptions and PlacePicture depend on the same numbers.
  position_->addItems({Ui("页面底部"), Ui("页面顶部"), Ui("页面左边"), Ui("页面右边")});
  Caption(this, "标签2", "对齐:", 14, 44);
  alignment_ = Make<QComboBox>(this, "页对齐组合框", 96, 44, 130, 22);
  alignment_->addItems({Ui("左侧"), Ui("居中"), Ui("右侧"), Ui("自定义")});
  Caption(this, "标签3", "样式:", 14, 74);
  style_ = Make<QComboBox>(this, "页样式组合框", 96, 74, 130, 22);
  style_->addItems({QStringLiteral("1, 2, 3, ..."), QStringLiteral("- 1 -, - 2 -, - 3 -, ..."),
                    QStringLiteral("a, b, c, ..."), QStringLiteral("A, B, C, ..."), Ui("一, 二, 三, ..."),
                    Ui("壹, 贰, 叁, ...")});
  Caption(this, "标签4", "起始页码:", 14, 104);
  start_ = Make<QLineEdit>(this, "页起始编辑框", 96, 104, 130, 22);
  Caption(this, "标签5", "首部文字:", 14, 134);
  prefix_ = Make<QLineEdit>(this, "首部文字框", 96, 134, 130, 22);
  Caption(this, "标签6", "尾部文字:", 14, 164);
  suffix_ = Make<QLineEdit>(this, "尾部文字框", 96, 164, 130, 22);
  edgeCaption_ = Caption(this, "标签10", "底边距:", 14, 194);
  edgeMargin_ = Make<QLineEdit>(this, "页边距编辑框", 96, 194, 130, 22);
  sideCaption_ = Caption(this, "标签9", "左边距:", 14, 224);
  sideMargin_ = Make<QLineEdit>(this, "码左边距编辑框", 96, 224, 130, 22);
  auto* fontButton = Button(this, "页字体设置", "字体", 96, 254);
  picture_ = Make<QLabel>(this, "图片框1", 250, 14, 108, 126);

  mark_ = Make<QCheckBox>(this, "打印生产线选择框", 250, 150, 200, 22);
  mark_->setText(Ui("打印生产线标记"));
  markObject_ = Make<QComboBox>(this, "线图层组合框", 250, 176, 256, 22);
  Caption(this, "标签7", "连接符:", 250, 204, 60);
  connector_ = Make<QLineEdit>(this, "连接符框", 310, 204, 80, 22);
  // Default for a label without a mark; the stored connector replaces it below when the mark is
  // on.
  connector_->setText(QStringLiteral(" - "));
  hideNumber_ = Make<QCheckBox>(this, "不显示页码选择框", 400, 204, 110, 22);
  hideNumber_->setText(Ui("不显示页码"));
  all_ = Make<QRadioButton>(this, "全部单选框", 250, 234, 60, 22);
  all_->setText(Ui("全部"));
  odd_ = Make<QRadioButton>(this, "奇数单选框", 312, 234, 60, 22);
  odd_->setText(Ui("奇数"));
  even_ = Make<QRadioButton>(this, "偶数单选框", 374, 234, 60, 22);
  even_->setText(Ui("偶数"));
  skip_ = Make<QRadioButton>(this, "跳页单选框", 250, 260, 60, 22);
  skip_->setText(Ui("跳页"));
  skipStep_ = Make<QLineEdit>(this, "页码_增减量框", 312, 260, 60, 22);
  auto* ok = Button(this, "确定", "确定(&O)", 240, 322);
  auto* cancel = Button(this, "取消", "取消(&C)", 332, 322);
  auto* help = Button(this, "帮助", "帮助(&H)", 424, 322);
  connect(help, &QPushButton::clicked, this, [] { Help_Open("code/13.htm"); });

  // Opening: the record's values.
  position_->setCurrentIndex(n.position);
  alignment_->setCurrentIndex(n.alignment);
  style_->setCurrentIndex(n.numberStyle);
  // Runs before the margin boxes are filled: for centred alignment it writes 0.00 into the side
  // margin, and the stored value set below must win on opening.
  UpdateCaptions();
  start_->setText(QString::number(n.startNumber));
  prefix_->setText(FromGbk(n.prefixText));
  suffix_->setText(FromGbk(n.suffixText));
  edgeMargin_->setText(TwoDecimals(n.edgeMargin));
  sideMargin_->setText(TwoDecimals(n.sideMargin));
  markObject_->addItem(Placeholder(), 0);
  const List<LabelObject>& objects = doc_.labelObjects;
  // Objects of other kinds are left out, so row and object index can differ. The 1-based index
  // travels as item data: if the second of three objects is skipped, the third sits in row 2 with
  // data 3.
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    const int k = o.body.kind;
    if (k == kKindBarcode || k == kKindBarcode2D || k == kKindParagraph || k == kKindText || k == kKindPicture)
      markObject_->addItem(FromGbk(Caption_EntryText(o.caption, o.body.alias)), i);
  }
  mark_->setChecked(n.markOn);
  // setChecked does not emit clicked, so the dependent boxes are set by a direct call.
  OnMarkClicked();
  if (n.markOn) {
    // Searched by item data, not by row. If the stored object is not in the list, the placeholder
    // stays selected and OnOk will switch the mark off.
    const int at = markObject_->findData(n.markObject);
    if (at >= 0) markObject_->setCurrentIndex(at);
    connector_->setText(FromGbk(n.markConnector));
    hideNumber_->setChecked(n.hideNumber);
  }
  skipStep_->setEnabled(false);
  // The filter packs four choices into one number: 0 is all pages, -1 odd, -2 even, and a positive
  // value is the skip step. A stored 3 checks the skip button and shows 3 in its box.
  if (n.pageFilter == 0) all_->setChecked(true);
  else if (n.pageFilter == -1) odd_->setChecked(true);
  else if (n.pageFilter == -2) even_->setChecked(true);
  else if (n.pageFilter > 0) {
    skip_->setChecked(true);
    skipStep_->setEnabled(true);
    skipStep_->setText(QString::number(n.pageFilter));
  }

  // activated and clicked report user actions, not setCurrentIndex or setChecked, so filling the
  // boxes above cannot set off these handlers.
  connect(position_, &QComboBox::activated, this, [this] { OnPositionChosen(); });
  connect(alignment_, &QComboBox::activated, this, [this] { OnAlignmentChosen(); });
  connect(mark_, &QCheckBox::clicked, this, [this] { OnMarkClicked(); });
  for (QRadioButton* r : {all_, odd_, even_, skip_})
    connect(r, &QRadioButton::clicked, this, [this] { OnFilterClicked(); });
  connect(fontButton, &QPushButton::clicked, this, [this] { ChooseFont(this, font_); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Names the two margins after the edges they are measured from. The edge margin follows the
// position; the side margin runs along that edge, so it depends on both boxes. Position 2 (left)
// with alignment 2 gives a left margin and a bottom margin. Centring needs no side margin and
// resets it to 0.00.
void PageNumberWindow::UpdateCaptions() {
  const int p = position_->currentIndex(), a = alignment_->currentIndex();
  static const char* edge[] = {"底边距:", "顶边距:", "左边距:", "右边距:"};
  // currentIndex() is -1 when nothing is selected; the check keeps that out of the array.
  edgeCaption_->setText(Ui(edge[p < 0 || p > 3 ? 0 : p]));
  const bool side = p == 2 || p == 3;
  sideCaption_->setText(Ui(a == 2 ? (side ? "底边距:" : "右边距:") : (side ? "顶边距:" : "左边距:")));
  if (a == 1) sideMargin_->setText(QStringLiteral("0.00"));
  picture_->setPixmap(PlacePicture(p, a));
}

// On the left and right edges the number moves vertically, so the first and third alignments are
// renamed to top and bottom. Their row numbers, and so the stored values, stay the same.
void PageNumberWindow::OnPositionChosen() {
  const bool side = position_->currentIndex() >= 2;
  alignment_->setItemText(0, Ui(side ? "顶边" : "左侧"));
  alignment_->setItemText(2, Ui(side ? "底边" : "右侧"));
  UpdateCaptions();
}

void PageNumberWindow::OnAlignmentChosen() { UpdateCaptions(); }

// Disabling keeps the contents: unticking and ticking again brings back the earlier choice, and
// OnOk reads these boxes even while they are disabled.
void PageNumberWindow::OnMarkClicked() {
  const bool on = mark_->isChecked();
  markObject_->setEnabled(on);
  connector_->setEnabled(on);
  hideNumber_->setEnabled(on);
}

void PageNumberWindow::OnFilterClicked() { skipStep_->setEnabled(skip_->isChecked()); }

void PageNumberWindow::OnOk() {
  PageNumberSettings& n = doc_.printSettings.pageNumbers;
  n.position = position_->currentIndex();
  n.alignment = alignment_->currentIndex();
  n.numberStyle = style_->currentIndex();
  const double start = NumberOf(start_);
  // Zero or a negative number becomes page 1. The upper bound keeps the conversion within int:
  // 3000000000 is stored as 2000000000.
  n.startNumber = start > 1e-7 ? int(std::min(start, 2e9)) : 1;
  n.font = font_;
  n.textColour = colour_;
  n.prefixText = ToGbk(prefix_->text());
  n.suffixText = ToGbk(suffix_->text());
  n.edgeMargin = float(NumberOf(edgeMargin_));
  n.sideMargin = float(NumberOf(sideMargin_));
  n.markOn = mark_->isChecked();
  n.markObject = markObject_->currentData().toInt();
  // A mark needs an object, so with the placeholder selected it is stored as off even if the box
  // is ticked.
  if (markObject_->currentIndex() <= 0) n.markOn = false;
  n.markConnector = ToGbk(connector_->text());
  n.hideNumber = hideNumber_->isChecked();
  // Reverses the mapping used on opening. With no button checked, the stored filter stays as it
  // is.
  if (all_->isChecked()) n.pageFilter = 0;
  else if (odd_->isChecked()) n.pageFilter = -1;
  else if (even_->isChecked()) n.pageFilter = -2;
  else if (skip_->isChecked()) n.pageFilter = int(std::clamp(NumberOf(skipStep_), -2e9, 2e9));
  accept();
}

// ------------------------------------------------------------ 页眉设置

PageHeaderWindow::PageHeaderWindow(LabelDocument& doc, QWidget* owner) : QDialog(owner), doc_(doc) {
  setObjectName(QStringLiteral("页眉设置"));
  setWindowTitle(Ui("页眉设置"));
  setModal(true);
  setFixedSize(470, 330);
  const PageHeaderSettings& h = doc_.printSettings.pageHeader;
  font_ = h.font;
  colour_ = h.textColour;
  tabs_ = Make<QTabWidget>(this, "页眉选择夹", 8, 8, 454, 270);
  // Created without a parent; addTab puts it under the tab widget, which owns it from then on.
  auto* page = new QWidget;
  tabs_->addTab(page, Ui("页眉"));

  Caption(page, "标签1", "位置:", 10, 10, 60);
  position_ = Make<QComboBox>(page, "眉位置组合框", 70, 10, 120, 22);
  position_->addItems({Ui("页面顶部"), Ui("页面底部")});
  Caption(page, "标签2", "对齐:", 220, 10, 60);
  alignment_ = Make<QComboBox>(page, "眉对齐组合框", 280, 10, 120, 22);
  alignment_->addItems({Ui("左侧"), Ui("居中"), Ui("右侧"), Ui("自定义")});
  verticalCaption_ = Caption(page, "标签6", "顶边距:", 10, 40, 60);
  verticalMargin_ = Make<QLineEdit>(page, "眉顶边距编辑框", 70, 40, 120, 22);
  horizontalCaption_ = Caption(page, "标签4", "左边距:", 220, 40, 60);
  horizontalMargin_ = Make<QLineEdit>(page, "眉左边距编辑框", 280, 40, 120, 22);
  textRadio_ = Make<QRadioButton>(page, "页眉_文字单选框", 10, 76, 100, 22);
  textRadio_->setText(Ui("文字页眉:"));
  text_ = Make<QLineEdit>(page, "眉文字框", 110, 76, 230, 22);
  fontButton_ = Make<QPushButton>(page, "眉字体设置", 350, 74, 70, 26);
  fontButton_->setText(Ui("字体"));
  objectRadio_ = Make<QRadioButton>(page, "页眉_图形单选框", 10, 110, 100, 22);
  objectRadio_->setText(Ui("图形页眉:"));
  object_ = Make<QComboBox>(page, "眉图层组合框", 110, 110, 230, 22);
  skipOnLabel_ = Make<QCheckBox>(page, "眉打印跳过选择框", 110, 136, 230, 22);
  skipOnLabel_->setText(Ui("标签打印跳过"));
  auto* note = Caption(page, "标签3", "(注意:选择的图形在标签上不打印)", 110, 160, 320);
  note->setStyleSheet(QStringLiteral("color: #C00000;"));
  fileRadio_ = Make<QRadioButton>(page, "页眉_文件单选框", 10, 192, 100, 22);
  fileRadio_->setText(Ui("文件页眉:"));
  path_ = Make<QLineEdit>(page, "眉文件路径框", 110, 192, 270, 22);
  pathButton_ = Make<QPushButton>(page, "眉文件选择", 386, 190, 34, 26);
  pathButton_->setText(QStringLiteral("..."));
  path_->setToolTip(Ui("可以给相对路径，表示与标签文件同一目录。") + QStringLiteral("\n") + Ui("如：") +
                    QStringLiteral("\"data.kvz\"") + Ui("表示标签文件目录下的data.kvz文件。") +
                    QStringLiteral("\n") + Ui("如：") + QStringLiteral("\"aaa\\data.kvz\"") +
                    Ui("表示标签文件目录下aaa文件夹下的data.kvz文件。"));
  auto* ok = Button(this, "确定", "确定(&O)", 190, 288);
  auto* cancel = Button(this, "取消", "取消(&C)", 282, 288);
  auto* help = Button(this, "帮助", "帮助(&H)", 374, 288);
  connect(help, &QPushButton::clicked, this, [] { Help_Open("code/12.htm"); });

  // Opening.
  if (h.source == kHeaderFromObject) {
    // Fills the object list, so it has to come before findText. The header object is stored by its
    // entry text, not by index; if no entry matches, the placeholder stays selected.
    ObjectStep();
    objectRadio_->setChecked(true);
    const int at = object_->findText(FromGbk(h.objectName));
    if (at >= 0) object_->setCurrentIndex(at);
    // The box says "skip on the label" while the record says "print on the label", so the value is
    // inverted here and again in OnOk.
    skipOnLabel_->setChecked(!h.printOnLabel);
  } else if (h.source == kHeaderFromLabelFile) {
    FileStep();
    fileRadio_->setChecked(true);
    path_->setText(FromGbk(h.headerFilePath));
  } else {
    TextStep();
    textRadio_->setChecked(true);
    text_->setText(FromGbk(h.headerText));
  }
  // A stored value outside the list falls back to the first entry, here and for the alignment.
  position_->setCurrentIndex(h.position == 1 ? 1 : 0);
  alignment_->setCurrentIndex(h.alignment >= 0 && h.alignment <= 3 ? h.alignment : 0);
  verticalMargin_->setText(TwoDecimals(h.verticalMargin));
  horizontalMargin_->setText(TwoDecimals(h.horizontalMargin));
  OnPositionChosen();
  OnAlignmentChosen();

  connect(textRadio_, &QRadioButton::clicked, this, [this] { TextStep(); });
  connect(objectRadio_, &QRadioButton::clicked, this, [this] { ObjectStep(); });
  connect(fileRadio_, &QRadioButton::clicked, this, [this] { FileStep(); });
  connect(position_, &QComboBox::activated, this, [this] { OnPositionChosen(); });
  connect(alignment_, &QComboBox::activated, this, [this] { OnAlignmentChosen(); });
  // Rewrites what was typed in the stored precision when the box is left or Enter is pressed, so 7
  // becomes 7.00. The pointer is captured by value because the loop variable is gone when the
  // signal arrives.
  for (QLineEdit* e : {verticalMargin_, horizontalMargin_})
    connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(TwoDecimals(NumberOf(e))); });
  connect(pathButton_, &QPushButton::clicked, this, [this] { ChooseFile(); });
  connect(fontButton_, &QPushButton::clicked, this, [this] { ChooseFont(this, font_); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The three step methods enable the controls of one header source and disable those of the other
// two. Disabled boxes keep their contents, so switching back to text or file finds the earlier
// entry.
void PageHeaderWindow::TextStep() {
  text_->setEnabled(true);
  fontButton_->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{object_, skipOnLabel_, path_, pathButton_}) w->setEnabled(false);
}

// Unlike the other two steps, this one also rebuilds the list and returns to the placeholder, so a
// click on the radio button drops an earlier object choice.
void PageHeaderWindow::ObjectStep() {
  object_->setEnabled(true);
  skipOnLabel_->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{text_, fontButton_, path_, pathButton_}) w->setEnabled(false);
  object_->clear();
  object_->addItem(Placeholder(), 0);
  const Text sourceWord = Lang_Translate(Text_Utf8ToGbk("数据源"));
  const List<LabelObject>& objects = doc_.labelObjects;
  // Objects from the merged header's first one onward are not offered. With firstObject 5 the loop
  // covers 1 to 4; with 0 and seven objects it covers 1 to 7.
  const int merged = doc_.mergedHeader.firstObject;
  const int end = merged > 0 ? merged : objects.Count() + 1;
  for (int i = 1; i < end; ++i) {
    const LabelObject& o = *objects.At(i);
    // Leaves out objects whose caption contains the translated word for "data source".
    if (o.caption.find(sourceWord) != Text::npos) continue;
    object_->addItem(FromGbk(Caption_EntryText(o.caption, o.body.alias)), i);
  }
  object_->setCurrentIndex(0);
}

void PageHeaderWindow::FileStep() {
  path_->setEnabled(true);
  pathButton_->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{text_, fontButton_, object_, skipOnLabel_}) w->setEnabled(false);
}

void PageHeaderWindow::OnPositionChosen() {
  verticalCaption_->setText(Ui(position_->currentIndex() == 1 ? "底边距:" : "顶边距:"));
}

// For left, centre and right this overwrites both margins with 5.00 and 0.00; custom (3) leaves
// them alone. The constructor calls it after filling the boxes, so the stored margins stay visible
// on opening with custom alignment. Values typed afterwards last until an alignment is picked
// again.
void PageHeaderWindow::OnAlignmentChosen() {
  const int a = alignment_->currentIndex();
  horizontalCaption_->setText(Ui(a == 2 ? "右边距:" : "左边距:"));
  if (a != 3) {
    verticalMargin_->setText(QStringLiteral("5.00"));
    horizontalMargin_->setText(QStringLiteral("0.00"));
  }
}

void PageHeaderWindow::ChooseFile() {
  const QString file = QtUi_ChooseFile(this, FileChoice::kOpen, QString(), Text_Utf8ToGbk("标签文件(*.kvz)|*.kvz"), QString());
  // An empty result means no file was chosen, and the path already in the box stays.
  if (!file.isEmpty()) path_->setText(file);
}

void PageHeaderWindow::OnOk() {
  auto warn = [](const Text& text) { Ui_MessageBox(text, kMbOk | kMbIconWarning); };
  // The checks run before the first write to the record, so a refused choice leaves it unchanged.
  // They concern the object source alone: a real entry must be selected, and the data source
  // behind it must not be shared with other objects.
  if (!textRadio_->isChecked() && objectRadio_->isChecked()) {
    const Text name = ToGbk(object_->currentText());
    if (object_->currentIndex() <= 0) {
      warn(Lang_Translate(Text_Utf8ToGbk("请选择作为页眉的图形！")));
      return;
    }
    if (!DataBind_IsSourceExclusive(doc_, name)) {
      warn(Lang_Translate(Text_Utf8ToGbk("“")) + name + Lang_Translate(Text_Utf8ToGbk("”")) +
           Lang_Translate(Text_Utf8ToGbk("连接的数据源不能被其他图形连接，请设置为独享！")));
      return;
    }
  }
  PageHeaderSettings& h = doc_.printSettings.pageHeader;
  // Writes the fields of the chosen source and leaves those of the other two at their earlier
  // values. Position, alignment and margins below apply to whichever source is chosen.
  if (textRadio_->isChecked()) {
    h.source = kHeaderFromText;
    h.headerText = ToGbk(text_->text());
    h.font = font_;
    h.textColour = colour_;
  } else if (objectRadio_->isChecked()) {
    h.source = kHeaderFromObject;
    h.objectName = ToGbk(object_->currentText());
    h.printOnLabel = skipOnLabel_->isChecked() ? 0 : 1;
  } else if (fileRadio_->isChecked()) {
    h.source = kHeaderFromLabelFile;
    h.headerFilePath = ToGbk(path_->text());
  }
  h.position = position_->currentIndex();
  h.alignment = alignment_->currentIndex();
  h.verticalMargin = float(NumberOf(verticalMargin_));
  h.horizontalMargin = float(NumberOf(horizontalMargin_));
  accept();
}

}  // namespace kv
