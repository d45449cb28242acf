#include "label_draw/object_drawers.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "barcode/render/barcode_drawers.h"
#include "barcode/render/two_d_symbol.h"
#include "label_draw/text_drawers.h"
#include "model/app_services.h"
#include "model/gbk_chars.h"
#include "model/translation.h"
#include "platform/paths.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "render/barcode2d_cache.h"
#include "render/canvas_style.h"
#include "render/canvas_target.h"
#include "render/curve_path.h"
#include "render/picture.h"
#include "variable/data_format.h"
#include "variable/date_text.h"
#include "variable/text_segment.h"

// Styles are written with designated initialisers; members left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

gdi::Canvas& Target(DrawContext& c) { return *c.target; }
std::int32_t T(double v) { return Coord_Truncate(v); }

// Red dotted frame round a box, grown by margin canvas units.
void RedFrame(gdi::Canvas& canvas, const Box& b, float margin) {
  Canvas_ApplyStyle(&canvas, CanvasStyle{.penStyle = 3, .penColour = kMarkRed, .brushStyle = 0,
                                         .textColour = kMarkRed, .textBackColour = 0xFFFFFF});
  canvas.Rectangle(T(b[0] - margin), T(b[1] - margin), T(b[2] + margin), T(b[3] + margin));
}

Text Gbk(const char* utf8) { return Text_Utf8ToGbk(utf8); }

// Whether the box (its corners in any order), grown by reach on every side,
// meets where the context's target shows; a box that is not a number does.
bool Shows(const DrawContext& c, const Box& b, double reach) {
  if (!c.shows) return true;
  const Box& s = *c.shows;
  const double left = std::min(b[0], b[2]) - reach, right = std::max(b[0], b[2]) + reach;
  const double top = std::min(b[1], b[3]) - reach, bottom = std::max(b[1], b[3]) + reach;
  return !(right < s[0] || left > s[2] || bottom < s[1] || top > s[3]);
}

}  // namespace

gdi::Point Canvas_Truncate(float x, float y) { return {Coord_Truncate(x), Coord_Truncate(y)}; }

std::array<float, 2> Mapping_Apply(const DrawContext& context, const LabelPoint& point) {
  return {float(double(point.x) * context.zoom + context.offset[0]),
          float(double(point.y) * context.zoom + context.offset[1])};
}

std::array<std::int32_t, 8> LabelEditor::DiamondVertices(float left, float top, float right, float bottom) {
  const std::int32_t xm = Coord_Truncate(left + (double(right) - left) / 2);
  const std::int32_t ym = Coord_Truncate(top + (double(bottom) - top) / 2);
  return {xm, Coord_Truncate(top), Coord_Truncate(right), ym, xm, Coord_Truncate(bottom), Coord_Truncate(left), ym};
}

namespace {

// The listed object the working copy was made from, where a drawer keeps
// what it worked out; nullptr without a label.
LabelObject* Listed(const DrawContext& c, int index) { return c.view ? c.view->objects.At(index) : nullptr; }

// A bound text or paragraph shows its field's name.
bool ShowsFieldName(const DrawContext& c) { return c.preview || (c.view && c.view->showFieldNames); }

QImage MakeDataSourceIcon(const QColor& tone) {
  QImage icon(kDataSourceIconSide, kDataSourceIconSide, QImage::Format_RGB32);
  icon.fill(Qt::white);
  QPainter p(&icon);
  // The grid of a table...
  p.setPen(tone.darker(150));
  p.setBrush(Qt::white);
  p.drawRect(1, 3, 16, 14);
  for (int yy = 7; yy < 17; yy += 4) p.drawLine(1, yy, 17, yy);
  p.drawLine(7, 3, 7, 17);
  p.fillRect(2, 4, 15, 3, tone);
  // ...and a small database drum over its corner.
  p.setBrush(tone);
  p.drawRect(12, 12, 10, 8);
  p.drawEllipse(12, 10, 10, 4);
  p.drawEllipse(12, 18, 10, 4);
  return icon;
}

}  // namespace

