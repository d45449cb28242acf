/*
 * Edits the designer's preferences in a modal dialog and turns its controls back into one settings
 * record. The constructor builds the groups and ends by loading the stored values through Show;
 * FromControls goes the other way, so a new setting needs a line in both. OK writes the record,
 * applies it, calls the hooks and redraws once. Restoring the defaults refills the controls,
 * writes at once and sets part of the shared state itself, while the window stays open.
 */
#include "designer/settings_window.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "designer/about_window.h"
#include "designer/dialog_buttons.h"
#include "designer/update_check.h"
#include "designer_core/page_view.h"
#include "designer_core/settings.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "platform/text.h"
#include "label_draw/label_redraw.h"
#include "undo/undo_history.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// The lowest byte is red: 0x0080FF gives red 255, green 128, blue 0. FromQColor packs the bytes in
// the same order and drops the alpha.
QColor ToQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
Colour FromQColor(const QColor& c) {
  return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 | static_cast<Colour>(c.blue()) << 16;
}

// A colour picker: a button filled with its colour; a click opens the colour dialog.
class ColourPicker : public QPushButton {
 public:
  ColourPicker(const char* name, QWidget* parent) : QPushButton(parent) {
    setObjectName(QString::fromUtf8(name));
    setFixedSize(64, 20);
    connect(this, &QPushButton::clicked, this, [this] {
      const QColor chosen = QColorDialog::getColor(ToQColor(colour_), this);
      // A cancelled colour dialog returns an invalid colour, and the old one is kept.
      if (chosen.isValid()) SetColour(FromQColor(chosen));
    });
  }
  Colour colour() const { return colour_; }
  void SetColour(Colour c) {
    colour_ = c;
    // The fill is the only sign of the chosen colour, so it is renewed with each change; name()
    // gives the "#rrggbb" form a style sheet takes.
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(ToQColor(c).name()));
  }

 private:
  Colour colour_ = 0;
};

// The control pointers hold nothing until the constructor assigns them, so Show and FromControls
// may run only after the controls are built. The widgets belong to their Qt parents, which delete
// them with the window.
class SettingsWindow : public QDialog {
 public:
  SettingsWindow(LabelDocument& doc, QWidget* owner, const SettingsWindowHooks& hooks) : QDialog(owner), hooks_(hooks), doc_(doc) {
    setObjectName(QStringLiteral("设置窗口"));
    setWindowTitle(Ui("系统设置"));
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("高级选择夹1"));
    outer->addWidget(tabs);
    auto* page = new QWidget;
    tabs->addTab(page, Ui("环境设置 "));
    auto* grid = new QGridLayout(page);

    // Returns the layout inside the new group box, not the box itself; the box goes into the
    // page's grid at the given cell, span columns wide.
    auto group = [&](const char* title, int row, int column, int span = 1) {
      auto* g = new QGroupBox(Ui(title), page);
      grid->addWidget(g, row, column, 1, span);
      return new QGridLayout(g);
    };
    auto label = [](QGridLayout* l, const char* text, int row, int column) {
      l->addWidget(new QLabel(Ui(text)), row, column);
    };
    // Radio buttons exclude one another among the children of one parent. The layout hands each
    // button to its group box, so the group it is placed in decides which buttons form a set.
    auto radio = [](QGridLayout* l, const char* name, const char* text, int row, int column, int span = 1) {
      auto* r = new QRadioButton(Ui(text));
      r->setObjectName(QString::fromUtf8(name));
      l->addWidget(r, row, column, 1, span);
      return r;
    };
    auto check = [](QGridLayout* l, const char* name, const char* text, int row) {
      auto* c = new QCheckBox(Ui(text));
      c->setObjectName(QString::fromUtf8(name));
      l->addWidget(c, row, 0, 1, 2);
      return c;
    };
    auto picker = [&](QGridLayout* l, const char* name, const char* text, int row) {
      label(l, text, row, 0);
      auto* p = new ColourPicker(name, page);
      l->addWidget(p, row, 1);
      return p;
    };

    // Three columns: in two the window is taller than a 1280 x 800 screen
    // leaves it under a title bar and a desktop panel.
    QGridLayout* ruler = group("标尺设置:", 0, 0);
    rulerColour_ = picker(ruler, "标尺颜色选择器", "标尺底色:", 0);
    markerColour_ = picker(ruler, "标尺光标选择器", "光标颜色:", 1);
    mm_ = radio(ruler, "毫米单选框", "毫米单位", 2, 0);
    cm_ = radio(ruler, "厘米单选框", "厘米单位", 2, 1);

