/*
 * Writes a text or a paragraph on a DrawTarget, with the caller's rules for box, alignment,
 * wrapping and marks passed in as TextDrawing or ParagraphDrawing. A text is measured in design
 * units first, then its box is moved to follow it, and the finished run is handed to the target
 * with places and cells already converted. A paragraph sets its zoomed font first, because line
 * height and widths are measured on the target, then breaks its lines by design measure and writes
 * them downwards. Both end with the data mark, drawn round the final box.
 */
#include "label_draw/text_drawers.h"

#include <algorithm>
#include <cmath>

#include "model/app_services.h"
#include "model/gbk_chars.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "render/canvas_style.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

// The helpers are named apart from those of the other drawer files, which
// a batched build may compile together with this one.
namespace {

// The mark of variable content (variable) or of content typed at print time
// (typed) as the drawing asks for it.
void DataMarkFrame(const DrawFrame& f, DataMark mark, bool variable, bool typed, const Box& b) {
  // The mark must match its own condition: kTypedAtPrint on variable content that is not typed at
  // print draws nothing.
  if (!(mark == DataMark::kVariable && variable) && !(mark == DataMark::kTypedAtPrint && typed)) return;
  const float margin = mark == DataMark::kTypedAtPrint ? 50 : 0;
  f.SetStyle(CanvasStyle{.penStyle = 3, .penWidth = std::nullopt, .penColour = kMarkRed, .brushStyle = 0});
  f.target.Rectangle(Coord_Truncate(b[0] - margin), Coord_Truncate(b[1] - margin), Coord_Truncate(b[2] + margin),
                     Coord_Truncate(b[3] + margin));
}

}  // namespace

// Truncates toward zero, so a text 5 wider or 5 narrower than designed shifts by 2 or -2 when
// centred.
double HeaderAlignment_Shift(int alignment, double width, double designWidth) {
  if (alignment == 2) return std::trunc(width - designWidth);
  if (alignment == 1) return std::trunc((width - designWidth) / 2);
  return 0;
}

// A line wider than its box starts at a negative place: 140 in a box of 100 gives -20 centred and
// -40 right.
double Paragraph_LineLeft(int alignment, double boxWidth, double w) {
  if (alignment == 1) return (boxWidth - w) / 2;
  if (alignment == 2) return boxWidth - w;
  return 0;
}

// ------------------------------------------------------------ texts

void Draw_Text(const DrawFrame& frame, const LabelObjectBody& body, Text shown, const TextDrawing& drawing, Box& box) {
  const TextSettings& ts = body.text();
  // Reversed before measuring, so the offsets belong to the characters in the order they are
  // written.
  if (ts.rightToLeft) shown = Text_ReverseLines(shown);
  const std::int32_t spacing = Units_Convert(ts.spacing, 3);
  // One walk gives each character's place and the text's length.
  std::int32_t width = 0;
  std::vector<std::int32_t> offsets = Text_SpacedOffsets(ts.font, shown, ts.charWidth, ts.charHeight, spacing,
                                                         ts.fontDetails, ts.remainder, &width);
  const bool upright = ts.rotation == 90 || ts.rotation == 270;
  const std::int32_t across = upright ? Text_SpacedHeight(ts.font, ts.charWidth, ts.charHeight, ts.fontDetails) : 0;
  // The object's width before the box follows the text (which may move a
  // listed object's far corner).
  const double objectWidth = double(body.points.At(2)->x) - body.points.At(1)->x;
  // Called without a test, so follow must be set; everything below uses the box it leaves.
  drawing.follow(box, width, across, upright);

  double shift = 0;
  // The design width is converted to target units to match the box it is compared with.
  if (drawing.headerAlignment != 0)
    shift = HeaderAlignment_Shift(drawing.headerAlignment, double(box[2]) - box[0], frame.ToTarget(objectWidth));
  FontSpec font = ts.font;
  // Escapement counts tenths of a degree: 90 becomes 900. The copy leaves the body's font
  // unturned.
  font.escapement = Mul32(ts.rotation, 10);

  auto cell = [&](std::int32_t value) {
    return drawing.roundZoomedCells ? Round32(value * frame.zoom) : frame.ToTarget(value);
  };
  for (std::int32_t& at : offsets) at = frame.ToTarget(at);
  // The values are matched by position, so two numbers swapped here would still compile. Width and
  // spacing go in both as design lengths and, through the cells and offsets, as target ones.
  SpacedTextRun run{ts,
                    font,
                    spacing,
                    shown,
                    box,
                    shift,
                    width,
                    frame.zoom,
                    cell(ts.charWidth),
                    cell(ts.charHeight),
                    cell(spacing),
                    std::move(offsets),
                    frame.FromTarget(float(double(box[2]) - box[0])),
                    frame.FromTarget(float(double(box[3]) - box[1]))};
  frame.target.SpacedText(run);
  frame.target.WriteEmpty();
  DataMarkFrame(frame, drawing.mark, ts.sourceMode != kTextFixed, ts.sourceMode == kTextPrintInput, box);
}