const QImage& DataSource_Icon(bool set) {
  static const QImage unset = MakeDataSourceIcon(QColor(128, 128, 0));  // olive yellow: kind not chosen
  static const QImage chosen = MakeDataSourceIcon(QColor(0, 160, 0));
  return set ? chosen : unset;
}

// ------------------------------------------------------------ shapes

namespace {

// The six shape members as one style, the border zoomed.
void ApplyShapeStyle(const DrawFrame& f, int penType, int borderWidth, Colour borderColour, Colour fillColour,
                     int hatchStyle, Colour hatchColour) {
  f.SetStyle(CanvasStyle_OfShape(penType, borderWidth, borderColour, fillColour, hatchStyle, hatchColour, f.zoom));
}

void ApplyPenStyle(const DrawFrame& f, int penType, int width, Colour colour) {
  CanvasStyle s;
  s.penStyle = penType;
  s.penColour = colour;
  if (penType == 1) s.penWidth = T(width * f.zoom);
  f.SetStyle(s);
}

// A filled triangle in the pen colour with its tip at (x2, y2), size long
// back toward (x1, y1).
void ArrowHead(const DrawFrame& f, int x1, int y1, int x2, int y2, int size) {
  const auto points = ArrowHead_Points(x1, y1, x2, y2, size);
  if (!points) return;
  OutputStyle style = f.target.Style();
  style.penWidth = f.arrowPen;
  style.brushType = 1;
  style.brushColour = style.penColour;
  f.target.SetStyle(style);
  std::vector<gdi::Point> triangle;
  for (const ArrowPoint& p : *points) triangle.push_back({p.x, p.y});
  f.target.Polygon(triangle);
}

}  // namespace

void Draw_Line(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box) {
  const LineStyle& line = copy.line();
  ApplyPenStyle(frame, line.penType, line.width, line.colour);
  frame.target.Line(T(box[0]), T(box[1]), T(box[2]), T(box[3]));
  // The arrow heads keep their size whatever the zoom.
  const int size = frame.ToTarget(Units_Convert(T(double(line.arrowSize) * 10), 3));
  if (line.startArrow) ArrowHead(frame, T(box[0]), T(box[1]), T(box[2]), T(box[3]), size);
  if (line.endArrow) ArrowHead(frame, T(box[2]), T(box[3]), T(box[0]), T(box[1]), size);
}

void Draw_Curve(const DrawFrame& frame, const LabelObjectBody& copy) {
  const CurveShape& curve = copy.curve();
  ApplyPenStyle(frame, curve.penType, curve.width, curve.colour);
  if (curve.points.Count() < 2) return;
  List<LabelPoint> placed;
  for (const LabelPoint& p : curve.points) {
    const std::array<double, 2> at = frame.place(p);
    placed.Append({float(at[0]), float(at[1])});
  }
  const List<LabelPoint> path = Curve_SmoothPath(placed, curve.roughness);
  const std::vector<LabelPoint>& line = path.Items();
  for (std::size_t i = 1; i < line.size(); ++i)
    frame.target.Line(T(line[i - 1].x), T(line[i - 1].y), T(line[i].x), T(line[i].y));
}

void Draw_Rectangle(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box) {
  const RectangleStyle& r = copy.rectangle();
  ApplyShapeStyle(frame, r.penType, r.borderWidth, r.borderColour, r.fillColour, r.hatchStyle, r.hatchColour);
  if (r.rounded) {
    const std::int32_t corner = frame.ToTarget(T(float(r.cornerSize * frame.zoom)));
    frame.target.RoundRect(T(box[0]), T(box[1]), T(box[2]), T(box[3]), corner, corner);
  } else {
    frame.target.Rectangle(T(box[0]), T(box[1]), T(box[2]), T(box[3]));
  }
}

