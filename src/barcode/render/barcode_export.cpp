/*
 * Exports one barcode object as a picture file. BarcodeExport_WriteFile picks the route by
 * extension: wmf and emf are drawn as metafile records, while bmp, jpg and tif start from a bitmap
 * drawn by the normal barcode drawers. On the metafile route Load fills a BarcodeExportState, and
 * BarcodeExport_DrawByKind encodes and draws from it, changing its box, text and symbology between
 * the main symbol and an add-on. Text is measured on one shared canvas, whose font must match the
 * state's font. BarcodeExport_Save puts the file dialog and the result messages around this.
 */
#include "barcode/render/barcode_export.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/render/barcode_drawers.h"
#include "barcode/render/barcode_engine.h"
#include "barcode/render/picture_convert.h"
#include "barcode/render/two_d_layout.h"
#include "barcode/render/two_d_symbol.h"
#include "model/app_services.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/gdi/canvas.h"
#include "platform/saturate.h"
#include "platform/text.h"
#include "render/barcode2d_cache.h"
#include "render/canvas_target.h"

namespace kv {

namespace {

constexpr Colour kWhite = 0xFFFFFF;
// Largest object side (hundredths of a millimetre) a picture is made for; a
// damaged box is clamped to it before the canvas is sized.
constexpr float kMaxPictureSide = 100000.0f;

// The finite test has to come first, because std::clamp hands a NaN straight back. Infinity
// therefore becomes 0, not the maximum, and corners in reverse order, which give a negative side,
// also become 0.
float ClampSide(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, kMaxPictureSide); }

// The measuring canvas of the metafile drawing, in hundredths of a millimetre.
gdi::Canvas& MeasuringCanvas() {
  // One pixel is enough because this canvas is used for measuring text alone. The second static
  // exists to run SetUnit once, right after the canvas is made.
  static gdi::Canvas canvas(1, 1);
  static const bool ready = (canvas.SetUnit(gdi::kUnitHundredthMm), true);
  (void)ready;
  return canvas;
}

// The font stays selected on the shared canvas until the next call, so whoever measures must have
// passed the font in use here first.
void MeasureWith(const FontSpec& font) {
  gdi::CanvasFont f;
  f.escapement = font.escapement;
  f.bold = font.bold;
  f.italic = font.italic;
  f.size = font.size;
  f.face = font.face;
  MeasuringCanvas().SetFont(f);
}

// The metafile as a barcode target: texts measured on the measuring canvas,
// the font record's size kept in step with the metafile's font.
class MetafileTarget : public BarcodeTarget {
 public:
  // Keeps a reference, so the state must outlive the target, and its metafile must be set before
  // anything is drawn.
  explicit MetafileTarget(BarcodeExportState& s) : s_(s) {}
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    emfFillSolidRect(s_.metafile, colour, x1, y1, x2, y2);
  }
  void Write(std::int32_t x, std::int32_t y, const Text& text) override {
    emfTextOut(s_.metafile, x, y, text, s_.textColour, 0, 0);
  }
  void SetTextColour(Colour colour) override { s_.textColour = colour; }
  // Does nothing because the metafile is created with the state's font; later size changes go
  // through SetFontSize.
  void SetFont(const Text&, int, bool, bool) override {}
  void SetTextAngle(int) override {}  // the metafile's font carries the angle
  int Width(const std::string& text) override { return MeasuringCanvas().TextWidth(text); }
  int Height(const std::string& text) override { return MeasuringCanvas().TextHeight(text); }
  int FontSize() override { return s_.font.size; }
  // Three places have to agree: the record that FontSize reports, the canvas that Width measures
  // on and the metafile that gets the text. Barcode_WriteHumanText searches for a fitting size by
  // setting and measuring in turn, which fails if one lags behind.
  void SetFontSize(int points) override {
    s_.font.size = points;
    MeasureWith(s_.font);
    emfSetFont(s_.metafile, s_.font);
  }

 private:
  BarcodeExportState& s_;
};

std::vector<std::string> Rows(const List<Text>& rows) { return {rows.begin(), rows.end()}; }

