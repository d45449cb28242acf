/*
 * Builds the Qt controls of the linear barcode page and the modal windows opened from it, and
 * routes user actions to routines that take the document and the panel. Most connections use
 * signals that fire only on user action, such as activated, clicked and returnPressed, so writing
 * values into those controls runs no event. A modal window copies the current object's settings
 * into its widgets, runs its own event loop, and passes the widgets' values on only when OK is
 * pressed. The handlers keep references to the document and bare pointers to the panel, so both
 * must outlive the widgets.
 */
#include "properties/widgets/barcode_page_widget.h"

#include <array>

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QSignalBlocker>
#include <QRegularExpressionValidator>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "barcode/render/linear_layout.h"
#include "model/translation.h"
#include "platform/gdi/gdi.h"
#include "platform/text.h"
#include "properties/barcode2d_page.h"
#include "properties/barcode_helper.h"
#include "properties/barcode_page.h"
#include "properties/content_pages.h"
#include "properties/widgets/colour_picker.h"
#include "properties/widgets/page_builder.h"
#include "properties/widgets/panel_form.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// A combo box whose long items (font families) do not widen the narrow panel.
QComboBox* NarrowCombo(PageBuilder& b, const char* name, const char* label) {
  QComboBox* c = b.Combo(name, label);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(6);
  return c;
}

// Radio buttons side by side, each running its event.
QWidget* RadioRow(PageBuilder& rows, std::initializer_list<std::pair<const char*, const char*>> radios,
                  const std::function<void(int)>& clicked) {
  auto* box = new QWidget;
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  int i = 0;
  for (const auto& [name, text] : radios) {
    auto* r = rows.Named(new QRadioButton(Ui(text)), name);
    // The lambda copies the callback and its own i, because the parameter and the counter are gone
    // by the time a click arrives. The number passed is the radio's position in the list, so
    // reordering a list changes what the caller's handler receives.
    QObject::connect(r, &QRadioButton::clicked, r, [clicked, i] { clicked(i); });
    h->addWidget(r);
    ++i;
  }
  h->addStretch();
  return box;
}

}  // namespace

// The section is taken by reference but its address is stored in the handlers, so a temporary must
// not be passed. The captured &doc refers to the document itself, not to this function's
// parameter, and stays valid after the return.
QWidget* DataKindSection_Build(LabelDocument& doc, PanelForm& panel, const DataKindSection& section) {
  const DataKindNames& n = *section.names;
  PanelForm* p = &panel;
  const DataKindSection* s = &section;
  auto* holder = new QWidget;
  PageBuilder rows(&panel, holder);
  rows.Row(nullptr, RadioRow(rows, {{n.fixedRadio, "固定条码"}, {n.fieldRadio, "数据库"}}, [p, s, &doc](int i) {
             if (i == 0) DataKindSection_OnFixed(doc, *p, *s);
             else DataKindSection_OnField(doc, *p, *s);
           }));
  // The index restarts at 0 in each row, so this row needs its own handler: 0 here is the serial
  // kind, while 0 in the row above is the fixed kind.
  rows.Row(nullptr, RadioRow(rows, {{n.serialRadio, "流水条码"}, {n.inputRadio, "打印时输入"}}, [p, s, &doc](int i) {
             if (i == 0) DataKindSection_OnSerial(doc, *p, *s);
             else DataKindSection_OnInput(doc, *p, *s);
           }));
  // One group: the four radios exclude each other across the two rows.
  auto* group = new QButtonGroup(holder);
  // Qt makes radios exclusive only among children of one parent, and each RadioRow has its own
  // parent widget. The search goes by object name below holder, so it has to come after both rows
  // have been placed there.
  for (const char* r : {n.fixedRadio, n.fieldRadio, n.serialRadio, n.inputRadio})
    group->addButton(holder->findChild<QRadioButton*>(QString::fromUtf8(r)));
  auto* tabs = rows.Named(new QTabWidget, n.tabs);
  // build runs at once, so the [&] captures of the tab bodies are used only while this function is
  // active. The signal handlers inside those bodies live longer and therefore capture the pointers
  // by value.
  auto tab = [&](const char* caption, const std::function<void(PageBuilder&)>& build) {
    auto* w = new QWidget;
    PageBuilder t(&panel, w);
    build(t);
    t.End();
    tabs->addTab(w, Ui(caption));
  };
  // A box stores what was typed when the typing ends (Return, or the focus
  // leaving it): one undo step for one edit, not one for every key.
  auto changed = [p, s, &doc](QLineEdit* e, const char* box) {
    // box is captured as a bare pointer and tells the shared handler which edit has finished. The
    // name strings of the section must therefore stay valid as long as the edits do.
    QObject::connect(e, &QLineEdit::editingFinished, e, [p, s, box, &doc] { DataKindSection_OnBoxChanged(doc, *p, *s, box); });
  };
  tab("数据库", [&](PageBuilder& t) {
    QComboBox* source = NarrowCombo(t, n.sourceCombo, "数据源:");
    // activated fires when the user picks an item, even the one already shown, but not on
    // setCurrentIndex. Refilling or preselecting the combo from code does not run the handler.
    QObject::connect(source, &QComboBox::activated, source, [p, s, &doc] { DataKindSection_OnSourceChosen(doc, *p, *s); });
    QComboBox* field = NarrowCombo(t, n.fieldCombo, "字段:");
    QObject::connect(field, &QComboBox::activated, field, [p, s, &doc] { DataKindSection_OnFieldChosen(doc, *p, *s); });
  });
  tab("打印时输入", [&](PageBuilder& t) {
    QLineEdit* prompt = t.Edit(n.prompt, "提示说明:");
    prompt->setText(Ui("请输入:"));
    changed(prompt, n.prompt);
    QLineEdit* length = t.Edit(n.length, "限制长度:");
    length->setText(QStringLiteral("0"));
    changed(length, n.length);
    t.Row(nullptr, new QLabel(Ui("(0为不限制)")));
  });
  tab("流水条码", [&](PageBuilder& t) {
    QComboBox* style = NarrowCombo(t, n.style, "样式:");
    // No item data is attached, so a style is identified by its position or its text, and the
    // order of the array is the order of the combo.
    for (const char* name : kSerialStyleNames) style->addItem(Ui(name));
    QObject::connect(style, &QComboBox::activated, style, [p, s, &doc] { DataKindSection_OnStyleChosen(doc, *p, *s); });
    t.Row(nullptr, RadioRow(t, {{n.up, "递增"}, {n.down, "递减"}},
                            [p, s, &doc](int i) { DataKindSection_OnDirection(doc, *p, *s, i); }));
    QLineEdit* step = t.Edit(n.step, "增减量:");
    step->setText(QStringLiteral("1"));
    changed(step, n.step);
    QCheckBox* check = t.Check(n.thresholdCheck, "阈值:");
    QObject::connect(check, &QCheckBox::clicked, check, [p, s, &doc] { DataKindSection_OnThresholdClicked(doc, *p, *s); });
    QLineEdit* threshold = t.Edit(n.threshold, "阈值:");
    threshold->setText(QStringLiteral("2"));
    // Starts disabled to agree with the threshold check box, which starts unticked. Both hold a
    // default until the panel writes other values.
    threshold->setEnabled(false);
    changed(threshold, n.threshold);
  });
  // An explicitly hidden child stays hidden when its parent is shown, so the tabs need their own
  // setVisible(true) before they appear.
  tabs->setVisible(false);
  rows.Row(nullptr, tabs);
  return holder;
}

