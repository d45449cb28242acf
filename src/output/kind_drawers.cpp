// The output's side of the kind drawers, shared by the printed label, the
// preview label and the two one-object drawers; each draws the content the
// frame brings (object_content.h). The shape kinds, the picture's drawing,
// the text and the paragraph are the one family of label_draw/object_drawers.h
// and label_draw/text_drawers.h, given a frame at zoom 1 in this target's units
// and, for the texts, the output's rules of placing them; the barcodes are
// drawn here from the cores the design canvas uses too: the style rule, the
// 2-D run rectangles and MaxiCode layout and the linear barcode service.
#include "output/kind_drawers.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

#include "barcode/encode/linear_encode.h"
#include "barcode/render/barcode_drawers.h"
#include "barcode/render/printer_barcode.h"
#include "barcode/render/two_d_layout.h"
#include "barcode/render/two_d_symbol.h"
#include "label_draw/label_redraw.h"
#include "label_draw/object_drawers.h"
#include "label_draw/text_drawers.h"
#include "model/app_services.h"
#include "model/gbk_chars.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/draw_style.h"
#include "output/print_units.h"
#include "platform/gdi/canvas.h"
#include "platform/hash_mix.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "render/canvas_style.h"
#include "render/picture.h"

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

// The frame of the shared kind drawers (label_draw/object_drawers.h) on this
// output: design lengths at zoom 1, printer units through the print units.
template <typename Draw>
ValueStep Shared(OutputFrame& f, Draw draw) {
  std::function<std::int32_t(double)> toTarget;
  std::function<float(float)> fromTarget;
  if (f.IsPrinter()) {
    toTarget = [&f](double v) { return f.units.ToDevice(v); };
    fromTarget = [&f](float v) { return f.units.FromDevice(v); };
  }
  const DrawFrame frame{f.target, 1.0, std::move(toTarget),
                        f.IsPrinter() ? 1 : Units_Convert(1, 3),
                        [&f](const LabelPoint& p) { return PointOnTarget(f, p); }, std::move(fromTarget)};
  draw(frame);
  return ValueStep::kDraw;
}

// ------------------------------------------------------------ texts and paragraphs

// The mark of the preview: the frame of content typed at print time.
DataMark OutputMark(const OutputFrame& f) { return f.IsPrinter() ? DataMark::kNone : DataMark::kTypedAtPrint; }

ValueStep DrawParagraph(OutputFrame& f) {
  ParagraphSettings& para = f.copy.paragraph();
  // The page header keeps a text's right edge or centre where the header
  // placed the object, whatever the text's width.
  const int headerAlignment = f.label.job->settings.pageHeader.alignment;
  const LabelPoint& p1 = *f.copy.points.At(1);
  const LabelPoint& p2 = *f.copy.points.At(2);
  const double designWidth = ToTarget(f, double(p2.x) - p1.x);
  ParagraphDrawing drawing{.wrap = para.dataMode != kParagraphFixed, .designWidth = double(p2.x) - p1.x,
                           .mark = OutputMark(f)};
  if (f.drawer == OutputDrawer::kHeaderLabelPrinter) {
    // The printed header label lines its paragraphs up by the header's alignment.
    drawing.lineLeft = [headerAlignment](double boxWidth, double w) {
      if (headerAlignment == 1) return std::trunc((boxWidth - w) / 2);
      if (headerAlignment == 2) return std::trunc(boxWidth - w);
      return 0.0;
    };
  } else if (!f.IsOneObject()) {
    drawing.lineLeft = [&para](double boxWidth, double w) { return Paragraph_LineLeft(para.alignment, boxWidth, w); };
  } else {
    drawing.lineLeft = [headerAlignment, designWidth](double, double w) {
      return -HeaderAlignment_Shift(headerAlignment, w, designWidth);
    };
  }
  return Shared(f, [&](const DrawFrame& d) { Draw_Paragraph(d, para, f.content.lines, drawing, f.box); });
}

