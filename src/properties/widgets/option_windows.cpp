/*
 * Runs four modal dialogs that edit the label document. A dialog is built on the stack from stored
 * values, waits in exec, and after acceptance its controls are read while they still exist and
 * written inside an EditStep callback. Three of them work on the current object and return at once
 * when EditStep_Target yields none; the interface variable window lists objects of the whole label
 * instead. Record texts are GBK and control texts are QString, so values pass through FromGbk on
 * the way in and ToGbk on the way out.
 */
#include "properties/widgets/option_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "interaction/services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/gdi/gdi.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "properties/property_edit.h"
#include "properties/property_form.h"
#include "properties/widgets/colour_picker.h"
#include "properties/widgets/panel_form.h"
#include "render/gdi_text_measure.h"
#include "variable/date_text.h"
#include "variable/text_layout.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// Returns the widget with its concrete type, so creation, naming and assignment fit in one
// expression. The names also serve lookup: FontWindow_Open finds the panel's face combo by its
// object name.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromUtf8(name));
  return w;
}

// OK and Cancel at the foot of a window.
QHBoxLayout* Buttons(QDialog* d, const char* okName, const char* cancelName, const std::function<void()>& ok) {
  // The ok callback replaces accept, so it has to call accept itself to close the window, and may
  // return without doing so to keep it open. The callers capture locals by reference, which works
  // because those locals outlive exec. The row has no parent until the caller adds it to a layout.
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* okButton = Named(new QPushButton(Ui("确定(&O)")), okName);
  okButton->setDefault(true);
  auto* cancelButton = Named(new QPushButton(Ui("取消(&C)")), cancelName);
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  QObject::connect(okButton, &QPushButton::clicked, d, ok);
  QObject::connect(cancelButton, &QPushButton::clicked, d, &QDialog::reject);
  return row;
}

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int Whole(const QLineEdit* e) { return int(std::trunc(Number_ReadTyped(ToGbk(e->text())))); }

}  // namespace

// ---- 数据特殊处理

void DataFormatWindow_Open(LabelDocument& doc, QWidget* owner) {
  const LabelObject* o = EditStep_Target(doc, doc.currentObjectIndex, EditPath::kPage);
  // Paragraphs and texts both hold a DataFormat, but in different records. The flag taken here
  // picks the record for reading now and again for writing after OK.
  if (!o || (o->body.kind != kKindParagraph && o->body.kind != kKindText)) return;
  const bool paragraph = o->body.kind == kKindParagraph;
  const DataFormat stored = paragraph ? o->body.paragraph().format : o->body.text().format;
  const Text current = paragraph ? o->body.paragraph().typedText : o->body.text().content;

  QDialog d(owner);
  d.setObjectName(QStringLiteral("数据特殊处理"));
  d.setWindowTitle(Ui("数据特殊处理"));
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  static const char* const kTexts[9] = {"常规",           "小数点保留位数:", "强制限制文字长度:",
                                        "字母小写到大写", "字母大写到小写",  "数值到大写繁体",
                                        "数值到大写简体", "数值到金额繁体",  "数值到金额简体"};
  // A button's index is the format code it stands for, so the order of kTexts must match the
  // stored codes.
  std::array<QRadioButton*, 9> radios{};
  for (int i = 0; i < 9; ++i) {
    radios[std::size_t(i)] = Named(new QRadioButton(Ui(kTexts[i])), ("单选框" + std::to_string(i)).c_str());
    grid->addWidget(radios[std::size_t(i)], i, 0);
  }
  auto* decimals = Named(new QLineEdit(QStringLiteral("2")), "小数点位编辑框");
  auto* thousands = Named(new QCheckBox(Ui("使用千分位分隔符,")), "千分位框");
  auto* rounding = Named(new QCheckBox(Ui("四舍五入")), "四舍五入框");
  auto* options1 = new QHBoxLayout;
  options1->addWidget(decimals);
  options1->addWidget(thousands);
  options1->addWidget(rounding);
  grid->addLayout(options1, 1, 1);
  auto* length = Named(new QLineEdit(QStringLiteral("2")), "限制长度编辑框");
  grid->addWidget(length, 2, 1);
  auto* sampleGroup = new QGroupBox(Ui("示例:"));
  auto* sample = Named(new QLabel(QStringLiteral("12345.67")), "标签1");
  (new QVBoxLayout(sampleGroup))->addWidget(sample);
  layout->addWidget(sampleGroup);

  // The first flag covers the three decimal options of code 1, the second the length box of code
  // 2. Other codes need neither, hence the call with both false before the stored code is looked
  // at.
  const auto enable = [&](bool first, bool second) {
    decimals->setEnabled(first);
    thousands->setEnabled(first);
    rounding->setEnabled(first);
    length->setEnabled(second);
  };
  enable(false, false);
  // A stored code outside 0 to 8 checks no button, which also keeps it from indexing past the
  // array.
  if (stored.code >= 0 && stored.code <= 8) radios[std::size_t(stored.code)]->setChecked(true);
  if (stored.code == 1) {
    enable(true, false);
    decimals->setText(QString::number(stored.decimals));
    thousands->setChecked(stored.thousands);
    rounding->setChecked(stored.rounding);
  } else if (stored.code == 2) {
    enable(false, true);
    length->setText(QString::number(stored.keepLength));
  }
  // Qt does not emit clicked for setChecked, so the stored state set above does not run this
  // handler. The index is captured by value because the loop variable is gone by the time of a
  // click.
  for (int i = 0; i < 9; ++i) {
    QObject::connect(radios[std::size_t(i)], &QRadioButton::clicked, &d, [&, i] {
      enable(i == 1, i == 2);
      if (i == 0) sample->setText(FromGbk(current));
    });
  }
  int chosen = -1;
  layout->addLayout(Buttons(&d, "确认", "取消", [&] {
    // Starting from 0 makes a window with no button checked store code 0. The result is kept in
    // chosen for the step after exec.
    chosen = 0;
    for (int i = 8; i >= 0; --i)
      if (radios[std::size_t(i)]->isChecked()) chosen = i;
    d.accept();
  }));
  auto* help = Named(new QPushButton(Ui("帮助(&H)")), "帮助");
  help->setEnabled(false);  // no help pages here
  // The last layout item is the button row just added; a widget added to the layout in between
  // would make this pick the wrong item.
  layout->itemAt(layout->count() - 1)->layout()->addWidget(help);
  if (d.exec() != QDialog::Accepted) return;
  EditStep_Current(doc, EditPath::kPage, [&](LabelObject& copy) {
    DataFormat& f = paragraph ? copy.body.paragraph().format : copy.body.text().format;
    // Only the options of the chosen code are written. Choosing code 2 with length 5 sets
    // keepLength to 5 and leaves the stored decimals, thousands and rounding as they were.
    if (chosen == 1) {
      f.decimals = Whole(decimals);
      f.thousands = thousands->isChecked();
      f.rounding = rounding->isChecked();
    } else if (chosen == 2) {
      f.keepLength = Whole(length);
    }
    f.code = chosen;
    return true;
  });
}

