// The painter target draws in device dots: each logical corner (plus the
// origin) is turned into dots on its own, so shapes land on the dot grid the
// callers' integer arithmetic put them on, under either driver.
#include "output/output_target.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "barcode/render/printer_barcode.h"
#include "label_draw/object_drawers.h"
#include "model/app_services.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/hatch_patterns.h"
#include "platform/gdi/printer_device.h"
#include "platform/hash_mix.h"
#include "platform/kept_store.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "render/canvas_style.h"
#include "render/text_chars.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

QColor ToQColor(Colour c) { return QColor::fromRgb(gdi::Colour_ToRgb(c)); }

Qt::PenStyle QtPenStyle(int penType) {
  switch (penType) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

// ------------------------------------------------------------ text objects

namespace {

// Writes a text character by character from the corner its rotation starts
// at: 0 from the top-left reading right, 90 from the top-right reading down
// (letter tops to the right), 180 upside down from the bottom-right, 270
// from the bottom-left reading up (letter tops to the left). Each character
// goes at its offset (target units) from that corner along the reading
// direction.
void DrawTurnedText(OutputTarget& t, const Text& text, int rotation, const std::array<int, 4>& box,
                    const std::vector<std::int32_t>& offsets) {
  std::int64_t x = box[0], y = box[1];
  int dx = 1, dy = 0;
  switch (rotation) {
    case 90: x = box[2]; y = box[1]; dx = 0; dy = 1; break;
    case 180: x = box[2]; y = box[3]; dx = -1; dy = 0; break;
    case 270: x = box[0]; y = box[3]; dx = 0; dy = -1; break;
    default: break;
  }
  std::vector<PlacedText> placed;
  std::size_t k = 0;
  for (Text& ch : Chars_Split(text)) {
    const std::int64_t along = k < offsets.size() ? offsets[k] : (offsets.empty() ? 0 : offsets.back());
    ++k;
    placed.push_back({Coord_Truncate(double(x + dx * along)), Coord_Truncate(double(y + dy * along)), std::move(ch)});
  }
  t.TextOuts(placed);
}

// The angle of a text's font for its rotation: counter-clockwise tenths of
// a degree on the page (90 reads downward, so it turns clockwise).
int TextAngleOf(int rotation) {
  switch (rotation) {
    case 90: return 2700;
    case 180: return 1800;
    case 270: return 900;
    default: return 0;
  }
}

// A text set to print as a picture: rendered by the spaced-text drawer at
// design pixels, then stretched into the box.
void DrawTextPicture(OutputTarget& t, const SpacedTextRun& run) {
  const TextSettings& ts = run.settings;
  const auto& b = run.box;
  const int wPx = std::clamp(Units_Convert(Coord_Truncate(run.unitsWidth), 1), 1, 16384);
  const int hPx = std::clamp(Units_Convert(Coord_Truncate(run.unitsHeight), 2), 1, 16384);
  const Colour key = ts.backColour != kNoColour ? ts.backColour : (ts.textColour == 0xFFFFFF ? 0 : 0xFFFFFF);
  gdi::Canvas art(1, 1);
  art.SetUnit(gdi::kUnitHundredthMm);
  if (std::int64_t(wPx) * hPx > (std::int64_t(1) << 24) || !art.Resize(wPx, hPx)) return;
  art.Clear(key);
  const SpacedTextOrigin origin =
      TextRotation_Origin(0, 0, Coord_Truncate(run.unitsWidth), Coord_Truncate(run.unitsHeight), run.font.escapement);
  const std::int32_t fit =
      Text_FitSpacing(run.text, run.font, run.width, ts.charWidth, ts.charHeight, run.spacing, ts.fontDetails);
  const Bytes picture = Canvas_DrawSpacedText(art, art.PictureBmp(), origin, run.font, run.text, ts.textColour,
                                              ts.charWidth, ts.charHeight, run.spacing, ts.fontDetails, fit);
  const QImage image = gdi::Image_Decode(picture);
  if (!image.isNull())
    t.DrawImage(image, Coord_Truncate(b[0] - run.shift), Coord_Truncate(b[1]), Coord_Truncate(double(b[2]) - b[0]),
                Coord_Truncate(double(b[3]) - b[1]), ts.backColour == kNoColour ? key : kNoColour);
}

}  // namespace

void OutputTarget::SpacedText(const SpacedTextRun& run) {
  const TextSettings& ts = run.settings;
  // A printer fills a text's ground with the brush.
  const bool printer = IsPrinter();
  if (printer)
    SetStyle(CanvasStyle_Resolve(CanvasStyle{.brushStyle = 1, .fillColour = ts.backColour, .textColour = ts.textColour,
                                             .textBackColour = ts.backColour}));
  else
    SetStyle(CanvasStyle_Resolve(CanvasStyle{.brushStyle = 0, .textColour = ts.textColour,
                                             .textBackColour = ts.backColour}));
  if (printer && ts.asPicture) {
    DrawTextPicture(*this, run);
    return;
  }
  const auto& b = run.box;
  if (ts.backColour != kNoColour) {
    OutputStyle fill = Style();
    fill.brushType = 1;
    fill.brushColour = ts.backColour;
    SetStyle(fill);
    FillRect(Coord_Truncate(b[0]), Coord_Truncate(b[1]), Coord_Truncate(b[2]), Coord_Truncate(b[3]));
    OutputStyle text = fill;
    text.brushType = printer ? 1 : 0;
    SetStyle(text);
  }
  SetFont(OutputFont{.spec = run.font, .width = run.cellWidth, .height = run.cellHeight,
                     .angle = TextAngleOf(ts.rotation), .details = ts.fontDetails});
  const std::array<int, 4> shifted{Coord_Truncate(b[0] - run.shift), Coord_Truncate(b[1]),
                                   Coord_Truncate(b[2] - run.shift), Coord_Truncate(b[3])};
  DrawTurnedText(*this, run.text, ts.rotation, shifted, run.offsets);
}

// ------------------------------------------------------------ device target

namespace {
QFont QtFontOf(const OutputFont& font, const OutputStyle& style, bool fontSet, double dotsPerUnit, int dpi,
              double* pixelSize);
}

// The barcode service's target on the device, moved by the target's origin
// as every other drawing call is: a canvas label drawn label-relative in its
// cell gets its barcodes in that cell. Outside the unnamed namespace, since
// DeviceTarget::Impl (of the header's class) holds one.
class MovedBarcodeTarget : public BarcodeTarget {
 public:
  MovedBarcodeTarget(gdi::PrinterDevice& device, const double& originX, const double& originY)
      : inner_(device), originX_(originX), originY_(originY) {}
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    inner_.Fill(colour, X(x1), Y(y1), X(x2), Y(y2));
  }
  void FillRects(Colour colour, const std::vector<IntRect>& rects) override {
    std::vector<IntRect> moved;
    moved.reserve(rects.size());
    for (const IntRect& r : rects) moved.push_back({X(r.x1), Y(r.y1), X(r.x2), Y(r.y2)});
    inner_.FillRects(colour, moved);
  }
  void Write(std::int32_t x, std::int32_t y, const Text& text) override { inner_.Write(X(x), Y(y), text); }
  void SetTextColour(Colour colour) override { inner_.SetTextColour(colour); }
  void SetFont(const Text& face, int size, bool bold, bool italic) override { inner_.SetFont(face, size, bold, italic); }
  void SetTextAngle(int tenthsOfDegree) override { inner_.SetTextAngle(tenthsOfDegree); }
  int Width(const std::string& text) override { return inner_.Width(text); }
  int Height(const std::string& text) override { return inner_.Height(text); }
  int FontSize() override { return inner_.FontSize(); }
  void SetFontSize(int points) override { inner_.SetFontSize(points); }

 private:
  std::int32_t X(std::int32_t v) const { return Coord_Truncate(std::round(double(v) + originX_)); }
  std::int32_t Y(std::int32_t v) const { return Coord_Truncate(std::round(double(v) + originY_)); }
  PrinterBarcodeTarget inner_;
  const double& originX_;
  const double& originY_;
};