// ------------------------------------------------------------ paragraphs

namespace {

// The pieces of a text between CR LF separators, empty pieces kept.
std::vector<Text> SplitKeepingEmpty(const Text& text) {
  // "a", CR LF, CR LF, "b" gives "a", "", "b"; an empty text gives one empty piece, so the result
  // is never empty.
  std::vector<Text> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", start);
    if (at == Text::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

void Draw_Paragraph(const DrawFrame& f, const ParagraphSettings& para, const std::vector<Text>& given,
                    const ParagraphDrawing& d, const Box& b) {
  DrawTarget& t = f.target;
  if (d.cut) t.BeginBoxText(b);
  f.SetStyle(CanvasStyle{.brushStyle = 0, .textColour = para.textColour, .textBackColour = para.backColour,
                            .font = Font_Zoomed(para.font, f.zoom)});
  const int lineHeight = t.TextHeight("b");
  if (d.lineHeight) *d.lineHeight = lineHeight;
  const double boxWidth = double(b[2]) - b[0];
  auto widthOf = [&](const Text& line) {
    return d.widthsByB ? double(line.size()) * t.TextWidth("b") : double(t.TextWidth(line));
  };

  const std::vector<Text>* lines = &given;
  std::vector<Text> wrapped;
  if (d.wrap) {
    const FontSpec& font = para.font;
    for (Text line : given) {
      // The unzoomed font keeps the breaks the same at every zoom; the small tolerance keeps a
      // line that just fits from being wrapped through rounding.
      if (Text_DesignWidth(font, line) - d.designWidth > 1e-7) {
        const Text fitted = Print_FitTextWidth(line, Coord_Truncate(d.designWidth), Text_DesignWidth(font, "b"));
        // Each piece becomes a line of its own, with its own alignment and its own step down.
        if (fitted.find("\r\n") != Text::npos) {
          for (Text& piece : SplitKeepingEmpty(fitted)) wrapped.push_back(std::move(piece));
          continue;
        }
        line = fitted;
      }
      wrapped.push_back(std::move(line));
    }
    lines = &wrapped;
  }

  for (std::size_t i = 0; i < lines->size(); ++i) {
    // Reversed after wrapping, so the breaks fall in the stored order of the text.
    const Text shown = para.rightToLeft ? Text_ReverseLines((*lines)[i]) : (*lines)[i];
    const gdi::Point at = t.BoxPoint(b, d.lineLeft(boxWidth, widthOf(shown)), double(i) * lineHeight);
    t.TextOut(at.x, at.y, shown);
  }
  // Ended before the mark, which may lie outside the box.
  if (d.cut) t.EndBoxText();
  DataMarkFrame(f, d.mark, para.dataMode > 0, para.dataMode == kParagraphPrintInput, b);
}

}  // namespace kv
