/*
 * Links the main window's Qt widgets and the canvas interaction in both directions. Toolbar and
 * menu actions go through the window's command runner to functions that work on the document; the
 * interaction calls back through InteractionHost to read or set the boxes, tool buttons, focus,
 * mouse capture and property panel. An application-wide event filter adds keys and double clicks
 * on top of the widgets' own handling. The toolbars and the panel are attached after construction,
 * so the code that uses them tests their pointers first.
 */
#include "designer/canvas_host.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractSpinBox>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

#include "designer/canvas_menus.h"
#include "designer/design_canvas.h"
#include "designer_core/page_view.h"
#include "designer/paragraph_box.h"
#include "editing/edit_commands.h"
#include "interaction/arrange.h"
#include "interaction/canvas_router.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "platform/text.h"
#include "properties/widgets/property_panel_widget.h"
#include "qt_ui/focus_moves.h"
#include "qt_ui/file_dialogs.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// The position in this list is the tool number: it indexes toolButtons_, ends the action's object
// name and is what DrawToolbar_OnButton receives. Reordering or removing an entry renumbers the
// tools after it, and the length must stay equal to that of toolButtons_.
constexpr std::array<const char*, 15> kToolTexts = {"指针", "一维条码", "二维条码", "直线", "曲线",
                                                    "圆形", "矩形", "菱形", "多边形", "表格",
                                                    "填充矩形", "段落", "文字", "图片", "数据源"};

// Qt names diagonals by the slash they resemble, so the NE-SW arrow is SizeBDiagCursor (/) and
// NW-SE is SizeFDiagCursor (\). Drawing and the zoom box share the plain cross, and a shape
// without a case falls back to the arrow.
Qt::CursorShape QtCursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::kArrow: return Qt::ArrowCursor;
    case CursorShape::kCross: return Qt::CrossCursor;
    case CursorShape::kIBeam: return Qt::IBeamCursor;
    case CursorShape::kWait: return Qt::WaitCursor;
    case CursorShape::kHelp: return Qt::WhatsThisCursor;
    case CursorShape::kArrowBusy: return Qt::BusyCursor;
    case CursorShape::kForbidden: return Qt::ForbiddenCursor;
    case CursorShape::kSizeAll: return Qt::SizeAllCursor;
    case CursorShape::kSizeNeSw: return Qt::SizeBDiagCursor;
    case CursorShape::kSizeNS: return Qt::SizeVerCursor;
    case CursorShape::kSizeNwSe: return Qt::SizeFDiagCursor;
    case CursorShape::kSizeWE: return Qt::SizeHorCursor;
    case CursorShape::kUpArrow: return Qt::UpArrowCursor;
    case CursorShape::kHand: return Qt::PointingHandCursor;
    case CursorShape::kDrawing: return Qt::CrossCursor;
    case CursorShape::kZoomBox: return Qt::CrossCursor;
    case CursorShape::kGuideVertical: return Qt::SplitHCursor;
    case CursorShape::kGuideHorizontal: return Qt::SplitVCursor;
    default: return Qt::ArrowCursor;
  }
}

// Translates to the Windows virtual-key codes that KeyHook_OnKey is called with, for example
// Qt::Key_Left to 37. Zero means the key has no designer meaning here, and the event filter then
// lets it pass.
int VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// A null widget gives false, since qobject_cast passes null through, so the result of
// QApplication::focusWidget() can be handed in directly even when nothing has the focus.
bool IsEditBox(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w);
}

}  // namespace