// A font made for one font setting, with its single characters as measured
// on the open device.
struct DeviceTarget::MadeFont {
  bool fontSet = false;
  OutputFont font;     // when set by SetFont
  FontSpec styleFont;  // otherwise
  double dotsPerUnit = 0;  // of the units it was sized in
  QFont qfont;
  double pixelSize = 0;  // qfont's size in dots before it was rounded to whole pixels
  Gbk_CharWidths charWidths;
  // Single characters as drawText shapes them on the open device: each
  // glyph run's glyphs at their place relative to the text's baseline start.
  std::unordered_map<Text, std::vector<QGlyphRun>> shaped;
  std::size_t Bytes() const {
    // A shaped character: its node and text, and a glyph run's own data and
    // its one glyph and position.
    constexpr std::size_t kShapedBytes = 4 * sizeof(void*) + sizeof(Text) + sizeof(std::vector<QGlyphRun>) + 96;
    return sizeof(MadeFont) + font.spec.face.capacity() + styleFont.face.capacity() +
           charWidths.Size() * 4 * sizeof(void*) + shaped.size() * kShapedBytes;
  }
};

namespace {
// The hash of a font setting: the font set by SetFont, or the style's.
std::uint64_t FontSettingHash(bool fontSet, const OutputFont& font, const FontSpec& styleFont) {
  const FontSpec& spec = fontSet ? font.spec : styleFont;
  std::uint64_t h = Hash_Mix(std::hash<std::string>{}(spec.face), std::uint32_t(spec.size));
  h = Hash_Mix(h, std::uint32_t(spec.escapement));
  h = Hash_Mix(h, std::uint64_t(spec.bold) | std::uint64_t(spec.italic) << 1 | std::uint64_t(spec.strikeout) << 2 |
                      std::uint64_t(spec.underline) << 3 | std::uint64_t(fontSet) << 4);
  if (fontSet)
    for (std::int32_t v : {font.width, font.height, font.angle}) h = Hash_Mix(h, std::uint32_t(v));
  return h;
}
}  // namespace

