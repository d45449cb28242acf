#include "properties/widgets/property_panel_widget.h"

#include <QAbstractButton>
#include <QAction>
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
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/binding/source_panel.h"
#include "model/translation.h"
#include "platform/text.h"
#include "properties/content_pages.h"
#include "properties/label_page.h"
#include "properties/property_panel.h"
#include "properties/shape_pages.h"
#include "properties/widgets/barcode2d_page_widget.h"
#include "properties/widgets/colour_picker.h"
#include "properties/widgets/option_windows.h"

namespace kv {

namespace {

QString Ui(const char* utf8) { return QString::fromStdString(Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk(utf8)))); }
QString FromGbk(const Text& gbk) { return QString::fromStdString(Text_GbkToUtf8(gbk)); }
Text ToGbk(const QString& s) { return Text_Utf8ToGbk(s.toStdString()); }

// Lays out one page: a caption, then rows of a label and a control.
class PageBuilder {
 public:
  PageBuilder(PropertyPanel* panel, QWidget* page) : panel_(panel), grid_(new QGridLayout(page)) {
    grid_->setContentsMargins(6, 6, 6, 6);
    grid_->setVerticalSpacing(4);
    grid_->setColumnStretch(1, 1);
  }
  PageBuilder(PropertyPanel* panel, QGridLayout* grid) : panel_(panel), grid_(grid) {}

  template <typename W>
  W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    panel_->Register(w);
    return w;
  }
  void Row(const char* label, QWidget* control) {
    if (label) grid_->addWidget(new QLabel(Ui(label)), row_, 0);
    grid_->addWidget(control, row_, label ? 1 : 0, 1, label ? 1 : 2);
    ++row_;
  }
  QLineEdit* Edit(const char* name, const char* label) {
    auto* e = Named(new QLineEdit, name);
    Row(label, e);
    return e;
  }
  // An edit box with the two buttons of a handled spinner (name_上, name_下).
  QLineEdit* SpinEdit(const char* name, const char* label, const std::function<void(int)>& spin) {
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* e = Named(new QLineEdit, name);
    h->addWidget(e);
    for (int direction : {1, -1}) {
      auto* b = new QToolButton;
      b->setObjectName(QString::fromUtf8(name) + (direction == 1 ? QStringLiteral("_上") : QStringLiteral("_下")));
      b->setArrowType(direction == 1 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 20);
      b->setFocusPolicy(Qt::NoFocus);
      QObject::connect(b, &QToolButton::clicked, b, [spin, direction] { spin(direction); });
      h->addWidget(b);
    }
    Row(label, holder);
    return e;
  }
  QComboBox* Combo(const char* name, const char* label) {
    auto* c = Named(new QComboBox, name);
    Row(label, c);
    return c;
  }
  ColourPicker* Picker(const char* name, const char* label, const std::function<void()>& changed) {
    auto* p = Named(new ColourPicker, name);
    p->changed = changed;
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(p);
    h->addStretch();
    Row(label, holder);
    return p;
  }
  QCheckBox* Check(const char* name, const char* text) {
    auto* c = Named(new QCheckBox(Ui(text)), name);
    Row(nullptr, c);
    return c;
  }
  QRadioButton* Radio(const char* name, const char* text) {
    auto* r = Named(new QRadioButton(Ui(text)), name);
    Row(nullptr, r);
    return r;
  }
  // A focus sink: takes the focus only to hand it to the design canvas.
  void Sink(const char* name) {
    auto* e = Named(new QLineEdit, name);
    e->setFixedSize(1, 1);
    e->setFrame(false);
    e->installEventFilter(panel_);
    grid_->addWidget(e, row_++, 0);
  }
  // The segmentation check box and its group with the separator and rule boxes.
  void Segments(const char* check, const char* group, const char* separator, const char* rule) {
    Check(check, "分段效果");
    auto* box = Named(new QGroupBox, group);
    PageBuilder g(panel_, box);
    g.Edit(separator, "分段符号:");
    g.Edit(rule, "分段规则:");
    Row(nullptr, box);
  }
  void End() { grid_->setRowStretch(row_, 1); }
  QGridLayout* grid() { return grid_; }

 private:
  PropertyPanel* panel_;
  QGridLayout* grid_;
  int row_ = 0;
};

// A button that opens one of the option windows.
void OptionButton(PageBuilder& b, const char* name, const char* text, const std::function<void()>& open) {
  auto* button = b.Named(new QPushButton(Ui(text)), name);
  QObject::connect(button, &QPushButton::clicked, button, open);
  b.Row(nullptr, button);
}