void Draw_Ellipse(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box) {
  const ShapeStyle& e = copy.ellipse();
  ApplyShapeStyle(frame, e.penType, e.borderWidth, e.borderColour, e.fillColour, e.hatchStyle, e.hatchColour);
  frame.target.Ellipse(T(box[0]), T(box[1]), T(box[2]), T(box[3]));
}

void Draw_Gradient(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box) {
  frame.SetStyle(CanvasStyle{});
  const Colour* first = copy.gradient().colours.At(1);
  const Colour* second = copy.gradient().colours.At(2);
  const Colour c1 = first ? *first : 0, c2 = second ? *second : c1;
  frame.target.GradientRect(T(box[0]), T(box[1]), T(double(box[2]) - box[0]), T(double(box[3]) - box[1]),
                            copy.gradient().direction, c1, c2);
}

void Draw_Diamond(const DrawFrame& frame, const LabelObjectBody& copy, const Box& box) {
  const ShapeStyle& d = copy.diamond();
  ApplyShapeStyle(frame, d.penType, d.borderWidth, d.borderColour, d.fillColour, d.hatchStyle, d.hatchColour);
  const std::array<std::int32_t, 8> v = LabelEditor::DiamondVertices(box[0], box[1], box[2], box[3]);
  frame.target.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}});
}

void Draw_Polygon(const DrawFrame& frame, const LabelObjectBody& copy) {
  const PolygonShape& p = copy.polygon();
  ApplyShapeStyle(frame, p.penType, p.borderWidth, p.borderColour, p.fillColour, p.hatchStyle, p.hatchColour);
  std::vector<gdi::Point> points;
  points.reserve(std::size_t(p.vertices.Count()));
  for (const LabelPoint& v : p.vertices) {
    const std::array<double, 2> at = frame.place(v);
    points.push_back({T(at[0]), T(at[1])});
  }
  if (points.size() >= 2) frame.target.Polygon(points);
}

// ------------------------------------------------------------ pictures

void Draw_Picture(const DrawFrame& frame, const PictureSettings& picture, QImage image, const Box& box) {
  if (picture.mirrorHorizontal || picture.mirrorVertical)
    image = image.mirrored(picture.mirrorHorizontal, picture.mirrorVertical);
  const int turn = picture.rotation == 90 ? 90 : picture.rotation == -90 ? -90 : picture.rotation == 180 ? 180 : 0;
  if (turn != 0) image = image.transformed(QTransform().rotate(turn));
  image = image.convertToFormat(QImage::Format_RGB32);
  frame.target.DrawImage(image, T(box[0]), T(box[1]), T(double(box[2]) - box[0]), T(double(box[3]) - box[1]),
                         picture.transparentColour);
  frame.target.WriteEmpty();
}

void Draw_DesignPicture(DrawContext& context, const DrawFrame& frame, const LabelObjectBody& body, const Box& box) {
  gdi::Canvas& canvas = Target(context);
  const PictureSettings& pic = body.picture();
  // A linked or field picture without bytes of its own is read from its file.
  Bytes loaded;
  const Bytes* bytes = &pic.pictureBytes.bytes();
  Canvas_ApplyStyle(&canvas, CanvasStyle{.brushStyle = 0, .textColour = kMarkRed});
  const std::string path = Paths_ResolveStored(pic.path, context.view ? context.view->folder : std::string());
  switch (pic.source) {
    case kPictureLinked:
      if (!File_Exists(path)) {
        Draw_Placeholder(frame.target, box, Lang_Translate(Gbk("图片链接丢失")), NotePlace::kNearTop);
        return;
      }
      if (bytes->empty()) bytes = &(loaded = Picture_LoadBitmap(path));
      break;
    case kPictureEmbedded:
      break;
    case kPictureField:
      if (!pic.fieldName.empty()) {
        Draw_Placeholder(frame.target, box, pic.fieldName, NotePlace::kNearTop);
        return;
      }
      if (bytes->empty()) bytes = &(loaded = Picture_LoadBitmap(path));
      break;
    default:
      // An unknown source has no picture: the frame, never stale pixels.
      Draw_Placeholder(frame.target, box, Text(), NotePlace::kNearTop);
      return;
  }
  const QImage image = gdi::Image_DecodePicture(*bytes);
  if (image.isNull()) {
    Draw_Placeholder(frame.target, box, Text(), NotePlace::kNearTop);
    return;
  }
  Draw_Picture(frame, pic, image, box);
}