    QGridLayout* pageGroup = group("页面设置:", 0, 1);
    background_ = picker(pageGroup, "环境颜色选择器", "页面外颜色:", 0);
    shadow_ = picker(pageGroup, "阴影颜色选择器", "页面阴影色:", 1);
    pageLines_ = check(pageGroup, "页面线选择框", "显示页面线", 2);

    QGridLayout* assist = group("画图辅助线设置:", 1, 0);
    // The four style buttons get a widget of their own, which lines them up in one row and makes
    // them one exclusive set.
    auto* assistButtons = new QWidget;
    auto* assistRow = new QHBoxLayout(assistButtons);
    assistRow->setContentsMargins(0, 0, 0, 0);
    static const char* const kStyleNames[] = {"辅助线单选框1", "辅助线单选框2", "辅助线单选框3"};
    static const char* const kStyleTexts[] = {"样式一", "样式二", "样式三"};
    for (int i = 0; i < 3; ++i) {
      styles_[i] = new QRadioButton(Ui(kStyleTexts[i]));
      styles_[i]->setObjectName(QString::fromUtf8(kStyleNames[i]));
      assistRow->addWidget(styles_[i]);
    }
    // The fourth button, at index 3, is the choice of no assist line; the three before it stand
    // for styles 1 to 3.
    styles_[3] = new QRadioButton(Ui("不使用"));
    styles_[3]->setObjectName(QStringLiteral("辅助线单选框4"));
    assistRow->addWidget(styles_[3]);
    assist->addWidget(assistButtons, 0, 0, 1, 2);
    assistColour_ = picker(assist, "辅助线色选择器", "线   色:", 1);

    QGridLayout* guide = group("页面辅助线设置:", 1, 1);
    label(guide, "线    型:", 0, 0);
    guideStyle_ = new QComboBox;
    guideStyle_->setObjectName(QStringLiteral("辅助线类型组合框"));
    // Style numbers start at 1 while the list's indexes start at 0, so each entry carries its
    // number as data: the first holds 1. FromControls reads that data, not the index.
    for (int n = 0; n < kGuideStyleCount; ++n) guideStyle_->addItem(Ui(kGuideStyleNames[n]), n + 1);
    guide->addWidget(guideStyle_, 0, 1);
    guideColour_ = picker(guide, "辅助线色选择器1", "线   色:", 1);

    QGridLayout* drawing = group("画图操作:", 2, 0, 3);
    editAfter_ = radio(drawing, "真编辑单选框", "画图后直接进入编辑状态。", 0, 0);
    keepTool_ = radio(drawing, "假编辑单选框", "画图后可以继续画同样的图形,可以编辑刚画好的图形。", 1, 0);

    QGridLayout* undo = group("设置撤消次数:", 1, 2);
    undoSteps_ = new QLineEdit;
    undoSteps_->setObjectName(QStringLiteral("撤消次数编辑框"));
    // Limits the characters typed, not the value: the text becomes a number in
    // Settings_ParseUndoSteps when the controls are read.
    undoSteps_->setMaxLength(12);
    undo->addWidget(undoSteps_, 0, 0);
    undo->addWidget(new QLabel(Ui("(数值越大占用系统资源越多)")), 0, 1);

    QGridLayout* start = group("启动设置:", 0, 2);
    noNewLabel_ = check(start, "启动时不再显示", "启动时不显示新建窗口", 0);
    noSplash_ = check(start, "启动时不显示启动画面", "启动时不显示启动欢迎画面", 1);

    QGridLayout* pictures = group("图片的默认打开方式:", 3, 0, 3);
    // The radio buttons carry their full texts; the explanations wrap beside them.
    auto explained = [&](const char* name, const char* text, int row) {
      const QString full = Ui(text);
      // Splits the text at the first blank before a bracket. In "嵌入方式 (…" that blank is at index
      // 4: the button gets the four characters before it and the note starts at index 5, with the
      // bracket. If a translation has no such blank, the index is -1 and both the button and the
      // note show the full text.
      const int cut = full.indexOf(QStringLiteral(" ("));
      QRadioButton* r = radio(pictures, name, "", row, 0);
      r->setText(full.left(cut));
      // The button shows only the short part, so a screen reader is given the whole text.
      r->setAccessibleName(full);
      auto* note = new QLabel(full.mid(cut + 1));
      note->setWordWrap(true);
      pictures->addWidget(note, row, 1);
      return r;
    };
    embed_ = explained("图嵌入单选框", "嵌入方式 (图片数据全部载入到文件中)", 0);
    link_ = explained("图链接单选框",
                      "链接方式 (文件只保存图片的文件路径，实际运用时，从图片路径读取图片，好处是文件小，但是图片必须存在。)",
                      1);
    // The notes' column takes all the spare width, which gives the long explanations room to wrap.
    pictures->setColumnStretch(1, 1);

