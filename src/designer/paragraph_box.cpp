/*
 * Lets the user type a paragraph's text in place on the canvas, in a frameless plain-text box that
 * registers itself as the host of the shared text box logic. Open places the box, seeds the style
 * buttons and loads the text through SyncFormat; edits then leave through textChanged and Commit,
 * as GBK with CRLF line ends. Style and alignment live in the property form once one is set, and
 * in the host base class until then. The paragraph is looked up through doc_.currentObjectIndex,
 * so that index must be right before Open, SyncFormat or Reposition runs.
 */
#include "designer/paragraph_box.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include "designer/canvas_menus.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "properties/paragraph_page.h"
#include "properties/property_form.h"

namespace kv {

ParagraphBox::ParagraphBox(LabelDocument& doc, QWidget* canvas, CanvasMenus* menus) : QPlainTextEdit(canvas), menus_(menus), doc_(doc) {
  setObjectName(QStringLiteral("文字编辑框"));
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Without a margin the text starts at the very edge of the box, so the box's geometry is the
  // text area itself.
  document()->setDocumentMargin(0);
  hide();
  connect(this, &QPlainTextEdit::textChanged, this, [this] { TextBox_OnTextChanged(doc_); });
  // Registered once the box is set up; the destructor passes null so that no pointer to a dead box
  // stays behind.
  TextBox_SetHost(this);
}

ParagraphBox::~ParagraphBox() { TextBox_SetHost(nullptr); }

void ParagraphBox::Open(const std::array<float, 4>& box) {
  GlobalState& s = state();
  const TextBoxPlacement p = TextBox_Place(doc_, box[0], box[1], box[2], box[3], true);
  // A tiny paragraph or a low zoom can come out at 0 pixels; the box stays at least 1 by 1.
  setGeometry(p.left, p.top, std::max(1, p.width), std::max(1, p.height));
  // The text toolbars show the paragraph's own style while it is typed.
  if (const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex); o && o->body.kind == kKindParagraph) {
    TextStyleButtons b;
    b.style = {o->body.paragraph().font.bold, o->body.paragraph().font.italic, o->body.paragraph().font.underline};
    // Alignment 0 checks the first button, 1 the second, and anything above 1 the third, which
    // SyncFormat turns into right alignment.
    b.align = {o->body.paragraph().alignment == 0, o->body.paragraph().alignment == 1, o->body.paragraph().alignment > 1};
    SetButtons(b);
  }
  // Loading text emits textChanged just as typing does, so the ignore flag stays up while the box
  // is filled. The earlier value is put back rather than false, so a caller that had already
  // raised it keeps it raised.
  const bool was = s.canvas.ignoreTextChange;
  s.canvas.ignoreTextChange = true;
  show();
  SyncFormat();
  // A paragraph just drawn starts empty.
  const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex);
  if (o && o->body.paragraph().lines.Empty()) clear();
  setFocus();
  SetSelectionStart(-1);
  s.canvas.ignoreTextChange = was;
}

void ParagraphBox::SyncFormat() {
  const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex);
  if (!o || o->body.kind != kKindParagraph) return;
  const ParagraphSettings& p = o->body.paragraph();
  // Style and alignment come from the buttons, not from the paragraph, so a toolbar choice shows
  // before it is stored. Open calls SetButtons first for this reason.
  const TextStyleButtons b = Buttons();
  QFont f(QString::fromStdString(Text_GbkToUtf8(p.font.face)));
  f.setPointSize(std::max(1, TextBox_FontSize(p.font.size, doc_.viewZoom)));
  f.setStrikeOut(p.font.strikeout);
  f.setBold(b.style[0]);
  f.setItalic(b.style[1]);
  f.setUnderline(b.style[2]);
  setFont(f);
  QPalette pal = palette();
  const Colour c = p.textColour;
  // Red sits in the lowest byte: 0x0000FF is pure red.
  pal.setColor(QPalette::Text, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  setPalette(pal);
  const Qt::Alignment align = b.align[0] ? Qt::AlignLeft : b.align[1] ? Qt::AlignHCenter : Qt::AlignRight;
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(align);
  document()->setDefaultTextOption(option);
  QString text = QString::fromStdString(Text_GbkToUtf8(p.typedText));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // setPlainText resets the caret and the undo steps, so it runs only when the text differs. The
  // CRLF pairs are folded first because toPlainText gives bare line feeds; otherwise every text of
  // several lines would look changed.
  if (toPlainText() != text) setPlainText(text);
}

int ParagraphBox::Commit() {
  // QFont gives -1 here when its size was set in pixels; then nothing is stored and 0 is returned.
  if (font().pointSize() <= 0) return 0;
  return TextBox_Commit(doc_, BoxText(), font().pointSize());
}

