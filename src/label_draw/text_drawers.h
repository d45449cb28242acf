// The drawers of the two text kinds, a text and a paragraph, over a
// DrawTarget: the design canvas, the template preview and the label output
// engine (printer, preview and picture) each give the content, the frame and
// the rules of where they draw; the writing of the characters on the
// target's grid is the target's (draw_target.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "render/draw_frame.h"

namespace kv {

// The mark round an object whose content is not fixed.
enum class DataMark {
  kNone,
  kVariable,      // a red dotted frame on the box of any variable content (the design canvas)
  kTypedAtPrint,  // a red dotted frame half a millimetre outside the box of content typed at print time
};

struct TextDrawing {
  // Sets the box's far side for a text of the given length along its
  // reading direction and, turned upright, across it (hundredths of a
  // millimetre); across is 0 for a level text.
  std::function<void(Box& box, std::int32_t length, std::int32_t across, bool upright)> follow;
  // A page header's one object: its alignment (1 centre, 2 right) keeps the
  // text's centre or right edge where the object was placed; 0 none.
  int headerAlignment = 0;
  // The character cell and spacing are zoomed and rounded (the design
  // canvas), else converted as lengths of the frame.
  bool roundZoomedCells = false;
  DataMark mark = DataMark::kNone;
};

// A text object showing `shown` (before right-to-left reversal); the box
// follows the text.
void Draw_Text(const DrawFrame& frame, const LabelObjectBody& body, Text shown, const TextDrawing& drawing, Box& box);

struct ParagraphDrawing {
  // Where a line of the given width starts from the box's left side.
  std::function<double(double boxWidth, double lineWidth)> lineLeft;
  // Lines wider than the box are wrapped: by the width the box was designed
  // with (hundredths of a millimetre) and the design measure of the text and
  // of "b", so that every target breaks them alike.
  bool wrap = false;
  double designWidth = 0;
  // Each line is measured as so many "b" as it has bytes.
  bool widthsByB = false;
  // The text is cut at the box (BeginBoxText).
  bool cut = false;
  // Where the line height is told; none: it is not.
  std::int32_t* lineHeight = nullptr;
  DataMark mark = DataMark::kNone;
};

// A paragraph's lines, one line height apart from the box's top, in its
// font zoomed by the frame.
void Draw_Paragraph(const DrawFrame& f, const ParagraphSettings& para, const std::vector<Text>& given,
                    const ParagraphDrawing& d, const Box& b);

// Where a line of width w starts in a box of boxWidth by a paragraph's
// alignment: 1 centred, 2 right, any other left.
double Paragraph_LineLeft(int alignment, double boxWidth, double w);

// The page-header alignment rules of the output: a text or paragraph line
// of the given width against the width the design gave the object.
double HeaderAlignment_Shift(int alignment, double width, double designWidth);

}  // namespace kv
