// The output's side of the kind drawers, shared by the printed label, the
// preview label and the two one-object drawers; each draws the content the
// frame brings (object_content.h). The shape kinds and the picture's drawing
// are the one family of render/object_drawers.h, given a frame at zoom 1 in
// this target's units; the texts, paragraphs and barcodes are drawn here from
// the cores the design canvas uses too: the style rule, the 2-D run
// rectangles and MaxiCode layout, the linear barcode service and the
// spaced-text picture.
#include "output/kind_drawers.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

#include "barcode/render/printer_barcode.h"
#include "barcode/render/two_d_layout.h"
#include "barcode/render/two_d_symbol.h"
#include "model/app_services.h"
#include "model/gbk_chars.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/label_engine.h"
#include "output/print_units.h"
#include "platform/gdi/canvas.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "render/canvas_style.h"
#include "render/label_redraw.h"
#include "render/object_drawers.h"
#include "render/picture.h"
#include "render/text_chars.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

constexpr Colour kRed = 0x0000FF;

std::int32_t T(double v) { return Coord_Truncate(v); }
Text Gbk(const char* utf8) { return Text_Utf8ToGbk(utf8); }

void ApplyStyle(OutputFrame& f, const CanvasStyle& style) {
  if (f.IsPrinter()) PrintEngine::SetPrinterDrawStyle(f.target, f.units, style);
  else PrintEngine::SetCanvasDrawStyle(f.target, style);
}

// A length in hundredths of a millimetre in the target's units.
std::int32_t ToTarget(const OutputFrame& f, double hundredthMm) {
  return f.IsPrinter() ? f.units.ToDevice(hundredthMm) : T(hundredthMm);
}

// The red dotted frame half a millimetre outside the box that marks, in the
// preview, an object whose content is typed at print time.
void TypedFrame(OutputFrame& f) {
  if (f.IsPrinter()) return;
  ApplyStyle(f, CanvasStyle{.penStyle = 3, .penWidth = std::nullopt, .penColour = kRed, .brushStyle = 0});
  const auto& b = f.box;
  f.target.Rectangle(T(b[0] - 50), T(b[1] - 50), T(b[2] + 50), T(b[3] + 50));
}

// The step a left-out object ends with: the whole label goes on without it,
// a one-object drawer ends with 0.
ValueStep LeftOut(const OutputFrame&) { return ValueStep::kSkip; }

// A point of the copy's point lists in target coordinates: as stored on the
// preview label, plus the cell on the printed label, moved to the given
// origin by the one-object drawers.
std::array<double, 2> PointOnTarget(const OutputFrame& f, const LabelPoint& p) {
  const LabelPoint& p1 = *f.copy.points.At(1);
  const double cellX = f.label.cellX, cellY = f.label.cellY;
  const PrintUnits& u = f.units;
  switch (f.drawer) {
    case OutputDrawer::kLabelCanvas: return {p.x, p.y};
    case OutputDrawer::kLabelPrinter:
      return {float(u.ToDevice(double(p.x) + cellX)), float(u.ToDevice(double(p.y) + cellY))};
    case OutputDrawer::kObjectCanvas:
      return {float(T(double(p.x) - p1.x + f.originX)), float(T(double(p.y) - p1.y + f.originY))};
    case OutputDrawer::kObjectPrinter:
      return {f.originX + float(u.ToDevice(double(p.x) - p1.x)), f.originY + float(u.ToDevice(double(p.y) - p1.y))};
    case OutputDrawer::kHeaderLabelCanvas:
      return {float(T(double(p.x) + f.originX)), float(T(double(p.y) + f.originY))};
    case OutputDrawer::kHeaderLabelPrinter:
      return {float(u.ToDevice(p.x)) + f.originX, float(u.ToDevice(p.y)) + f.originY};
  }
  return {p.x, p.y};
}

