// The print settings window's controls: the quantity and printer kind, the
// layout, paper and page tabs, and the signals that tie them to the window.
#include "printjob/widgets/print_settings_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "model/data_links.h"
#include "model/app_services.h"
#include "model/label_object.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/print_data.h"
#include "output/label_engine.h"
#include "platform/hook_tables.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "printjob/page_layout_picture.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/page_decoration_windows.h"
#include "printjob/widgets/preview_window.h"
#include "printjob/widgets/print_job_windows.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/ui_text.h"

namespace kv {

// Adds to the base form's SpinEdit the line edit itself, looked up by its name once the box
// exists. The edit argument is written without a check, so it must not be null.
QWidget* PrintSettingsWindow::SpinEdit(const char* name, const char* initial, QLineEdit** edit) {
  QWidget* box = WidgetLayoutForm::SpinEdit(this, name, initial);
  *edit = Edit(name);
  return box;
}

// Builds the window from top to bottom: quantity, printer kind, tabs beside the layout picture,
// then the buttons. Connect finds the controls by the object names given here, so a name changed
// here must change there too. The starting texts are set before any signal is tied and thus run no
// handler.
void PrintSettingsWindow::BuildControls() {
  auto* main = new QVBoxLayout(this);
  QLineEdit* edit = nullptr;

  // Quantity and printer kind above the tabs.
  auto* quantityGroup = new QGroupBox(Ui("打印数量:"), this);
  auto* quantityRow = new QHBoxLayout(quantityGroup);
  quantityRow->addWidget(Named(new QLineEdit(QStringLiteral("1"), quantityGroup), "标签数量编辑框"));
  auto* quantityNote = new QLabel(Ui("    如果连接了数据库，此处禁止设置并显示数据库可打印记录数。"), quantityGroup);
  quantityNote->setWordWrap(true);
  quantityRow->addWidget(quantityNote, 1);
  main->addWidget(quantityGroup);

  auto* kindRow = new QHBoxLayout;
  auto* kinds = new QButtonGroup(this);
  // std::pair turns both literals into const char*, so pairs with texts of different length share
  // one type and can stand in one braced list.
  for (auto [name, text] : {std::pair{"标签打印机单选框", "标签打印机"}, std::pair{"普通打印机单选框", "普通打印机"}}) {
    auto* r = Named(new QRadioButton(Ui(text), this), name);
    // A button group is exclusive by default: checking one kind unchecks the other. Neither is
    // checked here.
    kinds->addButton(r);
    kindRow->addWidget(r);
  }
  kindRow->addStretch(1);
  main->addLayout(kindRow);

  auto* middle = new QHBoxLayout;
  auto* tabs = Named(new QTabWidget(this), "高级选择夹2");
  tabs->setMinimumWidth(360);
  // The stretch gives extra width to the tabs, while the picture column keeps its own.
  middle->addWidget(tabs, 1);
  auto* pictureColumn = new QVBoxLayout;
  pictureColumn->addWidget(Named(new LayoutCanvas(this), "画板1"));
  auto* hint = Named(new QLabel(this), "提示标签");
  hint->setWordWrap(true);
  // As wide as the canvas above it, so a long hint wraps instead of widening the column.
  hint->setFixedWidth(LayoutCanvas::kWidth);
  pictureColumn->addWidget(hint);
  pictureColumn->addStretch(1);
  middle->addLayout(pictureColumn);
  main->addLayout(middle);

  AddDriverPage(tabs);
  AddPaperPage(tabs, false);

  // 位置
  {
    auto* page = new QWidget(tabs);
    // Captions stand in columns 0 and 2 with their fields to the right, in columns 1 and 3.
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(Ui("顶边留空:"), page), 0, 0);
    g->addWidget(SpinEdit("顶边位置编辑框", "4.00", &edit), 0, 1);
    g->addWidget(Named(new QLabel(Ui("左边留空:"), page), "透明标签9"), 0, 2);
    g->addWidget(SpinEdit("左边位置编辑框", "5.00", &edit), 0, 3);
    g->addWidget(new QLabel(Ui("水平间距:"), page), 1, 0);
    g->addWidget(SpinEdit("水平间距编辑框", "2.00", &edit), 1, 1);
    g->addWidget(new QLabel(Ui("垂直间距:"), page), 1, 2);
    g->addWidget(SpinEdit("垂直间距编辑框", "2.00", &edit), 1, 3);
    g->addWidget(new QLabel(Ui("列数:"), page), 2, 0);
    // Columns and rows are plain line edits without arrow buttons, unlike the SpinEdit fields
    // around them.
    g->addWidget(Named(new QLineEdit(QStringLiteral("1"), page), "打印列数"), 2, 1);
    g->addWidget(new QLabel(Ui("行数:"), page), 2, 2);
    g->addWidget(Named(new QLineEdit(QStringLiteral("1"), page), "打印行数"), 2, 3);
    g->addWidget(Named(new QCheckBox(Ui("自动计算"), page), "自动计算选择框"), 3, 1);
    g->addWidget(new QLabel(Ui("排列顺序:"), page), 4, 0);
    auto* orders = new QButtonGroup(page);
    int column = 1;
    for (auto [name, text] : {std::pair{"水平排列单选框", "水平"}, std::pair{"垂直排列单选框", "垂直"}}) {
      auto* r = Named(new QRadioButton(Ui(text), page), name);
      orders->addButton(r);
      // The counter puts 水平 in column 1 and 垂直 in column 2, beside the caption in column 0.
      g->addWidget(r, 4, column++);
    }
    g->addWidget(Named(new QCheckBox(Ui("镜像位置"), page), "打印镜像选择框"), 5, 1);
    g->addWidget(new QLabel(Ui("起始位置:"), page), 6, 0);
    g->addWidget(SpinEdit("打印起始位置编辑框", "1", &edit), 6, 1);
    // The empty row 7 takes the spare height and keeps rows 0 to 6 together at the top; a row
    // added below must move it down.
    g->setRowStretch(7, 1);
    tabs->addTab(page, Ui("位置"));
  }

