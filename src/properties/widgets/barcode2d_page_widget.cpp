/*
 * Builds the property page of the 2-D barcodes and wires its controls to the handlers that edit
 * the document. Each control is created through a Rows builder, which registers it under a name,
 * so the handlers reach it through the panel instead of through widget pointers. General controls
 * come first, then a tab for each group of symbology options, then the shared data-kind section.
 * The connected lambdas keep references to the document and the panel, so both must outlive the
 * page.
 */
#include "properties/widgets/barcode2d_page_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/translation.h"
#include "platform/text.h"
#include "properties/barcode2d_page.h"
#include "properties/barcode_data_kind.h"
#include "properties/widgets/barcode_page_widget.h"
#include "properties/widgets/colour_picker.h"
#include "properties/widgets/page_builder.h"
#include "properties/widgets/panel_form.h"
#include "qt_ui/ui_text.h"

namespace kv {

using namespace barcode2d;

// Enter alone applies the data and is swallowed, so no line break reaches the text. Only Shift and
// Control are tested, so the keypad's Enter, which carries its own modifier, applies as well.
void DataTextBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    if (entered) entered();
    return;
  }
  if (enter) {
    // Inserting the break directly makes Shift+Enter and Ctrl+Enter give the same plain line end.
    insertPlainText(QStringLiteral("\n"));
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// Leaving the box applies its text just as Enter does. A popup such as the context menu takes the
// focus only for a moment and does not count as leaving.
void DataTextBox::focusOutEvent(QFocusEvent* event) {
  // The apply leaves an unchanged text alone, so leaving without an edit
  // records nothing.
  if (event->reason() != Qt::PopupFocusReason && entered) entered();
  // The base class must still see the event, whatever the reason, to update its caret and focus
  // state.
  QPlainTextEdit::focusOutEvent(event);
}

namespace {

// Rows of a label and a control in a grid, each control named and
// registered: the panel's page builder, with the 2-D page's tighter spacing
// and its combos and check boxes reporting to the page's option handler.
class Rows : public PageBuilder {
 public:
  // Grid is static because it runs while the base class is being constructed, before panel_ and
  // doc_ are set.
  Rows(LabelDocument& doc, PanelForm& panel, QWidget* holder) : PageBuilder(&panel, Grid(holder)), panel_(panel), doc_(doc) {}
  QComboBox* Combo(const char* name, const char* label) {
    auto* c = Named(new QComboBox, name);
    // Sizes the combo by its minimum length instead of its longest item, so long texts do not
    // widen the narrow panel.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Row(label, c);
    PanelForm* panel = &panel_;  // the builder is gone when an item is chosen
    LabelDocument* doc = &doc_;
    // Qt emits activated only for a user's choice, not when code selects an item, so filling the
    // page does not call the handler. The name is kept as a bare pointer and must stay valid as
    // long as the combo.
    QObject::connect(c, &QComboBox::activated, c, [doc, panel, name] { Barcode2DPage_OnOption(*doc, *panel, name); });
    return c;
  }
  QCheckBox* Check(const char* name, const char* text) {
    auto* c = Named(new QCheckBox(Ui(text)), name);
    Row(nullptr, c);
    PanelForm* panel = &panel_;  // the builder is gone when the box is clicked
    LabelDocument* doc = &doc_;
    // As with activated, clicked is not emitted when code sets the check mark.
    QObject::connect(c, &QCheckBox::clicked, c, [doc, panel, name] { Barcode2DPage_OnOption(*doc, *panel, name); });
    return c;
  }

 private:
  static QGridLayout* Grid(QWidget* holder) {
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    return grid;
  }
  PanelForm& panel_;
  LabelDocument& doc_;
};

// Both ends are included, and each number is also the item's data. An Auto item in front shifts
// the positions, so the data, not the index, gives the value: with rows from 3, index 1 holds 3.
void AddNumbers(QComboBox* c, int from, int to) {
  for (int n = from; n <= to; ++n) c->addItem(QString::number(n), n);
}
// These items carry no data; index 0 is 1 X and index 9 is 10 X.
void AddRatios(QComboBox* c) {
  for (int n = 1; n <= 10; ++n) c->addItem(QStringLiteral("%1 X").arg(n));
}

// The byte position in the GBK text (CR LF line ends) of the caret.
std::size_t CaretBytes(const QPlainTextEdit* box) {
  // With a selection, its start counts rather than the moving end of the caret.
  QString before = box->toPlainText().left(box->textCursor().selectionStart());
  // Line ends are widened before the conversion so that they count as two bytes. For a caret
  // behind "中", a line break and "A", the result is 2 + 2 + 1 = 5.
  before.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return Text_Utf8ToGbk(before.toStdString()).size();
}

}  // namespace

// The page is returned without a parent, so the caller has to place it in a widget that will own
// it.
QWidget* Barcode2DPage_Build(LabelDocument& doc, PanelForm& panel) {
  auto* page = new QWidget;
  Rows b(doc, panel, page);
  QComboBox* type = b.Named(new QComboBox, kType);
  // The symbology travels as item data, so the order of the list can differ from the numbering of
  // the symbologies.
  for (const Barcode2DTypeItem& t : kBarcode2DTypes) type->addItem(QString::fromUtf8(t.text), t.symbology);
  b.Row("条码类型:", type);
  QObject::connect(type, &QComboBox::activated, type, [&panel, &doc] { Barcode2DPage_OnTypeChosen(doc, panel); });

  auto* data = b.Named(new DataTextBox, kData);
  // Tab moves on to the next control instead of entering a tab character, and leaving this way
  // also applies the data.
  data->setTabChangesFocus(true);
  data->setFixedHeight(72);
  data->setToolTip(Ui("回车或离开编辑框应用数据; Shift+回车换行"));
  data->entered = [&panel, &doc] { Barcode2DPage_OnDataEnter(doc, panel); };
  b.Row("条码数据:", data);

  // The symbol list over its insert button, so that both keep their full
  // width in the narrow panel.
  auto* symbols = new QWidget;
  auto* sh = new QVBoxLayout(symbols);
  sh->setContentsMargins(0, 0, 0, 0);
  sh->setSpacing(3);
  QComboBox* controls = b.Named(new QComboBox, kControls);
  for (const char* item : kControlSymbolItems) {
    // Converted to std::string because comparing two char pointers would compare addresses, not
    // texts.
    if (std::string(item) == "-") controls->insertSeparator(controls->count());
    else controls->addItem(Ui(item));
  }
  // Separators are items too: the item list and kControlSymbolItems match.
  QObject::connect(controls, &QComboBox::activated, data, [data] { data->setFocus(); });
  controls->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  sh->addWidget(controls);
  auto* insert = b.Named(new QPushButton(Ui("插入控制符号")), kInsert);
  // The caret is read at the moment of the click; the text box keeps its cursor while the button
  // has the focus.
  QObject::connect(insert, &QPushButton::clicked, insert,
                   [&panel, data, &doc] { Barcode2DPage_OnInsertControl(doc, panel, CaretBytes(data)); });
  sh->addWidget(insert, 0, Qt::AlignRight);
  b.Row(nullptr, symbols);

  auto picker = [&](const char* name, const char* label, bool foreground) {
    auto* p = b.Named(new ColourPicker, name);
    // The flag is captured by value since the callback runs long after the picker lambda has
    // returned.
    p->changed = [&panel, foreground, &doc] { Barcode2DPage_OnColourChanged(doc, panel, foreground); };
    b.Row(label, p);
  };
  picker(kForeground, "条码颜色:", true);
  picker(kBackground, "背景颜色:", false);

  // The four turns two by two: in one row they are wider than the panel.
  auto* rotation = new QGroupBox(Ui("旋转"));
  auto* rh = new QGridLayout(rotation);
  for (int d : {0, 90, 180, 270}) {
    auto* r = b.Named(new QRadioButton(QStringLiteral("%1°").arg(d)), RotationRadio(d));
    QObject::connect(r, &QRadioButton::clicked, r, [&panel, d, &doc] { Barcode2DPage_OnRotation(doc, panel, d); });
    // Row and column follow from the angle: 0 and 90 fill the first row, 180 and 270 the second;
    // 270 gives row 1 and column 3 % 2 = 1.
    rh->addWidget(r, d / 180, d / 90 % 2);
  }
  b.Row(nullptr, rotation);

  QLineEdit* module = b.SpinEdit(kModule, "模块宽度:", [&panel, &doc](int d) { Barcode2DPage_OnModuleSpin(doc, panel, d); });
  QObject::connect(module, &QLineEdit::returnPressed, module, [&panel, &doc] { Barcode2DPage_OnModuleEnter(doc, panel); });
  QLineEdit* barSpace = b.SpinEdit(kBarSpace, "条空调整:", [&panel, &doc](int d) { Barcode2DPage_OnBarSpaceSpin(doc, panel, d); });
  // Cannot be typed into, so it needs no Enter handler; its value changes through the spin
  // buttons.
  barSpace->setReadOnly(true);

  QPushButton* charsButton = nullptr;
  // The call also hands back the button through its last argument, so the button can be connected
  // only afterwards.
  QCheckBox* chars = b.CheckWithButton(kAddCharacters, "附加字符", kAddCharactersButton, &charsButton);
  QObject::connect(chars, &QCheckBox::clicked, chars, [&panel, &doc] { Barcode2DPage_OnAddCharacters(doc, panel); });
  QObject::connect(charsButton, &QPushButton::clicked, charsButton, [&panel, &doc] { AddedCharactersWindow_Open(doc, panel); });

  auto* tabs = b.Named(new QTabWidget, kTabs);
  // Each tab gets its own widget and a builder that lives only during this call. That is why the
  // builder's connections hold the panel and document pointers and not the builder itself.
  auto tab = [&](const char* caption, const std::function<void(Rows&)>& build) {
    auto* w = new QWidget;
    Rows t(doc, panel, w);
    build(t);
    t.End();
    tabs->addTab(w, QString::fromUtf8(caption));
  };
  tab("PDF417", [](Rows& t) {
    QComboBox* level = t.Combo(kPdfLevel, "纠错等级:");
    // Auto is stored as -1 because 0 is a real level in this list.
    level->addItem(QStringLiteral("Auto"), -1);
    AddNumbers(level, 0, 8);
    QComboBox* rows = t.Combo(kPdfRows, "行数:");
    rows->addItem(QStringLiteral("Auto"), -1);
    AddNumbers(rows, 3, 90);
    QComboBox* columns = t.Combo(kPdfColumns, "列数:");
    columns->addItem(QStringLiteral("Auto"), -1);
    AddNumbers(columns, 1, 30);
    AddRatios(t.Combo(kPdfRatio, "高宽比:"));
    t.Check(kPdfTruncated, "截短");
  });
  tab("QR", [](Rows& t) {
    t.Combo(kQrLevel, "纠错等级:")->addItems({QStringLiteral("L 7%"), QStringLiteral("M 15%"),
                                               QStringLiteral("Q 25%"), QStringLiteral("H 30%")});
    // No item data here: Auto is index 0, so the index equals the version number.
    QComboBox* version = t.Combo(kQrVersion, "型号:");
    version->addItem(QStringLiteral("Auto"));
    for (int v = 1; v <= 40; ++v) version->addItem(QString::number(v));
    t.Check(kQrEnlarge, "自动变大");
    // Auto takes index 0, which shifts the masks by one: mask 0 is at index 1 and mask 7 at index
    // 8.
    QComboBox* mask = t.Combo(kQrMask, "掩码:");
    mask->addItem(QStringLiteral("Auto"));
    for (int m = 0; m <= 7; ++m) mask->addItem(QString::number(m));
  });
  tab("Data Matrix", [](Rows& t) {
    QComboBox* size = t.Combo(kDmSize, "大小:");
    // Sizes carry their value as item data, while the character sets below are known only by their
    // position, so their order matters.
    for (const DataMatrixSizeItem& s : kDataMatrixSizes) size->addItem(Ui(s.text), s.value);
    QComboBox* scheme = t.Combo(kDmScheme, "字符集:");
    for (const char* s : {"Ascii (默认)", "C40 (大写字母 + 数字)", "Text (小写字母 + 数字)", "X12", "Edifact",
                          "Base 256(0~255 Ascii)"})
      scheme->addItem(Ui(s));
  });
  tab("MaxiCode", [&panel, page, &doc](Rows& t) {
    t.Check(kMaxiFixed, "固定尺寸");
    auto* wizard = t.Named(new QPushButton(Ui("属性设置向导")), kMaxiWizard);
    // The window is asked for at the click, because during building the page has no parent and
    // would return itself.
    QObject::connect(wizard, &QPushButton::clicked, wizard,
                     [&panel, page, &doc] { MaxiCodeWindow_Open(doc, page->window(), &panel); });
    t.Row(nullptr, wizard);
  });
  tab("microPDF417", [](Rows& t) {
    QComboBox* columns = t.Combo(kMicroColumns, "列数:");
    columns->addItem(QStringLiteral("Auto"));
    for (int c = 1; c <= 4; ++c) columns->addItem(QString::number(c));
    t.Combo(kMicroRows, "行数:")->addItem(QStringLiteral("Auto"));
    AddRatios(t.Combo(kMicroRatio, "高宽比:"));
  });
  b.Row(nullptr, tabs);

  // The data-kind controls (fixed, data source field, serial, typed at print
  // time), the same section as the linear page's.
  auto* kinds = b.Named(new QWidget, "二维_数据种类区");
  // Constructing the layout with the widget as parent installs it, which is why the next lines can
  // reach it through layout().
  new QVBoxLayout(kinds);
  kinds->layout()->setContentsMargins(0, 0, 0, 0);
  kinds->layout()->addWidget(DataKindSection_Build(doc, panel, Barcode2DPage_DataKind()));
  b.Row(nullptr, kinds);
  // Closes the outer grid after its last row, as each tab does for its own.
  b.End();
  return page;
}

}  // namespace kv
