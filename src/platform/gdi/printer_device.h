// The printer device context: a QPainter on a printer (a CUPS queue or the
// PDF-file printer, both QPrinter) or on a QImage that stands in for a
// printer at a chosen resolution.
//
// Coordinates are logical units with y downwards: hundredths of a millimetre
// (the standard driver) or device dots (the pixel driver). Rectangles are
// half-open, as on a raster printer: (x1, y1)-(x2, y2) covers the dots from
// the smaller to the larger corner, the larger one excluded, so a rectangle
// 2 dots wide is exactly 2 dots and an empty one fills nothing. Texts are GBK
// and written with the top-left corner of their cell, in their own rotated
// frame, at the given point.
#pragma once

#include <QFont>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pdf_deflate.h"

class QImage;
class QPrinter;

namespace kv::gdi {

enum PrinterUnit : int { kPrinterHundredthMm = 0, kPrinterDots = 1 };

class PrinterDevice {
 public:
  // Paints on an image as a printer of dpi dots per inch (the image gets that
  // resolution). The image must outlive the device. With printedPage the
  // image stands for the printed page (a label picture): its texts are inked
  // as a rasteriser inks the printed one (RasterPage_DrawText).
  PrinterDevice(QImage& image, int dpi, int unit, bool printedPage = false);
  // Starts a job on the printer; IsOpen() is false when it could not start.
  // Until the device is destroyed, the printer's PDF streams are deflated at
  // the fastest level (pdf_deflate.h).
  PrinterDevice(QPrinter& printer, int unit);
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  bool IsOpen() const { return painter_.isActive(); }
  // Painting through the PDF engine (the PDF file and CUPS printers).
  bool OnPdfEngine() const { return IsOpen() && painter_.paintEngine()->type() == QPaintEngine::Pdf; }
  // An image that stands for the printed page.
  bool PrintedPage() const { return printedPage_; }
  int Dpi() const { return dpi_; }
  int Unit() const { return unit_; }
  // Coordinates and text measures from now on in the unit given.
  void SetUnit(int unit);
  // Ends the job (the printer's pages are written); false when it failed.
  bool End();

  void SetFillColour(Colour colour) { fillColour_ = colour; }
  Colour FillColour() const { return fillColour_; }
  void SetTextColour(Colour colour) { textColour_ = colour; }
  Colour TextColour() const { return textColour_; }
  // Face (GBK), size in points, bold, italic; the angle is kept.
  void SetFont(const std::string& face, int points, bool bold, bool italic);
  void SetFontSize(int points);
  int FontSize() const { return points_; }
  void SetTextAngle(int tenthsOfDegree) { angle_ = tenthsOfDegree; }
  int TextAngle() const { return angle_; }

  void FillRect(int x1, int y1, int x2, int y2);
  // Rectangles in the fill colour, as many FillRect calls in one.
  void FillRects(const std::vector<Rect>& rects);
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // The painter in device dots, for drawing layers that add shapes of their own.
  QPainter& Painter() { return painter_; }
  double DotsPerUnit() const { return dotsPerUnit_; }

 private:
  void Begin(QPaintDevice* device);
  double ToDots(double units) const { return units * dotsPerUnit_; }
  // The font's size in dots, unrounded.
  double PixelSize() const { return std::max(1.0, points_ * dpi_ / 72.0); }
  void ApplyFont();

  std::optional<PdfFastDeflate> fastDeflate_;  // declared first: it outlives the painter's end
  QPainter painter_;
  int dpi_ = 0;
  int unit_ = kPrinterHundredthMm;
  double dotsPerUnit_ = 1;
  Colour fillColour_ = 0xFFFFFF;
  Colour textColour_ = 0;
  std::string face_;
  int points_ = 9;
  bool bold_ = false;
  bool italic_ = false;
  int angle_ = 0;
  bool printedPage_ = false;
  QFont font_;
  double ascent_ = -1;  // of font_ on the device; -1 until measured
};

// Writes a text on a raster page: hard-edged glyphs, the cell's top-left
// corner at the device point corner, the baseline turned by degrees (Qt's
// sense), each character where the printer's layout puts it (the font's own
// advances and kerning). With printed, the glyphs are the font's own outlines
// at pixelSize dots (which may lie between whole pixels, as a point size
// does at the page's resolution), inked from half coverage, as a rasteriser
// of the printed page inks them (HardText_DrawOutlines); else the font's
// rendered glyphs at its own size, inked from a quarter, which keeps thin
// strokes at screen sizes.
void RasterPage_DrawText(QPainter& painter, const QFont& font, double pixelSize, QPointF corner, double degrees,
                         const QString& text, const QColor& colour, bool printed);

// Fills rectangles in device dots with one brush and no outline, in order,
// as they are. QPainter::fillRect puts the painter's pen and brush aside and
// back for each rectangle, and the PDF engine (the PDF file and CUPS
// printers) writes its whole graphics state on every such change; there the
// pen is put aside once for all of them and each rectangle is one fill.
// Other devices keep fillRect's own fill.
void Painter_FillRectsAsGiven(QPainter& painter, const QBrush& brush, const std::vector<QRectF>& rects);
// The same for rectangles their maker did not join: on the PDF engine those
// that continue one another are joined first (Rects_JoinColumns) and, with a
// solid brush, the meetings bridged (Rects_BridgeMeetings) so that they stay
// joined whatever rounds or scales the page later.
void Painter_FillRects(QPainter& painter, const QBrush& brush, const std::vector<QRectF>& rects);

// The same ink in fewer rectangles: rectangles of one left edge and width
// that continue one another straight down become one (a 2-D symbol's equal
// runs of successive rows, a bar drawn in parts). Rectangles given in rows
// (each row's of one top and height, left to right, the rows downwards) are
// joined in one pass and keep that order; others come in the order of their
// left edges.
std::vector<QRectF> Rects_JoinColumns(const std::vector<QRectF>& rects);

// Where a rectangle's bottom edge is another's top edge (a 2-D symbol's runs
// of successive rows), a rectangle over the part of the edge they share,
// reaching half the lower of their heights into each: drawn after them, it
// closes the seam that opens between the two when a later step of the page
// writes each rectangle as its corner and a rounded height (a queue's
// PostScript: "4.5 8.99609 re" for 9) and the rasteriser puts each edge on
// the nearest pixel. It lies inside the two, so it adds no ink elsewhere.
std::vector<QRectF> Rects_BridgeMeetings(const std::vector<QRectF>& rects);

}  // namespace kv::gdi