QWidget* BarcodePage_Build(LabelDocument& doc, PanelForm& panel) {
  PanelForm* p = &panel;
  auto* page = new QWidget;
  PageBuilder b(&panel, page);
  QComboBox* type = NarrowCombo(b, "条码类型组合框", "条码类型:");
  // The symbology code travels as item data, so an entry can be found by its code and the table
  // may be reordered without changing what an entry means.
  for (const LinearSymbologyItem& item : kLinearSymbologies) type->addItem(Ui(item.text), item.code);
  QObject::connect(type, &QComboBox::activated, type, [p, &doc] { BarcodePage_OnTypeChosen(doc, *p); });
  auto* ai = b.Named(new QGroupBox(Ui("AI值")), "AI值外形框");
  {
    auto* h = new QHBoxLayout(ai);
    h->setContentsMargins(2, 2, 2, 2);
    auto* e = b.Named(new QLineEdit(QStringLiteral("21")), "监管码AI值");
    e->setMaxLength(2);
    // Unlike most signals on this page, textChanged also fires when code sets the text, so a write
    // by the panel runs the handler too. The starting 21 does not, as it is set in the constructor
    // before the connection exists.
    QObject::connect(e, &QLineEdit::textChanged, e, [p, &doc] { BarcodePage_OnAiChanged(doc, *p); });
    QObject::connect(e, &QLineEdit::returnPressed, e, [p, &doc] { BarcodePage_OnDataEnter(doc, *p); });
    h->addWidget(e);
  }
  ai->setVisible(false);
  b.Row(nullptr, ai);
  // The data box on the page's whole width under its label and the helper's
  // button: the longest value of the ordinary symbologies, twenty digits (an
  // SSCC-18, the supervision codes, an EAN-13 with its add-on), shows whole.
  auto* head = new QWidget;
  {
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(Ui("条码数据:")));
    h->addStretch();
    auto* helper = b.Named(new QPushButton(Ui("辅助输入")), "辅助输入按钮");
    QObject::connect(helper, &QPushButton::clicked, helper, [p, &doc] { HelperWindow_Open(doc, *p); });
    h->addWidget(helper);
  }
  b.Row(nullptr, head);
  QLineEdit* data = b.Named(new QLineEdit, "条码数字编辑框");
  // Only Return is connected here. The edits of the data-kind section use editingFinished instead,
  // which also fires when the focus leaves.
  QObject::connect(data, &QLineEdit::returnPressed, data, [p, &doc] { BarcodePage_OnDataEnter(doc, *p); });
  b.Row(nullptr, data);
  // The position in the list is turned into degrees, so the order must stay in steps of 90: the
  // fourth radio has i = 3 and passes 270.
  b.Row(nullptr, RadioRow(b, {{"条码0单选框", "0°"}, {"条码90单选框", "90°"}, {"条码180单选框", "180°"}, {"条码270单选框", "270°"}},
                          [p, &doc](int i) { BarcodePage_OnRotation(doc, *p, i * 90); }));
  // Both pickers share one routine, told apart by the background flag. The flag is copied into the
  // callback because the lambda's parameter ends with this call.
  auto picker = [&](const char* name, const char* label, bool background) {
    auto* c = b.Named(new ColourPicker, name);
    c->changed = [p, background, &doc] { BarcodePage_OnColour(doc, *p, background); };
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(c);
    h->addStretch();
    b.Row(label, holder);
  };
  picker("条码颜色器1", "条码颜色:", false);
  picker("条码颜色器2", "背景颜色:", true);
  QCheckBox* showText = b.Check("条码显示字符选择框", "显示字符");
  showText->setChecked(true);  // new barcodes show their text
  QObject::connect(showText, &QCheckBox::clicked, showText, [p, &doc] { BarcodePage_OnShowText(doc, *p); });
  QComboBox* face = NarrowCombo(b, "条码字体组合框", "字体:");
  QStringList families;
  for (const std::string& family : gdi::Font_Families()) families << FromGbk(family);
  // Makes sure Arial can be chosen even where GDI does not list it. It then goes to the front;
  // otherwise the list keeps the order GDI gave.
  if (!families.contains(QStringLiteral("Arial"))) families.prepend(QStringLiteral("Arial"));
  face->addItems(families);
  QObject::connect(face, &QComboBox::activated, face, [p, &doc] { BarcodePage_OnFontFace(doc, *p); });
  QComboBox* size = NarrowCombo(b, "条码字号组合框", "字号:");
  // The shown text and the size in points are kept apart: the text is the label and the points are
  // the item data.
  for (const FontSizeItem& item : kFontSizeItems) size->addItem(QString::fromUtf8(item.text), item.points);
  QObject::connect(size, &QComboBox::activated, size, [p, &doc] { BarcodePage_OnFontSize(doc, *p); });
  auto* styles = b.Named(new QToolBar, "字型工具条1");
  // The index is the button's identity throughout: 0 is B and 1 is I, in the object name as well
  // as in the handler's argument. Actions are registered by hand here because they are created by
  // the toolbar, not through the page builder.
  for (int i = 0; i < 2; ++i) {
    QAction* a = styles->addAction(i == 0 ? QStringLiteral("B") : QStringLiteral("I"));
    a->setObjectName(QStringLiteral("字型工具条1_%1").arg(i));
    a->setCheckable(true);
    panel.Register(a);
    // triggered comes from the user's action and not from setChecked, so the panel can show an
    // object's bold and italic state without changing the object.
    QObject::connect(a, &QAction::triggered, a, [p, i, &doc] { BarcodePage_OnStyleButton(doc, *p, i); });
  }
  QtUi_FrameButtons(styles, true);
  b.Row(nullptr, styles);
  // The list order is the number handed to the alignment routine: 0 centred, 1 left, 2 right, 3
  // spread out.
  b.Row(nullptr, RadioRow(b, {{"条码中间对齐", "居中"}, {"条码左对齐", "左"}, {"条码右对齐", "右"}, {"条码等宽对齐", "分散"}},
                          [p, &doc](int i) { BarcodePage_OnAlignment(doc, *p, i); }));
  // There are two ways to change the value: the spin callback passes its step d on, while Return
  // runs a separate routine that receives only the document and the panel.
  QLineEdit* spacing = b.SpinEdit("条码字符间距", "字符间距:", [p, &doc](int d) { BarcodePage_OnSpacingSpin(doc, *p, d); });
  QObject::connect(spacing, &QLineEdit::returnPressed, spacing, [p, &doc] { BarcodePage_OnSpacingEnter(doc, *p); });
  b.SpinEdit("条码条空值", "条空调整:", [p, &doc](int d) { BarcodePage_OnBarSpaceSpin(doc, *p, d); })->setText(QStringLiteral("0"));
  QLineEdit* module =
      b.SpinEdit("条码窄单元值", "窄单元x值(mil):", [p, &doc](int d) { BarcodePage_OnNarrowUnitSpin(doc, *p, d); });
  // The unit is the mil, a thousandth of an inch, so the starting 10 is 0.01 inch or 0.254 mm.
  module->setText(QStringLiteral("10"));
  QObject::connect(module, &QLineEdit::returnPressed, module, [p, &doc] { BarcodePage_OnNarrowUnitEnter(doc, *p); });

  auto* tabs = b.Named(new QTabWidget, "条码选择夹");
  {
    auto* w = new QWidget;
    PageBuilder t(&panel, w);
    QPushButton* addOnButton = nullptr;
    // CheckWithButton returns the check box and hands back the button through its last argument,
    // so the button can be connected only after this call.
    QCheckBox* addOn = t.CheckWithButton("条码附加码选择框", "附加码", "条码附加码设置按钮", &addOnButton);
    QObject::connect(addOn, &QCheckBox::clicked, addOn, [p, &doc] { BarcodePage_OnAddOnClicked(doc, *p); });
    QObject::connect(addOnButton, &QPushButton::clicked, addOnButton, [p, &doc] { AddOnWindow_Open(doc, *p); });
    QCheckBox* truncated = t.Check("条码截断条选择框", "截短符号条");
    QObject::connect(truncated, &QCheckBox::clicked, truncated, [p, &doc] { BarcodePage_OnTruncatedClicked(doc, *p); });
    QComboBox* magnification = NarrowCombo(t, "条码缩放组合框", "缩放:");
    for (const char* item : kMagnificationItems) magnification->addItem(QString::fromUtf8(item));
    QObject::connect(magnification, &QComboBox::activated, magnification, [p, &doc] { BarcodePage_OnMagnificationChosen(doc, *p); });
    QCheckBox* quiet = t.Check("条码静区标记选择框", "显示空白区标记");
    QObject::connect(quiet, &QCheckBox::clicked, quiet, [p, &doc] { BarcodePage_OnQuietZoneClicked(doc, *p); });
    t.End();
    tabs->addTab(w, QStringLiteral("EAN/UPC"));
  }
  // This tab holds no controls but still occupies index 1. Removing it would move the options tab
  // from index 2 to 1 and break the setCurrentIndex(2) below.
  tabs->addTab(new QWidget, Ui("其它"));
  {
    auto* w = new QWidget;
    PageBuilder t(&panel, w);
    QComboBox* ratio = NarrowCombo(t, "条码比率组合框", "宽窄比:");
    // Fills eleven entries from 2.00 to 3.00 in steps of 0.1; i = 5 gives 2.50. QString::number
    // writes a point whatever the locale, so the text does not vary between systems.
    for (int i = 0; i <= 10; ++i) ratio->addItem(QString::number(2.0 + i / 10.0, 'f', 2));
    QObject::connect(ratio, &QComboBox::activated, ratio, [p, &doc] { BarcodePage_OnRatioChosen(doc, *p); });
    for (const auto& [name, text] : {std::pair{"条码字符位于上方", "字符位于上方"}, std::pair{"条码自校验选择框", "自校验"},
                                     std::pair{"条码显示起终符选择框", "起始、终止符“*”"}}) {
      QCheckBox* c = t.Check(name, text);
      // The three boxes share one handler, which learns from the control name which of them was
      // clicked. The name is a string literal, so the copied pointer stays valid.
      QObject::connect(c, &QCheckBox::clicked, c, [p, box = name, &doc] { BarcodePage_OnOptionClicked(doc, *p, box); });
    }
    t.End();
    tabs->addTab(w, Ui("选项"));
  }
  tabs->setCurrentIndex(2);
  b.Row(nullptr, tabs);

  QPushButton* segmentsButton = nullptr;
  QCheckBox* segments = b.CheckWithButton("条码_是否分段效果选择框", "字符分段", "条码_是否分段效果按钮", &segmentsButton);
  QObject::connect(segments, &QCheckBox::clicked, segments, [p, &doc] { BarcodePage_OnSegmentationClicked(doc, *p); });
  QObject::connect(segmentsButton, &QPushButton::clicked, segmentsButton, [p, &doc] { SegmentationWindow_Open(doc, *p); });
  QPushButton* charsButton = nullptr;
  QCheckBox* chars = b.CheckWithButton("条码_是否附加字符选择框", "附加字符", "条码_是否附加字符按钮", &charsButton);
  QObject::connect(chars, &QCheckBox::clicked, chars, [p, &doc] { BarcodePage_OnAddCharactersClicked(doc, *p); });
  QObject::connect(charsButton, &QPushButton::clicked, charsButton, [p, &doc] { AddedCharactersWindow_Open(doc, *p); });
  for (const auto& [name, text] : {std::pair{"条码_不显示字符括号选择框", "不显示字符括号"}, std::pair{"AutoA选择框", "优先使用A字符集"}}) {
    QCheckBox* c = b.Check(name, text);
    QObject::connect(c, &QCheckBox::clicked, c, [p, box = name, &doc] { BarcodePage_OnOptionClicked(doc, *p, box); });
    // Both boxes start hidden, and nothing in this function shows them again; whatever makes them
    // visible has to reach them by their registered names.
    c->setVisible(false);
  }
  auto* bearer = b.Named(new QGroupBox, "支承条外形框");
  {
    PageBuilder g(&panel, bearer);
    QPushButton* bearerButton = nullptr;
    QCheckBox* shown = g.CheckWithButton("条码_显示支承条选择框", "显示支承条:", "条码_支承条设置按钮", &bearerButton);
    QObject::connect(shown, &QCheckBox::clicked, shown, [p, &doc] { BarcodePage_OnBearerClicked(doc, *p); });
    QObject::connect(bearerButton, &QPushButton::clicked, bearerButton, [p, &doc] {
      // Index 0 counts as no current object, so the button then does nothing. The window function
      // makes its own check as well, for an index that yields no object.
      if (doc.currentObjectIndex != 0) BearerWindow_Open(doc, *p);
    });
  }
  bearer->setVisible(false);
  b.Row(nullptr, bearer);
  // The address of this section is kept by the handlers, so BarcodePage_DataKind has to give an
  // object that outlives the page.
  b.Row(nullptr, DataKindSection_Build(doc, panel, BarcodePage_DataKind()));
  return page;
}