// The frame of the shared kind drawers (render/object_drawers.h) on this
// output: design lengths at zoom 1, printer units through the print units.
template <typename Draw>
ValueStep Shared(OutputFrame& f, Draw draw) {
  std::function<std::int32_t(double)> toTarget;
  if (f.IsPrinter()) toTarget = [&f](double v) { return f.units.ToDevice(v); };
  const DrawFrame frame{f.target, 1.0, std::move(toTarget),
                        f.IsPrinter() ? 1 : Units_Convert(1, 3),
                        [&f](const LabelPoint& p) { return PointOnTarget(f, p); }};
  draw(frame);
  return ValueStep::kDraw;
}

// ------------------------------------------------------------ paragraphs

// The pieces of a text between CR LF separators, empty pieces kept.
std::vector<Text> SplitKeepingEmpty(const Text& text) {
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

ValueStep DrawParagraph(OutputFrame& f) {
  ParagraphSettings& para = f.copy.paragraph();
  ApplyStyle(f, CanvasStyle{.brushStyle = 0, .textColour = para.textColour, .textBackColour = para.backColour,
                            .font = para.font});
  OutputTarget& t = f.target;
  const double h = t.TextHeight("b");
  const auto& b = f.box;
  const double boxWidth = double(b[2]) - b[0];
  std::vector<Text> lines;
  for (Text line : f.content.lines) {
    const double w = t.TextWidth(line);
    if (w - boxWidth > 1e-7 && para.dataMode != kParagraphFixed) {
      // "b" is measured on the target itself, in its units: dots on a
      // pixel-driver printer or a label picture, else hundredths of a millimetre.
      const Text fitted = Print_FitTextWidth(line, T(boxWidth), t.TextWidth("b"));
      if (fitted.find("\r\n") != Text::npos) {
        for (Text& piece : SplitKeepingEmpty(fitted)) lines.push_back(std::move(piece));
        continue;
      }
      line = fitted;
    }
    lines.push_back(line);
  }

  // The page header keeps a text's right edge or centre where the header
  // placed the object, whatever the text's width.
  const int headerAlignment = f.label.job->settings.pageHeader.alignment;
  const LabelPoint& p1 = *f.copy.points.At(1);
  const LabelPoint& p2 = *f.copy.points.At(2);
  const double designWidth = ToTarget(f, double(p2.x) - p1.x);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double w = t.TextWidth(lines[i]);
    const Text shown = para.rightToLeft ? Text_ReverseLines(lines[i]) : lines[i];
    double x = b[0];
    if (f.drawer == OutputDrawer::kHeaderLabelPrinter) {
      // The printed header label lines its paragraphs up by the header's alignment.
      if (headerAlignment == 1) x = b[0] + std::trunc((boxWidth - w) / 2);
      else if (headerAlignment == 2) x = b[0] + std::trunc(boxWidth - w);
    } else if (!f.IsOneObject()) {
      if (para.alignment == 1) x = b[0] + (boxWidth - w) / 2;
      else if (para.alignment == 2) x = b[2] - w;
    } else {
      double d = 0;
      if (headerAlignment == 2) d = std::trunc(w - designWidth);
      else if (headerAlignment == 1) d = std::trunc((w - designWidth) / 2);
      x = b[0] - d;
    }
    t.TextOut(T(x), T(b[1] + double(i) * h), shown);
  }
  if (para.dataMode == kParagraphPrintInput) TypedFrame(f);
  return ValueStep::kDraw;
}

// ------------------------------------------------------------ texts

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
    placed.push_back({T(double(x + dx * along)), T(double(y + dy * along)), std::move(ch)});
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