CanvasHost::CanvasHost(LabelDocument& doc, DesignCanvas* canvas, QWidget* window, CommandRunner run)
    : canvas_(canvas), window_(window), run_(std::move(run)), doc_(doc) {
  // From here the interaction can call this object; the destructor takes the registration back, so
  // only one host should exist at a time.
  Interaction_SetHost(this);
  if (!App_Hooks().setCanvasCursor)
    App_Hooks().setCanvasCursor = [this](CursorShape shape) { canvas_->setCursor(QtCursor(shape)); };
  // Lets other code choose a tool as a click would: the button goes down first, then the tool's
  // command runs. setChecked does not emit triggered, so pressing the button does not start the
  // command a second time.
  App_Hooks().drawToolbarButton = [this, &doc](int button) {
    PressToolButton(button);
    DrawToolbar_OnButton(doc, button);
  };
  // The menus must exist before the paragraph box, which receives them in its constructor.
  menus_ = new CanvasMenus(doc, window, run_);
  paragraphBox_ = new ParagraphBox(doc, canvas, menus_);
  // Installed on the application, not on the window, so the filter sees a key before the focused
  // widget does and can keep it from that widget.
  qApp->installEventFilter(this);
}

// Undoes the registrations whose targets would outlive this object: the filter, the host pointer
// and the toolbar hook, whose lambda holds this.
CanvasHost::~CanvasHost() {
  qApp->removeEventFilter(this);
  Interaction_SetHost(nullptr);
  App_Hooks().drawToolbarButton = nullptr;
}

void CanvasHost::BuildDrawingToolbar(QToolBar* bar) {
  auto* group = new QActionGroup(bar);
  group->setExclusive(true);
  for (int b = 0; b < int(kToolTexts.size()); ++b) {
    QAction* a = bar->addAction(Ui(kToolTexts[std::size_t(b)]));
    a->setObjectName(QStringLiteral("画图工具条_%1").arg(b));
    a->setCheckable(true);
    a->setChecked(b == 0);
    group->addAction(a);
    // Hidden rather than left out, so the tools after it keep their numbers 10 to 14.
    if (b == 9) a->setVisible(false);  // the table tool is not offered
    // The click has already put the button down. When no label is open or the canvas is disabled
    // the tool cannot be used, so the pointer button goes down again after the command.
    Command_Connect(a, this, run_, [this, b] {
      DrawToolbar_OnButton(doc_, b);
      if (!doc_.labelOpen || !CanvasEnabled()) PressToolButton(0);
    });
    toolButtons_[std::size_t(b)] = a;
  }
  // A double click on the pointer button selects everything.
  if (QWidget* pointer = bar->widgetForAction(toolButtons_[0])) pointer->installEventFilter(this);
}

void CanvasHost::BuildAlignToolbar(QToolBar* bar, QToolBar* boxes) {
  struct Command {
    const char* name;
    const char* text;
    int index;
  };
  static const Command commands[] = {
      {"工具条_左对齐", "左对齐", kAlignLeft},
      {"工具条_右对齐", "右对齐", kAlignRight},
      {"工具条_顶对齐", "顶对齐", kAlignTop},
      {"工具条_底对齐", "底对齐", kAlignBottom},
      {"工具条_页面垂直居中", "页面垂直居中", kCentreVertically},
      {"工具条_页面水平居中", "页面水平居中", kCentreHorizontally},
      {"工具条_水平中间对齐", "水平中间对齐", kMiddlesHorizontally},
      {"工具条_垂直中间对齐", "垂直中间对齐", kMiddlesVertically},
      {"工具条_水平平均分布", "水平平均分布", kDistributeHorizontally},
      {"工具条_垂直平均分布", "垂直平均分布", kDistributeVertically},
      {"等工具条_宽", "等宽", kSameWidth},
      {"工具条_等高", "等高", kSameHeight},
      {"工具条_等高宽", "等高宽", kSameSize},
  };
  // The index is copied into a local for the lambda: it is the number AlignToolbar_Dispatch tells
  // the commands apart by, whatever their order in the table.
  for (const Command& c : commands) {
    QAction* a = bar->addAction(Ui(c.text));
    a->setObjectName(QString::fromUtf8(c.name));
    const int index = c.index;
    Command_Connect(a, this, run_, [this, index] { AlignToolbar_Dispatch(doc_, index); });
  }
  // Without a second toolbar the three boxes follow the alignment buttons on the same bar.
  QToolBar* boxBar = boxes ? boxes : bar;
  auto box = [&](const char* name, const char* label) {
    boxBar->addWidget(new QLabel(Ui(label)));
    auto* e = new QLineEdit(QStringLiteral("0.00 mm"));
    e->setObjectName(QString::fromUtf8(name));
    e->setFixedWidth(72);
    boxBar->addWidget(e);
    return e;
  };
  xBox_ = box("状左边框", "左边(x):");
  yBox_ = box("状顶边框", "顶边(y):");
  nudgeBox_ = box("微调框", "微调:");
  char step[32];
  // nudgeStep counts hundredths of a millimetre: a step of 50 is shown as "0.50 mm".
  std::snprintf(step, sizeof step, "%.2f mm", double(state().nudgeStep) / 100.0);
  nudgeBox_->setText(QString::fromLatin1(step));
  // The box takes whatever text NudgeBox_OnEnter returns, so what the user typed is replaced by
  // that answer.
  connect(nudgeBox_, &QLineEdit::returnPressed, this,
          [this] { nudgeBox_->setText(QString::fromStdString(NudgeBox_OnEnter(nudgeBox_->text().toStdString()))); });
  // Enter in either position box applies both.
  connect(xBox_, &QLineEdit::returnPressed, this, [this] { PositionBox_OnEnter(doc_); });
  connect(yBox_, &QLineEdit::returnPressed, this, [this] { PositionBox_OnEnter(doc_); });
  xBox_->installEventFilter(this);
  yBox_->installEventFilter(this);
}

