/*
 * Keeps the current paragraph and the box it is typed in together: text goes from the box into the
 * paragraph's display lines and typed text, while growth of the box goes into the paragraph's
 * lower edge. The widget is reached through the installed TextBoxHost, the paragraph through
 * doc.currentObjectIndex. Toolbar buttons and menu marks are two views of one format; the menu
 * handlers set both and then call ApplyParagraph, which by default writes the buttons into the
 * paragraph. Where a visible box could hold newer text than the paragraph, that text is committed
 * before lines are broken again or a format is applied.
 */
#include "interaction/text_box.h"

#include <cmath>

#include "interaction/coordinates.h"
#include "interaction/edit_step.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "platform/gdi/canvas.h"
#include "model/design_view.h"

namespace kv {

namespace {

// Spelt as GBK bytes, the encoding of the box's text, so it does not depend on how this source is
// saved.
const char* const kSpring = "\xB4\xBA";  // "春"

LabelObject* CurrentParagraph(LabelDocument& doc) {
  LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  return o && o->body.kind == kKindParagraph ? o : nullptr;
}

// An empty box counts as not in use, so a box just opened is neither grown nor given a caret here.
bool BoxInUse(LabelDocument& doc) {
  return doc.currentObjectIndex != 0 && Interaction_Host().ParagraphEditorVisible() &&
         !TextBox_Host().BoxText().empty();
}

// The text does not fit the box: its lines need more than the box's height.
bool Outgrown(int lineHeight, int lines, int boxHeight) {
  return Gt(double(lineHeight) * lines, boxHeight);
}

// Working byte by byte is sound for GBK: the second byte of a character starts at 0x40, so it
// cannot be mistaken for CR or LF.
Text WithoutLineBreaks(const Text& text) {
  Text out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

void TextBoxHost::ApplyParagraph(LabelDocument& doc) { TextBox_ApplyToolbars(doc); }

TextBoxHooks& TextBox_Hooks() { return HookTable<TextBoxHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kTextBoxHooksListed = (TextBox_Hooks(), true);

void TextBox_SetHost(TextBoxHost* host) { TextBox_Hooks().host = host; }

// The fallback is one static object, so buttons and marks set without a widget are still there at
// the next call.
TextBoxHost& TextBox_Host() {
  static TextBoxHost headless;
  TextBoxHost* host = TextBox_Hooks().host;
  return host ? *host : headless;
}

int TextBox_LineHeight(LabelDocument& doc) {
  gdi::Canvas measure;
  measure.SetUnit(gdi::kUnitHundredthMm);
  measure.SetFont(Design_Canvases().main.Font());
  const int h = measure.TextHeight(kSpring);
  return int(Units_Convert(h, 1) * doc.viewZoom);
}

// Only growth is handled: when lines are deleted the box and paragraph keep their height. The zoom
// is checked first because the new height is divided by it.
void TextBox_OnTextChanged(LabelDocument& doc) {
  GlobalState& s = state();
  if (!BoxInUse(doc) || s.canvas.ignoreTextChange) return;
  LabelObject* o = CurrentParagraph(doc);
  if (!o || doc.viewZoom <= 0) return;
  TextBoxHost& host = TextBox_Host();
  const int h = host.LineHeight(doc);
  const int n = host.LineCount();
  if (!Outgrown(h, n, host.BoxHeight())) return;
  // Grows downwards by whole lines; the width never changes.
  const int height = n * h;
  host.SetBoxHeight(height);
  host.SuspendWindowRedraw(true);
  // The lower edge is counted from the upper one, which stays put. Three lines of 20 pixels at
  // zoom 2 put it 30 unzoomed pixels below the top, expressed in label units.
  o->body.points.At(2)->y = float(o->body.points.At(1)->y + Units_Convert(height, 3) / doc.viewZoom);
  LabelEditor::Redraw(DesignView_Of(doc));
  host.SuspendWindowRedraw(false);
  Interaction_Host().CanvasChanged();
}

void TextBox_PlaceCaret(LabelDocument& doc) {
  if (!BoxInUse(doc)) return;
  TextBoxHost& host = TextBox_Host();
  const int h = host.LineHeight(doc);
  const int n = host.LineCount();
  host.FocusBox();
  // A text that fits shows its end; a longer one its first lines.
  host.SetSelectionStart(Outgrown(h, n, host.BoxHeight()) ? 0 : -1);
}

void TextMenus_SyncChecks() {
  TextBoxHost& host = TextBox_Host();
  const TextStyleButtons b = host.Buttons();
  TextMenuMarks m{};
  m[kTextBold] = b.style[0];
  m[kTextItalic] = b.style[1];
  m[kTextUnderline] = b.style[2];
  m[kTextNormal] = !(b.style[0] || b.style[1] || b.style[2]);
  // Exactly one alignment gets a mark: left wins over centre, and neither means right, the same
  // reading TextBox_ApplyToolbars uses.
  if (b.align[0]) m[kTextAlignLeft] = true;
  else if (b.align[1]) m[kTextAlignCentre] = true;
  else m[kTextAlignRight] = true;
  host.SetMarks(m);
}

bool TextBox_OnRightPress(int x, int y) {
  TextMenus_SyncChecks();
  TextBox_Host().PopUpBoxMenu(x, y);
  return true;
}

// The marks, not the buttons, decide whether an entry goes on or off. Entries 1 to 3 belong to
// style buttons 0 to 2. With bold marked, italic adds to it; choosing bold again leaves italic
// alone. Choosing the plain entry while it is marked changes no mark but still applies the format.
void TextMenu_OnStyle(LabelDocument& doc, int entry) {
  if (entry < kTextNormal || entry > kTextUnderline) return;
  TextBoxHost& host = TextBox_Host();
  TextMenuMarks m = host.Marks();
  TextStyleButtons b = host.Buttons();
  if (!m[std::size_t(entry)]) {
    m[kTextNormal] = false;
    m[std::size_t(entry)] = true;
    if (entry == kTextNormal) {
      b.style = {};
      m[kTextBold] = m[kTextItalic] = m[kTextUnderline] = false;
    } else {
      b.style[std::size_t(entry - 1)] = true;
    }
  } else if (entry != kTextNormal) {
    m[std::size_t(entry)] = false;
    b.style[std::size_t(entry - 1)] = false;
    if (!m[kTextBold] && !m[kTextItalic] && !m[kTextUnderline]) m[kTextNormal] = true;
  }
  // Both must be stored before ApplyParagraph, whose default reads the format back from the
  // buttons.
  host.SetMarks(m);
  host.SetButtons(b);
  host.ApplyParagraph(doc);
}

void TextMenu_OnAlign(LabelDocument& doc, int entry) {
  if (entry < 0 || entry > 2) return;
  TextBoxHost& host = TextBox_Host();
  TextMenuMarks m = host.Marks();
  // Choosing the alignment already marked ends here, without applying the format again.
  if (m[std::size_t(kTextAlignLeft + entry)]) return;
  m[kTextAlignLeft] = m[kTextAlignCentre] = m[kTextAlignRight] = false;
  m[std::size_t(kTextAlignLeft + entry)] = true;
  TextStyleButtons b = host.Buttons();
  b.align = {};
  b.align[std::size_t(entry)] = true;
  host.SetMarks(m);
  host.SetButtons(b);
  host.ApplyParagraph(doc);
}

int TextBox_FontSize(int pointSize, double zoom) { return int(pointSize * zoom + 1); }

TextBoxPlacement TextBox_Place(LabelDocument& doc, float x1, float y1, float x2, float y2, bool withScroll) {
  const GlobalState& s = state();
  double ox = 0, oy = 0;
  if (withScroll) {
    const std::array<float, 2> scroll = Redraw_Services().GetScrollOrigin();
    // The origins are scaled by 100 to match the corner coordinates, which are hundredths of a
    // millimetre.
    ox = (s.labelOrigin[0] + scroll[0]) * doc.viewZoom * 100;
    oy = (s.labelOrigin[1] + scroll[1]) * doc.viewZoom * 100;
  }
  const int px1 = Units_Convert(Coord_Truncate(ox + x1 * doc.viewZoom), 1);
  const int py1 = Units_Convert(Coord_Truncate(oy + y1 * doc.viewZoom), 2);
  const int px2 = Units_Convert(Coord_Truncate(ox + x2 * doc.viewZoom), 1);
  const int py2 = Units_Convert(Coord_Truncate(oy + y2 * doc.viewZoom), 2);
  // Width and height are differences of converted corners, so the right and lower edges land on
  // the pixels those corners convert to.
  TextBoxPlacement p{px1, py1, px2 - px1, py2 - py1, 0};
  if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex))
    p.fontSize = TextBox_FontSize(o->body.paragraph().font.size, doc.viewZoom);
  return p;
}

// The number of passes is the larger of length over units, rounded up, and the number of
// CRLF-separated pieces: "ab\r\ncd" at 10 units has 6 bytes, hence one pass by length, but two
// pieces, so two passes. An empty text gives one empty line.
List<Text> ParagraphText_BreakLines(const Text& text, int unitsPerLine) {
  const int count = unitsPerLine < 1 ? 1 : unitsPerLine;
  const std::size_t length = text.size();
  std::size_t passes = length / std::size_t(count) + (length % std::size_t(count) ? 1 : 0);
  std::size_t pieces = 1;
  for (std::size_t at = text.find("\r\n"); at != Text::npos; at = text.find("\r\n", at + 2)) ++pieces;
  if (pieces > passes) passes = pieces;
  List<Text> lines;
  Text rest = text;
  for (std::size_t pass = 0; pass < passes; ++pass) {
    const std::size_t n = std::size_t(Text_CountWidthUnits(rest, count));
    lines.Append(WithoutLineBreaks(rest.substr(0, n)));
    rest.erase(0, n);
  }
  // What the passes did not take goes into one last line, unbroken, so no text is dropped.
  if (!rest.empty()) lines.Append(WithoutLineBreaks(rest));
  return lines;
}

int TextBox_Commit(LabelDocument& doc, const Text& boxText, int boxFontSize) {
  LabelObject* o = CurrentParagraph(doc);
  const double zoom = doc.viewZoom;
  if (!o || zoom <= 0) return 0;
  ParagraphSettings& p = o->body.paragraph();
  // "b" at the paragraph's unzoomed size, in the measuring canvas's own face.
  gdi::Canvas measure;
  // The same unit as the paragraph's corners, so the width divides directly: 5000 over a "b" of
  // 180 gives 27 units per line.
  measure.SetUnit(gdi::kUnitHundredthMm);
  gdi::CanvasFont font;
  font.size = int(std::lround((boxFontSize - 1) / zoom));
  measure.SetFont(font);
  const int w = measure.TextWidth("b");
  const int width = int(o->body.points.At(2)->x - o->body.points.At(1)->x);
  // Nothing to break by, or not one character wide: the paragraph keeps its
  // text and lines rather than losing them.
  if (w <= 0 || width / w < 1) return 0;
  p.lines = ParagraphText_BreakLines(boxText, width / w);
  p.typedText = boxText;
  return 1;
}

int TextBox_Rebreak(LabelDocument& doc) {
  const LabelObject* o = CurrentParagraph(doc);
  if (!o) return 0;
  InteractionHost& host = Interaction_Host();
  if (host.ParagraphEditorVisible()) {
    // The first commit saves what was typed before SyncFormat loads the paragraph back into the
    // box; the second breaks that text for the box as now placed and formatted.
    host.CommitParagraphEditor();
    TextBoxHost& box = TextBox_Host();
    box.Reposition();
    box.SyncFormat();
    host.CommitParagraphEditor();
    return 1;
  }
  const Text text = o->body.paragraph().typedText;
  return TextBox_Commit(doc, text, TextBox_FontSize(o->body.paragraph().font.size, doc.viewZoom));
}

void TextBox_ApplyToolbars(LabelDocument& doc) {
  LabelObject* o = CurrentParagraph(doc);
  if (!o || o->hidden) return;
  InteractionHost& host = Interaction_Host();
  const bool typing = host.ParagraphEditorVisible();
  if (typing) host.CommitParagraphEditor();
  const TextStyleButtons b = TextBox_Host().Buttons();
  // While typing in place the box shows the style and nothing is recorded.
  EditStep_Command(doc, [&] {
    ParagraphSettings& p = o->body.paragraph();
    p.alignment = b.align[0] ? 0 : b.align[1] ? 1 : 2;
    p.font.bold = b.style[0];
    p.font.italic = b.style[1];
    p.font.underline = b.style[2];
    if (typing) return false;
    LabelEditor::Redraw(DesignView_Of(doc));
    return true;
  });
  if (typing) {
    TextBox_Host().FocusBox();
    TextBox_Host().SetSelectionStart(-1);
    return;
  }
  host.FocusCanvas();
  host.CanvasChanged();
}

}  // namespace kv