ValueStep DrawText(OutputFrame& f) {
  TextSettings& ts = f.copy.text();
  const bool printer = f.IsPrinter();
  if (printer)
    ApplyStyle(f, CanvasStyle{.brushStyle = 1, .fillColour = ts.backColour, .textColour = ts.textColour,
                              .textBackColour = ts.backColour});
  else
    ApplyStyle(f, CanvasStyle{.brushStyle = 0, .textColour = ts.textColour, .textBackColour = ts.backColour});

  Text shown = f.content.text;
  if (ts.rightToLeft) shown = Text_ReverseLines(shown);
  ts.spacing = Units_Convert(ts.spacing, 3);
  // Each character where the design canvas lays it out, in the box it gave
  // the text: the target's own advances (unhinted, at its resolution) would
  // run the text past the box. One walk gives the places and the width.
  std::int32_t width = 0;
  std::vector<std::int32_t> offsets = Text_SpacedOffsets(ts.font, shown, ts.charWidth, ts.charHeight, ts.spacing,
                                                         ts.fontDetails, ts.remainder, &width);

  // The box follows the text along its reading direction.
  auto& b = f.box;
  const bool upright = ts.rotation == 90 || ts.rotation == 270;
  const LabelPoint& p1 = *f.copy.points.At(1);
  switch (f.drawer) {
    case OutputDrawer::kLabelPrinter:
      if (upright) b[3] = float(f.units.ToDevice(double(p1.y) + width + f.label.cellY));
      else b[2] = float(f.units.ToDevice(double(p1.x) + width + f.label.cellX));
      break;
    case OutputDrawer::kObjectPrinter:
      if (upright) b[3] = b[1] + float(f.units.ToDevice(width));
      else b[2] = b[0] + float(f.units.ToDevice(width));
      break;
    case OutputDrawer::kHeaderLabelPrinter:
      if (upright) b[3] = float(f.units.ToDevice(double(p1.y) + width)) + f.originY;
      else b[2] = float(f.units.ToDevice(double(p1.x) + width)) + f.originX;
      break;
    default:
      if (upright) b[3] = b[1] + float(width);
      else b[2] = b[0] + float(width);
      break;
  }
  // A page header keeps the text's right edge or centre where it placed the object.
  double d = 0;
  if (f.IsOneObject()) {
    const LabelPoint& p2 = *f.copy.points.At(2);
    const double designWidth = ToTarget(f, double(p2.x) - p1.x);
    const int alignment = f.label.job->settings.pageHeader.alignment;
    if (alignment == 2) d = std::trunc((double(b[2]) - b[0]) - designWidth);
    else if (alignment == 1) d = std::trunc(((double(b[2]) - b[0]) - designWidth) / 2);
  }
  ts.font.escapement = ts.rotation * 10;

  OutputTarget& t = f.target;
  if (printer && ts.asPicture) {
    // Rendered by the shared spaced-text drawer at design pixels, then
    // stretched into the box.
    const float wUnits = f.units.FromDevice(float(double(b[2]) - b[0]));
    const float hUnits = f.units.FromDevice(float(double(b[3]) - b[1]));
    const int wPx = std::clamp(Units_Convert(T(wUnits), 1), 1, 16384);
    const int hPx = std::clamp(Units_Convert(T(hUnits), 2), 1, 16384);
    const Colour key = ts.backColour != kNoColour ? ts.backColour : (ts.textColour == 0xFFFFFF ? 0 : 0xFFFFFF);
    gdi::Canvas art(1, 1);
    art.SetUnit(gdi::kUnitHundredthMm);
    if (std::int64_t(wPx) * hPx <= (std::int64_t(1) << 24) && art.Resize(wPx, hPx)) {
      art.Clear(key);
      const SpacedTextOrigin origin = TextRotation_Origin(0, 0, T(wUnits), T(hUnits), ts.rotation * 10);
      ts.remainder = Text_FitSpacing(shown, ts.font, width, ts.charWidth, ts.charHeight, ts.spacing, ts.fontDetails);
      const Bytes picture = Canvas_DrawSpacedText(art, art.PictureBmp(), origin, ts.font, shown, ts.textColour, ts.charWidth,
                                                  ts.charHeight, ts.spacing, ts.fontDetails, ts.remainder);
      const QImage image = gdi::Image_Decode(picture);
      if (!image.isNull())
        t.DrawImage(image, T(b[0] - d), T(b[1]), T(double(b[2]) - b[0]), T(double(b[3]) - b[1]),
                    ts.backColour == kNoColour ? key : kNoColour);
    }
    t.WriteEmpty();
    return ValueStep::kDraw;
  }

  if (ts.backColour != kNoColour) {
    OutputStyle fill = t.Style();
    fill.brushType = 1;
    fill.brushColour = ts.backColour;
    t.SetStyle(fill);
    t.FillRect(T(b[0]), T(b[1]), T(b[2]), T(b[3]));
    OutputStyle text = fill;
    text.brushType = printer ? 1 : 0;
    t.SetStyle(text);
  }
  const std::int32_t charWidth = ToTarget(f, ts.charWidth), charHeight = ToTarget(f, ts.charHeight);
  t.SetFont(OutputFont{.spec = ts.font, .width = charWidth, .height = charHeight, .angle = TextAngleOf(ts.rotation),
                       .details = ts.fontDetails});
  for (std::int32_t& at : offsets) at = ToTarget(f, at);
  DrawTurnedText(t, shown, ts.rotation, {T(b[0] - d), T(b[1]), T(b[2] - d), T(b[3])}, offsets);
  t.WriteEmpty();
  if (ts.sourceMode == kTextPrintInput) TypedFrame(f);
  return ValueStep::kDraw;
}