void CanvasHost::BuildSelectByKindMenu(QMenu* menu) {
  // The numbers are object kinds, not tool numbers: 直线 is kind 1 here but tool 3 on the drawing
  // toolbar. They also end the object names, as in 分类选择_8 for 一维条码.
  static const std::pair<const char*, int> entries[] = {
      {"一维条码", 8}, {"二维条码", 14}, {"直线", 1}, {"曲线", 12}, {"圆形", 2}, {"矩形", 3},
      {"菱形", 5},     {"多边形", 13},   {"填充矩形", 4}, {"段落", 6}, {"文字", 10}, {"图片", 7},
  };
  for (const auto& [text, kind] : entries) {
    QAction* a = menu->addAction(Ui(text));
    a->setObjectName(QStringLiteral("分类选择_%1").arg(kind));
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
    const int k = kind;
    Command_Connect(a, this, run_, [this, k] { SelectByKindMenu_On(doc_, k); });
  }
  menu->addSeparator();
  // 1001 and 1002 lie outside the kinds above, so the same handler can tell these two selections
  // by state from a selection by kind.
  for (const auto& [text, kind] : {std::pair{"所有隐藏图形", 1001}, std::pair{"所有锁定图形", 1002}}) {
    QAction* a = menu->addAction(Ui(text));
    a->setObjectName(QStringLiteral("分类选择_%1").arg(kind));
    const int k = kind;
    Command_Connect(a, this, run_, [this, k] { SelectByKindMenu_On(doc_, k); });
  }
}

void CanvasHost::ShowPosition(const std::string& x, bool xEnabled, const std::string& y, bool yEnabled) {
  // Both position boxes are made in the same call of BuildAlignToolbar, so testing one covers the
  // other. Before that call the update is dropped.
  if (!xBox_) return;
  xBox_->setText(QString::fromStdString(x));
  xBox_->setEnabled(xEnabled);
  yBox_->setText(QString::fromStdString(y));
  yBox_->setEnabled(yEnabled);
}

// Gives the texts exactly as they stand in the boxes, x first, units included; two empty strings
// before the alignment toolbar is built.
std::array<std::string, 2> CanvasHost::PositionTexts() {
  if (!xBox_) return {};
  return {xBox_->text().toStdString(), yBox_->text().toStdString()};
}