// ---- 字体属性设置

namespace {

// The serial alphabet test of a text's content: the message of the first
// character outside it, nullptr when all belong.
const char* SerialRefusal(int style, const Text& content) {
  // Styles other than 1 to 3 accept everything and return before the loop, so allowed is set
  // whenever the loop calls it. With style 1, 1A passes and 1a is refused, because lower case is
  // outside the range. Empty content passes. The message is UTF-8, and the caller converts it for
  // translation.
  const char* message = nullptr;
  bool (*allowed)(char) = nullptr;
  switch (style) {
    case 1:
      message = "输入数据不合法，应该在 0123456789ABCDEF 范围内！";
      allowed = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
      break;
    case 2:
      message = "输入数据不合法，应该在 A~Z 范围内！";
      allowed = [](char c) { return c >= 'A' && c <= 'Z'; };
      break;
    case 3:
      message = "输入数据不合法，应该在 0123456789;A~Z 范围内！";
      allowed = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
      break;
    default: return nullptr;
  }
  for (char c : content)
    if (!allowed(c)) return message;
  return nullptr;
}

}  // namespace

void FontWindow_Open(LabelDocument& doc, QWidget* owner, PanelForm* panel) {
  GlobalState& s = state();
  const LabelObject* o = EditStep_Target(doc, doc.currentObjectIndex, EditPath::kPage);
  if (!o || o->body.kind != kKindText) return;
  // A copy taken before the window opens. It fills the controls and later tells the OK handler
  // which source mode applies.
  const TextSettings stored = o->body.text();

  QDialog d(owner);
  d.setObjectName(QStringLiteral("字体属性设置"));
  d.setWindowTitle(Ui("字体属性设置"));
  d.resize(389, 293);
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto* face = Named(new QComboBox, "高级字体组合框");
  // Without a panel, or without that combo in it, the list starts empty and the stored face
  // becomes its single item.
  if (auto* source = panel ? panel->Widget()->findChild<QComboBox*>(QStringLiteral("字体组合框")) : nullptr)
    for (int i = 0; i < source->count(); ++i) face->addItem(source->itemText(i));
  // The text's own face, also when the list lacks it (a face the
  // substitution table stands in for, such as the default 宋体, or one not
  // installed): the window shows and keeps it rather than the first family.
  const QString storedFace = FromGbk(stored.font.face);
  // The match is on the whole name and case-sensitive, so a stored face that differs only in case
  // from a listed one gets an item of its own.
  int faceItem = face->findText(storedFace, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (faceItem < 0) {
    face->insertItem(0, storedFace);
    faceItem = 0;
  }
  face->setCurrentIndex(faceItem);
  grid->addWidget(new QLabel(Ui("字体:")), 0, 0);
  grid->addWidget(face, 0, 1);
  auto* styles = Named(new QToolBar, "高级字型工具条");
  std::array<QAction*, 3> style{};
  const char* const kStyleTexts[3] = {"B", "I", "U"};
  for (int i = 0; i < 3; ++i) {
    style[std::size_t(i)] = styles->addAction(QString::fromUtf8(kStyleTexts[i]));
    style[std::size_t(i)]->setObjectName(QStringLiteral("高级字型工具条_%1").arg(i));
    style[std::size_t(i)]->setCheckable(true);
  }
  QtUi_FrameButtons(styles, true);
  style[0]->setChecked(stored.font.bold);
  style[1]->setChecked(stored.font.italic);
  style[2]->setChecked(stored.font.underline);
  grid->addWidget(new QLabel(Ui("字型:")), 1, 0);
  grid->addWidget(styles, 1, 1);
  auto* size = Named(new QComboBox, "高级字号组合框");
  size->setEditable(true);
  // The sizes are added before the stored size is put in the edit field, because the first item
  // added to an empty combo becomes current and would replace that text.
  for (int n = 5; n <= 28; ++n) size->addItem(QString::number(n));
  for (int n : {36, 48, 72}) size->addItem(QString::number(n));
  // Kept for comparison after OK: the size is rewritten only when its text differs from this.
  const QString storedSize = FromGbk(Number_Text(stored.size));
  size->setEditText(storedSize);
  grid->addWidget(new QLabel(Ui("字号:")), 2, 0);
  grid->addWidget(size, 2, 1);
  auto* textColour = Named(new ColourPicker, "高级字颜色");
  textColour->SetColour(stored.textColour);
  auto* backColour = Named(new ColourPicker, "高级字背景色");
  backColour->SetColour(stored.backColour);
  grid->addWidget(new QLabel(Ui("文字颜色:")), 3, 0);
  grid->addWidget(textColour, 3, 1);
  grid->addWidget(new QLabel(Ui("背景颜色:")), 4, 0);
  grid->addWidget(backColour, 4, 1);
  auto* sample = Named(new QLabel(Ui("样式ABCabc01")), "字体演示标签");
  // The sample resolves the face as the canvas does: through the face
  // substitutions, an empty face being the default family.
  gdi::Font_InstallSubstitutions();
  // Taken before a family is set on the sample, so that an empty face can go back to it.
  const QFont defaultFont = sample->font();
  // A face that is not installed as such is drawn with another family, and
  // the window says which one.
  auto* drawnWith = Named(new QLabel, "字体代替标签");
  drawnWith->setWordWrap(true);
  // Starts from the default font on each call, so just the family varies in the sample. The note
  // appears when the family actually drawn differs from the chosen one, ignoring case, and is
  // hidden otherwise.
  const auto showFace = [sample, face, defaultFont, drawnWith] {
    QFont f = defaultFont;
    if (!face->currentText().isEmpty()) f.setFamily(face->currentText());
    sample->setFont(f);
    const QString chosen = face->currentText();
    const QString drawn = FromGbk(gdi::Font_DrawnFamily(ToGbk(chosen)));
    const bool same = chosen.isEmpty() || drawn.compare(chosen, Qt::CaseInsensitive) == 0;
    drawnWith->setText(same ? QString() : Ui("本机未安装此字体，以“") + drawn + Ui("”显示和打印。"));
    drawnWith->setVisible(!same);
  };
  auto* sampleGroup = new QGroupBox(Ui("字体属性"));
  auto* sampleLayout = new QVBoxLayout(sampleGroup);
  sampleLayout->addWidget(sample);
  sampleLayout->addWidget(drawnWith);
  // This comes after drawnWith has joined the group's layout: setVisible(true) on a widget without
  // a parent would open it as a window of its own.
  showFace();
  QObject::connect(face, &QComboBox::activated, &d, showFace);
  layout->addWidget(sampleGroup);
  auto* content = Named(new QLineEdit, "高级字内容框");
  // What the box shows can differ from the stored content, for example a field name or a formatted
  // date. After OK the box is compared with this text, not with the content, so a field name left
  // as shown does not overwrite the content.
  Text shown = stored.content;
  switch (stored.sourceMode) {
    case kTextField: if (s.showBoundFieldNames) shown = stored.link.fieldName; break;
    case kTextDate: shown = DateText_Format(stored.date.code, stored.date.dayOffset); break;
    case kTextTime: shown = TimeText_Format(stored.time.code, stored.time.minuteOffset); break;
    default: break;
  }
  content->setText(FromGbk(shown));
  // Dates and times are generated from their code and offset, so their box is read-only in effect,
  // and its disabled state later blocks the write.
  content->setEnabled(stored.sourceMode != kTextDate && stored.sourceMode != kTextTime);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Ui("内容:")));
  row->addWidget(content, 1);
  layout->addLayout(row);
  layout->addLayout(Buttons(&d, "确认", "取消", [&] {
    // Serial content must stay within the alphabet of its style. A refusal returns before accept,
    // so the window stays open with the entry intact.
    if (stored.sourceMode == kTextSerial) {
      if (const char* refusal = SerialRefusal(stored.serial.style, ToGbk(content->text()))) {
        Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk(refusal)), kMbOk | kMbIconError);
        return;
      }
    }
    d.accept();
  }));
  if (d.exec() != QDialog::Accepted) return;

  // These flags carry the outcome of change to layOut, which therefore depends on running after
  // it.
  bool newLayout = false, resize = false;
  const auto change = [&](LabelObject& copy) {
    TextSettings& t = copy.body.text();
    // An empty face is ignored and the stored one stays; an unchanged face does not ask for a new
    // layout.
    const Text chosenFace = ToGbk(face->currentText());
    if (!chosenFace.empty() && chosenFace != t.font.face) {
      t.font.face = chosenFace;
      newLayout = true;
    }
    t.textColour = textColour->colour();
    t.backColour = backColour->colour();
    // A date or time shows its format; its stored content stays.
    if (content->isEnabled() && ToGbk(content->text()) != shown) t.content = ToGbk(content->text());
    // Comparing texts keeps an untouched fractional size: a stored 10.5 stays 10.5, whereas typing
    // 10.6 stores 11. Text without a leading number, or a number not above 0 or over 1000, leaves
    // the size alone while the other settings are still stored.
    if (size->currentText() != storedSize) {
      const LeadingNumber typed = Number_Leading(ToGbk(size->currentText()), kNumberRulesTyped);
      const double points = typed.value;
      if (typed.found && points > 0 && points <= 1000) {
        t.size = float(std::round(points));
        // The font record holds the same size as a whole number, so both are set together.
        t.font.size = std::int32_t(t.size);
        newLayout = resize = true;
      }
    }
    t.font.bold = style[0]->isChecked();
    t.font.italic = style[1]->isChecked();
    t.font.underline = style[2]->isChecked();
    return true;
  };
  // A new face or size lays the text out again, in the units it is stored
  // in; the layout does not depend on the view's zoom.
  const auto layOut = [&](int i) {
    // Colour and style changes end here. The resize flag passed on below is true for a new size
    // and false for a new face alone.
    if (!newLayout) return;
    GdiTextMeasure measure;
    TextObject_Layout(doc, i, resize, measure);
  };
  // The face, size, colours, style and content go in as one step; layOut is handed over as the
  // settle callback and receives the index of the object to lay out.
  EditStep_Object(doc, doc.currentObjectIndex, EditPath::kPage, change, {.settle = layOut});
}

