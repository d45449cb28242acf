/*
 * Builds the property panel out of Qt widgets and lets other code reach its controls by name. The
 * constructor makes the size boxes and then the stacked pages, and the controls go into one map
 * under their object names. A user's action runs a lambda that calls a page function with the
 * document and the panel; such a function can read and write controls through the PropertyForm
 * methods, which give a neutral value or do nothing when a name is unknown or the control is of
 * another type. A page's number is its place in the stack, so the pages have to be added in
 * sequence. Clicks on the shape pictures, focus leaving a size box and focus landing on a 没用 sink
 * come through eventFilter instead of signals.
 */
#include "properties/widgets/property_panel_widget.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/binding/source_panel.h"
#include "model/translation.h"
#include "platform/gdi/gdi.h"
#include "platform/text.h"
#include "properties/content_pages.h"
#include "properties/label_page.h"
#include "properties/property_panel.h"
#include "properties/paragraph_page.h"
#include "properties/picture_page.h"
#include "properties/shape_pages.h"
#include "properties/text_page.h"
#include "properties/widgets/barcode2d_page_widget.h"
#include "properties/widgets/barcode_page_widget.h"
#include "properties/widgets/colour_picker.h"
#include "properties/widgets/option_windows.h"
#include "properties/widgets/page_builder.h"
#include "properties/widgets/tab_rows.h"
#include "qt_ui/focus_moves.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// The width a page's tab titles have in the panel, beside its margins and
// its scroll bar.
constexpr int kTabTitlesWidth = 214;

// A button that opens one of the option windows.
void OptionButton(PageBuilder& b, const char* name, const char* text, const std::function<void()>& open) {
  // The button is also the context of its own connection, so the callback is dropped when the
  // button is destroyed.
  auto* button = b.Named(new QPushButton(Ui(text)), name);
  QObject::connect(button, &QPushButton::clicked, button, open);
  b.Row(nullptr, button);
}

// Stores the pen's code, its row plus one, as item data: row 0 carries 1 and row 2 carries 3.
// ItemValue returns this code, while Selection returns the bare row, so the two must not be mixed
// up.
void FillPens(QComboBox* c) {
  for (std::size_t i = 0; i < kPenTypeNames.size(); ++i) c->addItem(Ui(kPenTypeNames[i]), int(i) + 1);
}
// The code comes from the table and need not match the row, so read a hatch with ItemValue and not
// with Selection.
void FillHatches(QComboBox* c) {
  for (const HatchStyleEntry& e : kHatchStyles) c->addItem(Ui(e.name), e.code);
}

// A small picture of a label outline shape for the label page.
QPixmap ShapePicture(int shape) {
  // The outline is drawn in a 24 x 16 rectangle at (2, 2), which leaves a margin of 2 pixels on
  // each side of the 28 x 20 picture so that the pen's stroke is not cut off.
  QPixmap pm(28, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  const QRectF r(2, 2, 24, 16);
  switch (shape) {
    case 1: p.drawEllipse(r); break;
    case 2: p.drawRoundedRect(r, 5, 5); break;
    // The corners are the midpoints of r's sides: x runs from 2 to 26 with its middle at 14, y
    // from 2 to 18 with its middle at 10. A change to r has to be carried over here by hand.
    case 3: p.drawPolygon(QPolygonF({QPointF(14, 2), QPointF(26, 10), QPointF(14, 18), QPointF(2, 10)})); break;
    // Shape 0, the plain rectangle, has no case of its own and lands here together with unknown
    // numbers.
    default: p.drawRect(r); break;
  }
  return pm;
}

}  // namespace

// The order matters: the container's layout has to exist before BuildSizeArea adds to it, and the
// pages have to exist before the defaults object is given the panel to work on.
PropertyPanel::PropertyPanel(LabelDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* container = new QWidget;
  container->setObjectName(QStringLiteral("容器选择夹"));
  auto* inner = new QVBoxLayout(container);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(2);
  layout->addWidget(container);
  // Called before pages_ is added to the same layout, which puts the size area above the pages.
  BuildSizeArea(container);
  pages_ = new QStackedWidget;
  pages_->setObjectName(QStringLiteral("选择夹2"));
  // Registered by hand because no PageBuilder makes this control; PageOf and ShowPageOf can then
  // find the stack as 选择夹2.
  Register(pages_);
  inner->addWidget(pages_, 1);
  BuildPages();
  defaults_ = std::make_unique<PanelDefaults>(doc_, *this);
  defaults_->ShowBuiltInDefaults();
  // Index 1 is the label page; LabelPageShowing and ShowLabelPagePanel use the same number.
  pages_->setCurrentIndex(1);
  if (!doc_.labelOpen) PropertyPanel_ShowNoLabel(*this);
}

PropertyPanel::~PropertyPanel() = default;

// Reads the object name at the moment of the call, so the name has to be set first and a later
// rename is not followed. Nothing here removes an entry, so a registered control has to live as
// long as its name may still be asked for. Controls of all pages and tabs share this one map, so
// names must be unique across the whole panel.
void PropertyPanel::Register(QObject* control) { controls_.insert(control->objectName(), control); }

// Finds a control by its UTF-8 name. 总选择夹 is answered from outer_ and not from the map. An unknown
// name gives nullptr, which the PropertyForm methods below catch through their casts.
QObject* PropertyPanel::Control(const char* name) const {
  const QString key = QString::fromUtf8(name);
  if (key == QStringLiteral("总选择夹")) return outer_;
  return controls_.value(key, nullptr);
}

// Makes the boxes for the label's width and height. The parent must already have a layout, since
// the area adds itself through parent->layout().
void PropertyPanel::BuildSizeArea(QWidget* parent) {
  auto* area = new QGroupBox(Ui("尺寸:"), parent);
  area->setObjectName(QStringLiteral("属性_总底"));
  Register(area);
  parent->layout()->addWidget(area);
  PageBuilder b(this, area);
  // Width comes first and height second; the unit labels below count on this order with their
  // fixed rows 0 and 1.
  for (bool width : {true, false}) {
    QLineEdit* e = b.SpinEdit(width ? "属性_总宽框" : "属性_总高框", width ? "宽    度:" : "高    度:",
                              [this, width](int d) { SizeBox_OnSpin(doc_, *this, width, d); });
    e->setText(width ? QStringLiteral("25.00") : QStringLiteral("0.00"));
    // Enter applies the text at once; a box that is left without Enter is handled by the FocusOut
    // branch of eventFilter.
    connect(e, &QLineEdit::returnPressed, this, [this, width] { SizeBox_OnEnter(doc_, *this, width); });
    // Needed for the focus and wheel handling in eventFilter, which knows the two boxes by their
    // object names.
    e->installEventFilter(this);
    b.grid()->addWidget(new QLabel(Ui("毫米(mm)")), width ? 0 : 1, 2);
  }
}