// The module rows of a 2-D object's current data: the stored rows while the
// cache says they were made from it, else a fresh encoding; nothing when the
// data does not encode (the stored rows then belong to older data).
std::optional<std::vector<std::string>> CurrentRows(const Barcode2DSettings& stored) {
  if (Barcode2DCache_RowsAreCurrent(stored)) return Rows(stored.moduleRows);
  // The prefix and suffix are joined on a copy, so the object's stored data and rows stay as they
  // were. An encoding that succeeds with no rows is treated as a failure.
  Barcode2DSettings copy = stored;
  if (copy.addCharacters) copy.data = copy.prefix + copy.data + copy.suffix;
  List<Text> rows;
  if (!Barcode2D_EncodeRows(copy, copy.data, rows) || rows.Count() == 0) return std::nullopt;
  return Rows(rows);
}

int RowHeightRatio(const Barcode2DSettings& b) {
  return b.symbology == 54 ? b.microPdf417.rowHeight : b.pdf417.rowHeight;
}

void ExportRuns(Metafile* m, const std::vector<std::string>& rows, float m1, float h, const BarcodeExportState& s,
                Colour bar, Colour background) {
  // The background goes down first, as later records cover earlier ones. An object without a
  // background colour gets white here, whereas the engine would paint nothing.
  emfFillSolidRect(m, background == kNoColour ? kWhite : background, Saturate32(s.left), Saturate32(s.top),
                   Saturate32(s.right), Saturate32(s.bottom));
  for (const IntRect& r : TwoD_RunRects(rows, m1, h, s.rotation, s.left, s.top, s.right, s.bottom))
    emfFillSolidRect(m, bar, r.x1, r.y1, r.x2, r.y2);
}

void ExportMaxiCode(Metafile* m, const std::vector<std::string>& rows, float hexWidth, const BarcodeExportState& s,
                    Colour bar, Colour background) {
  // A mil is 2.54 hundredths of a millimetre, so a width of 10 becomes 25.4 in the metafile's
  // units.
  const float w = TwoD_ClampModule(hexWidth) * 2.54f;
  emfSetPen(m, bar, 0, 5);
  emfSetBrush(m, 0, bar, 0);
  emfFillSolidRect(m, background == kNoColour ? kWhite : background, Saturate32(s.left), Saturate32(s.top),
                   Saturate32(s.right), Saturate32(s.bottom));
  const MaxiCodeLayout layout = MaxiCode_Layout(rows, w, s.rotation, s.left, s.top, s.right, s.bottom);
  for (const auto& hexagon : layout.hexagons) {
    std::vector<std::int32_t> points;
    // Builds a flat x, y list, twelve numbers for the six corners passed to emfPolygon. The y
    // values are negated for this call, unlike those given to the rectangle and ellipse calls.
    for (const IntPoint& p : hexagon) points.insert(points.end(), {p.x, -p.y});
    emfPolygon(m, points, 6);
  }
  // The pen and brush are changed after the hexagons are drawn, so those keep the bar colour as
  // fill while the rings are drawn with the layout's own pen width and no fill colour.
  emfSetPen(m, bar, layout.ringPenWidth, 0);
  emfSetBrush(m, 1, kNoColour, 0);
  for (const IntRect& r : layout.rings) emfEllipse(m, r.x1, r.y1, r.x2, r.y2);
}

// Reads the state as it stands, so DrawByKind takes the add-on's width before it changes the
// symbology to 28 or 29.
float ExportAddOnWidth(const BarcodeExportState& s, bool withGap) {
  return AddOn_Width({s.symbology, s.bearerBar, s.sizeOptions, s.text}, s.widths, withGap);
}

}  // namespace