// ---- 设置接口变量

void InterfaceVariablesWindow_Open(LabelDocument& doc, QWidget* owner) {
  QDialog d(owner);
  d.setObjectName(QStringLiteral("设置接口变量"));
  d.setWindowTitle(Ui("设置接口变量"));
  d.resize(342, 300);
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(Named(new QLabel(Ui(" 请选择设为接口变量的图形：")), "说明标签"));
  auto* list = Named(new QListWidget, "选择列表框1");
  layout->addWidget(list);
  auto* preview = Named(new QLineEdit(Ui("当前内容预览:")), "编辑框1");
  preview->setReadOnly(true);
  layout->addWidget(preview);
  // Object numbers start at 1, and the same number is stored in the item for the preview and the
  // final write.
  for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
    const LabelObject& o = *doc.labelObjects.At(i);
    const int k = o.body.kind;
    if (k != kKindParagraph && k != kKindText && k != kKindPicture && k != kKindBarcode && k != kKindBarcode2D)
      continue;
    auto* item = new QListWidgetItem(FromGbk(Caption_EntryText(o.caption, o.body.alias)), list);
    item->setData(Qt::UserRole, i);  // the object, never looked up by its text
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A hidden or password-locked object is shown as it is and cannot be changed.
    if (!PropertyEdit_Allowed(o, EditPath::kPage)) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    item->setCheckState(o.body.interfaceVariable ? Qt::Checked : Qt::Unchecked);
  }
  // The signal passes the new item first, and it is null when the list has no current row. The
  // object is looked up by number at each change rather than held by pointer.
  QObject::connect(list, &QListWidget::currentItemChanged, &d, [&](QListWidgetItem* item) {
    if (!item) return;
    const LabelObject* o = Objects_At(doc, item->data(Qt::UserRole).toInt());
    if (!o) return;
    const LabelObjectBody& b = o->body;
    Text content;
    switch (b.kind) {
      case kKindParagraph: content = b.paragraph().typedText; break;
      case kKindText: content = b.text().content; break;
      case kKindPicture: content = b.picture().path; break;
      case kKindBarcode: content = b.barcode().data; break;
      // The list admits five kinds and four are handled above, so this is the 2D barcode.
      // Admitting another kind to the list needs a case here too.
      default: content = b.barcode2D().data; break;
    }
    preview->setText(FromGbk(content));
  });
  auto* buttons = Buttons(&d, "超级按钮4", "超级按钮1", [&d] { d.accept(); });
  auto* help = Named(new QPushButton(Ui("帮助(&H)")), "超级按钮2");
  // Push buttons in a dialog are auto-default, so a focused help button would otherwise take Enter
  // from OK.
  help->setAutoDefault(false);
  QObject::connect(help, &QPushButton::clicked, &d, [] { Help_Open("jqcz/comd.html"); });
  buttons->addWidget(help);
  layout->addLayout(buttons);
  if (d.exec() != QDialog::Accepted) return;
  // All rows are written within one label step. The target is asked for again per row, and a row
  // that yields none keeps its stored flag.
  EditStep_Label(doc, [&] {
    for (int row = 0; row < list->count(); ++row) {
      const QListWidgetItem* item = list->item(row);
      if (LabelObject* o = EditStep_Target(doc, item->data(Qt::UserRole).toInt(), EditPath::kPage))
        o->body.interfaceVariable = item->checkState() == Qt::Checked;
    }
    return true;
  });
}