// ---- option windows

namespace {

// A modal window over the panel's window with OK and cancel; ok returns
// false to keep it open.
bool RunWindow(PanelForm& panel, const char* title, QWidget* body, const std::function<bool()>& ok) {
  // The dialog lives on the stack and becomes the parent of body through the layout, so body and
  // its widgets are destroyed on return. Callers may therefore read their widgets only inside ok,
  // not after this call.
  QDialog dialog(panel.Widget()->window());
  dialog.setObjectName(QString::fromUtf8(title));
  dialog.setWindowTitle(QString::fromUtf8(title));
  auto* v = new QVBoxLayout(&dialog);
  v->addWidget(body);
  auto* buttons = new QDialogButtonBox;
  QPushButton* accept = buttons->addButton(QString::fromUtf8("确定(&O)"), QDialogButtonBox::AcceptRole);
  accept->setObjectName(QStringLiteral("确认"));
  QPushButton* cancel = buttons->addButton(QString::fromUtf8("取消(&C)"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("取消"));
  // Connects to the button itself and leaves the button box's accepted signal unconnected. That
  // way AcceptRole does not close the window on its own, and a false from ok leaves it open with
  // the input intact.
  QObject::connect(accept, &QPushButton::clicked, &dialog, [&] {
    if (ok()) dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  v->addWidget(buttons);
  return dialog.exec() == QDialog::Accepted;
}

// Callers store the combo's index, not the multiple shown. With from = 0 the two are equal; with
// from = 1 index 4 shows 5 X.
QComboBox* Multiples(const char* name, int from, int to) {
  auto* c = new QComboBox;
  c->setObjectName(QString::fromUtf8(name));
  for (int i = from; i <= to; ++i) c->addItem(QStringLiteral("%1 X").arg(i));
  return c;
}

// A small picture of a bearer bar type or an add-on text style.
QPixmap Picture(int kind, int which) {
  QPixmap pm(64, 48);
  pm.fill(Qt::white);
  QPainter g(&pm);
  g.setPen(Qt::NoPen);
  g.setBrush(Qt::black);
  // Draws nine bars from x = 14 to 46. The width alternates because x / 4 steps by one each time:
  // 14 / 4 = 3 gives width 2, 18 / 4 = 4 gives width 1.
  for (int x = 14; x < 50; x += 4) g.drawRect(x, 10, (x / 4) % 2 + 1, 22);
  if (kind == 0) {  // bearer types: frame or top/bottom, text inside or below
    // The type number holds two choices: below 2 means a full frame, and odd means the text lies
    // inside. Type 3 is thus top and bottom bars only, with the lower one moved down from 34 to 44
    // to make room for the digits.
    const bool frame = which < 2, withText = which % 2 == 1;
    const int bottom = withText ? 44 : 34;
    g.drawRect(6, 6, 52, 3);
    g.drawRect(6, bottom - 3, 52, 3);
    if (frame) {
      g.drawRect(6, 6, 3, bottom - 6);
      g.drawRect(55, 6, 3, bottom - 6);
    }
    g.setPen(Qt::black);
    g.drawText(QRect(0, withText ? 32 : 36, 64, 10), Qt::AlignCenter, QStringLiteral("1234"));
  } else {  // add-on styles: the add-on's digits above, at the top, or below
    g.drawRect(50, which == 2 ? 10 : 18, 2, which == 2 ? 22 : 14);
    g.setPen(Qt::black);
    g.drawText(QRect(44, which == 2 ? 34 : 6, 20, 10), Qt::AlignCenter, QStringLiteral("12"));
  }
  return pm;
}

}  // namespace

void AddOnWindow_Open(LabelDocument& doc, PanelForm& panel) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o) return;
  auto* body = new QWidget;
  auto* f = new QFormLayout(body);
  auto* length = new QComboBox;
  length->setObjectName(QStringLiteral("样式组合框"));
  length->addItems({QStringLiteral("2"), QStringLiteral("5")});
  f->addRow(Ui("附加码长度:"), length);
  QComboBox* gap = Multiples("左边空白区组合框", 0, 20);
  f->addRow(Ui("左空白区宽度:"), gap);
  f->addRow(QString(), new QLabel(Ui("(模块宽度的倍数)")));
  QRadioButton* style[3];
  auto* styles = new QWidget;
  auto* h = new QHBoxLayout(styles);
  // No button group is needed: the three radios become children of the same widget, and Qt then
  // makes them exclusive.
  for (int i = 0; i < 3; ++i) {
    style[i] = new QRadioButton;
    style[i]->setObjectName(QStringLiteral("样式%1单选框").arg(i + 1));
    style[i]->setIcon(Picture(1, i));
    style[i]->setIconSize(QSize(64, 48));
    h->addWidget(style[i]);
  }
  f->addRow(Ui("样式:"), styles);
  if (o->body.kind == kKindBarcode) {
    const BarcodeSizeOptions& z = o->body.barcode().options.sizeOptions;
    // The stored length is an index-like value rather than a digit count: 0 selects 2 and anything
    // else selects 5. The same index is what goes to AddOnWindow_Apply.
    length->setCurrentIndex(z.addOnLength != 0 ? 1 : 0);
    const int g = int(z.addOnGap);
    // The list starts at 0 X, so the index equals the multiple. A stored gap outside 0 to 20 has
    // no entry and falls back to 0.
    gap->setCurrentIndex(g >= 0 && g <= 20 ? g : 0);
    style[z.addOnTextStyle == 0 ? 0 : z.addOnTextStyle == 1 ? 1 : 2]->setChecked(true);
  }
  RunWindow(panel, "附加码设置窗口", body, [&] {
    // The third style is the remainder case, both here and when loading: any stored value other
    // than 0 or 1 selects it, and so does having no radio ticked.
    const int chosen = style[0]->isChecked() ? 0 : style[1]->isChecked() ? 1 : 2;
    return AddOnWindow_Apply(doc, panel, {length->currentIndex(), gap->currentIndex(), chosen});
  });
}

void BearerWindow_Open(LabelDocument& doc, PanelForm& panel) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o) return;
  auto* body = new QWidget;
  auto* f = new QFormLayout(body);
  auto* type = new QComboBox;
  type->setObjectName(QStringLiteral("组合框1"));
  for (const char* t : {"矩形", "矩形(包含字符)", "顶部/底部", "顶部/底部(包含字符)"}) type->addItem(Ui(t));
  f->addRow(Ui("类型:"), type);
  QComboBox* quiet = Multiples("组合框2", 1, 20);
  f->addRow(Ui("空白区宽度:"), quiet);
  QComboBox* width = Multiples("组合框3", 1, 20);
  f->addRow(Ui("条宽:"), width);
  f->addRow(QString(), new QLabel(Ui("(模块宽度的倍数)")));
  auto* picture = new QLabel;
  picture->setObjectName(QStringLiteral("图片框1"));
  f->addRow(QString(), picture);
  // Connected before the stored type is loaded, so the picture follows that change as well as
  // later choices. An index of -1, meaning no selection, is drawn as type 0.
  QObject::connect(type, &QComboBox::currentIndexChanged, picture,
                   [picture](int i) { picture->setPixmap(Picture(0, i < 0 ? 0 : i)); });
  if (o->body.kind == kKindBarcode && Barcode_HasBearerBars(o->body.barcode().symbology)) {
    const BearerBarSettings& bar = o->body.barcode().bearerBar;
    type->setCurrentIndex(bar.type >= 0 && bar.type < 4 ? bar.type : 0);
    // The stored value is the index, and this list starts at 1 X, so a stored 0 shows 1 X and a
    // stored 19 shows 20 X. Values outside 0 to 19 fall back to the first entry, as they do for
    // the bar width.
    quiet->setCurrentIndex(bar.quietZoneWidth >= 0 && bar.quietZoneWidth < 20 ? bar.quietZoneWidth : 0);
    width->setCurrentIndex(bar.barWidth >= 0 && bar.barWidth < 20 ? bar.barWidth : 0);
  }
  // Needed although the signal is connected: when the stored type is 0 the index does not change,
  // no signal comes, and the label would stay empty.
  picture->setPixmap(Picture(0, type->currentIndex() < 0 ? 0 : type->currentIndex()));
  RunWindow(panel, "支承条设置", body, [&] {
    // Collects the choices in a separate value, so the document stays untouched until
    // BearerWindow_Apply is called. A false from it keeps the window open.
    BearerBarSettings bar;
    bar.type = type->currentIndex();
    bar.quietZoneWidth = quiet->currentIndex();
    bar.barWidth = width->currentIndex();
    return BearerWindow_Apply(doc, bar);
  });
}

