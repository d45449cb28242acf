// Hard-edged text on raster devices. Label printers and the design canvas
// want pixels that are either ink or paper, but FreeType's monochrome
// rasteriser drops the thin horizontal strokes and dots of CJK glyphs at 12
// to 16 pixels. The glyphs are therefore rendered with coverage and every
// pixel a quarter covered or more becomes ink: each stroke keeps at least
// one pixel, the edges stay hard.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::gdi {

// The coverage (0..255) from which a pixel is ink.
inline constexpr int kHardTextInkCoverage = 64;

// Draws text on the painter's device: the glyph cell's top-left corner at
// the device point origin, the baseline turned by degrees (Qt's sense,
// clockwise on the device), extraPx added after every character. The
// painter's clip and composition mode apply; its transform is ignored.
void HardText_Draw(QPainter& painter, const QFont& font, QPointF origin, double degrees, const QString& text,
                   const QColor& colour, int extraPx = 0);
// The same straight into the pixels of a 32-bit picture (RGB32, ARGB32 or
// premultiplied ARGB32) within clip, as a painter with that rectangle as its
// clip and source-over composition draws it: the ink is opaque, so its pixels
// are written, the rest is left. False (nothing drawn) for another format.
bool HardText_DrawOn(QImage& image, const QRect& clip, const QFont& font, QPointF origin, double degrees,
                     const QString& text, const QColor& colour, int extraPx = 0);

// The same with the glyphs' own outlines (no hinting) of font, scaled by
// scale, a pixel ink from half coverage: as a rasteriser of a printed (PDF)
// page inks them, so a raster page that stands for the printed one has its
// texts' boxes and weight. A font larger than the text drawn (scale below 1)
// gives the text a size between whole pixels.
void HardText_DrawOutlines(QPainter& painter, const QFont& font, double scale, QPointF origin, double degrees,
                           const QString& text, const QColor& colour);

// One text of several drawn together: its cell's corner at, a whole device
// point from the corner they are drawn from.
struct HardTextPart {
  QPoint at;
  QString text;
};
// Draws each part as HardText_DrawOn draws it at corner + its point, and
// keeps their ink as one by placement (the caller's account of everything
// that decides the parts besides the font, angle, colour and extraPx), the
// picture's dots per inch and those: a text drawn a character at a time is
// then written again from what is kept, without asking for its parts, which
// parts gives only when nothing is kept. The ink kept does not depend on
// corner or on what the picture or clip shows. False (nothing drawn) for a
// picture format HardText_DrawOn refuses.
bool HardText_DrawPartsOn(QImage& image, const QRect& clip, QPoint corner, const QFont& font, double degrees,
                          const QColor& colour, int extraPx, const std::string& placement,
                          const std::function<std::vector<HardTextPart>()>& parts);

// While one lives on a thread, every text it draws is kept from its first
// request, for the next redraw, which draws them all again. Made by the
// design canvas's redraw around its objects.
class HardTextRedraw {
 public:
  HardTextRedraw();
  ~HardTextRedraw();
  HardTextRedraw(const HardTextRedraw&) = delete;
  HardTextRedraw& operator=(const HardTextRedraw&) = delete;
};

// How many texts have been inked (not found kept) since the start.
std::uint64_t HardText_Inked();

}  // namespace kv::gdi