struct DeviceTarget::Impl {
  explicit Impl(gdi::PrinterDevice& device) : barcodes(device, originX, originY) {}
  double originX = 0, originY = 0;  // logical units
  MovedBarcodeTarget barcodes;
  bool fontSet = false;
  OutputFont font;
  // The fonts made for the font settings, kept by their hash: a job's labels
  // set the same few fonts over and over.
  KeptStore<MadeFont> madeFonts;
  MadeFont* current = nullptr;  // the made font in force, when fontValid
  std::uint64_t currentKey = 0;
  bool fontValid = false;
  bool clipped = false;
};

DeviceTarget::DeviceTarget(std::unique_ptr<gdi::PrinterDevice> device, QPrinter* printer, bool pixelDriver,
                           bool isPrinter)
    : device_(std::move(device)), printer_(printer), pixelDriver_(pixelDriver), isPrinter_(isPrinter) {
  impl_ = std::make_unique<Impl>(*device_);
  SetStyle(OutputStyle{});
}

DeviceTarget::DeviceTarget(QPrinter& printer, bool pixelDriver)
    : DeviceTarget(std::make_unique<gdi::PrinterDevice>(printer, pixelDriver ? gdi::kPrinterDots
                                                                             : gdi::kPrinterHundredthMm),
                   &printer, pixelDriver, true) {}

DeviceTarget::DeviceTarget(QImage& image, int dpi, bool pixelDriver, bool isPrinter)
    : DeviceTarget(std::make_unique<gdi::PrinterDevice>(
                       image, dpi, pixelDriver ? gdi::kPrinterDots : gdi::kPrinterHundredthMm, isPrinter),
                   nullptr, pixelDriver, isPrinter) {}