void AddedCharactersWindow_Open(LabelDocument& doc, PanelForm& panel) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || (o->body.kind != kKindBarcode && o->body.kind != kKindBarcode2D)) return;
  // The kind decides which accessor is used for the texts and, later, how OK applies them. It is
  // remembered as a flag so the OK handler does not need the object pointer.
  const bool linear = o->body.kind == kKindBarcode;
  auto* body = new QWidget;
  auto* f = new QFormLayout(body);
  auto* head = new QLineEdit(FromGbk(linear ? o->body.barcode().prefix : o->body.barcode2D().prefix));
  head->setObjectName(QStringLiteral("首部文字框"));
  auto* tail = new QLineEdit(FromGbk(linear ? o->body.barcode().suffix : o->body.barcode2D().suffix));
  tail->setObjectName(QStringLiteral("尾部文字框"));
  // For these symbologies both boxes take digits only. A two-dimensional barcode passes 0, reaches
  // default and accepts any text. A validator restricts typing but not text set by code, so an
  // existing prefix with other characters still shows.
  switch (linear ? o->body.barcode().symbology : 0) {
    case 17: case 23: case 24: case 25: case 26: case 27: case 32: case 35: case 44: case 46: case 47: case 48:
      for (QLineEdit* e : {head, tail}) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
      break;
    default: break;
  }
  f->addRow(Ui("首部:"), head);
  f->addRow(Ui("尾部:"), tail);
  RunWindow(panel, "附加字符设置", body, [&] {
    if (linear) return AddedCharactersWindow_Apply(doc, panel, ToGbk(head->text()), ToGbk(tail->text()));
    // The two-dimensional branch sets only the prefix and suffix in the change and always closes
    // the window. The linear branch can stay open, since its Apply routine decides.
    Barcode2DChange change;
    change.prefix = ToGbk(head->text());
    change.suffix = ToGbk(tail->text());
    Barcode2D_ApplyPanelChange(doc, panel, doc.currentObjectIndex, change);
    return true;
  });
}