    QGridLayout* backup = group("保存备份:", 4, 0);
    backup_ = check(backup, "自动备份", "保存标签时启用保存备份(*.bak)文件", 0);
    QGridLayout* version = group("版本检测:", 4, 1);
    checkVersion_ = check(version, "启动时新版检查", "启动时自动检测 Korvant 是否推出新版本", 0);
    QGridLayout* data = group("连接数据库设置:", 4, 2);
    fieldNames_ = check(data, "显示连接字段名", "连接成功后显示对应的“字段名”", 0);
    clearClipboard_ = check(data, "清空剪切板选择框", "新建标签时清空剪贴板", 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    QPushButton* restore = DialogButtons_Add(buttons, "置默认值", "置默认值(&D)");
    // The stretch keeps the restore button at the left and pushes the buttons added after it to
    // the right.
    buttons->addStretch();
    DialogButtons_OkCancelHelp(buttons, this, [this] { OnOk(); }, "jqcz/6.htm");
    connect(restore, &QPushButton::clicked, this, [this] { OnRestoreDefaults(); });
    // Has to come last, because Show writes to the controls created above.
    Show(Settings_Read());
  }

 private:
  // The window only reads when it opens.
  void Show(const DesignerSettings& s) {
    rulerColour_->SetColour(s.rulerColour);
    markerColour_->SetColour(s.rulerLineColour);
    background_->SetColour(s.backgroundColour);
    shadow_->SetColour(s.shadowColour);
    assistColour_->SetColour(s.assistLineColour);
    // Style 2 checks index 1; a stored value outside 1 to 3, such as 0 or 7, checks index 3, the
    // "not used" button.
    styles_[s.assistLineStyle >= 1 && s.assistLineStyle <= 3 ? s.assistLineStyle - 1 : 3]->setChecked(true);
    undoSteps_->setText(QString::number(s.undoSteps));
    (s.rulerUnit == 2 ? cm_ : mm_)->setChecked(true);
    (s.editAfterDrawing ? editAfter_ : keepTool_)->setChecked(true);
    noNewLabel_->setChecked(s.skipNewLabelWindow);
    noSplash_->setChecked(s.skipSplash);
    (s.linkPictures ? link_ : embed_)->setChecked(true);
    pageLines_->setChecked(s.pageLines);
    backup_->setChecked(s.backupOnSave);
    // Without an address there is nothing to ask: the box is off and says why.
    const bool canCheck = UpdateCheck_HasAddress();
    checkVersion_->setChecked(canCheck && s.checkVersion);
    checkVersion_->setEnabled(canCheck);
    checkVersion_->setToolTip(canCheck ? QString() : Ui("没有设置新版本检查地址（Ksystem.ini 的 [Update] url），无法检测新版本。"));
    // The box shows unchecked while it is disabled, so the stored choice is kept apart.
    // FromControls takes it from here, and OK does not switch the check off merely because no
    // address is set.
    storedCheckVersion_ = s.checkVersion;
    fieldNames_->setChecked(s.showFieldNames);
    clearClipboard_->setChecked(s.clearClipboardOnNew);
    // Style 1 is index 0. A stored 0 gives index -1, which selects nothing; FromControls then
    // reads 0 from the missing data and falls back to the default style.
    guideStyle_->setCurrentIndex(s.pageGuideStyle - 1);
    guideColour_->SetColour(s.pageGuideColour);
  }