void BarcodeExport_Load(BarcodeExportState& state, const LabelObject& object) {
  const LabelObjectBody& body = object.body;
  // The box is moved to the origin, so right and bottom are also its width and height. Points 1
  // and 2 must exist.
  state.left = state.top = 0;
  state.right = ClampSide(body.points.At(2)->x - body.points.At(1)->x);
  state.bottom = ClampSide(body.points.At(2)->y - body.points.At(1)->y);
  // Every other kind is read as a 2-D object, so callers must pass one of the two barcode kinds.
  // The text fields keep their defaults on this path.
  if (body.kind != kKindBarcode) {
    state.symbology = body.barcode2D().symbology;
    state.text = body.barcode2D().data;
    state.rotation = body.barcode2D().rotation;
    state.barColour = body.barcode2D().moduleColour;
    return;
  }
  const BarcodeSettings& b = body.barcode();
  state.symbology = b.symbology;
  state.text = b.addCharacters ? b.prefix + b.data + b.suffix : b.data;
  state.rotation = b.rotation;
  state.showText = b.showText;
  state.font = b.font;
  // MetafileTarget ignores SetTextAngle, so the font itself must carry the angle. It is set before
  // the font is measured here and before WriteMetafile creates the metafile with it.
  state.font.escapement = Frame_TextAngle(b.rotation);
  MeasureWith(state.font);
  state.textHeight = MeasuringCanvas().TextHeight(state.text);
  state.barColour = state.textColour = b.barColour;
  state.segmented = b.segmented;
  state.groupRule = b.groupRule;
  state.groupSeparator = b.groupSeparator;
  // Millimetres to hundredths, as the engine's gap at scale 1: 0.5 becomes 50.
  state.textGap = b.characterSpacing * 100;
  state.textAbove = b.options.textAbove;
  state.alignment = b.textAlignment;
}

// The text parameter is replaced by its prepared form, and DrawByKind passes state.text itself, so
// the state then holds what was encoded. The rotation, the box and gs1 must be set before the
// call.
void BarcodeExport_EncodeAndMeasure(BarcodeExportState& state, int code, Text& text, bool checkDigit, float ratio,
                                    float narrowModule, bool autoA) {
  const Text prepared = Barcode_PrepareText(text, state.symbology, checkDigit);
  // Cleared so that bars from an earlier encoding cannot remain if the encoder writes nothing.
  state.pattern.clear();
  Barcode_Encode(prepared, code, checkDigit, state.pattern, autoA, state.gs1);
  text = prepared;
  state.widths = ElementWidths_Make(code, ratio, narrowModule);
  const bool across = state.rotation == 90 || state.rotation == 270;
  // The length is taken from the box, not from the pattern, and the cast drops the fraction:
  // 1234.9 becomes 1234. Load's clamp keeps a loaded box well within the integer range.
  state.barLength = std::int32_t(across ? state.bottom - state.top : state.right - state.left);
  state.barHeight = std::int32_t(across ? state.right - state.left : state.bottom - state.top);
}

void BarcodeExport_DrawBarsAndText(BarcodeExportState& state, bool startStop) {
  MetafileTarget target(state);
  const LinearSymbolInput in = LinearSymbol_Input(
      state.left, state.top, state.right, state.bottom, state.rotation, state.symbology, state.pattern, state.widths,
      float(state.barHeight), state.showText, state.textAbove, float(state.textHeight), state.textGap, state.bearerBar,
      state.sizeOptions, 0.0f, [&] { return float(target.Height(state.text)); });
  // The layout's bar height is not written back to the state, so an add-on pass starts from the
  // height set by EncodeAndMeasure. The engine carries its laid-out height over instead.
  const LinearSymbolLayout layout = LinearSymbol_Layout(in, LinearRules{true});
  Barcode_FillLayout(target, layout, state.barColour);
  if (!state.showText) return;
  HumanTextInput text;
  text.x = layout.textX;
  text.y = layout.textY;
  text.rotation = state.rotation;
  text.code = state.symbology;
  text.text = state.text;
  text.startStop = startStop;
  text.segmented = state.segmented;
  text.groupRule = state.groupRule;
  text.groupSeparator = state.groupSeparator;
  text.alignment = state.alignment;
  text.symbolLength = float(state.barLength);
  text.eanUpc.quietZoneMarks = state.sizeOptions.quietZoneMarks;
  // The fraction is dropped for placing the digits, so 12.7 counts as 12, while the bars are laid
  // out from the unrounded widths.
  text.eanUpc.narrow = float(std::trunc(state.widths.Narrow()));
  text.eanUpc.textHeight = float(state.textHeight);
  text.eanUpc.barHeight = float(state.barHeight);
  text.eanUpc.addOn = state.sizeOptions.addOn;
  text.eanUpc.addOnTextStyle = state.sizeOptions.addOnTextStyle;
  text.eanUpc.addOnWidth = Barcode_IsEanUpc(state.symbology) ? ExportAddOnWidth(state, true) : 0;
  text.eanUpc.fullOuterWithMarks = false;  // the metafile always writes smaller outer digits
  text.gs1 = state.gs1;
  Barcode_WriteHumanText(target, text);
}