void SegmentationWindow_Open(LabelDocument& doc, PanelForm& panel) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindBarcode) return;
  auto* body = new QWidget;
  auto* f = new QFormLayout(body);
  // The document keeps its text as GBK while Qt uses UTF-16, so both fields are converted here and
  // back again on OK.
  auto* separator = new QLineEdit(FromGbk(o->body.barcode().groupSeparator));
  separator->setObjectName(QStringLiteral("分段符号编辑框_条码"));
  auto* rule = new QLineEdit(FromGbk(o->body.barcode().groupRule));
  rule->setObjectName(QStringLiteral("分段规则编辑框_条码"));
  f->addRow(Ui("分段符号:"), separator);
  f->addRow(QString(), new QLabel(Ui("(默认空格)")));
  f->addRow(Ui("分段规则:"), rule);
  f->addRow(QString(), new QLabel(Ui("(逗号分割,如: 1,2,3,4)")));
  RunWindow(panel, "条码字符分段设置", body,
            [&] { return SegmentationWindow_Apply(doc, ToGbk(separator->text()), ToGbk(rule->text())); });
}

namespace {

// The GS1-128 Multi panel of the helper window: six rows of an identifier
// combo and its data box, the box limited to the identifier's length.
struct HelperGs1Panel {
  // These pointers do not own anything. The combos and boxes belong to the frame through its
  // layout, and all of them become invalid when the frame is destroyed.
  QGroupBox* frame = nullptr;
  std::array<QComboBox*, kHelperGs1Rows> combos{};
  std::array<QLineEdit*, kHelperGs1Rows> data{};
};

// The frame is returned without a parent, so the caller has to put it into a layout or parent it,
// or it is never freed.
HelperGs1Panel HelperGs1Panel_Make() {
  auto* gs1 = new QGroupBox;
  gs1->setObjectName(QStringLiteral("外形框1"));
  auto* rows = new QGridLayout(gs1);
  rows->addWidget(new QLabel(Ui("AI 应用标识符:")), 0, 0);
  rows->addWidget(new QLabel(Ui("条码字符:")), 0, 1);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  HelperGs1Panel panel;
  panel.frame = gs1;
  for (int k = 0; k < kHelperGs1Rows; ++k) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("AI值组合框%1").arg(k + 1));
    combo->setFont(fixed);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    combo->addItem(QString());
    for (const Text& line : BarcodeHelper_AiLines()) combo->addItem(FromGbk(line));
    // The list shows whole lines: identifier, title and length.
    combo->view()->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(48, QLatin1Char('M'))));
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("条码数字%1").arg(k + 1));
    QObject::connect(combo, &QComboBox::activated, box, [box](int item) {
      if (item <= 0) {
        box->clear();
        return;
      }
      // Lowering the limit cuts text already in the box, so switching to a shorter identifier can
      // shorten what was typed.
      box->setMaxLength(BarcodeHelper_LineLimit(BarcodeHelper_AiLines()[item - 1]));
      box->setFocus();
    });
    rows->addWidget(combo, k + 1, 0);
    rows->addWidget(box, k + 1, 1);
    panel.combos[k] = combo;
    panel.data[k] = box;
  }
  return panel;
}

}  // namespace