// ------------------------------------------------------------ pictures

void MissingPicture(OutputFrame& f, const Text& path) {
  const JobLabel& job = *f.label.job;
  if (!job.pictureErrorShown || !*job.pictureErrorShown) {
    Text message;
    if (f.drawer == OutputDrawer::kObjectCanvas)
      message = Gbk("读取") + Lang_Translate(Gbk("“")) + path + Lang_Translate(Gbk("”")) + Gbk("图片失败！") +
                "\r\n" + Gbk("程序被终止，请检查图片连接文件是否存在！");
    else
      message = Lang_Translate(Gbk("读取")) + Lang_Translate(Gbk("“")) + path + Lang_Translate(Gbk("”")) +
                Lang_Translate(Gbk("图片失败！")) + "\r\n" + Lang_Translate(Gbk("请检查图片连接文件是否存在！"));
    Ui_MessageBox(message, job.messageTitle, kMbIconError);
    if (job.pictureErrorShown) *job.pictureErrorShown = true;
  }
  if (f.IsPrinter()) return;
  // The crossed box with the red note.
  const auto& b = f.box;
  OutputTarget& t = f.target;
  t.Rectangle(T(b[0]), T(b[1]), T(b[2]), T(b[3]));
  t.Line(T(b[0]), T(b[1]), T(b[2]), T(b[3]));
  t.Line(T(b[0]), T(b[3]), T(b[2]), T(b[1]));
  const Text note = f.drawer == OutputDrawer::kObjectCanvas ? Gbk("图片链接丢失") : Lang_Translate(Gbk("图片链接丢失"));
  const int w = t.TextWidth(note), h = t.TextHeight(note);
  t.TextOut(T(b[0] + ((double(b[2]) - b[0]) - w) / 2), T(b[1] + ((double(b[3]) - b[1]) - h) / 2), note);
}

ValueStep DrawPicture(OutputFrame& f) {
  PictureSettings& pic = f.copy.picture();
  ApplyStyle(f, CanvasStyle{.brushStyle = 0, .textColour = kRed});
  Bytes bytes;
  switch (pic.source) {
    case kPictureLinked: {
      // Regular files only; the loader caps the size it reads.
      const std::string path = Paths_ResolveStored(pic.path, f.label.job->folder);
      if (!File_Exists(path)) {
        MissingPicture(f, pic.path);
        return LeftOut(f);
      }
      if (pic.pictureBytes.empty()) pic.pictureBytes = Picture_LoadBitmap(path);
      bytes = pic.pictureBytes;
      break;
    }
    case kPictureEmbedded: bytes = pic.pictureBytes; break;
    case kPictureField:
      if (File_Exists(f.content.text)) bytes = Picture_LoadBitmap(f.content.text);
      break;
    default: break;  // no picture of its own: nothing is drawn
  }
  const QImage image = gdi::Image_Decode(bytes);
  if (image.isNull()) return ValueStep::kDraw;
  return Shared(f, [&](const DrawFrame& d) { Draw_Picture(d, pic, image, f.box); });
}