std::unique_ptr<DeviceTarget> DeviceTarget::Canvas(QImage& image, int dpi) {
  return std::make_unique<DeviceTarget>(image, dpi, false, false);
}

DeviceTarget::~DeviceTarget() = default;

bool DeviceTarget::IsOpen() const { return device_->IsOpen(); }
bool DeviceTarget::End() { return device_->End(); }
int DeviceTarget::Dpi() const { return device_->Dpi(); }
bool DeviceTarget::JobFailed() const {
  if (!device_->IsOpen()) return true;
  return printer_ && (printer_->printerState() == QPrinter::Aborted || printer_->printerState() == QPrinter::Error);
}

void DeviceTarget::SetOrigin(float x, float y) {
  impl_->originX = x;
  impl_->originY = y;
}

double DeviceTarget::DotsPerUnit() const { return device_->DotsPerUnit(); }

void DeviceTarget::SetUnitsToDots(bool on) {
  // Its own units: dots under the pixel driver, else hundredths of a millimetre.
  const int unit = on || pixelDriver_ ? gdi::kPrinterDots : gdi::kPrinterHundredthMm;
  if (unit == device_->Unit()) return;
  const double before = device_->DotsPerUnit();
  device_->SetUnit(unit);
  const double scale = before / device_->DotsPerUnit();
  impl_->originX *= scale;
  impl_->originY *= scale;
  impl_->fontValid = false;
}

namespace {

struct Dots {
  gdi::PrinterDevice& device;
  double ox, oy;
  double X(double v) const { return std::round((v + ox) * device.DotsPerUnit()); }
  double Y(double v) const { return std::round((v + oy) * device.DotsPerUnit()); }
  double L(double v) const { return std::round(v * device.DotsPerUnit()); }
  QRectF Box(double x1, double y1, double x2, double y2) const {
    const double ax = X(x1), bx = X(x2), ay = Y(y1), by = Y(y2);
    const double l = std::min(ax, bx), r = std::max(ax, bx);
    const double t = std::min(ay, by), b = std::max(ay, by);
    return QRectF(l, t, r - l, b - t);
  }
};

}  // namespace

void DeviceTarget::SetStyle(const OutputStyle& style) {
  if (impl_->fontSet || !(style.font == style_.font)) impl_->fontValid = false;
  style_ = style;
  impl_->fontSet = false;
  if (!IsOpen()) return;
  QPainter& p = device_->Painter();
  const double dpu = device_->DotsPerUnit();
  if (style.penType == 0) {
    p.setPen(Qt::NoPen);
  } else {
    // Only a solid pen has a width; the thinnest pen is one device dot.
    const double width = style.penType == 1 ? std::max(1.0, std::round(style.penWidth * dpu)) : 1.0;
    QPen pen(ToQColor(style.penColour), width, QtPenStyle(style.penType), Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
  }
  // A brush or hint set again as it is would still mark the painter's state
  // changed, and the PDF engine writes its graphics state anew for that.
  const auto setBrush = [&p](const QBrush& brush) {
    if (!(p.brush() == brush)) p.setBrush(brush);
  };
  if (style.brushType == 0) {
    setBrush(Qt::NoBrush);
  } else if (style.brushType == 1) {
    setBrush(ToQColor(style.brushColour));
  } else {
    // Hatch cells are 8 design pixels wide whatever the device resolution.
    QBrush brush(gdi::Hatch_Cell(style.brushType, style.brushColour, style.textBackColour));
    const double scale = device_->Dpi() / double(gdi::kScreenDpi);
    brush.setTransform(QTransform::fromScale(scale, scale));
    setBrush(brush);
  }
  if (p.testRenderHint(QPainter::Antialiasing)) p.setRenderHint(QPainter::Antialiasing, false);
}

void DeviceTarget::Line(int x1, int y1, int x2, int y2) {
  if (!IsOpen()) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  device_->Painter().drawLine(QPointF(d.X(x1), d.Y(y1)), QPointF(d.X(x2), d.Y(y2)));
}

void DeviceTarget::Rectangle(int x1, int y1, int x2, int y2) {
  if (!IsOpen()) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  device_->Painter().drawRect(d.Box(x1, y1, x2, y2));
}

void DeviceTarget::Ellipse(int x1, int y1, int x2, int y2) {
  if (!IsOpen()) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  device_->Painter().drawEllipse(d.Box(x1, y1, x2, y2));
}

void DeviceTarget::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  if (!IsOpen()) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  // The corner ellipse is w x h, so its radii are half of that.
  device_->Painter().drawRoundedRect(d.Box(x1, y1, x2, y2), std::abs(d.L(cornerWidth)) / 2,
                                     std::abs(d.L(cornerHeight)) / 2);
}