Text ParagraphBox::BoxText() {
  QString text = toPlainText();
  // Undoes the folding in SyncFormat: the five characters of "ab\ncd" become six.
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return Text_Utf8ToGbk(text.toStdString());
}

int ParagraphBox::LineCount() {
  // The box lays a changed block out only when it next paints it: lay each
  // block out now, so the count is that of the text as it stands.
  const auto* layout = qobject_cast<const QPlainTextDocumentLayout*>(document()->documentLayout());
  int lines = 0;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    if (layout) layout->ensureBlockLayout(b);
    // A block without laid-out lines still counts as one: blocks of 2, 1 and 0 lines give 2 + 1 +
    // 1 = 4.
    lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
  }
  return std::max(1, lines);
}

int ParagraphBox::BoxHeight() { return height(); }
void ParagraphBox::SetBoxHeight(int pixels) { resize(width(), pixels); }
// The box's own font sets its line spacing: grown by it, every typed line
// stays in view.
int ParagraphBox::LineHeight(LabelDocument& /*doc*/) { return fontMetrics().lineSpacing(); }

void ParagraphBox::FocusBox() { setFocus(); }

void ParagraphBox::SetSelectionStart(int start) {
  QTextCursor c = textCursor();
  // Only the sign of start counts: a negative value puts the caret after the last character, zero
  // or more before the first.
  c.movePosition(start < 0 ? QTextCursor::End : QTextCursor::Start);
  setTextCursor(c);
}

// Stops painting of the whole top-level window, not just the box, so each call with true needs a
// later one with false.
void ParagraphBox::SuspendWindowRedraw(bool suspend) { window()->setUpdatesEnabled(!suspend); }

void ParagraphBox::PopUpBoxMenu(int x, int y) { menus_->Show("box", mapToGlobal(QPoint(x, y))); }

TextMenuMarks ParagraphBox::Marks() { return menus_->Marks(); }
void ParagraphBox::SetMarks(const TextMenuMarks& marks) { menus_->SetMarks(marks); }

void ParagraphBox::ApplyParagraph(LabelDocument& /*doc*/) {
  if (form_) {
    ParagraphPage_ApplyFormat(doc_, *form_);
    return;
  }
  TextBox_ApplyToolbars(doc_);
  if (isVisible()) {
    // SyncFormat goes first because Commit passes on the font size that SyncFormat sets.
    SyncFormat();
    Commit();
  }
}

namespace {
// The order carries the meaning: bold, italic, underline here, and left, centre, right below,
// matching the indexes used in Open and SyncFormat.
const char* const kStyleButtons[] = {"字型工具条_0", "字型工具条_1", "字型工具条_2"};
const char* const kAlignButtons[] = {"字对齐工具条_0", "字对齐工具条_1", "字对齐工具条_2"};
}  // namespace

TextStyleButtons ParagraphBox::Buttons() {
  if (!form_) return TextBoxHost::Buttons();
  TextStyleButtons b;
  for (std::size_t i = 0; i < 3; ++i) {
    b.style[i] = form_->IsChecked(kStyleButtons[i]);
    b.align[i] = form_->IsChecked(kAlignButtons[i]);
  }
  return b;
}

void ParagraphBox::SetButtons(const TextStyleButtons& buttons) {
  if (!form_) {
    TextBoxHost::SetButtons(buttons);
    return;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    form_->SetChecked(kStyleButtons[i], buttons.style[i]);
    form_->SetChecked(kAlignButtons[i], buttons.align[i]);
  }
}

bool ParagraphBox::Reposition() {
  const LabelObject* o = Objects_At(doc_, doc_.currentObjectIndex);
  // False means the box was left untouched: it is hidden, no paragraph is current, or the zoom is
  // not positive.
  if (!isVisible() || !o || o->body.kind != kKindParagraph || doc_.viewZoom <= 0) return false;
  const LabelPoint a = *o->body.points.At(1), b = *o->body.points.At(2);
  const TextBoxPlacement p = TextBox_Place(doc_, a.x, a.y, b.x, b.y, true);
  setGeometry(p.left, p.top, std::max(1, p.width), std::max(1, p.height));
  QFont f = font();
  // Only the place and the font size follow the zoom; the text is not reloaded, so the caret stays
  // where it was.
  f.setPointSize(std::max(1, p.fontSize));
  setFont(f);
  setFocus();
  return true;
}

// Replaces Qt's own edit menu: the click goes to the text box logic, which has PopUpBoxMenu to
// show a menu in box coordinates.
void ParagraphBox::contextMenuEvent(QContextMenuEvent* event) {
  TextBox_OnRightPress(event->pos().x(), event->pos().y());
}

}  // namespace kv