void CanvasHost::ShowNudgeStep(const std::string& text) {
  if (nudgeBox_) nudgeBox_->setText(QString::fromStdString(text));
}

// Only a grab held by the canvas itself is released, so turning the capture off twice, or while
// another widget holds the mouse, changes nothing.
void CanvasHost::CaptureMouse(bool on) {
  if (on) canvas_->grabMouse();
  else if (QWidget::mouseGrabber() == canvas_) canvas_->releaseMouse();
}

void CanvasHost::ProcessEvents() {}  // events of a gesture are handled in order anyway

void CanvasHost::FocusCanvas() { Focus_GiveUnlessMoving(canvas_); }
bool CanvasHost::CanvasEnabled() { return canvas_->isEnabled(); }

// The filter list is handed over in GBK, while the title goes through Ui. The chosen path is
// returned in UTF-8.
std::string CanvasHost::ChoosePictureFile() {
  return QtUi_ChooseFile(window_, FileChoice::kOpen, Ui("打开图片"), Text_Utf8ToGbk("图片文件|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.kvt"),
                         QString())
      .toStdString();
}

// Counts as down while there is no drawing toolbar, so the canvas then behaves as with the pointer
// tool.
bool CanvasHost::PointerButtonDown() { return !toolButtons_[0] || toolButtons_[0]->isChecked(); }

// A number out of range or a button not yet built is ignored. The exclusive action group raises
// the button that was down before.
void CanvasHost::PressToolButton(int button) {
  if (button >= 0 && button < int(toolButtons_.size()) && toolButtons_[std::size_t(button)])
    toolButtons_[std::size_t(button)]->setChecked(true);
}

void CanvasHost::CanvasChanged() { canvas_->update(); }

// Only the sign of delta counts: 120 and 240 both move the page by -2000 positions, towards the
// start of the scroll bar.
void CanvasHost::Wheel(int delta) {
  if (scrollVertically) scrollVertically(delta > 0 ? -2000 : 2000);
}

bool CanvasHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == xBox_ || watched == yBox_)) {
    // Typing replaces the whole text; after the click that gave the focus,
    // which would otherwise place the cursor.
    auto* box = static_cast<QLineEdit*>(watched);
    // Passing the box as context cancels the call if the box is destroyed before the event loop
    // runs it.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return false;
  }
  // The ruler is known by its object name alone, so renaming that widget would disable this double
  // click.
  if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QStringLiteral("尺子图片框1") &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Ruler_OnDoubleClick(doc_);
    return true;
  }
  // The application-wide filter sees double clicks on every widget, so this checks that the widget
  // is the pointer action's own button on its toolbar.
  if (event->type() == QEvent::MouseButtonDblClick && toolButtons_[0] && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->parentWidget() &&
      qobject_cast<QToolBar*>(static_cast<QWidget*>(watched)->parentWidget()) &&
      qobject_cast<QToolBar*>(static_cast<QWidget*>(watched)->parentWidget())->widgetForAction(toolButtons_[0]) ==
          watched) {
    Edit_SelectAll(doc_);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  // One event per delivered key; the filter sees it once, at the window it
  // was sent to first.
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_)
    return QObject::eventFilter(watched, event);
  // While the window is disabled or a modal window is open, the keys keep their ordinary meaning.
  if (!window_->isEnabled() || QApplication::activeModalWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // The keypad modifier separates this key from the plus of the main keyboard, and it acts only
  // with the focus on the canvas.
  if (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier) &&
      QApplication::focusWidget() == canvas_) {
    Canvas_OnKeypadPlus(doc_);
    canvas_->update();
    return true;
  }
  const int vk = VirtualKey(key->key());
  if (vk == 0) return false;
  // Arrows and Delete belong to the text being edited; Esc (27) goes on to the designer even from
  // an edit box.
  if (vk != 27 && IsEditBox(QApplication::focusWidget())) return false;
  // The login lock disables the canvas: its keys do nothing then.
  if (!canvas_->isEnabled()) return false;
  if (vk >= 37 && vk <= 40 && arrowsToControl && arrowsToControl()) return false;
  // Delete is taken here only while a guide is grabbed; otherwise it is delivered as usual.
  if (vk == 46 && doc_.grabbedGuide == 0) return false;
  // The answer decides whether the key is swallowed: on true the focused widget never receives it.
  return KeyHook_OnKey(doc_, vk, key->modifiers() & Qt::ShiftModifier);
}

