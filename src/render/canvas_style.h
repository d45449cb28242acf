// Style and text helpers shared by everything that draws label objects on
// canvas controls: the complete drawing style of an object with defaults,
// text drawn character by character with extra spacing (measured, fitted to
// a width, turned by right angles, drawn into a picture), and the size of a
// MaxiCode symbol from its hexagon width.
#pragma once

#include <functional>
#include <vector>

#include <optional>
#include <string_view>

#include "model/common_records.h"
#include "platform/gdi/canvas.h"
#include "render/draw_target.h"

namespace kv {

// The LOGFONT-like record of a label font: style from the FontSpec, the
// matched font's details and face bytes (at most 31) from FontDetails,
// sizes in the caller's logical unit.
gdi::LogFont LogFont_FromFontSpec(const FontSpec& fontSpec, std::int32_t width, std::int32_t height,
                                  const FontDetails& details);

// The style of one object; an absent member takes its default.
struct CanvasStyle {
  std::optional<int> penStyle{};         // default 1 solid
  std::optional<int> mixMode{};          // default 12 copy pen
  std::optional<int> penWidth{};         // design pixels; default 0
  std::optional<Colour> penColour{};     // default black
  std::optional<int> brushStyle{};       // default 1 solid
  std::optional<Colour> fillColour{};    // default white
  std::optional<Colour> textColour{};    // default black
  std::optional<Colour> textBackColour{};  // default transparent
  std::optional<FontSpec> font{};        // default 9 points, the interface's face
};

// The style of a shape from its six style members: the width (design
// pixels times the zoom, truncated) only for a solid pen; hatch 1 is a plain
// fill (none when the fill colour is none), any other hatch, 0 among them, is
// that brush in the hatch colour over the fill colour.
CanvasStyle CanvasStyle_OfShape(int penType, int borderWidth, Colour borderColour, Colour fillColour, int hatchStyle,
                                Colour hatchColour, double zoom);

// The default font of the style setters (宋体 9 in the interface language's face).
FontSpec DefaultFont();
// The font at a zoom: its size times the zoom, truncated.
FontSpec Font_Zoomed(FontSpec font, double zoom);
// The width of a text in a font in hundredths of a millimetre, measured as
// the design canvas at 100 % measures it: the one measure by which a
// paragraph's lines are fitted to its box on every target.
std::int32_t Text_DesignWidth(const FontSpec& font, std::string_view text);
// The complete style of an object's style: absent members take their
// defaults; the pen width, given in design pixels, becomes hundredths of a
// millimetre and then target units by toTarget (null: the target draws in
// hundredths of a millimetre).
OutputStyle CanvasStyle_Resolve(const CanvasStyle& style,
                                const std::function<std::int32_t(double hundredthMm)>& toTarget = nullptr);
// The canvas's record of all nine style properties of a style.
gdi::CanvasStyleSet CanvasStyleSet_Of(const OutputStyle& style);
// Sets all nine style properties of a canvas.
void Canvas_SetStyle(gdi::Canvas& canvas, const OutputStyle& style);
// Sets all nine style properties of a canvas from a style with its defaults.
void Canvas_ApplyStyle(gdi::Canvas* canvas, const CanvasStyle& style = {});

// Where each character of a text drawn character by character with the
// spacings between characters starts, in hundredths of a millimetre from the
// text's start, as the design canvas lays it out: the places the printer and
// the pictures put the characters, so a text keeps the length of its box
// whatever the target's own font metrics. The same walk gives the text's
// width in *width when asked.
std::vector<std::int32_t> Text_SpacedOffsets(const FontSpec& fontSpec, const Text& text, std::int32_t fontWidth,
                                             std::int32_t fontHeight, std::int32_t charSpacing,
                                             const FontDetails& details, std::int32_t fitSpacing,
                                             std::int32_t* width = nullptr);
// Height in hundredths of a millimetre of the character cell of that font.
std::int32_t Text_SpacedHeight(const FontSpec& fontSpec, std::int32_t fontWidth, std::int32_t fontHeight,
                               const FontDetails& details);
// The extra spacing per gap that makes the text as wide as the target.
std::int32_t Text_FitSpacing(const Text& text, const FontSpec& fontSpec, std::int32_t targetWidth,
                             std::int32_t fontWidth, std::int32_t fontHeight, std::int32_t charSpacing,
                             const FontDetails& details, gdi::DeviceContext* given = nullptr);

// Start of a turned text in its box (y upwards, as the drawing uses it).
struct SpacedTextOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const SpacedTextOrigin&) const = default;
};
// The start of a text turned by angle (tenths of a degree) in the box x1,y1 -
// x2,y2; an angle other than the four quarter turns keeps the caller's origin.
SpacedTextOrigin TextRotation_Origin(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                     std::int32_t angle, SpacedTextOrigin kept = {});

// Draws a spaced, turned text from origin on the background picture (bytes of the
// canvas's size) and returns the result as a 24-bit BMP of that size.
Bytes Canvas_DrawSpacedText(gdi::Canvas& canvas, const Bytes& background, SpacedTextOrigin origin,
                            const FontSpec& fontSpec, const Text& text,
                            Colour textColour, std::int32_t fontWidth, std::int32_t fontHeight,
                            std::int32_t charSpacing, const FontDetails& details, std::int32_t fitSpacing,
                            gdi::DcRecorder* recorder = nullptr);
// The same text drawn straight onto the canvas's own pixels, the origin's
// frame with its corner on the device pixel at and the ink only inside clip
// (device pixels) and the canvas's repaint limit: the pixels a picture of
// the clip's size composed with Canvas_DrawSpacedText and copied to that
// corner gives, without the picture. Neither recorded nor followed by the
// canvas's ink sink; the canvas's clip rectangle and region are not looked at.
void Canvas_DrawSpacedTextOn(gdi::Canvas& canvas, gdi::Point at, const QRect& clip, SpacedTextOrigin origin,
                             const FontSpec& fontSpec, const Text& text, Colour textColour, std::int32_t fontWidth,
                             std::int32_t fontHeight, std::int32_t charSpacing, const FontDetails& details,
                             std::int32_t fitSpacing);

// The hexagon height of a hexagon width: width / sqrt(3) x 2.
float Barcode2D_HexHeight(float hexWidth);
// The second corner of a MaxiCode symbol from its hexagon width (mil) and
// first corner; reset puts back the default width of the print driver
// of the label (pixelDriver: its print settings use the pixel driver).
void Barcode2D_MaxiCodeGeometry(float& hexWidth, std::int32_t rotation, float x, float y, float& x2, float& y2,
                                bool reset, bool pixelDriver = false);

}  // namespace kv