// Adds the pages in ascending order, because QStackedWidget numbers them by insertion. The number
// given to addPage only selects the title and the object name; leaving a page out or swapping two
// would shift the indexes that ShowPageOf and setCurrentIndex rely on.
void PropertyPanel::BuildPages() {
  // Wraps a page's content in a scroll area of its own. The build callback runs before addPage
  // returns and may be empty, in which case the page holds just its title.
  auto addPage = [this](int page, const std::function<void(PageBuilder&)>& build) {
    auto* content = new QWidget;
    PageBuilder b(this, content);
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(Ui(PropertyPages_Info(page).caption)));
    b.Row(nullptr, title);
    if (build) build(b);
    b.End();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("选择夹2_%1").arg(page));
    // Lets the content follow the width of the panel; without it the content would keep its own
    // size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    pages_->addWidget(scroll);
  };
  // Returns a callback for one kind of object. The kind is captured by value, because the callback
  // runs long after BuildPages has returned.
  auto apply = [this](int kind) { return [this, kind] { ShapePage_OnColourChanged(doc_, *this, kind); }; };

  // A shape page's common controls.
  auto styleControls = [this, apply](PageBuilder& b, int kind) {
    // The result is dereferenced without a test, so styleControls may be used only for kinds that
    // ShapePage_Names has an entry for.
    const ShapePageNames& n = *ShapePage_Names(kind);
    QComboBox* pen = b.Combo(n.pen, "线型:");
    FillPens(pen);
    // QComboBox emits activated when the user picks an item but not on setCurrentIndex, so filling
    // the page through Select does not run the handler. The radio buttons and check boxes here use
    // clicked to the same effect.
    connect(pen, &QComboBox::activated, this, [this, kind] { ShapePage_OnPenSelected(doc_, *this, kind); });
    // The box name is copied into the callback, so it does not depend on the local n. It is passed
    // along with the kind because a page can have a second box served by the same handler, as the
    // curve page does.
    QLineEdit* width = b.SpinEdit(n.width, "粗细:", [this, kind, box = n.width](int d) {
      ShapePage_OnWidthSpin(doc_, *this, kind, box, d);
    });
    connect(width, &QLineEdit::returnPressed, this, [this, kind, box = n.width] {
      ShapePage_OnWidthEnter(doc_, *this, kind, box);
    });
    b.Picker(n.border, "线条颜色:", apply(kind));
    // A kind without a fill name ends here with pen, width and line colour; fill colour, hatch and
    // hatch colour come together or not at all.
    if (!n.fill) return;
    b.Picker(n.fill, "填充颜色:", apply(kind));
    QComboBox* hatch = b.Combo(n.hatch, "底纹:");
    FillHatches(hatch);
    connect(hatch, &QComboBox::activated, this, [this, kind] { ShapePage_OnHatchSelected(doc_, *this, kind); });
    b.Picker(n.hatchColour, "底纹颜色:", apply(kind));
  };

  // Holds nothing but its title, yet it has to be added so that the label page gets index 1.
  addPage(0, nullptr);
  addPage(1, [this](PageBuilder& b) {
    auto* group = b.Named(new QGroupBox(Ui("外形")), "外形框1");
    auto* g = new QGridLayout(group);
    const char* pictures[] = {"图片框4", "图片框5", "图片框6", "图片框8"};
    const char* texts[] = {"   矩形", "   圆形", "   圆角矩形", "   菱形"};
    // The shape number indexes both arrays and goes to ShapePicture, LabelPage_ShapeRadio and the
    // handler: 0 rectangle, 1 ellipse, 2 rounded rectangle, 3 diamond. The picture list in
    // eventFilter has to keep the same order.
    for (int shape = 0; shape < 4; ++shape) {
      auto* picture = b.Named(new QLabel, pictures[shape]);
      picture->setPixmap(ShapePicture(shape));
      // A QLabel has no clicked signal, so the press is caught in eventFilter. It calls the same
      // handler as the radio button, with true as the last argument where the radio passes false.
      picture->installEventFilter(this);
      g->addWidget(picture, shape, 0);
      auto* radio = b.Named(new QRadioButton(Ui(texts[shape])), LabelPage_ShapeRadio(shape));
      connect(radio, &QRadioButton::clicked, this, [this, shape] { LabelPage_OnShapeChosen(doc_, *this, shape, false); });
      g->addWidget(radio, shape, 1);
    }
    b.Row(nullptr, group);
    QLineEdit* corner = b.SpinEdit("标签圆角角度", "圆角大小:", [this](int d) { LabelPage_OnCornerSpin(doc_, *this, d); });
    connect(corner, &QLineEdit::returnPressed, this, [this] { LabelPage_OnCornerEnter(doc_, *this); });
    b.Picker("底色选择器", "标签底色:", [this] { LabelPage_OnBackgroundChanged(doc_, *this); });
    QComboBox* hatch = b.Combo("底纹组合框", "标签底纹:");
    FillHatches(hatch);
    connect(hatch, &QComboBox::activated, this, [this] { LabelPage_OnHatchSelected(doc_, *this); });
    b.Picker("底纹颜色选择器", "底纹颜色:", [this] { LabelPage_OnHatchColourChanged(doc_, *this); });
    // Controls whose names start with 没用 hand the focus on to the canvas in eventFilter, 没用10
    // excepted.
    b.Sink("没用1");
  });
  addPage(2, [this, styleControls](PageBuilder& b) {
    styleControls(b, kKindLine);
    // Both arrow boxes run the same handler, which is not told which one was clicked and has to go
    // by the state of the form.
    connect(b.Check("直线首箭头", "首箭头"), &QCheckBox::clicked, this, [this] { LinePage_OnArrowClicked(doc_, *this); });
    connect(b.Check("直线尾箭头", "尾箭头"), &QCheckBox::clicked, this, [this] { LinePage_OnArrowClicked(doc_, *this); });
    QLineEdit* size = b.Edit("直线箭头大小", "箭头大小:");
    // Unlike activated and clicked, textChanged also fires when SetText changes the text, so this
    // handler runs while the page is being filled as well as when the user types.
    connect(size, &QLineEdit::textChanged, this, [this] { LinePage_OnArrowSizeChanged(doc_, *this); });
    b.Sink("没用2");
  });
  addPage(3, [styleControls](PageBuilder& b) {
    styleControls(b, kKindEllipse);
    b.Sink("没用3");
  });
  addPage(4, [this, styleControls](PageBuilder& b) {
    styleControls(b, kKindRectangle);
    connect(b.Check("矩形圆角选择框", "圆角"), &QCheckBox::clicked, this,
            [this] { RectanglePage_OnRoundedClicked(doc_, *this); });
    QLineEdit* corner = b.SpinEdit("矩形圆角角度", "圆角大小:", [this](int d) { RectanglePage_OnCornerSpin(doc_, *this, d); });
    corner->setText(QStringLiteral("10"));
    connect(corner, &QLineEdit::returnPressed, this, [this] { RectanglePage_OnCornerEnter(doc_, *this); });
    b.Sink("没用4");
  });
  addPage(5, [this, apply](PageBuilder& b) {
    b.Picker("渐变矩形颜色1", "颜色1:", apply(kKindGradient));
    b.Picker("渐变矩形颜色2", "颜色2:", apply(kKindGradient));
    QComboBox* direction = b.Combo("渐变方向组合框", "渐变方向:");
    // The item data is the row itself, counted from 0, while the pen list counts from 1.
    for (std::size_t i = 0; i < kGradientDirectionNames.size(); ++i)
      direction->addItem(Ui(kGradientDirectionNames[i]), int(i));
    connect(direction, &QComboBox::activated, this, [this] { GradientPage_OnDirectionSelected(doc_, *this); });
    b.Sink("没用5");
  });
  addPage(6, [styleControls](PageBuilder& b) {
    styleControls(b, kKindDiamond);
    b.Sink("没用6");
  });
  addPage(7, [this](PageBuilder& b) { BuildParagraphPage(b); });
  addPage(8, [this](PageBuilder& b) { BuildPicturePage(b); });
  addPage(9, [this](PageBuilder& b) {
    b.Row(nullptr, BarcodePage_Build(doc_, *this));
    b.Sink("没用9");
  });
  addPage(10, [this](PageBuilder& b) {
    const char* texts[] = {"文本/CSV", "Excel表格", "Access", "MySQL", "SQL Server", "EDB",
                           "DBF",      "Oracle",    "SQLite", "DB2",   "自定义"};
    // Kinds count from 1 and the captions from 0, so kind 1 takes texts[0] and kind 11 takes
    // texts[10].
    for (int kind = 1; kind <= 11; ++kind) b.Radio(DataSourcePage_KindRadio(kind), texts[kind - 1]);
    // The window of the checked kind opens for the current data source.
    auto* settings = b.Named(new QPushButton(Ui("↑连接设置↓")), "数据源设置按钮2");
    connect(settings, &QPushButton::clicked, this, [this] {
      // Takes the first checked kind and stops there. With no radio button checked it stays 0, and
      // 0 is what SourcePanel_OnSettings receives.
      int checked = 0;
      for (int kind = 1; kind <= 11 && checked == 0; ++kind)
        if (IsChecked(DataSourcePage_KindRadio(kind))) checked = kind;
      SourcePanel_OnSettings(doc_, checked);
    });
    b.Row(nullptr, settings);
    // Made by hand and not through Sink; eventFilter leaves this name out, so the box keeps the
    // focus it is given.
    auto* sink = b.Named(new QLineEdit, "没用10");
    sink->setFixedSize(1, 1);
    sink->setFrame(false);
    b.Row(nullptr, sink);
  });
  addPage(11, [this](PageBuilder& b) { BuildTextPage(b); });
  // An empty page that keeps the curve, polygon and 2D barcode pages at 13, 14 and 15.
  addPage(12, nullptr);
  addPage(13, [this, styleControls](PageBuilder& b) {
    styleControls(b, kKindCurve);
    // The roughness box goes through the width handlers; its own name tells them which box to read
    // and write instead of the page's width box.
    QLineEdit* rough = b.SpinEdit("曲线粗糙值", "粗糙值:", [this](int d) {
      ShapePage_OnWidthSpin(doc_, *this, kKindCurve, "曲线粗糙值", d);
    });
    connect(rough, &QLineEdit::returnPressed, this, [this] { ShapePage_OnWidthEnter(doc_, *this, kKindCurve, "曲线粗糙值"); });
    b.Sink("没用13");
  });
  addPage(14, [styleControls](PageBuilder& b) {
    styleControls(b, kKindPolygon);
    b.Sink("没用14");
  });
  // The sink's name carries 12 and not the page number 15. It clashes with nothing, since page 12
  // has no sink.
  addPage(15, [this](PageBuilder& b) {
    b.Row(nullptr, Barcode2DPage_Build(doc_, *this));
    b.Sink("没用12");
  });
  // Has to come after the pages are built, because combos can be found by name only once they are
  // registered.
  SourceCombos_Fill(doc_, *this);
  // Every tab of every page shows its title whole in the panel's width.
  TabRows_FitTitles(pages_, kTabTitlesWidth);
}