// ---- 设置图层别名

void LayerAliasWindow_Open(LabelDocument& doc, QWidget* owner) {
  // The number is fixed here, so the duplicate search skips, and the final step edits, the same
  // object.
  const int index = doc.currentObjectIndex;
  const LabelObject* o = EditStep_Target(doc, index, EditPath::kPage);
  if (!o) return;
  QDialog d(owner);
  d.setObjectName(QStringLiteral("设置图层别名"));
  d.setWindowTitle(Ui("设置图层别名"));
  d.resize(349, 180);
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(Named(new QLabel(Ui(" 请输入:")), "说明标签"));
  auto* box = Named(new QLineEdit, "编辑框1");
  // An alias equal to the caption adds nothing, so the box is left empty for it as for no alias.
  if (!o->body.alias.empty() && o->body.alias != o->caption) box->setText(FromGbk(o->body.alias));
  layout->addWidget(box);
  // Declared outside the handler because the step after exec stores the text that passed the
  // check.
  Text typed;
  const auto store = [&] {
    typed = ToGbk(box->text());
    // Another object's name is not a second name for this one.
    if (!typed.empty() && typed != o->caption) {
      // Captions and aliases are both searched, so an alias cannot repeat either name of another
      // object. A match returns before accept and leaves the window open for another name.
      for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
        const LabelObject& other = *doc.labelObjects.At(i);
        if (i != index && (other.caption == typed || other.body.alias == typed)) {
          Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("别名已被其他图形使用！")), kMbOk | kMbIconWarning);
          box->setFocus();
          return;
        }
      }
    }
    d.accept();
  };
  // Enter in the box presses the default button, OK.
  layout->addLayout(Buttons(&d, "修改图层名按钮1", "修改图层名取消1", store));
  if (d.exec() != QDialog::Accepted) return;
  // OK records a step also when the name stays.
  EditStep_Object(doc, index, EditPath::kPage,
                  [&](LabelObject& copy) {
                    // Text equal to the caption is not stored as an alias. For an object that has
                    // a caption, an empty box clears its alias.
                    if (typed != copy.caption) copy.body.alias = typed;
                    return true;
                  },
                  {.settle = [&doc](int) { LabelEditor::RebuildLayerCombo(doc); }});
}

}  // namespace kv