void DeviceTarget::Polygon(const std::vector<gdi::Point>& points) {
  if (!IsOpen() || points.size() < 2) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  QPolygonF poly;
  for (const gdi::Point& pt : points) poly << QPointF(d.X(pt.x), d.Y(pt.y));
  device_->Painter().drawPolygon(poly, Qt::WindingFill);
}

void DeviceTarget::FillRect(int x1, int y1, int x2, int y2) { FillRects({IntRect{x1, y1, x2, y2}}); }

template <typename Fill>
void DeviceTarget::FillDots(const std::vector<IntRect>& rects, Fill fill) {
  if (!IsOpen() || style_.brushType == 0) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  thread_local std::vector<QRectF> boxes;
  boxes.clear();
  boxes.reserve(rects.size());
  for (const IntRect& r : rects) boxes.push_back(d.Box(r.x1, r.y1, r.x2, r.y2));
  QPainter& p = device_->Painter();
  fill(p, p.brush(), boxes);
}

void DeviceTarget::FillRects(const std::vector<IntRect>& rects) { FillDots(rects, gdi::Painter_FillRects); }

RunJoin DeviceTarget::SymbolRuns() const {
  // Each corner becomes dots on its own, so rectangles that meet in units
  // meet in dots.
  return device_->OnPdfEngine() ? RunJoin::kBridged : RunJoin::kColumns;
}

void DeviceTarget::FillKeptRects(const std::vector<IntRect>& rects, KeptIdentity) {
  FillDots(rects, gdi::Painter_FillRectsAsGiven);
}

void DeviceTarget::FillKeptRectsOnGround(const IntRect& ground, Colour groundColour,
                                         const std::vector<IntRect>& rects, Colour colour, KeptIdentity kept) {
  // The ground, which leaves the brush in the rectangles' colour.
  FillRectsOnGround(ground, groundColour, {}, colour);
  FillKeptRects(rects, kept);
}

void DeviceTarget::GradientRect(int x, int y, int width, int height, int direction, Colour first, Colour second) {
  if (!IsOpen() || width < 1 || height < 1) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  const QRectF box = d.Box(x, y, double(x) + width, double(y) + height);
  // The same blend as the design canvas, worked out at a bounded size and
  // stretched into the box.
  const int cw = int(std::clamp(box.width(), 1.0, 1024.0)), ch = int(std::clamp(box.height(), 1.0, 1024.0));
  const QImage image = Gradient_Image(cw, ch, direction, first, second);
  if (image.isNull()) return;
  QPainter& p = device_->Painter();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(box, image);
  p.restore();
}

void DeviceTarget::SetFont(const OutputFont& font) {
  if (!impl_->fontSet || !(impl_->font == font)) impl_->fontValid = false;
  impl_->font = font;
  impl_->fontSet = true;
}