void HelperWindow_Open(LabelDocument& doc, PanelForm& panel) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindBarcode) return;
  // A copy, not a reference: the window works from the settings as they were when it opened,
  // whatever happens to the object list while it runs.
  const BarcodeSettings settings = o->body.barcode();
  QDialog dialog(panel.Widget()->window());
  dialog.setObjectName(QStringLiteral("条码字符辅助输入"));
  dialog.setWindowTitle(QStringLiteral("条码字符辅助输入"));
  auto* grid = new QGridLayout(&dialog);
  auto* type = new QComboBox;
  type->setObjectName(QStringLiteral("类型组合框辅助"));
  for (const LinearSymbologyItem& item : kLinearSymbologies) type->addItem(Ui(item.text), item.code);
  auto* data = new QLineEdit;
  data->setObjectName(QStringLiteral("条码数字辅助"));
  auto* check = new QLineEdit;
  check->setObjectName(QStringLiteral("条码校验码"));
  check->setReadOnly(true);
  auto* checkBox = new QCheckBox(Ui("启用校验码"));
  checkBox->setObjectName(QStringLiteral("启用自校验选择框"));
  auto* addOn = new QLineEdit;
  addOn->setObjectName(QStringLiteral("附加条码数字辅助"));
  addOn->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), addOn));
  auto* ok = new QPushButton(QString::fromUtf8("完成(&O)"));
  ok->setObjectName(QStringLiteral("确认"));
  auto* cancel = new QPushButton(QString::fromUtf8("取消(&C)"));
  cancel->setObjectName(QStringLiteral("取消"));
  grid->addWidget(type, 0, 0, 1, 2);
  grid->addWidget(new QLabel(Ui("字符数字:")), 1, 0);
  grid->addWidget(data, 1, 1);
  grid->addWidget(new QLabel(Ui("校验码:")), 2, 0);
  grid->addWidget(check, 2, 1);
  grid->addWidget(checkBox, 3, 1);
  grid->addWidget(new QLabel(Ui("附加码:")), 4, 0);
  grid->addWidget(addOn, 4, 1);
  grid->addWidget(ok, 0, 2);
  grid->addWidget(cancel, 1, 2);

  // The GS1-128 Multi panel.
  const HelperGs1Panel gs1Panel = HelperGs1Panel_Make();
  QGroupBox* gs1 = gs1Panel.frame;
  const std::array<QComboBox*, kHelperGs1Rows>& aiCombos = gs1Panel.combos;
  const std::array<QLineEdit*, kHelperGs1Rows>& aiData = gs1Panel.data;
  grid->addWidget(gs1, 5, 0, 1, 3);

  // Added characters count only when they are switched on. They are read once, so changing the
  // type in the window keeps the same prefix and suffix.
  const Text prefix = settings.addCharacters ? settings.prefix : Text();
  const Text suffix = settings.addCharacters ? settings.suffix : Text();
  // Shared by the lambdas below through reference: configure updates it, and live and the OK
  // handler read it. It must be current before either of them runs.
  int code = settings.symbology;
  auto live = [&] {
    // The check digit routine receives the typed text both alone and with the added characters.
    // With prefix A, typed 12 and suffix B it gets 12 and A12B.
    const Text typed = ToGbk(data->text());
    check->setText(FromGbk(BarcodeHelper_CheckDigit(code, typed, prefix + typed + suffix, checkBox->isChecked())));
  };
  // The rules of a symbology: the boxes emptied, the data box limited, the check box set.
  auto configure = [&] {
    code = type->currentData().toInt();
    const HelperRules r = BarcodeHelper_Rules(code);
    // Keeps clear and setMaxLength from emitting textChanged, which would run live and fill the
    // check box again halfway through the reset. The block ends when this lambda returns.
    const QSignalBlocker quiet(data);
    check->clear();
    data->clear();
    addOn->clear();
    // 32767 is the default limit of QLineEdit and stands for no limit here; the OK handler turns
    // it back into 0.
    data->setMaxLength(r.data.maxLength > 0 ? r.data.maxLength : 32767);
    // setValidator does not delete the previous validator, and data is its parent, so without this
    // each change of type would leave another one behind until the window closes.
    delete data->validator();
    data->setValidator(r.data.digits ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), data)
                                     : nullptr);
    data->setProperty("kvUpper", r.data.upper);
    checkBox->setChecked(r.checkTicked);
    checkBox->setEnabled(r.checkEnabled);
    // The add-on box is enabled only by the opening code below. After the user picks a type it
    // stays off, and OK then reports an add-on limit of 0.
    addOn->setEnabled(false);
    gs1->setVisible(code == 43);
    dialog.adjustSize();
  };
  QObject::connect(data, &QLineEdit::textEdited, data, [data](const QString& text) {
    // textEdited comes only from user edits, so the setText here does not call this handler again.
    // It does emit textChanged, which recalculates the check digit from the upper-case text.
    if (data->property("kvUpper").toBool() && text != text.toUpper()) data->setText(text.toUpper());
  });
  QObject::connect(data, &QLineEdit::textChanged, &dialog, [&] { live(); });
  QObject::connect(checkBox, &QCheckBox::clicked, &dialog, [&] { live(); });
  QObject::connect(type, &QComboBox::activated, &dialog, [&] {
    configure();
    data->setFocus();
  });
  // findData gives -1 for a symbology not in the list, and max then selects the first entry.
  // setCurrentIndex does not emit activated, so configure has to be called directly; it empties
  // the boxes and so must precede the filling below.
  type->setCurrentIndex(std::max(0, type->findData(settings.symbology)));
  configure();
  const HelperEntry entry = BarcodeHelper_Open(settings);
  // Set before the data text, because setChecked does not emit clicked and the check digit is
  // calculated by the text change that follows. Where the rules lock the box, their own tick
  // stays.
  if (BarcodeHelper_Rules(code).checkEnabled) checkBox->setChecked(entry.checkDigit);
  if (entry.addOnLimit > 0) {
    addOn->setEnabled(true);
    addOn->setMaxLength(entry.addOnLimit);
    addOn->setText(FromGbk(entry.addOn));
  }
  data->setText(FromGbk(entry.data));
  if (code == 43) {
    const HelperGs1Rows opened = BarcodeHelper_Gs1Open(settings.data, settings.gs1Layout);
    for (int k = 0; k < kHelperGs1Rows; ++k) {
      if (opened[k].item <= 0) continue;
      aiCombos[k]->setCurrentIndex(opened[k].item);
      // Selecting the item from code does not emit activated, so the length limit is applied here
      // by hand, with the same shift by one as in the combo's handler.
      aiData[k]->setMaxLength(BarcodeHelper_LineLimit(BarcodeHelper_AiLines()[opened[k].item - 1]));
      aiData[k]->setText(FromGbk(opened[k].data));
    }
  }
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    HelperEntry done;
    if (code == 43) {
      HelperGs1Rows typed;
      for (int k = 0; k < kHelperGs1Rows; ++k) {
        // Text in a row without an identifier cannot be used, so it is dropped before the rows are
        // composed.
        if (aiCombos[k]->currentIndex() <= 0) aiData[k]->clear();
        typed[k] = {aiCombos[k]->currentIndex(), ToGbk(aiData[k]->text())};
      }
      // A result of 0 or more is the index of the row that failed: 2 puts the focus in the third
      // box and leaves the window open. A negative result means that all rows were composed.
      const int failed = BarcodeHelper_Gs1Compose(typed, done.data, done.gs1Layout);
      if (failed >= 0) {
        aiData[failed]->setFocus();
        return;
      }
      done.checkDigit = checkBox->isChecked();
      if (BarcodeHelper_Ok(doc, panel, code, done, Text(), 0)) dialog.accept();
      return;
    }
    done.data = ToGbk(data->text());
    done.addOn = ToGbk(addOn->text());
    done.addOnLimit = addOn->isEnabled() ? addOn->maxLength() : 0;
    done.checkDigit = checkBox->isChecked();
    // Translates Qt's default length into 0 for no limit; a box limited to 13 characters passes
    // 13.
    const int limit = data->maxLength() >= 32767 ? 0 : data->maxLength();
    if (BarcodeHelper_Ok(doc, panel, code, done, ToGbk(check->text()), limit)) dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.exec();
}

}  // namespace kv