// The paragraph page (选择夹2_7): its format tool bars and boxes.
void PropertyPanel::BuildParagraphPage(PageBuilder& b) {
  // One callback serves the alignment, colours, font, size and style controls. It does not say
  // which control changed, so the whole format is applied on each change.
  auto format = [this] { ParagraphPage_ApplyFormat(doc_, *this); };
  // Builds a bar of three checkable actions. With oneDown they behave like radio buttons, as for
  // the alignment; without it they switch independently, as for bold, italic and underline.
  auto toolbar = [&](const char* name, const std::array<const char*, 3>& texts, bool oneDown) {
    auto* bar = b.Named(new QToolBar, name);
    // A QActionGroup is exclusive by default, so checking one action releases the other two. The
    // bar owns the group.
    auto* group = oneDown ? new QActionGroup(bar) : nullptr;
    for (int i = 0; i < 3; ++i) {
      QAction* a = bar->addAction(Ui(texts[std::size_t(i)]));
      // An action is known by the bar's name plus its place: 字型工具条_1 is italic. The name has to be
      // set before Register below, which uses it as the key.
      a->setObjectName(QString::fromUtf8(name) + QStringLiteral("_%1").arg(i));
      a->setCheckable(true);
      if (group) group->addAction(a);
      connect(a, &QAction::triggered, this, format);
      Register(a);
    }
    QtUi_FrameButtons(bar, !oneDown);
    b.Row(nullptr, bar);
  };
  toolbar("字对齐工具条", {"左对齐", "中间对齐", "右对齐"}, true);
  b.Picker("字颜色", "文字颜色:", format);
  b.Picker("字背景色", "背景颜色:", format);
  QComboBox* face = b.Combo("字体组合框", "字体:");
  // Family names arrive in GBK and are converted for Qt; GetText converts the chosen one back.
  for (const std::string& family : gdi::Font_Families()) face->addItem(FromGbk(family));
  connect(face, &QComboBox::activated, this, format);
  QComboBox* size = b.Combo("字号组合框", "字号:");
  // The point size travels as item data, so it can be read through ItemValue without parsing the
  // text shown, which need not be a number.
  for (const FontSizeItem& item : kFontSizeItems) size->addItem(QString::fromUtf8(item.text), item.points);
  connect(size, &QComboBox::activated, this, format);
  toolbar("字型工具条", {"加粗", "斜体", "下划线"}, false);
  const char* modes[] = {"段落_固定单选框", "段落_数据库单选框", "段落_打印输入单选框"};
  const char* captions[] = {"固定文本", "数据库文本", "打印时输入"};
  // The mode is the place in both arrays: 0 fixed text, 1 text from the database, 2 text entered
  // at printing.
  for (int mode = 0; mode < 3; ++mode)
    connect(b.Radio(modes[mode], captions[mode]), &QRadioButton::clicked, this,
            [this, mode] { ParagraphPage_OnModeChosen(doc_, *this, mode); });
  auto* tabs = b.Named(new QTabWidget, "段落_高级选择夹");
  auto* source = new QWidget;
  // A second builder lays out the tab, but it is given the same panel, so the tab's controls land
  // in the same name map as the rest.
  PageBuilder s(this, source);
  connect(s.Combo("段落数据源组合框", "数据源名:"), &QComboBox::activated, this,
          [this] { ParagraphPage_OnSourceChosen(doc_, *this); });
  connect(s.Combo("段落_字段组合框", "连接字段:"), &QComboBox::activated, this,
          [this] { ParagraphPage_OnFieldChosen(doc_, *this); });
  s.Segments("段落_是否分段效果选择框", "分段分组框", "段落_分段符号编辑框", "段落_分段规则编辑框");
  // Segments makes its controls without returning them, so they are fetched by name. This works
  // only after the call above has registered them.
  connect(qobject_cast<QCheckBox*>(Control("段落_是否分段效果选择框")), &QCheckBox::clicked, this,
          [this] { ParagraphPage_OnSegmentsClicked(doc_, *this); });
  for (const char* box : {"段落_分段符号编辑框", "段落_分段规则编辑框"})
    connect(qobject_cast<QLineEdit*>(Control(box)), &QLineEdit::textChanged, this,
            [this] { ParagraphPage_OnSegmentTextChanged(doc_, *this); });
  s.End();
  tabs->addTab(source, Ui("数据库"));
  auto* input = new QWidget;
  PageBuilder i(this, input);
  QLineEdit* prompt = i.Edit("段落_提示说明文字框", "提示说明:");
  // Set before textChanged is connected, so the starting text does not reach the handler and
  // change the document. The length limit below follows the same order.
  prompt->setText(Ui("请输入:"));
  connect(prompt, &QLineEdit::textChanged, this, [this] { ParagraphPage_OnPromptChanged(doc_, *this); });
  QLineEdit* limit = i.Edit("段落_限制长度文字框", "限制长度:");
  limit->setText(QStringLiteral("0"));
  // Qt shows a placeholder only in an empty box, so this hint appears once the starting 0 has been
  // deleted.
  limit->setPlaceholderText(Ui("(0为不限制)"));
  connect(limit, &QLineEdit::textChanged, this, [this] { ParagraphPage_OnLengthLimitChanged(doc_, *this); });
  i.End();
  tabs->addTab(input, Ui("打印时输入"));
  b.Row(nullptr, tabs);
  connect(b.Check("段落_右排列选择框", "右排列"), &QCheckBox::clicked, this,
          [this] { ParagraphPage_OnRightToLeftClicked(doc_, *this); });
  // The option window is given the top-level window and not the panel as its parent.
  OptionButton(b, "段落_特殊处理", "文本特殊处理", [this] { DataFormatWindow_Open(doc_, window()); });
  b.Sink("没用7");
}