bool BarcodeExport_DrawByKind(BarcodeExportState& state, const LabelObject& object) {
  if (!state.metafile) return true;
  const LabelObjectBody& body = object.body;
  if (body.kind != kKindBarcode) {
    const Barcode2DSettings& b = body.barcode2D();
    // Rows are settled before anything is drawn, so data that does not encode returns false with
    // no records added.
    const std::optional<std::vector<std::string>> current = CurrentRows(b);
    if (!current) return false;
    const std::vector<std::string>& rows = *current;
    const float m = TwoD_ClampModule(b.moduleWidth) * 2.54f;
    switch (state.symbology) {
      case 50:
      case 54: {
        // The row height is a multiple of the module: with m = 25.4 a ratio of 3 gives rows 76.2
        // high. A stored ratio of 0 counts as 1 and one of 20 as 10.
        const int ratio = std::clamp(RowHeightRatio(b), 1, 10);
        ExportRuns(state.metafile, rows, m, m * float(ratio), state, b.moduleColour, b.backgroundColour);
        break;
      }
      case 51:
      case 52: ExportRuns(state.metafile, rows, m, m, state, b.moduleColour, b.backgroundColour); break;
      case 53: ExportMaxiCode(state.metafile, rows, b.moduleWidth, state, b.moduleColour, b.backgroundColour); break;
      default: break;
    }
    return true;
  }
  if (state.symbology < 10 || state.symbology > 49) return true;
  const BarcodeSettings& b = body.barcode();
  const BarcodeOptions& o = b.options;
  // These three come before EncodeAndMeasure, which reads gs1, and before the add-on width and the
  // layout, which read the other two. Default size options also mean that just EAN/UPC codes can
  // reach the add-on part below.
  state.bearerBar = b.bearerBar;
  state.sizeOptions = Barcode_IsEanUpc(state.symbology) ? o.sizeOptions : BarcodeSizeOptions{};
  state.gs1 = Barcode_Gs1Text(b);
  BarcodeExport_EncodeAndMeasure(state, state.symbology, state.text, o.checkDigit, o.ratio, o.narrowModule,
                                 o.code128PreferA);
  emfFillSolidRect(state.metafile, b.backgroundColour == kNoColour ? kWhite : b.backgroundColour,
                   Saturate32(state.left), Saturate32(state.top), Saturate32(state.right), Saturate32(state.bottom));
  if (!state.sizeOptions.addOn) {
    BarcodeExport_DrawBarsAndText(state, o.startStop);
    return true;
  }

  static constexpr std::size_t kMainDigits[] = {8, 13, 12, 7};  // codes 23..26
  const Text full = state.text;
  // For code 23 a text of ten digits gives 8 to the main symbol and 2 to the add-on. The whole
  // text was encoded above, so the main part has to be encoded again on its own; the widths from
  // that first call stay in use.
  const Text main = full.substr(0, std::min(full.size(), kMainDigits[state.symbology - 23]));
  state.pattern.clear();
  Barcode_Encode(main, state.symbology, o.checkDigit, state.pattern, o.code128PreferA, state.gs1);
  const float n = state.widths.Narrow();
  const float w = ExportAddOnWidth(state, false);
  const float gap = float(double(state.sizeOptions.addOnGap) * n);
  const float t = w + gap + (state.sizeOptions.quietZoneMarks ? 7 * n : 0);
  // The drawing call takes its box from the state, so the full box is saved before the main
  // symbol's end edge is pulled in.
  const float l = state.left, tp = state.top, r = state.right, bt = state.bottom;
  switch (state.rotation) {
    case 90: state.bottom -= t; break;
    case 180: state.left += t; break;
    case 270: state.top += t; break;
    default: state.right -= t; break;
  }
  state.text = main;
  BarcodeExport_DrawBarsAndText(state, o.startStop);
  // The main symbol's edges are kept to place the add-on, then the full box is restored so that
  // the add-on starts with the full side across the bars.
  const float ml = state.left, mt = state.top, mr = state.right, mb = state.bottom;
  state.left = l;
  state.top = tp;
  state.right = r;
  state.bottom = bt;
  switch (state.rotation) {
    case 90: state.top = mb + gap; state.bottom = state.top + w; break;
    // At 180 degrees the symbol runs right to left. In a box from 0 to 1000 with w = 200, gap 50
    // and marks 70, the main symbol's left edge is 320, and the add-on lies between 70 and 270.
    case 180: state.right = ml - gap; state.left = state.right - w; break;
    case 270: state.bottom = mt - gap; state.top = state.bottom - w; break;
    default: state.left = mr + gap; state.right = state.left + w; break;
  }
  // Barcode_WriteHumanText gets this as the length its digits must fit, and shrinks the font when
  // they are wider.
  state.barLength = std::int32_t(w);
  const bool five = state.sizeOptions.addOnLength != 0;
  state.symbology = five ? 29 : 28;
  state.text = main.size() < full.size() ? full.substr(main.size()) : Text();
  // Missing digits are filled with zeros and extra ones cut, so a text with no add-on part is
  // drawn as "00" or "00000".
  state.text.resize(five ? 5 : 2, '0');
  state.pattern.clear();
  Barcode_Encode(state.text, state.symbology, false, state.pattern, o.code128PreferA, state.gs1);
  const bool across = state.rotation == 90 || state.rotation == 270;
  const float th = float(state.textHeight), g = state.textGap;
  auto acrossBox = [&](float from) {
    if (across) {
      state.left = from;
      state.right = from + float(state.barHeight);
    } else {
      state.top = from;
      state.bottom = from + float(state.barHeight);
    }
  };
  // A style other than 0 or 1 leaves the box and bar height alone, and the add-on is still drawn.
  const int style = state.sizeOptions.addOnTextStyle;
  if (style == 0) {
    state.textAbove = true;
    // With a height of 1500, th = 280 and g = 50 the bars keep 1170. The shortened box starts at
    // the side that acrossBox is given for each rotation.
    state.barHeight = Saturate32(state.barHeight - (th + g));
    acrossBox(state.rotation == 0 ? tp : state.rotation == 270 ? l : state.rotation == 90 ? l + th + g : tp + th + g);
  } else if (style == 1) {
    state.textAbove = true;
    const float ta = MeasuringCanvas().TextHeight(state.text) / 2.0f;
    state.barHeight = Saturate32(state.barHeight - (th + g) + ta);
    acrossBox(state.rotation == 0 ? tp : state.rotation == 270 ? l : state.rotation == 90 ? l + ta : tp + ta);
  }
  BarcodeExport_DrawBarsAndText(state, o.startStop);
  return true;
}