void FillPens(QComboBox* c) {
  for (std::size_t i = 0; i < kPenTypeNames.size(); ++i) c->addItem(Ui(kPenTypeNames[i]), int(i) + 1);
}
void FillHatches(QComboBox* c) {
  for (const HatchStyleEntry& e : kHatchStyles) c->addItem(Ui(e.name), e.code);
}

// A small picture of a label outline shape for the label page.
QPixmap ShapePicture(int shape) {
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
    case 3: p.drawPolygon(QPolygonF({QPointF(14, 2), QPointF(26, 10), QPointF(14, 18), QPointF(2, 10)})); break;
    default: p.drawRect(r); break;
  }
  return pm;
}

}  // namespace

PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* container = new QWidget;
  container->setObjectName(QStringLiteral("容器选择夹"));
  auto* inner = new QVBoxLayout(container);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(2);
  layout->addWidget(container);
  BuildSizeArea(container);
  pages_ = new QStackedWidget;
  pages_->setObjectName(QStringLiteral("选择夹2"));
  Register(pages_);
  inner->addWidget(pages_, 1);
  BuildPages();
  defaults_ = std::make_unique<PanelDefaults>(*this);
  defaults_->ShowBuiltInDefaults();
  pages_->setCurrentIndex(1);
}

PropertyPanel::~PropertyPanel() = default;

void PropertyPanel::Register(QObject* control) { controls_.insert(control->objectName(), control); }

QObject* PropertyPanel::Control(const char* name) const {
  const QString key = QString::fromUtf8(name);
  if (key == QStringLiteral("总选择夹")) return outer_;
  return controls_.value(key, nullptr);
}

void PropertyPanel::BuildSizeArea(QWidget* parent) {
  auto* area = new QGroupBox(Ui("尺寸:"), parent);
  area->setObjectName(QStringLiteral("属性_总底"));
  Register(area);
  parent->layout()->addWidget(area);
  PageBuilder b(this, area);
  for (bool width : {true, false}) {
    QLineEdit* e = b.SpinEdit(width ? "属性_总宽框" : "属性_总高框", width ? "宽    度:" : "高    度:",
                              [this, width](int d) { SizeBox_OnSpin(*this, width, d); });
    e->setText(width ? QStringLiteral("25.00") : QStringLiteral("0.00"));
    connect(e, &QLineEdit::returnPressed, this, [this, width] { SizeBox_OnEnter(*this, width); });
    e->installEventFilter(this);
    b.grid()->addWidget(new QLabel(Ui("毫米(mm)")), width ? 0 : 1, 2);
  }
}