  // 高级
  {
    auto* page = new QWidget(tabs);
    auto* g = new QGridLayout(page);
    g->addWidget(Named(new QCheckBox(Ui("打印边框"), page), "打印边框选择框"), 0, 0);
    // Cut lines and cut points are check boxes, not radio buttons, so both can be off; Connect
    // keeps them from both being on after a click.
    g->addWidget(Named(new QCheckBox(Ui("打印裁切线"), page), "打印裁切选择框"), 0, 1);
    g->addWidget(Named(new QCheckBox(Ui("打印裁切点"), page), "打印裁切点选择框"), 0, 2);
    g->addWidget(Named(new QCheckBox(Ui("页码:"), page), "打印页码"), 1, 0);
    g->addWidget(Named(new QPushButton(Ui("设置(&U)"), page), "页码设置按钮"), 1, 1);
    g->addWidget(Named(new QCheckBox(Ui("页眉:"), page), "打印页眉"), 2, 0);
    g->addWidget(Named(new QPushButton(Ui("设置(&H)"), page), "页眉设置按钮"), 2, 1);
    auto* corrections = new QGroupBox(Ui("印刷偏斜校正(mm):"), page);
    // A grid of its own, because its four columns would not match the three of the page. The group
    // then spans all three in row 3.
    auto* cg = new QGridLayout(corrections);
    cg->addWidget(new QLabel(Ui("横向校正:"), corrections), 0, 0);
    cg->addWidget(SpinEdit("水平校正编辑框", "0.00", &edit), 0, 1);
    cg->addWidget(new QLabel(Ui("纵向校正:"), corrections), 0, 2);
    cg->addWidget(SpinEdit("垂直校正编辑框", "0.00", &edit), 0, 3);
    cg->addWidget(new QLabel(Ui("横向间距:"), corrections), 1, 0);
    cg->addWidget(SpinEdit("水平间距校正编辑框", "0.00", &edit), 1, 1);
    cg->addWidget(new QLabel(Ui("纵向间距:"), corrections), 1, 2);
    cg->addWidget(SpinEdit("垂直间距校正编辑框", "0.00", &edit), 1, 3);
    g->addWidget(corrections, 3, 0, 1, 3);
    g->setRowStretch(4, 1);
    tabs->addTab(page, Ui("高级"));
  }