int BarcodeExport_WriteMetafile(const std::string& fileName, int kind, const LabelObject& object,
                                BarcodeExportState* drawn) {
  BarcodeExportState s;
  BarcodeExport_Load(s, object);
  // Needs the font that Load has just filled in, including its angle. Kind 0 is used for wmf and 1
  // for emf.
  s.metafile = CreateEMF(s.font, kind);
  int written = 0;
  if (BarcodeExport_DrawByKind(s, object)) written = SaveEMF(s.metafile, fileName);
  else delete s.metafile;  // nothing is written for a symbol whose data does not encode
  // Cleared before the state is copied out, so the caller's copy holds no pointer to a metafile
  // that is finished with.
  s.metafile = nullptr;
  if (drawn) *drawn = s;
  return written;
}

std::string Barcode_RenderForExport(const LabelObject& object) {
  if (object.hidden) return {};
  const LabelObjectBody& body = object.body;
  static gdi::Canvas canvas(1, 1);
  // The drawing starts 2 pixels in and the canvas is made 4 larger each way, leaving a margin of 2
  // on every side.
  const float x0 = float(Units_Convert(2, 3)), y0 = float(Units_Convert(2, 4));
  const float w = ClampSide(body.points.At(2)->x - body.points.At(1)->x);
  const float h = ClampSide(body.points.At(2)->y - body.points.At(1)->y);
  // The canvas is static and reused, so each call sizes it, sets its unit and clears the last
  // picture. An empty result tells the caller that there is no picture.
  if (!canvas.Resize(Units_Convert(Saturate32(w), 1) + 4, Units_Convert(Saturate32(h), 2) + 4)) return {};
  canvas.SetUnit(gdi::kUnitHundredthMm);
  canvas.Clear(kWhite);
  // The picture is the object at its true size, drawn by its kind's one drawer.
  CanvasTarget target(canvas);
  const DrawFrame frame{target, 1.0, nullptr, 0, nullptr};
  const Box box{x0, y0, x0 + w, y0 + h};
  if (body.kind == kKindBarcode) {
    BarcodeEngine engine;
    // The full text is joined here because the engine encodes the data it is handed and adds no
    // prefix or suffix itself.
    Barcode_Draw(frame, engine, body.barcode(), Barcode_FullText(body.barcode()), box);
  } else {
    const Barcode2DSettings& b = body.barcode2D();
    const std::optional<std::vector<std::string>> current = CurrentRows(b);
    if (!current) return {};
    Barcode2D_Draw(frame, b, *current, box, Barcode2D_ModuleSize(b.moduleWidth, 1.0));
  }
  return canvas.PictureBmp();
}