// The picture page (选择夹2_8): the picture source and its file.
void PropertyPanel::BuildPicturePage(PageBuilder& b) {
  const char* radios[] = {"图片链接单选框", "图片嵌入单选框", "图片数据库单选框"};
  const char* captions[] = {"链接方式", "嵌入方式", "数据库方式:"};
  // The source code is used as an index less one, so kPictureLinked has to be 1 and the codes have
  // to run on without a gap up to kPictureField, 3 at most.
  for (int source = kPictureLinked; source <= kPictureField; ++source)
    connect(b.Radio(radios[source - 1], captions[source - 1]), &QRadioButton::clicked, this,
            [this, source] { PicturePage_OnSourceRadio(doc_, *this, source); });
  // The path is for display only; a new file is chosen with the button below.
  b.Edit("图片路径", "路径:")->setReadOnly(true);
  auto* change = b.Named(new QPushButton(Ui("更换图片")), "图片更换按钮");
  connect(change, &QPushButton::clicked, this, [this] { PicturePage_OnChangeClicked(doc_, *this); });
  b.Row(nullptr, change);
  connect(b.Combo("图片数据源组合框", "数据源名:"), &QComboBox::activated, this,
          [this] { PicturePage_OnSourceChosen(doc_, *this); });
  connect(b.Combo("图片字段组合框", "连接字段:"), &QComboBox::activated, this,
          [this] { PicturePage_OnFieldChosen(doc_, *this); });
  auto* tools = b.Named(new QToolBar, "图片工具条");
  const char* texts[] = {"水平镜像", "垂直镜像", "顺时针90度旋转", "逆时针90度旋转"};
  // The place in the list is the command passed to PicturePage_OnToolbar: 0 and 1 mirror, 2 and 3
  // rotate. Reordering the captions would change what the buttons do.
  for (int i = 0; i < 4; ++i) {
    QAction* a = tools->addAction(Ui(texts[i]));
    a->setObjectName(QStringLiteral("图片工具条_%1").arg(i));
    a->setToolTip(Ui(texts[i]));
    connect(a, &QAction::triggered, this, [this, i] { PicturePage_OnToolbar(doc_, *this, i); });
    Register(a);
  }
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tools->setOrientation(Qt::Vertical);
  QtUi_FrameButtons(tools);
  b.Row(nullptr, tools);
  connect(b.Check("图片透明色选择框", "透明色:"), &QCheckBox::clicked, this,
          [this] { PicturePage_OnTransparentClicked(doc_, *this); });
  b.Picker("图片透明色器", "透明颜色:", [this] { PicturePage_OnTransparentColour(doc_, *this); });
  auto* restore = b.Named(new QPushButton(Ui("恢复实际尺寸")), "图片恢复实际尺寸按钮");
  connect(restore, &QPushButton::clicked, this, [this] { PicturePage_OnRestoreSize(doc_, *this); });
  b.Row(nullptr, restore);
  b.Sink("没用8");
}

