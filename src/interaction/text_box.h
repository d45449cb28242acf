// The in-place paragraph text box 文字编辑框 without its widget: placing it
// over a paragraph, storing its text into the paragraph as display lines,
// growing box and paragraph while the text outgrows it, the caret after a
// select-mode release, and the text menus 文字1 / 文字2 with their check
// marks and the style and alignment entries.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "model/list.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

// The paragraph page's text toolbars: 字型工具条 (bold, italic, underline)
// and 字对齐工具条 (left, centre, right; one down).
struct TextStyleButtons {
  std::array<bool, 3> style{};
  std::array<bool, 3> align{true, false, false};
  bool operator==(const TextStyleButtons&) const = default;
};

// Entries of the text menus that carry marks, in menu order.
enum TextMenuEntry : int {
  kTextNormal = 0,
  kTextBold,
  kTextItalic,
  kTextUnderline,
  kTextAlignLeft,
  kTextAlignCentre,
  kTextAlignRight,
};
using TextMenuMarks = std::array<bool, 7>;
// 正常 and 左对齐 marked.
inline constexpr TextMenuMarks kTextMenuMarksAtStart = {true, false, false, false, true, false, false};

// Height of one text line: "春" in the design canvas's font, in pixels at
// the zoom.
int TextBox_LineHeight(LabelDocument& doc);

// What the text box logic needs of the widget and of the paragraph page.
// The headless default keeps the toolbars and marks itself.
class TextBoxHost {
 public:
  virtual ~TextBoxHost() = default;
  // The box's text (GBK), its line count as the box wraps it, its height.
  virtual Text BoxText() { return Text(); }
  virtual int LineCount() { return 1; }
  virtual int BoxHeight() { return 0; }
  virtual void SetBoxHeight(int /*pixels*/) {}
  // Height of one of the box's lines (pixels); by default the canvas's.
  virtual int LineHeight(LabelDocument& doc) { return TextBox_LineHeight(doc); }
  // Keyboard focus and caret (-1 after the last character).
  virtual void FocusBox() {}
  virtual void SetSelectionStart(int /*start*/) {}
  // Redrawing of the main window.
  virtual void SuspendWindowRedraw(bool /*suspend*/) {}
  // Pops up 文字1 at the mouse (box pixels).
  virtual void PopUpBoxMenu(int /*x*/, int /*y*/) {}
  // The two text toolbars of the paragraph page.
  virtual TextStyleButtons Buttons() { return buttons_; }
  virtual void SetButtons(const TextStyleButtons& buttons) { buttons_ = buttons; }
  // The marks both text menus show.
  virtual TextMenuMarks Marks() { return marks_; }
  virtual void SetMarks(const TextMenuMarks& marks) { marks_ = marks; }
  // The paragraph page applies its format to the current paragraph.
  virtual void ApplyParagraph(LabelDocument& doc);
  // The current paragraph's format and text into the box.
  virtual void SyncFormat() {}
  // A shown box is placed again over the current paragraph at the zoom and
  // scroll position in force, with the font size of the zoom, and focused;
  // false when no paragraph is being typed.
  virtual bool Reposition() { return false; }

 private:
  TextStyleButtons buttons_;
  TextMenuMarks marks_ = kTextMenuMarksAtStart;
};

// The widget side; none: the headless default.
struct TextBoxHooks {
  TextBoxHost* host = nullptr;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(host)}; }
};
TextBoxHooks& TextBox_Hooks();

// Installs the widget side; nullptr puts the headless default back.
void TextBox_SetHost(TextBoxHost* host);
TextBoxHost& TextBox_Host();

// Events of the box.
void TextBox_OnTextChanged(LabelDocument& doc);
// Right press in the box: the marks, then 文字1; true (the box's own menu
// is not shown).
bool TextBox_OnRightPress(int x, int y);
// After a select-mode release with the box shown.
void TextBox_PlaceCaret(LabelDocument& doc);
// Marks of both menus from the two toolbars.
void TextMenus_SyncChecks();
// The style entries (正常, 加粗, 斜体, 下划线) and the alignment entries
// (左对齐, 中间对齐, 右对齐) of either text menu.
void TextMenu_OnStyle(LabelDocument& doc, int entry);
void TextMenu_OnAlign(LabelDocument& doc, int entry);

// Where the box lies over a paragraph box (label units), pixels of the
// design canvas; the font size for the current paragraph (0 when no object
// is current). withScroll false leaves the label and scroll origins out.
struct TextBoxPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int fontSize = 0;
  bool operator==(const TextBoxPlacement&) const = default;
};
TextBoxPlacement TextBox_Place(LabelDocument& doc, float x1, float y1, float x2, float y2, bool withScroll);
// The box's font size for a paragraph of a point size at the zoom.
int TextBox_FontSize(int pointSize, double zoom);

// The display lines of a text at a number of width units per line, as the
// commit stores them.
List<Text> ParagraphText_BreakLines(const Text& text, int unitsPerLine);
// Stores the box's text into the current paragraph: the text as typed and
// its display lines, at the units per line that the paragraph's width and
// the width of "b" at the unzoomed size give. 1 when stored; 0 without a
// current paragraph, with "b" measuring 0 or a box narrower than one "b"
// (text and lines then stay as they were).
int TextBox_Commit(LabelDocument& doc, const Text& boxText, int boxFontSize);
// The current paragraph's lines broken again for its box and font size:
// through the shown box (stored, placed, formatted, stored again) or, with
// the box hidden, from the stored text. 1 when stored.
int TextBox_Rebreak(LabelDocument& doc);

// The paragraph page's format from the toolbars into the current paragraph
// (bold, italic, underline, alignment), committing the box first: what the
// menus' entries do until the property panel takes it over.
void TextBox_ApplyToolbars(LabelDocument& doc);

}  // namespace kv