DeviceTarget::MadeFont& DeviceTarget::CurrentFont() {
  Impl& m = *impl_;
  if (!m.fontValid) {
    const auto same = [&m, this](const MadeFont& made) {
      return made.fontSet == m.fontSet && made.dotsPerUnit == device_->DotsPerUnit() &&
             (m.fontSet ? made.font == m.font : made.styleFont == style_.font);
    };
    const auto make = [&m, this] {
      MadeFont made;
      made.fontSet = m.fontSet;
      made.dotsPerUnit = device_->DotsPerUnit();
      if (m.fontSet) made.font = m.font;
      else made.styleFont = style_.font;
      made.qfont = QtFontOf(m.font, style_, m.fontSet, device_->DotsPerUnit(), device_->Dpi(), &made.pixelSize);
      return made;
    };
    m.currentKey = FontSettingHash(m.fontSet, m.font, style_.font);
    m.current = &m.madeFonts.Get(m.currentKey, same, make);
    m.fontValid = true;
  }
  return *m.current;
}

namespace {

QFont QtFontOf(const OutputFont& font, const OutputStyle& style, bool fontSet, double dotsPerUnit, int dpi,
              double* pixelSize) {
  gdi::LogFont lf;
  if (fontSet) {
    // The face is the font record's, as on the screen (an empty one is the
    // system's default font there too), never the FontSpec's.
    lf = LogFont_FromFontSpec(font.spec, font.width, font.height, font.details);
    if (font.height == 0) lf.height = -std::max(1, int(std::lround(font.spec.size * dpi / 72.0 / dotsPerUnit)));
    else lf.height = std::abs(font.height);  // the character cell, as the design canvas makes the font
    // The font the design canvas makes at 100 % (96 pixels an inch, a whole
    // pixel size that fits the cell), enlarged to the target: the glyphs come
    // out as large as the canvas shows them, not a finer fit of the cell.
    if (dpi > 0 && dotsPerUnit > 0) {
      if (gdi::Font design = gdi::Font_Create(lf, 96.0 * dotsPerUnit / dpi); design && design->qfont.pixelSize() > 0) {
        QFont q = design->qfont;
        *pixelSize = design->qfont.pixelSize() * dpi / 96.0;
        q.setPixelSize(std::max(1, int(std::lround(*pixelSize))));
        return q;
      }
    }
  } else {
    lf.height = -std::max(1, int(std::lround(style.font.size * dpi / 72.0 / dotsPerUnit)));
    lf.weight = style.font.bold ? 700 : 400;
    lf.italic = style.font.italic;
    lf.underline = style.font.underline;
    lf.strikeOut = style.font.strikeout;
    lf.faceName = style.font.face;
  }
  gdi::Font made = gdi::Font_Create(lf, dotsPerUnit);
  const QFont q = made ? made->qfont : QFont();
  *pixelSize = !fontSet && dpi > 0 ? style.font.size * dpi / 72.0 : double(q.pixelSize());
  return q;
}

}  // namespace

void DeviceTarget::TextOut(int x, int y, const Text& text) { TextOuts({PlacedText{x, y, text}}); }