void PropertyPanel::BuildPages() {
  auto addPage = [this](int page, const std::function<void(PageBuilder&)>& build) {
    auto* content = new QWidget;
    PageBuilder b(this, content);
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(Ui(PropertyPages_Info(page).caption)));
    b.Row(nullptr, title);
    if (build) build(b);
    b.End();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("选择夹2_%1").arg(page));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    pages_->addWidget(scroll);
  };
  auto apply = [this](int kind) { return [this, kind] { ShapePage_OnColourChanged(*this, kind); }; };

  // A shape page's common controls.
  auto styleControls = [this, apply](PageBuilder& b, int kind) {
    const ShapePageNames& n = *ShapePage_Names(kind);
    QComboBox* pen = b.Combo(n.pen, "线型:");
    FillPens(pen);
    connect(pen, &QComboBox::activated, this, [this, kind] { ShapePage_OnPenSelected(*this, kind); });
    QLineEdit* width = b.SpinEdit(n.width, "粗细:", [this, kind, box = n.width](int d) {
      ShapePage_OnWidthSpin(*this, kind, box, d);
    });
    connect(width, &QLineEdit::returnPressed, this, [this, kind, box = n.width] {
      ShapePage_OnWidthEnter(*this, kind, box);
    });
    b.Picker(n.border, "线条颜色:", apply(kind));
    if (!n.fill) return;
    b.Picker(n.fill, "填充颜色:", apply(kind));
    QComboBox* hatch = b.Combo(n.hatch, "底纹:");
    FillHatches(hatch);
    connect(hatch, &QComboBox::activated, this, [this, kind] { ShapePage_OnHatchSelected(*this, kind); });
    b.Picker(n.hatchColour, "底纹颜色:", apply(kind));
  };

  addPage(0, nullptr);
  addPage(1, [this](PageBuilder& b) {
    auto* group = b.Named(new QGroupBox(Ui("外形")), "外形框1");
    auto* g = new QGridLayout(group);
    const char* pictures[] = {"图片框4", "图片框5", "图片框6", "图片框8"};
    const char* texts[] = {"   矩形", "   圆形", "   圆角矩形", "   菱形"};
    for (int shape = 0; shape < 4; ++shape) {
      auto* picture = b.Named(new QLabel, pictures[shape]);
      picture->setPixmap(ShapePicture(shape));
      picture->installEventFilter(this);
      g->addWidget(picture, shape, 0);
      auto* radio = b.Named(new QRadioButton(Ui(texts[shape])), LabelPage_ShapeRadio(shape));
      connect(radio, &QRadioButton::clicked, this, [this, shape] { LabelPage_OnShapeChosen(*this, shape, false); });
      g->addWidget(radio, shape, 1);
    }
    b.Row(nullptr, group);
    QLineEdit* corner = b.SpinEdit("标签圆角角度", "圆角大小:", [this](int d) { LabelPage_OnCornerSpin(*this, d); });
    connect(corner, &QLineEdit::returnPressed, this, [this] { LabelPage_OnCornerEnter(*this); });
    b.Picker("底色选择器", "标签底色:", [this] { LabelPage_OnBackgroundChanged(*this); });
    QComboBox* hatch = b.Combo("底纹组合框", "标签底纹:");
    FillHatches(hatch);
    connect(hatch, &QComboBox::activated, this, [this] { LabelPage_OnHatchSelected(*this); });
    b.Picker("底纹颜色选择器", "底纹颜色:", [this] { LabelPage_OnHatchColourChanged(*this); });
    b.Sink("没用1");
  });
  addPage(2, [this, styleControls](PageBuilder& b) {
    styleControls(b, kKindLine);
    connect(b.Check("直线首箭头", "首箭头"), &QCheckBox::clicked, this, [this] { LinePage_OnArrowClicked(*this); });
    connect(b.Check("直线尾箭头", "尾箭头"), &QCheckBox::clicked, this, [this] { LinePage_OnArrowClicked(*this); });
    QLineEdit* size = b.Edit("直线箭头大小", "箭头大小:");
    connect(size, &QLineEdit::textChanged, this, [this] { LinePage_OnArrowSizeChanged(*this); });
    b.Sink("没用2");
  });
  addPage(3, [styleControls](PageBuilder& b) {
    styleControls(b, kKindEllipse);
    b.Sink("没用3");
  });
  addPage(4, [this, styleControls](PageBuilder& b) {
    styleControls(b, kKindRectangle);
    connect(b.Check("矩形圆角选择框", "圆角"), &QCheckBox::clicked, this,
            [this] { RectanglePage_OnRoundedClicked(*this); });
    QLineEdit* corner = b.SpinEdit("矩形圆角角度", "圆角大小:", [this](int d) { RectanglePage_OnCornerSpin(*this, d); });
    corner->setText(QStringLiteral("10"));
    connect(corner, &QLineEdit::returnPressed, this, [this] { RectanglePage_OnCornerEnter(*this); });
    b.Sink("没用4");
  });
  addPage(5, [this, apply](PageBuilder& b) {
    b.Picker("渐变矩形颜色1", "颜色1:", apply(kKindGradient));
    b.Picker("渐变矩形颜色2", "颜色2:", apply(kKindGradient));
    QComboBox* direction = b.Combo("渐变方向组合框", "渐变方向:");
    for (std::size_t i = 0; i < kGradientDirectionNames.size(); ++i)
      direction->addItem(Ui(kGradientDirectionNames[i]), int(i));
    connect(direction, &QComboBox::activated, this, [this] { GradientPage_OnDirectionSelected(*this); });
    b.Sink("没用5");
  });
  addPage(6, [styleControls](PageBuilder& b) {
    styleControls(b, kKindDiamond);
    b.Sink("没用6");
  });
  addPage(7, [this](PageBuilder& b) {
    auto toolbar = [&](const char* name, const std::array<const char*, 3>& texts) {
      auto* bar = b.Named(new QToolBar, name);
      for (int i = 0; i < 3; ++i) {
        QAction* a = bar->addAction(Ui(texts[std::size_t(i)]));
        a->setObjectName(QString::fromUtf8(name) + QStringLiteral("_%1").arg(i));
        a->setCheckable(true);
        Register(a);
      }
      b.Row(nullptr, bar);
    };
    toolbar("字对齐工具条", {"左", "中", "右"});
    b.Picker("字颜色", "文字颜色:", nullptr);
    b.Picker("字背景色", "背景颜色:", nullptr);
    QComboBox* face = b.Combo("字体组合框", "字体:");
    face->addItems(QFontDatabase::families());
    QComboBox* size = b.Combo("字号组合框", "字号:");
    for (const FontSizeItem& item : kFontSizeItems) size->addItem(QString::fromUtf8(item.text), item.points);
    toolbar("字型工具条", {"B", "I", "U"});
    b.Radio("段落_固定单选框", "固定文字");
    b.Radio("段落_数据库单选框", "数据库");
    b.Radio("段落_打印输入单选框", "打印时输入");
    auto* modes = b.Named(new QTabWidget, "段落_高级选择夹");
    auto* source = new QWidget;
    PageBuilder s(this, source);
    s.Combo("段落数据源组合框", "数据源:");
    s.Combo("段落_字段组合框", "字段:");
    s.Segments("段落_是否分段效果选择框", "分段分组框", "段落_分段符号编辑框", "段落_分段规则编辑框");
    s.End();
    modes->addTab(source, Ui("数据库"));
    auto* input = new QWidget;
    PageBuilder i(this, input);
    i.Edit("段落_提示说明文字框", "提示说明:");
    i.Edit("段落_限制长度文字框", "限制长度:");
    i.End();
    modes->addTab(input, Ui("打印时输入"));
    b.Row(nullptr, modes);
    b.Check("段落_右排列选择框", "右排列");
    OptionButton(b, "段落_特殊处理", "文本特殊处理", [this] { DataFormatWindow_Open(window()); });
    b.Sink("没用7");
  });
  addPage(8, [](PageBuilder& b) {
    b.Edit("图片路径", "路径:")->setReadOnly(true);
    b.Row(nullptr, b.Named(new QPushButton(Ui("更换图片")), "图片更换按钮"));
    b.Radio("图片链接单选框", "链接");
    b.Radio("图片嵌入单选框", "嵌入");
    b.Radio("图片数据库单选框", "数据库");
    b.Combo("图片数据源组合框", "数据源:");
    b.Combo("图片字段组合框", "字段:");
    b.Check("图片透明色选择框", "透明色");
    b.Picker("图片透明色器", "透明颜色:", nullptr);
    b.Sink("没用8");
  });
  addPage(9, [](PageBuilder& b) { b.Sink("没用9"); });
  addPage(10, [this](PageBuilder& b) {
    const char* texts[] = {"文本/CSV", "Excel表格", "Access", "MySQL", "SQL Server", "EDB",
                           "DBF",      "Oracle",    "SQLite", "DB2",   "自定义"};
    for (int kind = 1; kind <= 11; ++kind) b.Radio(DataSourcePage_KindRadio(kind), texts[kind - 1]);
    // The window of the checked kind opens for the current data source.
    auto* settings = b.Named(new QPushButton(Ui("↑连接设置↓")), "数据源设置按钮2");
    connect(settings, &QPushButton::clicked, this, [this] {
      int checked = 0;
      for (int kind = 1; kind <= 11 && checked == 0; ++kind)
        if (IsChecked(DataSourcePage_KindRadio(kind))) checked = kind;
      SourcePanel_OnSettings(checked);
    });
    b.Row(nullptr, settings);
    auto* sink = b.Named(new QLineEdit, "没用10");
    sink->setFixedSize(1, 1);
    sink->setFrame(false);
    b.Row(nullptr, sink);
  });
  addPage(11, [this](PageBuilder& b) {
    auto* rotation = new QGroupBox(Ui("旋转"));
    auto* r = new QHBoxLayout(rotation);
    const std::pair<const char*, const char*> angles[] = {
        {"高级文字0单选框", "0°"}, {"高级文字90单选框", "90°"}, {"高级文字180单选框", "180°"}, {"高级文字270单选框", "270°"}};
    for (const auto& [name, text] : angles) r->addWidget(b.Named(new QRadioButton(QString::fromUtf8(text)), name));
    b.Row(nullptr, rotation);
    b.Edit("高级字间距框", "字间距:")->setText(QStringLiteral("0"));
    b.Check("高级文字_右排列选择框", "右排列");
    b.Check("高级文字_图片方式选择框", "图片方式打印");
    auto* extra = new QGroupBox(Ui("附加字符:"));
    PageBuilder e(this, extra);
    e.Edit("高级文字_首部文字框", "首部:");
    e.Edit("高级文字_尾部文字框", "尾部:");
    b.Row(nullptr, extra);
    auto* modeBox = new QGroupBox(Ui("数据来源"));
    PageBuilder m(this, modeBox);
    m.Radio("高级_固定单选框1", "固定文字");
    m.Radio("高级_流水号文本单选框2", "流水号");
    m.Radio("高级_日期文本单选框3", "日期");
    m.Radio("高级_时间文本单选框4", "时间");
    m.Radio("高级_数据源文本单选框5", "数据源");
    m.Radio("高级_打印输入单选框6", "打印时输入");
    b.Row(nullptr, modeBox);
    auto* modes = b.Named(new QTabWidget, "高级文字选择夹");
    auto tab = [&](const char* caption, const std::function<void(PageBuilder&)>& build) {
      auto* w = new QWidget;
      PageBuilder t(this, w);
      build(t);
      t.End();
      modes->addTab(w, Ui(caption));
    };
    tab("流水号", [](PageBuilder& t) {
      QComboBox* style = t.Combo("高级文字_流水样式组合框", "样式:");
      for (const char* s : {"十进制", "十六进制", "字母", "36进制", "32进制(无I,L,O,Q)", "32进制(无I,O,Q,U)"})
        style->addItem(Ui(s));
      t.Radio("高级文字_递增单选框", "递增");
      t.Radio("高级文字_递减单选框", "递减");
      t.Edit("高级文字_增减量框", "增减量:");
      t.Check("高级文字_阈值选择框", "阈值");
      t.Edit("高级阈值框", "阈值:");
      t.Segments("是否分段效果选择框_高级文字", "分段分组框_高级文字", "分段符号编辑框_高级文字", "分段规则编辑框_高级文字");
    });
    tab("日期", [](PageBuilder& t) {
      t.Combo("日期样式组合框", "样式:");
      t.Edit("高级文字_日期增减", "增减天数:");
    });
    tab("时间", [](PageBuilder& t) {
      t.Combo("时间样式组合框", "样式:");
      t.Edit("高级文字_时间增减", "增减分钟:");
    });
    tab("数据源", [](PageBuilder& t) {
      t.Combo("高级文字_数据源组合框", "数据源:");
      t.Combo("高级文字_字段组合框", "字段:");
      t.Segments("是否分段效果选择框_高级文字1", "分段分组框_高级文字1", "分段符号编辑框_高级文字1",
                 "分段规则编辑框_高级文字1");
    });
    tab("打印时输入", [](PageBuilder& t) {
      t.Edit("高级文字_提示说明文字框", "提示说明:");
      t.Edit("高级文字_限制长度文字框", "限制长度:");
    });
    b.Row(nullptr, modes);
    OptionButton(b, "高级文字_特殊处理", "文本特殊处理", [this] { DataFormatWindow_Open(window()); });
    OptionButton(b, "超级按钮4", "文字属性(&S)", [this] { FontWindow_Open(window(), this); });
    b.Sink("没用11");
  });
  addPage(12, nullptr);
  addPage(13, [this, styleControls](PageBuilder& b) {
    styleControls(b, kKindCurve);
    QLineEdit* rough = b.SpinEdit("曲线粗糙值", "粗糙值:", [this](int d) {
      ShapePage_OnWidthSpin(*this, kKindCurve, "曲线粗糙值", d);
    });
    connect(rough, &QLineEdit::returnPressed, this, [this] { ShapePage_OnWidthEnter(*this, kKindCurve, "曲线粗糙值"); });
    b.Sink("没用13");
  });
  addPage(14, [styleControls](PageBuilder& b) {
    styleControls(b, kKindPolygon);
    b.Sink("没用14");
  });
  addPage(15, [this](PageBuilder& b) {
    b.Row(nullptr, Barcode2DPage_Build(*this));
    b.Sink("没用12");
  });
  SourceCombos_Fill(*this);
}