bool CanvasHost::ParagraphEditorVisible() { return paragraphBox_->isVisible(); }
bool CanvasHost::ParagraphEditorHasText() { return !paragraphBox_->toPlainText().isEmpty(); }

void CanvasHost::HideParagraphEditor() {
  // Read before hiding, because a hidden widget loses the focus. The canvas gets it only if the
  // editor had it, so a focus elsewhere is not disturbed.
  const bool hadFocus = paragraphBox_->hasFocus();
  paragraphBox_->hide();
  if (hadFocus) Focus_GiveUnlessMoving(canvas_);
}

void CanvasHost::CommitParagraphEditor() { paragraphBox_->Commit(); }
void CanvasHost::OpenParagraphEditor(const std::array<float, 4>& box) { paragraphBox_->Open(box); }

void CanvasHost::ShowContextMenu(const std::string& which, int x, int y) {
  // The interaction gives canvas coordinates, while a pop-up menu needs screen coordinates.
  menus_->Show(which, canvas_->mapToGlobal(QPoint(x, y)));
}

void CanvasHost::OpenObjectEditor(int kind) {
  const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex);
  if (!o) return;
  // The object's page comes forward; its editor window opens over it.
  if (panel_) {
    panel_->ShowPageOf("总选择夹", 0);
    panel_->ShowObjectProperties(kind);
  }
  // The title comes from the object itself, not from kind, which only selects the panel's page. An
  // empty title means this object has no editor window.
  const std::string title = ObjectEditor_WindowTitle(*o);
  if (!title.empty()) CanvasMenus_Commands().OpenObjectEditor(title);
}

void CanvasHost::SetPropertyPanel(PropertyPanel* panel) {
  // The paragraph box works with the same panel, so both must be changed together.
  panel_ = panel;
  paragraphBox_->SetForm(panel);
}

void CanvasHost::ShowBoundsSize(int kind, const std::string& width, const std::string& height) {
  if (panel_) panel_->ShowBoundsSize(kind, width, height);
}
// Without a panel the label page counts as showing.
bool CanvasHost::LabelPageShowing() { return !panel_ || panel_->LabelPageShowing(); }
void CanvasHost::ShowLabelPagePanel() {
  if (panel_) panel_->ShowLabelPagePanel();
}
void CanvasHost::ShowObjectProperties(int kind) {
  if (panel_) panel_->ShowObjectProperties(kind);
}
void CanvasHost::LoadCurrentBounds() {
  if (panel_) panel_->LoadCurrentBounds();
}
void CanvasHost::ShowToolPage(int tool) {
  if (panel_) panel_->ShowToolPage(tool);
}
// Without a panel the answer is false and corner keeps the caller's value.
bool CanvasHost::RoundedCorners(int& corner) { return panel_ && panel_->RoundedCorners(corner); }

void CanvasHost::ZoomToRect(const LabelPoint& first, const LabelPoint& second) {
  PageView::ZoomToRect(doc_, {first.x, first.y}, {second.x, second.y});
}

void CanvasHost::StartZoomBox() {
  // Refused when there is no page to zoom or the canvas is locked, so the mode is not left on for
  // a later drag.
  if (!doc_.labelOpen || !canvas_->isEnabled()) return;
  state().canvas.zoomBoxMode = true;
  Canvas_SetCursor(kCursorZoomBox);
  Focus_GiveUnlessMoving(canvas_);
}

}  // namespace kv