void Draw_DataSource(DrawContext& context, const LabelObjectBody& copy, const Box& box) {
  gdi::Canvas& canvas = Target(context);
  Canvas_ApplyStyle(&canvas, CanvasStyle{});
  canvas.DrawImage(DataSource_Icon(copy.dataSource().kind != 0), T(box[0]), T(box[1]));
}

// ------------------------------------------------------------ texts

void Draw_DesignParagraph(DrawContext& context, const DrawFrame& frame, const LabelObjectBody& body, int index,
                          const Box& box) {
  const ParagraphSettings* shownAs = &body.paragraph();
  const ParagraphSettings& para = body.paragraph();
  const bool typedInPlace =
      context.view && index == context.view->currentObject && context.paragraphEditorShown;
  const bool showName = para.dataMode == kParagraphField && ShowsFieldName(context);
  ParagraphDrawing drawing{.lineLeft = [](double, double) { return 0.0; }, .widthsByB = context.preview,
                           .mark = context.preview ? DataMark::kNone : DataMark::kVariable};
  std::vector<Text> lines;
  if (typedInPlace) {
    // The in-place editor shows the text: no lines, the marks only.
  } else if (showName) {
    // The field's name on one line, as far as it reaches.
    drawing.lineLeft = [&para](double boxWidth, double w) { return Paragraph_LineLeft(para.alignment, boxWidth, w); };
    lines.push_back(para.link.fieldName);
    // A name reads as it is.
    thread_local ParagraphSettings named;
    named = para;
    named.rightToLeft = false;
    shownAs = &named;
  } else {
    // The lines are cut at the box; a centred or right-aligned line wider
    // than the box starts 20 units into it.
    drawing.cut = true;
    drawing.lineHeight = context.paragraphLineHeight;
    drawing.lineLeft = [&para](double boxWidth, double w) {
      const double g = Paragraph_LineLeft(para.alignment, boxWidth, w);
      return g >= -1e-7 ? g : 20.0;
    };
    for (const Text& line : para.lines)
      lines.push_back(context.preview ? line : DataFormat_Apply(line, Listed(context, index)));
  }
  Draw_Paragraph(frame, *shownAs, lines, drawing, box);
  if (para.dataMode == kParagraphField && !showName && !typedInPlace && !context.preview) {
    // As a bound barcode does: the field's name in red near the box's top.
    frame.SetStyle(CanvasStyle{.penStyle = 3, .penColour = kMarkRed, .brushStyle = 0, .textColour = kMarkRed,
                           .textBackColour = 0xFFFFFF});
    Draw_BoxNote(frame.target, box, para.link.fieldName, NotePlace::kNearTop);
  }
}