bool PropertyPanel::eventFilter(QObject* watched, QEvent* event) {
  const QString name = watched->objectName();
  if (event->type() == QEvent::FocusIn && name.startsWith(QStringLiteral("没用")) && name != QStringLiteral("没用10")) {
    FocusCanvas();
    return false;
  }
  if (event->type() == QEvent::FocusOut &&
      (name == QStringLiteral("属性_总宽框") || name == QStringLiteral("属性_总高框"))) {
    SizeBox_OnLeave(*this, name == QStringLiteral("属性_总宽框"));
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    static const QString pictures[] = {QStringLiteral("图片框4"), QStringLiteral("图片框5"), QStringLiteral("图片框6"),
                                       QStringLiteral("图片框8")};
    for (int shape = 0; shape < 4; ++shape) {
      if (name == pictures[shape]) {
        LabelPage_OnShapeChosen(*this, shape, true);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- What the canvas interaction asks

void PropertyPanel::ShowObjectProperties(int kind) { LabelEditor::ShowObjectProperties(*this, kind); }
void PropertyPanel::ShowToolPage(int tool) { PropertyPanel_ShowToolPage(*this, tool); }
bool PropertyPanel::LabelPageShowing() const { return pages_->currentIndex() == 1; }

void PropertyPanel::ShowLabelPagePanel() {
  if (!state().labelOpen) return;
  pages_->setCurrentIndex(1);
  LabelPage_Show(*this);
}

bool PropertyPanel::RoundedCorners(int& corner) const {
  if (!IsChecked("矩形圆角选择框")) return false;
  corner = Form_Whole(*this, "矩形圆角角度");
  return true;
}

void PropertyPanel::ShowBoundsSize(int kind, const std::string& width, const std::string& height) {
  PropertyPanel_ShowTrackedSize(*this, kind, width, height);
}

void PropertyPanel::LoadCurrentBounds() { LabelEditor::LoadCurrentBounds(*this); }

// ---- PropertyForm

Text PropertyPanel::GetText(const char* name) const {
  QObject* c = Control(name);
  if (auto* e = qobject_cast<QLineEdit*>(c)) return ToGbk(e->text());
  if (auto* l = qobject_cast<QLabel*>(c)) return ToGbk(l->text());
  if (auto* b = qobject_cast<QComboBox*>(c)) return ToGbk(b->currentText());
  if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
    // Multi-line texts are stored with CR LF line ends.
    QString t = p->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToGbk(t);
  }
  return Text();
}

void PropertyPanel::SetText(const char* name, const Text& text) {
  QObject* c = Control(name);
  if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(FromGbk(text));
  else if (auto* l = qobject_cast<QLabel*>(c)) l->setText(FromGbk(text));
  else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setPlainText(FromGbk(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

bool PropertyPanel::IsChecked(const char* name) const {
  QObject* c = Control(name);
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->isChecked();
  if (auto* a = qobject_cast<QAction*>(c)) return a->isChecked();
  return false;
}

void PropertyPanel::SetChecked(const char* name, bool on) {
  QObject* c = Control(name);
  if (auto* r = qobject_cast<QRadioButton*>(c); r && !on && r->autoExclusive()) {
    // A radio button of a group is cleared with the group's exclusivity off.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
    b->setChecked(on);
  } else if (auto* a = qobject_cast<QAction*>(c)) {
    a->setChecked(on);
  }
}

bool PropertyPanel::IsEnabled(const char* name) const {
  QObject* c = Control(name);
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
  return w && !w->isHidden();
}

void PropertyPanel::SetVisible(const char* name, bool on) {
  if (auto* w = qobject_cast<QWidget*>(Control(name))) w->setVisible(on);
}

int PropertyPanel::Selection(const char* name) const {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  return c ? c->currentIndex() : -1;
}

void PropertyPanel::Select(const char* name, int index) {
  if (auto* c = qobject_cast<QComboBox*>(Control(name))) c->setCurrentIndex(index < c->count() ? index : -1);
}

int PropertyPanel::ItemCount(const char* name) const {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  return c ? c->count() : 0;
}

int PropertyPanel::ItemValue(const char* name, int index) const {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  if (!c || index < 0 || index >= c->count()) return 0;
  const QVariant v = c->itemData(index);
  return v.isValid() ? v.toInt() : index;
}

void PropertyPanel::SetItems(const char* name, const List<Text>& texts) {
  auto* c = qobject_cast<QComboBox*>(Control(name));
  if (!c) return;
  c->clear();
  for (const Text& t : texts) c->addItem(FromGbk(t));
}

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
  return p ? p->colour() : 0;
}

void PropertyPanel::SetColour(const char* name, Colour colour) {
  if (auto* p = dynamic_cast<ColourPicker*>(Control(name))) p->SetColour(colour);
}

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
  if (canvas_) canvas_->setFocus();
}

}  // namespace kv