  // 多份打印
  {
    auto* page = new QWidget(tabs);
    auto* g = new QGridLayout(page);
    // Single copies and copies from a field exclude each other through this group.
    auto* copies = new QButtonGroup(page);
    auto* single = Named(new QRadioButton(Ui("单条复制:"), page), "单条复制单选框");
    copies->addButton(single);
    g->addWidget(single, 0, 0);
    g->addWidget(Named(new QLineEdit(QStringLiteral("1"), page), "单条复制编辑框"), 0, 1);
    auto* byField = Named(new QRadioButton(Ui("数据库数量字段打印"), page), "字段数量单选框");
    copies->addButton(byField);
    g->addWidget(byField, 1, 0, 1, 2);
    auto* note = new QLabel(Ui("    根据数据库字段里设置的“数量值”来生成打印对应数量的标签。\r\n"), page);
    note->setWordWrap(true);
    g->addWidget(note, 2, 0, 1, 2);
    // Both boxes start empty. They share a named frame, so they can be handled as one unit.
    auto* frame = Named(new QGroupBox(page), "数据库外形框");
    auto* fg = new QGridLayout(frame);
    fg->addWidget(new QLabel(Ui("数据源名:"), frame), 0, 0);
    fg->addWidget(Named(new QComboBox(frame), "数据源组合框"), 0, 1);
    fg->addWidget(new QLabel(Ui("连接字段:"), frame), 1, 0);
    fg->addWidget(Named(new QComboBox(frame), "字段组合框"), 1, 1);
    g->addWidget(frame, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
    tabs->addTab(page, Ui("多份打印"));
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (auto [name, text] : {std::pair{"打印", "打印(&P)"}, std::pair{"预览", "打印预览(&V)"}, std::pair{"确认", "确定(&O)"},
                            std::pair{"取消", "取消(&C)"}, std::pair{"帮助", "帮助(&H)"}}) {
    auto* b = Named(new QPushButton(Ui(text), this), name);
    // Push buttons in a dialog are auto-default, so Enter in a text field could click one. Turned
    // off here, so that Enter after typing a number does not start 打印.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);
}

// Ties the signals to the window's methods. It finds the controls by name, so all pages must be
// built before it runs.
void PrintSettingsWindow::Connect() {
  auto edit = [this](const char* name) { return Edit(name); };
  // The cast is not checked at run time: only names of check boxes, radio buttons and push buttons
  // may be passed.
  auto button = [this](const char* name) { return static_cast<QAbstractButton*>(Control(name)); };
  auto tool = [this](const char* name, bool up) {
    // The arrows carry the field's name with a suffix, such as 顶边位置编辑框_up. For a plain line edit
    // like 打印列数 this finds nothing, so only fields made by SpinEdit may be asked for.
    return findChild<QToolButton*>(QString::fromUtf8(name) + (up ? QStringLiteral("_up") : QStringLiteral("_down")));
  };

  // textChanged also fires when code sets the text, so a handler that rewrites its field is
  // entered again. The lambda copies the pointer name, which stays valid after the loop because it
  // points to a literal.
  for (const char* name : {"标签数量编辑框", "打印列数", "打印行数", "打印起始位置编辑框"})
    connect(edit(name), &QLineEdit::textChanged, this, [this, name] { OnSmallNumber(name, false); });
  connect(edit("单条复制编辑框"), &QLineEdit::textChanged, this, [this] { OnSmallNumber("单条复制编辑框", true); });
  // These six shape the page layout, so each change of their text refits it at once.
  const std::array<const char*, 6> lengths = {"纸张宽度编辑框", "纸张高度编辑框", "水平间距编辑框",
                                              "垂直间距编辑框", "顶边位置编辑框", "左边位置编辑框"};
  // The corrections get the same two-decimal handling but no Refit when their text changes.
  const std::array<const char*, 4> corrections = {"水平校正编辑框", "垂直校正编辑框", "水平间距校正编辑框",
                                                  "垂直间距校正编辑框"};
  for (const char* name : lengths) {
    connect(edit(name), &QLineEdit::textChanged, this, [this] { Refit(); });
    // editingFinished comes with Enter or when the focus leaves, so a number is not reshaped while
    // it is still being typed.
    connect(edit(name), &QLineEdit::editingFinished, this, [this, name] { OnTwoDecimals(name); });
  }
  for (const char* name : corrections)
    connect(edit(name), &QLineEdit::editingFinished, this, [this, name] { OnTwoDecimals(name); });
  // Paper width and height are missing here although they are in lengths: no arrows are tied for
  // them. The last argument of OnSpin tells these four (true) from the corrections (false).
  for (const char* name : {"顶边位置编辑框", "左边位置编辑框", "水平间距编辑框", "垂直间距编辑框"}) {
    connect(tool(name, true), &QToolButton::clicked, this, [this, name] { OnSpin(name, 1, true); });
    connect(tool(name, false), &QToolButton::clicked, this, [this, name] { OnSpin(name, -1, true); });
  }
  for (const char* name : corrections) {
    connect(tool(name, true), &QToolButton::clicked, this, [this, name] { OnSpin(name, 1, false); });
    connect(tool(name, false), &QToolButton::clicked, this, [this, name] { OnSpin(name, -1, false); });
  }
  // The start position begins as "1", a whole number, and has its own step method instead of
  // OnSpin.
  connect(tool("打印起始位置编辑框", true), &QToolButton::clicked, this, [this] { OnStartSpin(1); });
  connect(tool("打印起始位置编辑框", false), &QToolButton::clicked, this, [this] { OnStartSpin(-1); });

  // clicked comes from the user, not from setChecked, so code that checks one of these buttons
  // must call Refit itself. The same holds for the buttons below.
  for (const char* name : {"水平排列单选框", "垂直排列单选框", "横向单选框", "纵向单选框"})
    connect(button(name), &QAbstractButton::clicked, this, [this] { Refit(); });
  connect(button("打印镜像选择框"), &QAbstractButton::clicked, this, [this] { OnMirror(); });
  connect(button("打印边框选择框"), &QAbstractButton::clicked, this, [this] { OnBorder(); });
  // Clicking one kind of cut mark clears the other: with lines on, a click on points leaves only
  // points. Clearing emits no clicked, so the two handlers do not set each other off.
  connect(button("打印裁切选择框"), &QAbstractButton::clicked, this,
          [this] { SetChecked("打印裁切点选择框", false); });
  connect(button("打印裁切点选择框"), &QAbstractButton::clicked, this,
          [this] { SetChecked("打印裁切选择框", false); });
  // The resolution box is usable only with the pixel driver. These handlers run on clicks alone,
  // so the state at opening must be set separately.
  connect(button("标准驱动单选框"), &QAbstractButton::clicked, this,
          [this] { SetEnabled("打印机分辨率组合框", false); });
  connect(button("像素驱动单选框"), &QAbstractButton::clicked, this,
          [this] { SetEnabled("打印机分辨率组合框", true); });
  connect(button("打印页眉"), &QAbstractButton::clicked, this, [this] { OnPageHeader(); });
  connect(button("打印页码"), &QAbstractButton::clicked, this, [this] { OnPageNumbers(); });
  connect(button("自动计算选择框"), &QAbstractButton::clicked, this, [this] { OnAuto(); });
  // activated, unlike currentIndexChanged, stays silent when code fills the box or selects an
  // entry, so only the user's choice runs OnPaperChosen.
  connect(Combo("纸张组合框"), &QComboBox::activated, this, [this](int index) { OnPaperChosen(index); });
  connect(button("标签打印机单选框"), &QAbstractButton::clicked, this, [this] { OnLabelPrinter(); });
  connect(button("普通打印机单选框"), &QAbstractButton::clicked, this, [this] { OnOrdinaryPrinter(); });
  connect(button("页眉设置按钮"), &QAbstractButton::clicked, this, [this] {
    // exec() holds this handler until the header window closes. Its result is not used, so nothing
    // here depends on how it was closed.
    PageHeaderWindow header(doc_, this);
    header.exec();
  });
  connect(button("页码设置按钮"), &QAbstractButton::clicked, this, [this] {
    PageNumberWindow numbers(doc_, this);
    numbers.exec();
  });
  connect(button("单条复制单选框"), &QAbstractButton::clicked, this, [this] { OnSingleCopy(); });
  connect(button("字段数量单选框"), &QAbstractButton::clicked, this, [this] { OnFieldCopies(); });
  // The source box and the field box each have their own handler, and again only a choice by the
  // user runs it.
  connect(Combo("数据源组合框"), &QComboBox::activated, this, [this] { OnSourceChosen(); });
  connect(Combo("字段组合框"), &QComboBox::activated, this, [this] { ChooseCopiesField(); });
  // One method serves both buttons: 1 comes from 打印, 0 from 预览.
  connect(button("打印"), &QAbstractButton::clicked, this, [this] { StartPrint(1); });
  connect(button("预览"), &QAbstractButton::clicked, this, [this] { StartPrint(0); });
  connect(button("确认"), &QAbstractButton::clicked, this, [this] { OnOk(); });
  // Ends the dialog as rejected, while the preview's OpenSettings takes only QDialog::Accepted as
  // stored settings.
  connect(button("取消"), &QAbstractButton::clicked, this, [this] { reject(); });
  connect(button("帮助"), &QAbstractButton::clicked, this, [] { Help_Open("code/1.htm"); });
}

}  // namespace kv