// The text page (选择夹2_11): rotation, spacing, the added texts and where the text comes from.
void PropertyPanel::BuildTextPage(PageBuilder& b) {
  auto* rotation = b.Named(new QGroupBox(Ui("旋转")), "外形框8");
  auto* r = new QHBoxLayout(rotation);
  const std::pair<const char*, const char*> angles[] = {
      {"高级文字0单选框", "0"}, {"高级文字90单选框", "90"}, {"高级文字180单选框", "180"}, {"高级文字270单选框", "270"}};
  // The handler is the same for the four angles and gets no angle, so it has to find the checked
  // radio button by name.
  for (const auto& [name, text] : angles) {
    auto* radio = b.Named(new QRadioButton(QString::fromUtf8(text)), name);
    connect(radio, &QRadioButton::clicked, this, [this] { TextPage_ApplyRotation(doc_, *this); });
    r->addWidget(radio);
  }
  b.Row(nullptr, rotation);
  QLineEdit* spacing = b.SpinEdit("高级字间距框", "字间距:", [this](int d) { TextPage_OnSpacingSpin(doc_, *this, d); });
  spacing->setText(QStringLiteral("0"));
  connect(spacing, &QLineEdit::returnPressed, this, [this] { TextPage_OnSpacingEnter(doc_, *this); });
  connect(b.Check("高级文字_右排列选择框", "右排列"), &QCheckBox::clicked, this,
          [this] { TextPage_OnRightToLeftClicked(doc_, *this); });
  connect(b.Check("高级文字_图片方式选择框", "图片方式打印"), &QCheckBox::clicked, this,
          [this] { TextPage_OnAsPictureClicked(doc_, *this); });
  auto* extra = b.Named(new QGroupBox(Ui("附加字符:")), "分组框3");
  PageBuilder e(this, extra);
  connect(e.Edit("高级文字_首部文字框", "首部:"), &QLineEdit::textChanged, this, [this] { TextPage_OnHeadChanged(doc_, *this); });
  connect(e.Edit("高级文字_尾部文字框", "尾部:"), &QLineEdit::textChanged, this, [this] { TextPage_OnTailChanged(doc_, *this); });
  b.Row(nullptr, extra);
  auto* modeBox = b.Named(new QGroupBox(Ui("数据来源")), "外形框9");
  auto* modeGrid = new QGridLayout(modeBox);
  const char* modes[] = {"高级_固定单选框1", "高级_数据源文本单选框5", "高级_流水号文本单选框2",
                         "高级_日期文本单选框3", "高级_时间文本单选框4", "高级_打印输入单选框6"};
  const char* captions[] = {"固定文字", "数据库", "流水号", "日期", "时间", "打印时输入"};
  int cell = 0;
  // The loop variable is the mode, which picks the caption, the name and the handler's argument;
  // cell only sets the place. Mode 1, the database, comes fifth: cell 4 puts it in row 2, column
  // 0.
  for (int mode : {0, 2, 3, 4, 1, 5}) {  // two columns keep the mode's tab in view
    auto* radio = b.Named(new QRadioButton(Ui(captions[mode])), modes[mode]);
    connect(radio, &QRadioButton::clicked, this, [this, mode] { TextPage_OnModeChosen(doc_, *this, mode); });
    modeGrid->addWidget(radio, cell / 2, cell % 2);
    ++cell;
  }
  b.Row(nullptr, modeBox);
  auto* tabs = b.Named(new QTabWidget, "高级文字选择夹");
  // Builds one tab and appends it. The tab indexes follow the calls below: 0 serial number, 1
  // date, 2 time, 3 database, 4 input at printing. They differ from the mode numbers above, so a
  // mode cannot be used as a tab index.
  auto tab = [&](const char* caption, const std::function<void(PageBuilder&)>& build) {
    auto* w = new QWidget;
    PageBuilder t(this, w);
    build(t);
    t.End();
    tabs->addTab(w, Ui(caption));
  };
  // The serial and the database tab each have their own set of segment controls, told apart by the
  // trailing 1 in the database names. The flag goes on to the handlers so that they address the
  // right set.
  auto segments = [this](PageBuilder& t, bool serial) {
    const char* check = serial ? "是否分段效果选择框_高级文字" : "是否分段效果选择框_高级文字1";
    const char* separator = serial ? "分段符号编辑框_高级文字" : "分段符号编辑框_高级文字1";
    const char* rule = serial ? "分段规则编辑框_高级文字" : "分段规则编辑框_高级文字1";
    t.Segments(check, serial ? "分段分组框_高级文字" : "分段分组框_高级文字1", separator, rule);
    connect(qobject_cast<QCheckBox*>(Control(check)), &QCheckBox::clicked, this,
            [this, serial] { TextPage_OnSegmentsClicked(doc_, *this, serial); });
    for (const char* box : {separator, rule})
      connect(qobject_cast<QLineEdit*>(Control(box)), &QLineEdit::textChanged, this,
              [this, serial] { TextPage_OnSegmentTextChanged(doc_, *this, serial); });
  };
  // Capturing by reference is sound here because tab runs the callback before it returns. The
  // connected lambdas inside run later, so they capture this and the values they need by copy.
  tab("流水号", [&](PageBuilder& t) {
    QComboBox* style = t.Combo("高级文字_流水样式组合框", "样式:");
    // These items carry no data, so ItemValue returns the row: 0 for decimal, 1 for hexadecimal
    // and so on. The order of the list is therefore the style's number.
    for (const char* s : {"10进制(0～9)", "16进制(0～9,A～F)", "26个字母(A～Z)", "36进制(数字+字母)",
                          "32进制(去除I,L,O,Q的进制)", "32进制(去除I,O,Q,U的进制)"})
      style->addItem(Ui(s));
    connect(style, &QComboBox::activated, this, [this] { TextPage_OnSerialStyleChosen(doc_, *this); });
    // The last argument is the direction: 0 counts up, 1 counts down.
    connect(t.Radio("高级文字_递增单选框", "递增"), &QRadioButton::clicked, this,
            [this] { TextPage_OnDirectionClicked(doc_, *this, 0); });
    connect(t.Radio("高级文字_递减单选框", "递减"), &QRadioButton::clicked, this,
            [this] { TextPage_OnDirectionClicked(doc_, *this, 1); });
    // The spin callback gets the form and the limits 1 and 10 but not the document. A new step
    // reaches the document through the textChanged connection below, whether it was typed or set
    // by the buttons.
    QLineEdit* step = t.SpinEdit("高级文字_增减量框", "增减量:",
                                 [this](int d) { NumberBox_Wrap(*this, "高级文字_增减量框", d, 1, 10); });
    step->setText(QStringLiteral("1"));
    connect(step, &QLineEdit::textChanged, this, [this] { TextPage_OnStepChanged(doc_, *this); });
    connect(t.Check("高级文字_阈值选择框", "阈值:"), &QCheckBox::clicked, this,
            [this] { TextPage_OnThresholdClicked(doc_, *this); });
    // Works like the step box, with 2 and 32767 as its limits.
    QLineEdit* threshold =
        t.SpinEdit("高级阈值框", "阈值:", [this](int d) { NumberBox_Wrap(*this, "高级阈值框", d, 2, 32767); });
    threshold->setText(QStringLiteral("2"));
    connect(threshold, &QLineEdit::textChanged, this, [this] { TextPage_OnThresholdChanged(doc_, *this); });
    segments(t, true);
  });
  // The date and time tabs: a style list and an offset box with handled spin buttons.
  auto clock = [&](bool date) {
    // The date and time tabs differ in names, captions and the style handler; the remaining
    // handlers get the flag instead. The style lists are left empty here.
    tab(date ? "日期" : "时间", [&](PageBuilder& t) {
      QComboBox* style = t.Combo(date ? "日期样式组合框" : "时间样式组合框", "样式:");
      connect(style, &QComboBox::activated, this,
              [this, date] { date ? TextPage_OnDateStyleChosen(doc_, *this) : TextPage_OnTimeStyleChosen(doc_, *this); });
      // As with the step box, the spin callback works on the form alone, and textChanged carries
      // the new offset to the document.
      QLineEdit* offset = t.SpinEdit(date ? "高级文字_日期增减" : "高级文字_时间增减", date ? "延后天数:" : "延后分钟:",
                                     [this, date](int d) { TextPage_OnOffsetSpin(*this, date, d); });
      offset->setText(QStringLiteral("0"));
      connect(offset, &QLineEdit::textChanged, this, [this, date] { TextPage_OnOffsetChanged(doc_, *this, date); });
    });
  };
  clock(true);
  clock(false);
  tab("数据库", [&](PageBuilder& t) {
    connect(t.Combo("高级文字_数据源组合框", "数据源名:"), &QComboBox::activated, this,
            [this] { TextPage_OnSourceChosen(doc_, *this); });
    connect(t.Combo("高级文字_字段组合框", "连接字段:"), &QComboBox::activated, this,
            [this] { TextPage_OnFieldChosen(doc_, *this); });
    segments(t, false);
  });
  tab("打印输入", [&](PageBuilder& t) {
    QLineEdit* prompt = t.Edit("高级文字_提示说明文字框", "提示说明:");
    prompt->setText(Ui("请输入:"));
    connect(prompt, &QLineEdit::textChanged, this, [this] { TextPage_OnPromptChanged(doc_, *this); });
    // The lower limit is 0, which the placeholder below explains as no limit.
    QLineEdit* limit = t.SpinEdit("高级文字_限制长度文字框", "限制长度:",
                                  [this](int d) { NumberBox_Wrap(*this, "高级文字_限制长度文字框", d, 0, 100); });
    limit->setText(QStringLiteral("0"));
    limit->setPlaceholderText(Ui("(0为不限制)"));
    connect(limit, &QLineEdit::textChanged, this, [this] { TextPage_OnLengthLimitChanged(doc_, *this); });
  });
  b.Row(nullptr, tabs);
  OptionButton(b, "高级文字_特殊处理", "文本特殊处理", [this] { DataFormatWindow_Open(doc_, window()); });
  // The font window also gets the panel itself, so it can read and change the controls by name.
  OptionButton(b, "超级按钮4", "文字属性(&S)", [this] { FontWindow_Open(doc_, window(), this); });
  b.Sink("没用11");
}