void Draw_DesignText(DrawContext& c, const DrawFrame& f, const LabelObjectBody& body, int index, Box& b) {
  const TextSettings& ts = body.text();
  Text v = ts.content;
  switch (ts.sourceMode) {
    case kTextField:
      // A field's text without content of its own shows the field's name.
      if (ShowsFieldName(c) || v.empty()) v = ts.link.fieldName;
      break;
    case kTextSerial:
      if (!c.preview && ts.serial.segmented) {
        Text separator = ts.serial.separator;
        v = Text_Segment(ts.content, ts.serial.rule, separator);
      }
      break;
    case kTextDate: v = DateText_Format(ts.date.code, ts.date.dayOffset); break;
    case kTextTime: v = TimeText_Format(ts.time.code, ts.time.minuteOffset); break;
    default: break;
  }
  Text s = ts.head + v + ts.tail;
  if (!c.preview) s = DataFormat_Apply(s, Listed(c, index));

  TextDrawing drawing;
  // The box follows the text: its far side is the text's length away. A
  // turned text's box is also as wide as its characters are high: the box of
  // a text turned from 0 degrees would otherwise keep its old length across
  // the text, and the text, which starts at that far side, would stand apart
  // from its object. The listed object's box follows too.
  drawing.follow = [&c, index](Box& box, std::int32_t tw, std::int32_t th, bool upright) {
    if (LabelObject* stored = Listed(c, index)) {
      LabelPoint& p1 = *stored->body.points.At(1);
      LabelPoint& p2 = *stored->body.points.At(2);
      if (upright) {
        p2.y = p1.y + float(tw);
        p2.x = p1.x + float(th);
      } else {
        p2.x = p1.x + float(tw);
      }
    }
    if (upright) {
      box[3] = float(box[1] + tw * c.zoom);
      box[2] = float(box[0] + th * c.zoom);
    } else {
      box[2] = float(box[0] + tw * c.zoom);
    }
  };
  drawing.roundZoomedCells = !c.preview;
  // The red frame of variable data is a design mark: the preview shows the label as printed.
  drawing.mark = c.preview ? DataMark::kNone : DataMark::kVariable;
  Draw_Text(f, body, std::move(s), drawing, b);
}

// ------------------------------------------------------------ barcodes

namespace {

// The design canvas's marks of a barcode's variable data; the template preview shows none.
void DataMarks(const DrawContext& c, CanvasTarget& target, const Box& b, int dataKind, const Text& fieldName) {
  if (dataKind <= 0 || c.preview) return;
  RedFrame(target.Canvas(), b, 50);
  if (dataKind == kBarcodeField) Draw_BoxNote(target, b, fieldName, NotePlace::kNearTop);
}

Box StoredBox(const DrawContext& c, const LabelObjectBody& body) {
  const std::array<float, 2> a = Mapping_Apply(c, *body.points.At(1));
  const std::array<float, 2> z = Mapping_Apply(c, *body.points.At(2));
  return {a[0], a[1], z[0], z[1]};
}

// The frame of a barcode on the context's canvas: its lengths at the view's
// zoom in the canvas's hundredths of a millimetre; a barcode places no points.
DrawFrame BarcodeFrame(const DrawContext& c, CanvasTarget& target) {
  return DrawFrame{target, c.zoom, nullptr, 0, nullptr};
}

// A 2-D symbol from its rows at the context's zoom.
void DrawSymbol(const DrawContext& c, CanvasTarget& target, const Barcode2DSettings& bc, const List<Text>& rows,
                const Box& b) {
  Barcode2D_Draw(BarcodeFrame(c, target), bc, rows.Items(), b, Barcode2D_ModuleSize(bc.moduleWidth, c.zoom));
}

}  // namespace

namespace {

// The settings a barcode is drawn from: the object's own, or, with added
// characters, a copy (per thread) whose data has them.
template <typename Settings>
const Settings& WithAddedCharacters(const Settings& given) {
  if (!given.addCharacters) return given;
  thread_local Settings added;
  added = given;
  added.data = given.prefix + given.data + given.suffix;
  return added;
}

}  // namespace

void Draw_Barcode(DrawContext& context, const BarcodeSettings& barcode, const Box& box) {
  gdi::Canvas& canvas = Target(context);
  const BarcodeSettings& bc = WithAddedCharacters(barcode);
  Canvas_ApplyStyle(&canvas, CanvasStyle{});
  CanvasTarget target(canvas);
  // The bar/space adjustment is a printer setting; the canvas does not read it.
  BarcodeEngine engine(context.zoom);
  Barcode_Draw(BarcodeFrame(context, target), engine, bc, bc.data, box);
  DataMarks(context, target, box, bc.dataKind, bc.link.fieldName);
}