namespace {

std::string LowerExtension(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
  // The cast to unsigned char matters for file names with bytes above 127, since tolower is
  // undefined for negative values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

bool WriteByExtension(const std::string& fileName, const std::string& ext, const LabelObject& object) {
  if (ext == "wmf") return BarcodeExport_WriteMetafile(fileName, 0, object) == 1;
  if (ext == "emf") return BarcodeExport_WriteMetafile(fileName, 1, object) == 1;
  const std::string bmp = Barcode_RenderForExport(object);
  if (bmp.empty()) return false;
  if (ext == "bmp") return File_WriteAtomically(fileName, bmp);
  const std::optional<GreyPicture> grey = Picture_ToGrey(bmp);
  if (!grey) return false;
  // Whatever is not jpg is written as TIFF here, so this relies on BarcodeExport_WriteFile having
  // let just the five known extensions through.
  const std::optional<std::string> bytes = ext == "jpg" ? Jpeg_EncodeGrey(*grey) : Tiff_EncodeGrey(*grey);
  return bytes && File_WriteAtomically(fileName, *bytes);
}

}  // namespace

// An empty text means success; otherwise the returned text is the reason to show.
Text BarcodeExport_WriteFile(const std::string& fileName, const LabelObject& object) {
  const std::string ext = LowerExtension(fileName);
  if (ext != "bmp" && ext != "jpg" && ext != "tif" && ext != "wmf" && ext != "emf")
    return Tr("（不支持的图片类型：文件名须以 .bmp、.jpg、.tif、.wmf 或 .emf 结尾）");
  if (WriteByExtension(fileName, ext, object)) return Text();
  // After a failure the object is rendered once more to tell the causes apart: no picture is
  // reported as data that cannot be encoded, and with a picture the cause is looked for in the
  // file.
  if (Barcode_RenderForExport(object).empty()) return Tr("（条码的数据无法编码）");
  return File_WriteFailureCause(fileName);
}

void BarcodeExport_Save(const LabelObject* object, const Text& appTitle) {
  if (!object || object->hidden) return;
  // Keeps other kinds away from Load and the renderer, which treat whatever is not a linear
  // barcode as a 2-D one.
  if (object->body.kind != kKindBarcode && object->body.kind != kKindBarcode2D) return;
  const std::string fileName = Ui_Service().ChooseSaveFile(
      Text_Utf8ToGbk("导出条码图片:"),
      Text_Utf8ToGbk("BMP位图|*.bmp|JPG图片|*.jpg|TIF图片|*.tif|WMF图元文件|*.wmf|EMF增强图元文件|*.emf"), "");
  // No file name means there is nothing to write, so the function ends without a message.
  if (fileName.empty()) return;
  const Text failure = BarcodeExport_WriteFile(fileName, *object);
  if (failure.empty())
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("条码图片导出成功！")), appTitle, kMbIconInformation);
  else
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("条码图片导出失败！")) + failure, appTitle, kMbIconError);
}

}  // namespace kv