ValueStep DrawText(OutputFrame& f) {
  TextDrawing drawing;
  // The box follows the text along its reading direction.
  drawing.follow = [&f](Box& b, std::int32_t width, std::int32_t, bool upright) {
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
  };
  // A page header keeps the text's right edge or centre where it placed the object.
  if (f.IsOneObject()) drawing.headerAlignment = f.label.job->settings.pageHeader.alignment;
  drawing.mark = OutputMark(f);
  return Shared(f, [&](const DrawFrame& d) { Draw_Text(d, f.copy, f.content.text, drawing, f.box); });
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
  const Text note = f.drawer == OutputDrawer::kObjectCanvas ? Gbk("图片链接丢失") : Lang_Translate(Gbk("图片链接丢失"));
  Draw_Placeholder(f.target, f.box, note, NotePlace::kCentred);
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

// A barcode whose content gives no symbol is told to the job, which says
// it; an empty value draws nothing and is no fault.
void TellUndrawn(const OutputFrame& f, bool hasContent, bool tooLong = false) {
  if (!f.label.undrawn || !hasContent) return;
  const LabelObject* object = f.label.job->Object(f.index);
  f.label.undrawn->Add(f.label.record, f.index, object ? object->caption : Text(), tooLong);
}

// The module rows of the symbol, encoded again only when the data or the
// options differ from the job's last symbol (into `own` when the label keeps
// none); null when they give no symbol.
const List<Text>* EncodeRows(const Barcode2DSettings& bc, const Text& data, EncodedSymbols* kept, List<Text>& own) {
  if (!kept) return Barcode2D_EncodeRows(bc, data, own) ? &own : nullptr;
  const EncodedRows& found = kept->Get(
      Hash_Mix(std::uint32_t(bc.symbology), std::hash<std::string>{}(data)),
      [&](const EncodedSymbol& s) { return s.Same(bc, data); },
      [&] {
        EncodedRows made;
        made.encoded = Barcode2D_EncodeRows(bc, data, made.rows);
        return made;
      },
      [&](EncodedRows&& rows) {
        return EncodedSymbol{bc.symbology, bc.pdf417, bc.qrCode, bc.dataMatrix, bc.maxiCode, bc.microPdf417, data,
                             std::move(rows)};
      });
  return found.encoded ? &found.rows : nullptr;
}

// A barcode on a printer is drawn in the device's dots whatever the driver,
// as the pixel driver draws one in its own: under the standard driver its
// box goes to the nearest dots and its modules to whole dots of the device,
// so every module edge lies on the page's dot grid and the modules of a
// symbol are as wide as one another, wherever the label lies on the page.
template <typename Draw>
ValueStep InDeviceDots(OutputFrame& f, Draw draw) {
  if (!f.IsPrinter() || f.units.pixelDriver) return draw(f);
  // Printer units are hundredths of a millimetre here.
  const PrintUnits dots{true, f.target.Dpi(), 0};
  const auto D = [&dots](float v) { return float(dots.ToDevice(v)); };
  OutputFrame inDots{f.label,      f.target,  dots,       f.drawer,   f.copy, f.content, f.index,
                     {D(f.box[0]), D(f.box[1]), D(f.box[2]), D(f.box[3])}, D(f.originX), D(f.originY)};
  f.target.SetUnitsToDots(true);
  const ValueStep step = draw(inDots);
  f.target.SetUnitsToDots(false);
  return step;
}

ValueStep DrawBarcode2D(OutputFrame& f) {
  Barcode2DSettings& bc = f.copy.barcode2D();
  const Text& data = f.content.text;
  const int code = bc.symbology;
  const bool known = code >= kSymbologyPdf417 && code <= kSymbologyMicroPdf417;
  List<Text> own;
  const List<Text>* encoded = known ? EncodeRows(bc, data, f.label.symbols, own) : nullptr;
  // A MaxiCode symbol carries its message fields, whatever its data text.
  if (!encoded) TellUndrawn(f, !data.empty() || code == kSymbologyMaxiCode);
  // A module is mil x 2.54 hundredths of a millimetre on a canvas, whole
  // printer dots (never below one) on a printer. MaxiCode's hexagons lie on
  // no square grid: under the standard driver they keep their width.
  const bool standardDriver = f.IsPrinter() && !f.units.pixelDriver;
  if (encoded)
    InDeviceDots(f, [&](OutputFrame& on) {
      float module = Barcode2D_ModuleSize(bc.moduleWidth, 1.0);
      if (on.IsPrinter() && code == kSymbologyMaxiCode && standardDriver)
        module = float(double(TwoD_ClampModule(bc.moduleWidth)) * on.units.dpi / 1000);
      else if (on.IsPrinter())
        module = float(std::max(1, on.units.SnapToDots(TwoD_ClampModule(bc.moduleWidth))));
      return Shared(on, [&](const DrawFrame& d) { Barcode2D_Draw(d, bc, encoded->Items(), on.box, module); });
    });
  if (bc.dataKind == kBarcodePrintInput) TypedFrame(f);
  return ValueStep::kDraw;
}

ValueStep DrawBarcode(OutputFrame& f) {
  BarcodeSettings& bc = f.copy.barcode();
  const Text& data = f.content.text;
  bool drawn = true;
  if (f.IsPrinter()) {
    const bool standardDriver = !f.units.pixelDriver;
    InDeviceDots(f, [&](OutputFrame& on) {
      PrinterBarcode printer(on.units.pixelDriver, on.units.dpi, on.units.designDpi, standardDriver);
      return Shared(on, [&](const DrawFrame& d) { drawn = Barcode_Draw(d, printer.Engine(), bc, data, on.box); });
    });
  } else {
    // The canvas outputs draw the label's hundredths of a millimetre as they are.
    BarcodeEngine engine;
    Shared(f, [&](const DrawFrame& d) { Barcode_Draw(d, engine, bc, data, f.box); });
  }
  if (!drawn) TellUndrawn(f, !data.empty(), data.size() > kMaxLinearBarcodeBytes);
  if (bc.dataKind == kBarcodePrintInput) TypedFrame(f);
  return ValueStep::kDraw;
}

}  // namespace