  DesignerSettings FromControls() const {
    DesignerSettings s;
    s.rulerColour = rulerColour_->colour();
    s.rulerLineColour = markerColour_->colour();
    s.backgroundColour = background_->colour();
    s.shadowColour = shadow_->colour();
    s.assistLineColour = assistColour_->colour();
    // Stays 0 when the fourth button is checked; otherwise the loop stores the index plus one, so
    // index 2 becomes style 3.
    s.assistLineStyle = 0;
    for (int i = 0; i < 3; ++i) {
      if (styles_[i]->isChecked()) s.assistLineStyle = i + 1;
    }
    // Unit 1 is millimetres and 2 centimetres. Show checks the millimetre button for any value but
    // 2, so an odd stored unit is written back as 1.
    s.rulerUnit = mm_->isChecked() ? 1 : 2;
    s.editAfterDrawing = editAfter_->isChecked();
    s.undoSteps = Settings_ParseUndoSteps(undoSteps_->text().toStdString());
    s.skipNewLabelWindow = noNewLabel_->isChecked();
    s.skipSplash = noSplash_->isChecked();
    // Linked is read as "not embedded", which works because Show always checks one of the two
    // buttons.
    s.linkPictures = !embed_->isChecked();
    s.pageLines = pageLines_->isChecked();
    s.backupOnSave = backup_->isChecked();
    // A box that cannot be changed keeps the stored choice for when an address is set.
    s.checkVersion = checkVersion_->isEnabled() ? checkVersion_->isChecked() : storedCheckVersion_;
    s.showFieldNames = fieldNames_->isChecked();
    s.clearClipboardOnNew = clearClipboard_->isChecked();
    s.pageGuideStyle = guideStyle_->currentData().toInt();
    if (s.pageGuideStyle < 1) s.pageGuideStyle = DesignerSettings().pageGuideStyle;
    s.pageGuideColour = guideColour_->colour();
    return s;
  }

  void OnOk() {
    const DesignerSettings s = FromControls();
    Settings_Write(s);
    Settings_Apply(doc_, s);
    // Both hooks are optional, and calling an empty std::function throws, so each is tested first.
    if (hooks_.setRulerMarkerColour) hooks_.setRulerMarkerColour(s.rulerLineColour);
    if (hooks_.setPictureLinked) hooks_.setPictureLinked(s.linkPictures);
    // One redraw of the label and the canvas.
    PageView_Window().Redraw();
    accept();
  }

  // The defaults are written at once; the ruler, the background, the shadow,
  // the field names and the clipboard rule on screen wait for OK or the next start.
  void OnRestoreDefaults() {
    const DesignerSettings d = Settings_Restored();
    Show(d);
    // Already stored at this point: closing the window with Cancel afterwards does not bring the
    // former settings back.
    Settings_Write(d);
    GlobalState& s = state();
    s.canvas.assistanceLineStyle = d.assistLineStyle;
    s.canvas.assistanceLineColour = d.assistLineColour;
    s.pointerAfterDrawing = d.editAfterDrawing;
    UndoHistory::SetUndoSteps(doc_, d.undoSteps);
    // The rulers are drawn again only when the unit really changes; 1 is millimetres, as in
    // FromControls.
    if (s.pageView.rulerUnit != 1) {
      s.pageView.rulerUnit = 1;
      PageView::DrawRulers(doc_);
    }
    s.pageGuideStyle = d.pageGuideStyle;
    s.pageGuideColour = d.pageGuideColour;
    if (hooks_.setRulerMarkerColour) hooks_.setRulerMarkerColour(d.rulerLineColour);
  }

  SettingsWindowHooks hooks_;
  ColourPicker* rulerColour_;
  ColourPicker* markerColour_;
  ColourPicker* background_;
  ColourPicker* shadow_;
  ColourPicker* assistColour_;
  ColourPicker* guideColour_;
  // Indexes 0 to 2 are assist line styles 1 to 3, and index 3 means none.
  QRadioButton* styles_[4];
  QRadioButton* mm_;
  QRadioButton* cm_;
  QRadioButton* editAfter_;
  QRadioButton* keepTool_;
  QRadioButton* embed_;
  QRadioButton* link_;
  QCheckBox* pageLines_;
  QCheckBox* noNewLabel_;
  QCheckBox* noSplash_;
  QCheckBox* backup_;
  QCheckBox* checkVersion_;
  // The choice as last loaded by Show, used in place of the check box while that is disabled.
  bool storedCheckVersion_ = false;
  QCheckBox* fieldNames_;
  QCheckBox* clearClipboard_;
  QComboBox* guideStyle_;
  QLineEdit* undoSteps_;
  LabelDocument& doc_;
};

}  // namespace

int SettingsWindow_Show(LabelDocument& doc, QWidget* owner, const SettingsWindowHooks& hooks) {
  // The window lives only for this call: exec blocks until it closes, so the document has to
  // outlast nothing more than the call.
  SettingsWindow window(doc, owner, hooks);
  return window.exec();
}

}  // namespace kv