// ------------------------------------------------------------ barcodes

// The symbol of the last 2-D encoding: labels of a job that print the same
// data with the same options get its module rows without encoding again.
struct EncodedSymbol {
  int symbology = -1;
  Pdf417Options pdf417;
  QrCodeOptions qrCode;
  DataMatrixOptions dataMatrix;
  MaxiCodeMessage maxiCode;
  MicroPdf417Options microPdf417;
  Text data;
  List<Text> rows;
  bool Same(const Barcode2DSettings& bc, const Text& d) const {
    return symbology == bc.symbology && data == d && pdf417 == bc.pdf417 && qrCode == bc.qrCode &&
           dataMatrix == bc.dataMatrix && maxiCode == bc.maxiCode && microPdf417 == bc.microPdf417;
  }
};

// A barcode whose content gives no symbol is told to the job, which says
// it; an empty value draws nothing and is no fault.
void TellUndrawn(const OutputFrame& f, bool hasContent) {
  if (!f.label.undrawn || !hasContent) return;
  const LabelObject* object = f.label.job->Object(f.index);
  f.label.undrawn->Add(f.label.record, f.index, object ? object->caption : Text());
}

// The module rows of the symbol, encoded again only when the data or the
// options differ from the last symbol's; null when they give no symbol. The
// rows stay until the next call.
const List<Text>* EncodeRows(const Barcode2DSettings& bc, const Text& data) {
  static EncodedSymbol last;
  if (!last.Same(bc, data)) {
    List<Text> encoded;
    if (!Barcode2D_EncodeRows(bc, data, encoded)) return nullptr;
    last = EncodedSymbol{bc.symbology, bc.pdf417, bc.qrCode, bc.dataMatrix, bc.maxiCode, bc.microPdf417, data,
                         std::move(encoded)};
  }
  return &last.rows;
}

ValueStep DrawBarcode2D(OutputFrame& f) {
  Barcode2DSettings& bc = f.copy.barcode2D();
  const Text& data = f.content.text;
  const bool hasModules = bc.moduleColour != kNoColour;
  ApplyStyle(f, CanvasStyle{.brushStyle = hasModules ? 1 : 0, .fillColour = bc.moduleColour});

  const int code = bc.symbology;
  const bool known = code >= kSymbologyPdf417 && code <= kSymbologyMicroPdf417;
  const List<Text>* encoded = known ? EncodeRows(bc, data) : nullptr;
  // A MaxiCode symbol carries its message fields, whatever its data text.
  if (!encoded) TellUndrawn(f, !data.empty() || code == kSymbologyMaxiCode);
  if (encoded) {
    const List<Text>& rows = *encoded;
    // A module is mil x 2.54 hundredths of a millimetre, or whole printer
    // dots (never below one) under the pixel driver.
    const float mil = TwoD_ClampModule(bc.moduleWidth);
    float u = float(double(mil) * 2.54);
    if (f.IsPrinter() && f.target.PixelDriver()) u = float(std::max(1, f.units.SnapToDots(mil)));
    OutputTarget& t = f.target;
    const auto& b = f.box;
    const bool filled = t.Style().brushType != 0;
    if (bc.backgroundColour != kNoColour && filled) {
      OutputStyle back = t.Style();
      back.brushColour = bc.backgroundColour;
      t.SetStyle(back);
      t.FillRect(T(b[0]), T(b[1]), T(b[2]), T(b[3]));
      back.brushColour = bc.moduleColour;
      t.SetStyle(back);
    }
    if (code == kSymbologyMaxiCode) {
      OutputStyle cells = t.Style();
      cells.penType = 0;
      cells.penColour = bc.moduleColour;
      t.SetStyle(cells);
      const MaxiCodeLayout layout = MaxiCode_Layout(rows.Items(), u, bc.rotation, b[0], b[1], b[2], b[3]);
      if (filled)
        for (const auto& hexagon : layout.hexagons) {
          std::vector<gdi::Point> points;
          for (const IntPoint& p : hexagon) points.push_back({p.x, p.y});
          t.Polygon(points);
        }
      OutputStyle rings = cells;
      rings.penType = hasModules ? 1 : 0;
      rings.penWidth = layout.ringPenWidth;
      rings.brushType = 0;
      t.SetStyle(rings);
      for (const IntRect& r : layout.rings) t.Ellipse(r.x1, r.y1, r.x2, r.y2);
    } else if (filled) {
      int ratio = 1;
      if (code == kSymbologyPdf417) ratio = bc.pdf417.rowHeight;
      if (code == kSymbologyMicroPdf417) ratio = bc.microPdf417.rowHeight;
      ratio = std::clamp(ratio, 1, 10);
      t.FillRects(TwoD_RunRects(rows.Items(), u, u * float(ratio), bc.rotation, b[0], b[1], b[2], b[3]));
    }
  }
  if (bc.dataKind == kBarcodePrintInput) TypedFrame(f);
  return ValueStep::kDraw;
}