ValueStep Output_DrawObject(OutputFrame& frame) {
  switch (frame.copy.kind) {
    case kKindLine: return Shared(frame, [&frame](const DrawFrame& d) { Draw_Line(d, frame.copy, frame.box); });
    case kKindCurve: return Shared(frame, [&frame](const DrawFrame& d) { Draw_Curve(d, frame.copy); });
    case kKindEllipse: return Shared(frame, [&frame](const DrawFrame& d) { Draw_Ellipse(d, frame.copy, frame.box); });
    case kKindRectangle:
      return Shared(frame, [&frame](const DrawFrame& d) { Draw_Rectangle(d, frame.copy, frame.box); });
    case kKindGradient: return Shared(frame, [&frame](const DrawFrame& d) { Draw_Gradient(d, frame.copy, frame.box); });
    case kKindPolygon: return Shared(frame, [&frame](const DrawFrame& d) { Draw_Polygon(d, frame.copy); });
    case kKindDiamond: return Shared(frame, [&frame](const DrawFrame& d) { Draw_Diamond(d, frame.copy, frame.box); });
    case kKindParagraph: return DrawParagraph(frame);
    case kKindText: return DrawText(frame);
    case kKindPicture: return DrawPicture(frame);
    case kKindBarcode2D: return DrawBarcode2D(frame);
    case kKindBarcode: return DrawBarcode(frame);
    default: return ValueStep::kDraw;  // data sources and tables have no output
  }
}

}  // namespace kv