void Draw_Barcode2D(DrawContext& context, const Barcode2DSettings& barcode, int index, Box& box) {
  gdi::Canvas& canvas = Target(context);
  const Barcode2DSettings& bc = WithAddedCharacters(barcode);
  const bool hasBar = bc.moduleColour != kNoColour;
  Canvas_ApplyStyle(&canvas, CanvasStyle{.brushStyle = hasBar ? 1 : 0, .fillColour = bc.moduleColour});
  const int code = bc.symbology;
  const bool known = code >= kSymbologyPdf417 && code <= kSymbologyMicroPdf417;
  CanvasTarget target(canvas);

  if (context.preview) {
    // Nothing is cached: the symbol is encoded and drawn.
    if (known) {
      thread_local List<Text> rows;
      if (Barcode2D_EncodeRows(bc, bc.data, rows)) {
        DrawSymbol(context, target, bc, rows, box);
      } else {
        Barcode_DrawFailureFrame(canvas, box);
        return;
      }
    }
    if (bc.dataKind == kBarcodePrintInput) RedFrame(canvas, box, 50);
    return;
  }

  LabelObject* object = Listed(context, index);
  if (known && object) {
    LabelObjectBody& body = object->body;
    Barcode2DSettings& stored = body.barcode2D();
    int (*dataChanged)(const Barcode2DSettings&) = nullptr;
    int (*sizeChanged)(const Barcode2DSettings&) = nullptr;
    switch (code) {
      case kSymbologyPdf417:
        dataChanged = Barcode2DCache_Pdf417DataChanged;
        sizeChanged = Barcode2DCache_Pdf417SizeChanged;
        break;
      case kSymbologyQrCode:
        dataChanged = Barcode2DCache_QrCodeDataChanged;
        sizeChanged = Barcode2DCache_QrCodeSizeChanged;
        break;
      case kSymbologyDataMatrix:
        dataChanged = Barcode2DCache_DataMatrixDataChanged;
        sizeChanged = Barcode2DCache_DataMatrixSizeChanged;
        break;
      case kSymbologyMaxiCode:
        dataChanged = Barcode2DCache_MaxiCodeDataChanged;
        sizeChanged = Barcode2DCache_MaxiCodeSizeChanged;
        break;
      default:
        dataChanged = Barcode2DCache_MicroPdf417DataChanged;
        sizeChanged = Barcode2DCache_MicroPdf417SizeChanged;
        break;
    }
    if (dataChanged(bc)) {
      if (!Barcode2D_EncodeRows(bc, bc.data, stored.moduleRows)) {
        // The rows and the cache stay, so the next redraw tries again; the
        // old symbol is not shown for data it no longer encodes.
        Barcode_DrawFailureFrame(canvas, box);
        return;
      }
      if (code == kSymbologyMaxiCode) {
        stored.cachedData = bc.data;
        stored.cachedMaxiCode = stored.maxiCode;
      }
    }
    // Placing may change the settings it is given (a MaxiCode's module of
    // fixed size), which this drawing then follows; the object keeps its own.
    const Barcode2DSettings* drawn = &bc;
    thread_local Barcode2DSettings placing;
    if (sizeChanged(bc)) {
      // The cache keeps the effective data (with prefix and suffix), which is
      // what the data tests compare.
      stored.cachedData = bc.data;
      stored.cachedModuleWidth = stored.moduleWidth;
      LabelPoint& p1 = *body.points.At(1);
      LabelPoint& p2 = *body.points.At(2);
      Barcode2DCache_StoreOptions(stored);
      placing = bc;
      Barcode2D_PlaceBox(placing, stored.moduleRows, p1.x, p1.y, p2.x, p2.y, context.view && context.view->pixelDriver);
      drawn = &placing;
      box = StoredBox(context, body);
    }
    // Placed, the symbol lies in its box (a symbol of a fixed module in a
    // box made smaller may reach past it: up to twice the box's side is
    // drawn); a bound one's field name is written beside it, as wide as it is.
    const double side = std::max(std::abs(double(box[2]) - box[0]), std::abs(double(box[3]) - box[1]));
    if (bc.dataKind != kBarcodeField && !Shows(context, box, 2 * side + context.target->FromPixels(8) + 100)) return;
    DrawSymbol(context, target, *drawn, stored.moduleRows, box);
  }
  DataMarks(context, target, box, bc.dataKind, bc.link.fieldName);
}