ValueStep DrawBarcode(OutputFrame& f) {
  BarcodeSettings& bc = f.copy.barcode();
  ApplyStyle(f, CanvasStyle{});
  const Text& data = f.content.text;

  const auto& b = f.box;
  BarcodeTarget& target = f.target.Barcodes();
  // Every barcode starts upright: a rotated one before leaves no angle behind.
  target.SetTextAngle(0);
  if (f.IsPrinter()) {
    PrinterBarcode printer(f.target.PixelDriver(), f.target.PixelDriver() ? f.units.dpi : f.target.Dpi(),
                           f.label.job->settings.designResolution);
    if (!printer.Draw(target, bc, data, b[0], b[1], b[2], b[3])) TellUndrawn(f, !data.empty());
  } else {
    // The canvas outputs draw the label's hundredths of a millimetre as they are.
    BarcodeEngine().Draw(target, bc, data, b[0], b[1], b[2], b[3]);
  }
  target.SetTextAngle(0);
  if (bc.dataKind == kBarcodePrintInput) TypedFrame(f);
  return ValueStep::kDraw;
}

}  // namespace

ValueStep Output_DrawObject(OutputFrame& f) {
  switch (f.copy.kind) {
    case kKindLine: return Shared(f, [&f](const DrawFrame& d) { Draw_Line(d, f.copy, f.box); });
    case kKindCurve: return Shared(f, [&f](const DrawFrame& d) { Draw_Curve(d, f.copy); });
    case kKindEllipse: return Shared(f, [&f](const DrawFrame& d) { Draw_Ellipse(d, f.copy, f.box); });
    case kKindRectangle: return Shared(f, [&f](const DrawFrame& d) { Draw_Rectangle(d, f.copy, f.box); });
    case kKindGradient: return Shared(f, [&f](const DrawFrame& d) { Draw_Gradient(d, f.copy, f.box); });
    case kKindPolygon: return Shared(f, [&f](const DrawFrame& d) { Draw_Polygon(d, f.copy); });
    case kKindDiamond: return Shared(f, [&f](const DrawFrame& d) { Draw_Diamond(d, f.copy, f.box); });
    case kKindParagraph: return DrawParagraph(f);
    case kKindText: return DrawText(f);
    case kKindPicture: return DrawPicture(f);
    case kKindBarcode2D: return DrawBarcode2D(f);
    case kKindBarcode: return DrawBarcode(f);
    default: return ValueStep::kDraw;  // data sources and tables have no output
  }
}

}  // namespace kv