// Tells the watched controls apart by object name, so renaming one breaks its branch here without
// a compile error. Returning true swallows the event; returning false lets the control handle it
// as well.
bool PropertyPanel::eventFilter(QObject* watched, QEvent* event) {
  const QString name = watched->objectName();
  // A sink that gets the focus passes it on to the canvas. The event still goes through to the
  // sink.
  if (event->type() == QEvent::FocusIn && name.startsWith(QStringLiteral("没用")) && name != QStringLiteral("没用10")) {
    FocusCanvas();
    return false;
  }
  // The wheel over the width box being typed in moves the focus to the
  // design canvas; the box then applies its text as it loses the focus.
  // Over the box left alone the wheel scrolls the page.
  if (event->type() == QEvent::Wheel && name == QStringLiteral("属性_总宽框") &&
      static_cast<QWidget*>(watched)->hasFocus()) {
    FocusCanvas();
    return true;
  }
  if (event->type() == QEvent::FocusOut &&
      (name == QStringLiteral("属性_总宽框") || name == QStringLiteral("属性_总高框"))) {
    // The flag says which box was left, true for the width. The event is not swallowed, because
    // QLineEdit has to process the loss of focus itself, for example to stop its cursor.
    SizeBox_OnLeave(doc_, *this, name == QStringLiteral("属性_总宽框"));
    return false;
  }
  // The type is tested first, which is what makes the cast to QMouseEvent valid.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The place in this list is the shape number, in the same order as BuildPages gives the
    // pictures; the list is built once, on the first left press.
    static const QString pictures[] = {QStringLiteral("图片框4"), QStringLiteral("图片框5"), QStringLiteral("图片框6"),
                                       QStringLiteral("图片框8")};
    for (int shape = 0; shape < 4; ++shape) {
      if (name == pictures[shape]) {
        LabelPage_OnShapeChosen(doc_, *this, shape, true);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- What the canvas interaction asks

void PropertyPanel::ShowObjectProperties(int kind) { LabelEditor::ShowObjectProperties(doc_, *this, kind); }
void PropertyPanel::ShowToolPage(int tool) { PropertyPanel_ShowToolPage(*this, tool); }
bool PropertyPanel::LabelPageShowing() const { return pages_->currentIndex() == 1; }

// Does nothing while no label is open, so the page shown before stays in front. Otherwise it
// brings the label page up and has its controls filled from the document.
void PropertyPanel::ShowLabelPagePanel() {
  if (!doc_.labelOpen) return;
  pages_->setCurrentIndex(1);
  LabelPage_Show(doc_, *this);
}

// Writes corner only when the rounded check box is on; on false the caller's value is left as it
// was.
bool PropertyPanel::RoundedCorners(int& corner) const {
  if (!IsChecked("矩形圆角选择框")) return false;
  corner = Form_Whole(*this, "矩形圆角角度");
  return true;
}

void PropertyPanel::ShowBoundsSize(int kind, const std::string& width, const std::string& height) {
  PropertyPanel_ShowTrackedSize(*this, kind, width, height);
}

// The LabelEditor:: qualifier is needed, because inside the class the bare name would find this
// member itself.
void PropertyPanel::LoadCurrentBounds() { LabelEditor::LoadCurrentBounds(doc_, *this); }

// ---- PropertyForm

Text PropertyPanel::GetText(const char* name) const {
  // Tries the types that have a text and returns it in GBK, the encoding of Text. An unknown name
  // or a control of another type gives an empty text, which cannot be told from an empty box.
  QObject* c = Control(name);
  if (auto* e = qobject_cast<QLineEdit*>(c)) return ToGbk(e->text());
  if (auto* l = qobject_cast<QLabel*>(c)) return ToGbk(l->text());
  if (auto* b = qobject_cast<QComboBox*>(c)) return ToGbk(b->currentText());
  if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
    // Multi-line texts are stored with CR LF line ends.
    QString t = p->toPlainText();
    // Qt separates lines with a single LF, so the three characters "a\nb" become four, "a\r\nb".
    // SetText undoes this.
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToGbk(t);
  }
  return Text();
}

void PropertyPanel::SetText(const char* name, const Text& text) {
  // Combo boxes are not served here although GetText reads them; use Select, SelectByText or
  // SelectByName. Changing a line edit emits textChanged and so runs the handler connected to it.
  QObject* c = Control(name);
  if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(FromGbk(text));
  else if (auto* l = qobject_cast<QLabel*>(c)) l->setText(FromGbk(text));
  else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setPlainText(FromGbk(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

bool PropertyPanel::IsChecked(const char* name) const {
  QObject* c = Control(name);
  // Covers push, radio and check buttons through their common base; the tool bars' actions are no
  // widgets and need the branch below.
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->isChecked();
  if (auto* a = qobject_cast<QAction*>(c)) return a->isChecked();
  return false;
}

void PropertyPanel::SetChecked(const char* name, bool on) {
  QObject* c = Control(name);
  // Qt refuses to uncheck the checked button of an auto-exclusive group, so this case is treated
  // apart. Checking a radio button takes the ordinary branch, where the group clears the others.
  if (auto* r = qobject_cast<QRadioButton*>(c); r && !on && r->autoExclusive()) {
    // A radio button of a group is cleared with the group's exclusivity off.
    r->setAutoExclusive(false);
    r->setChecked(false);
    // Exclusivity has to come back at once, or this button would no longer be cleared when another
    // one of its group is chosen.
    r->setAutoExclusive(true);
  } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
    b->setChecked(on);
  } else if (auto* a = qobject_cast<QAction*>(c)) {
    a->setChecked(on);
  }
}

bool PropertyPanel::IsEnabled(const char* name) const {
  QObject* c = Control(name);
  // Qt also reports a widget as disabled when its parent is, so false does not prove that
  // SetEnabled was called on this control.
  if (auto* w = qobject_cast<QWidget*>(c)) return w->isEnabled();
  if (auto* a = qobject_cast<QAction*>(c)) return a->isEnabled();
  return false;
}

void PropertyPanel::SetEnabled(const char* name, bool on) {
  QObject* c = Control(name);
  if (auto* w = qobject_cast<QWidget*>(c)) w->setEnabled(on);
  else if (auto* a = qobject_cast<QAction*>(c)) a->setEnabled(on);
}

bool PropertyPanel::IsVisible(const char* name) const {
  auto* w = qobject_cast<QWidget*>(Control(name));
  // Asks whether the control itself is hidden, not whether it can be seen: one on a page that is
  // not in front can still count as visible, where isVisible() would say no.
  return w && !w->isHidden();
}

void PropertyPanel::SetVisible(const char* name, bool on) {
  if (auto* w = qobject_cast<QWidget*>(Control(name))) w->setVisible(on);
}

int PropertyPanel::Selection(const char* name) const {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  return c ? c->currentIndex() : -1;
}

// An index past the end clears the selection: with 3 items, index 3 becomes -1. The handlers
// connected to activated do not run.
void PropertyPanel::Select(const char* name, int index) {
  if (auto* c = qobject_cast<QComboBox*>(Control(name))) c->setCurrentIndex(index < c->count() ? index : -1);
}

int PropertyPanel::ItemCount(const char* name) const {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  return c ? c->count() : 0;
}

// Returns the code stored with an item, or the row if it has none: row 2 of the pen list gives 3,
// row 2 of the serial styles gives 2. A bad index or name gives 0, which can also be a real value,
// so check the selection first where that matters.
int PropertyPanel::ItemValue(const char* name, int index) const {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  if (!c || index < 0 || index >= c->count()) return 0;
  const QVariant v = c->itemData(index);
  return v.isValid() ? v.toInt() : index;
}

void PropertyPanel::SetItems(const char* name, const List<Text>& texts) {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  if (!c) return;
  // Clearing drops the old item data and selection too. The new items carry no data, so ItemValue
  // returns their rows, and Qt selects the first item when it is added to an empty list.
  c->clear();
  for (const Text& t : texts) c->addItem(FromGbk(t));
}

// Selects the first item that starts with the text, ignoring case. "ari" takes "Arial" or "Arial
// Black", whichever stands first, and an empty text matches the first item. Without a match the
// selection stays as it was and the result is -1.
int PropertyPanel::SelectByText(const char* name, const Text& text) {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  if (!c) return -1;
  const QString prefix = FromGbk(text);
  for (int i = 0; i < c->count(); ++i) {
    if (c->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
      c->setCurrentIndex(i);
      return i;
    }
  }
  return -1;
}

int PropertyPanel::SelectByName(const char* name, const Text& text) {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  if (!c) return -1;
  const QString wanted = FromGbk(text);
  // The whole list is searched for an exact match before case is ignored. With the items "abc" and
  // "ABC", a search for "ABC" gives row 1; a single pass ignoring case would stop at row 0.
  for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (int i = 0; i < c->count(); ++i) {
      if (c->itemText(i).compare(wanted, cs) == 0) {
        c->setCurrentIndex(i);
        return i;
      }
    }
  }
  return -1;
}

Colour PropertyPanel::GetColour(const char* name) const {
  auto* p = dynamic_cast<ColourPicker*>(Control(name));
  // A missing picker gives 0, the same as a picker whose colour is 0.
  return p ? p->colour() : 0;
}

void PropertyPanel::SetColour(const char* name, Colour colour) {
  if (auto* p = dynamic_cast<ColourPicker*>(Control(name))) p->SetColour(colour);
}

// Serves tab widgets and page stacks alike. The 0 for an unknown name is also the index of the
// first page, so the result does not tell whether the control exists.
int PropertyPanel::PageOf(const char* name) const {
  QObject* c = Control(name);
  if (auto* t = qobject_cast<QTabWidget*>(c)) return t->currentIndex();
  if (auto* s = qobject_cast<QStackedWidget*>(c)) return s->currentIndex();
  return 0;
}

void PropertyPanel::ShowPageOf(const char* name, int page) {
  QObject* c = Control(name);
  if (auto* t = qobject_cast<QTabWidget*>(c)) t->setCurrentIndex(page);
  else if (auto* s = qobject_cast<QStackedWidget*>(c)) s->setCurrentIndex(page);
}

void PropertyPanel::Focus(const char* name) {
  if (auto* w = qobject_cast<QWidget*>(Control(name))) w->setFocus();
}

void PropertyPanel::FocusCanvas() {
  // canvas_ can be null, and then the focus stays where it is.
  if (canvas_) Focus_GiveUnlessMoving(canvas_);
}

// Replaces the box's rules as a whole: a rule not set in this call is switched off. The flags are
// kept as dynamic properties on the box, where GetEditRules and the upper-case handler read them.
void PropertyPanel::SetEditRules(const char* name, const EditRules& rules) {
  auto* e = qobject_cast<QLineEdit*>(Control(name));
  if (!e) return;
  e->setProperty("kvDigits", rules.digits);
  e->setProperty("kvUpper", rules.upper);
  // A limit of 0 or less means none and is stored as 32767, QLineEdit's own default. Qt cuts a
  // longer text already in the box down to a new limit.
  e->setMaxLength(rules.maxLength > 0 ? rules.maxLength : 32767);
  // QLineEdit does not delete a validator that is replaced, so the old one is kept here and
  // deleted after the new one is in place. Otherwise each call would leave another one behind as a
  // child of the box.
  const QValidator* old = e->validator();
  // The pattern filters characters and not form: a minus may stand anywhere, so "1-2" can be
  // typed. It applies to typing; setText goes past it.
  e->setValidator(rules.digits ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), e)
                               : nullptr);
  delete old;
  // The handler is connected once per box and stays when the rule is switched off, which is why it
  // tests kvUpper each time it runs. Without the mark, repeated calls would pile up connections.
  if (rules.upper && !e->property("kvUpperHooked").toBool()) {
    e->setProperty("kvUpperHooked", true);
    // Typed letters turn to upper case where the box asks for it.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
      if (!e->property("kvUpper").toBool() || text == text.toUpper()) return;
      // setText moves the cursor to the end, so its place is saved and put back; otherwise typing
      // in the middle of a text would jump. textEdited is not emitted by setText, so the handler
      // does not call itself.
      const int at = e->cursorPosition();
      e->setText(text.toUpper());
      e->setCursorPosition(at);
    });
  }
}

PropertyForm::EditRules PropertyPanel::GetEditRules(const char* name) const {
  auto* e = qobject_cast<QLineEdit*>(Control(name));
  if (!e) return {};
  // Turns the stored 32767 back into 0 for no limit, so the rules read here can be passed to
  // SetEditRules again with the same effect.
  return {e->property("kvDigits").toBool(), e->property("kvUpper").toBool(),
          e->maxLength() >= 32767 ? 0 : e->maxLength()};
}

}  // namespace kv