void DeviceTarget::TextOuts(const std::vector<PlacedText>& texts) {
  if (!IsOpen()) return;
  QPainter& p = device_->Painter();
  const Dots d{*device_, impl_->originX, impl_->originY};
  const MadeFont& made = CurrentFont();
  const QFont& font = made.qfont;
  const QFontMetrics metrics(font, p.device());
  const int angle = impl_->fontSet ? impl_->font.angle : style_.font.escapement;
  // A text that cannot reach the page at any angle is left out: a long text
  // written character by character adds nothing to the page for the
  // characters far beyond it.
  const QPaintDevice* page = p.device();
  const bool untransformed = p.transform().isIdentity();
  const auto reaches = [&](double x0, double y0, const Text& text) {
    const double reach = double(text.size()) * metrics.maxWidth() + 2.0 * metrics.height() + 4;
    return !untransformed ||
           !(x0 + reach < 0 || y0 + reach < 0 || x0 - reach > page->width() || y0 - reach > page->height());
  };
  // All of them in one painter state, each at its own place: the PDF engine
  // writes its whole graphics state on every change of the painter's. The
  // pen, font and transform are put back by hand, not by save and restore,
  // which would each write the state at once.
  bool saved = false;
  const QTransform base = p.transform();
  QPen keptPen;
  QFont keptFont;
  // Level shaped texts of one font go out as one glyph run: the PDF engine
  // writes a text object (and a graphics state) for every run it is given,
  // and a text written character by character would be one per character.
  QGlyphRun pending;
  QList<quint32> pendingGlyphs;
  QList<QPointF> pendingPositions;
  const auto flush = [&] {
    if (pendingGlyphs.isEmpty()) return;
    pending.setGlyphIndexes(pendingGlyphs);
    pending.setPositions(pendingPositions);
    p.drawGlyphRun(QPointF(0, 0), pending);
    pendingGlyphs.clear();
    pendingPositions.clear();
  };
  if (page->devType() == QInternal::Image) {
    // A raster page, as the device writes one: a picture that stands for the
    // printed page inks its texts as the printed page's are, a preview's
    // canvas as the design canvas does, keeping the thin strokes.
    const QColor colour = ToQColor(style_.textColour);
    for (const PlacedText& placed : texts) {
      const double x0 = d.X(placed.x), y0 = d.Y(placed.y);
      if (placed.text.empty() || !reaches(x0, y0, placed.text)) continue;
      gdi::RasterPage_DrawText(p, font, made.pixelSize, QPointF(x0, y0), -angle / 10.0,
                               QString::fromStdString(Text_GbkToUtf8(placed.text)), colour, device_->PrintedPage());
    }
    return;
  }
  for (const PlacedText& placed : texts) {
    const double x0 = d.X(placed.x), y0 = d.Y(placed.y);
    if (placed.text.empty() || !reaches(x0, y0, placed.text)) continue;
    if (!saved) {
      keptPen = p.pen();
      keptFont = p.font();
      p.setFont(font);
      p.setPen(ToQColor(style_.textColour));
      saved = true;
    }
    // Level text is placed by its baseline point, so the transform (and the
    // graphics state the PDF engine writes for it) stays the same for all.
    QPointF baseline(x0, y0 + metrics.ascent());
    if (angle != 0) {
      QTransform at = base;
      at.translate(x0, y0);
      at.rotate(-angle / 10.0);  // counter-clockwise on the page
      p.setTransform(at);
      baseline = QPointF(0, metrics.ascent());
    }
    const std::vector<QGlyphRun>* runs = Shaped(font, placed.text);
    if (!runs) {
      flush();
      p.drawText(baseline, QString::fromStdString(Text_GbkToUtf8(placed.text)));
      continue;
    }
    if (angle != 0) {
      for (const QGlyphRun& run : *runs) p.drawGlyphRun(baseline, run);
      continue;
    }
    for (const QGlyphRun& run : *runs) {
      if (!pendingGlyphs.isEmpty() && !(run.rawFont() == pending.rawFont() && run.flags() == pending.flags()))
        flush();
      if (pendingGlyphs.isEmpty()) {
        pending.setRawFont(run.rawFont());
        pending.setFlags(run.flags());
      }
      pendingGlyphs.append(run.glyphIndexes());
      for (const QPointF& at : run.positions()) pendingPositions.append(at + baseline);
    }
  }
  flush();
  if (!saved) return;
  p.setPen(keptPen);
  p.setFont(keptFont);
  if (angle != 0) p.setTransform(base);
}