// ------------------------------------------------------------ dispatch

Box Canvas_ShownBox(const gdi::Canvas& canvas, const std::optional<QRect>& area) {
  QRect shown(0, 0, canvas.PixelWidth(), canvas.PixelHeight());
  if (area) shown &= *area;
  return {float(canvas.FromPixels(shown.left())), float(canvas.FromPixels(shown.top())),
          float(canvas.FromPixels(shown.left() + shown.width())), float(canvas.FromPixels(shown.top() + shown.height()))};
}

namespace {

// How far beyond its box (target units) an object's marks can reach: a few
// pixels for the rounding of its corners and its red marks, and its pen.
// None for what is not drawn inside its box (texts, which lay their box out
// as they are drawn; paragraphs, whose line height the in-place editor takes
// from the last one drawn; linear barcodes, whose length is measured as they
// are drawn, with their text beside; curves, polygons, pictures from a file
// or a field, data sources): those are always drawn, and their pixels off
// the picture left out by the canvas.
std::optional<double> ReachBeyondBox(const DrawContext& c, const DrawFrame& f, const LabelObjectBody& body) {
  const double slack = double(c.target->FromPixels(8)) + 100;
  const auto pen = [&](std::int32_t width) { return std::abs(double(width)) * std::max(c.zoom, 1.0); };
  switch (body.kind) {
    case kKindLine: {
      const LineStyle& line = body.line();
      const int arrow = (line.startArrow || line.endArrow)
                            ? std::abs(f.ToTarget(Units_Convert(T(double(line.arrowSize) * 10), 3)))
                            : 0;
      return slack + pen(line.width) + arrow;
    }
    case kKindRectangle: return slack + pen(body.rectangle().borderWidth);
    case kKindEllipse: return slack + pen(body.ellipse().borderWidth);
    case kKindDiamond: return slack + pen(body.diamond().borderWidth);
    case kKindGradient: return slack;
    case kKindPicture:
      if (body.picture().source == kPictureEmbedded) return slack;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

void Object_Draw(DrawContext& context, const LabelObjectBody& body, int index, Box box) {
  CanvasTarget target(*context.target, context.textArt, context.paragraph);
  // Label points land where the canvas mapping puts them, on whole canvas units.
  const DrawFrame frame{target, context.zoom, nullptr, context.target->FromPixels(1), [&context](const LabelPoint& p) {
                          const std::array<float, 2> m = Mapping_Apply(context, p);
                          const gdi::Point at = Canvas_Truncate(m[0], m[1]);
                          return std::array<double, 2>{double(at.x), double(at.y)};
                        }};
  if (context.shows) {
    const std::optional<double> reach = ReachBeyondBox(context, frame, body);
    if (reach && !Shows(context, box, *reach)) return;
  }
  switch (body.kind) {
    case kKindLine: Draw_Line(frame, body, box); break;
    case kKindCurve: Draw_Curve(frame, body); break;
    case kKindRectangle: Draw_Rectangle(frame, body, box); break;
    case kKindEllipse: Draw_Ellipse(frame, body, box); break;
    case kKindGradient: Draw_Gradient(frame, body, box); break;
    case kKindDiamond: Draw_Diamond(frame, body, box); break;
    case kKindPolygon: Draw_Polygon(frame, body); break;
    case kKindPicture: Draw_DesignPicture(context, frame, body, box); break;
    case kKindDataSource: Draw_DataSource(context, body, box); break;
    case kKindParagraph: Draw_DesignParagraph(context, frame, body, index, box); break;
    case kKindText: Draw_DesignText(context, frame, body, index, box); break;
    case kKindBarcode: Draw_Barcode(context, body.barcode(), box); break;
    case kKindBarcode2D: Draw_Barcode2D(context, body.barcode2D(), index, box); break;
    default: break;  // tables and unknown kinds
  }
}

}  // namespace kv