// The glyph runs of a single character of the font in force, shaped once:
// drawn at a baseline point they put the same glyphs at the same places as
// drawText at that point. None for longer texts and for underlined or struck
// out fonts (drawText draws their lines).
const std::vector<QGlyphRun>* DeviceTarget::Shaped(const QFont& font, const Text& text) {
  if (font.underline() || font.strikeOut() || font.overline() || Gbk_CharLength(text, 0) != text.size())
    return nullptr;
  MadeFont& made = CurrentFont();
  if (auto found = made.shaped.find(text); found != made.shaped.end()) return &found->second;
  QTextLayout layout(QString::fromStdString(Text_GbkToUtf8(text)), font, device_->Painter().device());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return nullptr;
  std::vector<QGlyphRun> runs;
  for (QGlyphRun run : line.glyphRuns()) {
    QList<QPointF> positions = run.positions();
    for (QPointF& at : positions) at -= QPointF(line.x(), line.y() + line.ascent());
    run.setPositions(positions);
    runs.push_back(std::move(run));
  }
  const std::vector<QGlyphRun>* shaped = &made.shaped.emplace(text, std::move(runs)).first->second;
  impl_->madeFonts.Recharge(impl_->currentKey);
  return shaped;
}

int DeviceTarget::TextWidth(const Text& text) {
  const QFont& font = CurrentFont().qfont;
  const auto measure = [this, &font](std::string_view t) {
    const QFontMetrics metrics(font, IsOpen() ? device_->Painter().device() : nullptr);
    return int(std::lround(metrics.horizontalAdvance(QString::fromStdString(Text_GbkToUtf8(t))) /
                           device_->DotsPerUnit()));
  };
  // Texts written character by character measure each character once.
  if (IsOpen() && !text.empty() && Gbk_CharLength(text, 0) == text.size()) {
    Gbk_CharWidths& widths = CurrentFont().charWidths;
    const std::size_t known = widths.Size();
    const int width = int(widths.Of(text, measure));
    if (widths.Size() != known) impl_->madeFonts.Recharge(impl_->currentKey);
    return width;
  }
  return measure(text);
}

int DeviceTarget::TextHeight(const Text&) {
  const QFontMetrics metrics(CurrentFont().qfont, IsOpen() ? device_->Painter().device() : nullptr);
  return int(std::lround(metrics.height() / device_->DotsPerUnit()));
}

void DeviceTarget::DrawImage(const QImage& image, int x, int y, int width, int height, Colour transparentKey) {
  if (!IsOpen() || image.isNull() || width == 0 || height == 0) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  QImage source = image.convertToFormat(QImage::Format_ARGB32);
  if (transparentKey != kNoColour) {
    const QRgb key = gdi::Colour_ToRgb(transparentKey) & 0xFFFFFF;
    for (int row = 0; row < source.height(); ++row) {
      QRgb* line = reinterpret_cast<QRgb*>(source.scanLine(row));
      for (int col = 0; col < source.width(); ++col)
        if ((line[col] & 0xFFFFFF) == key) line[col] = 0;
    }
  }
  device_->Painter().drawImage(d.Box(x, y, double(x) + width, double(y) + height), source);
}

void DeviceTarget::ClipToShape(int shape, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  if (!IsOpen()) return;
  const Dots d{*device_, impl_->originX, impl_->originY};
  const QRectF box = d.Box(x1, y1, x2, y2);
  QPainterPath path;
  switch (shape) {
    case 0: path.addRect(box); break;
    case 1: path.addEllipse(box); break;
    case 2: path.addRoundedRect(box, std::abs(d.L(cornerWidth)) / 2, std::abs(d.L(cornerHeight)) / 2); break;
    case 3: {
      const std::array<std::int32_t, 8> v = LabelEditor::DiamondVertices(float(x1), float(y1), float(x2), float(y2));
      QPolygonF poly;
      for (int i = 0; i < 8; i += 2) poly << QPointF(d.X(v[i]), d.Y(v[i + 1]));
      path.addPolygon(poly);
      path.closeSubpath();
      break;
    }
    default:
      ClipToPage();
      return;
  }
  device_->Painter().setClipPath(path);
  impl_->clipped = true;
}

void DeviceTarget::ClipToPage() {
  if (!IsOpen()) return;
  device_->Painter().setClipping(false);
  impl_->clipped = false;
}

BarcodeTarget& DeviceTarget::Barcodes() { return impl_->barcodes; }

void DeviceTarget::WriteEmpty() {}

}  // namespace kv
