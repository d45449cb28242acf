#include "storage/label_blocks.h"

#include <array>
#include <cmath>

#include "model/app_services.h"
#include "platform/text.h"
#include "storage/label_password.h"
#include "storage/tr.h"

namespace kv {
namespace {

// ---- small helpers -------------------------------------------------------

void WriteColour(LabelWriter& w, Colour c) { w.Int(static_cast<std::int32_t>(c)); }
Colour ReadColour(LabelReader& r) { return static_cast<Colour>(r.Int()); }

void WritePoints(LabelWriter& w, const List<LabelPoint>& points) {
  w.Count(points.Items().size());
  for (const LabelPoint& p : points) {
    w.Float(p.x);
    w.Float(p.y);
  }
}
List<LabelPoint> ReadPoints(LabelReader& r) {
  List<LabelPoint> points;
  const std::int32_t n = r.Count(8);
  for (std::int32_t i = 0; i < n; ++i) {
    LabelPoint p;
    p.x = r.Float();
    p.y = r.Float();
    points.Append(p);
  }
  return points;
}

void WriteTexts(LabelWriter& w, const List<Text>& texts) {
  w.Count(texts.Items().size());
  for (const Text& t : texts) w.Text(t);
}
List<Text> ReadTexts(LabelReader& r) {
  List<Text> texts;
  const std::int32_t n = r.Count(4);
  for (std::int32_t i = 0; i < n; ++i) texts.Append(r.Text());
  return texts;
}

void WriteInts(LabelWriter& w, const List<std::int32_t>& values) {
  w.Count(values.Items().size());
  for (std::int32_t v : values) w.Int(v);
}
List<std::int32_t> ReadInts(LabelReader& r) {
  List<std::int32_t> values;
  const std::int32_t n = r.Count(4);
  for (std::int32_t i = 0; i < n; ++i) values.Append(r.Int());
  return values;
}

// GBK-aware replacement of every occurrence, matching at character starts only.
Text ReplaceAll(const Text& text, const Text& from, const Text& to) {
  if (from.empty() || text.find(from) == Text::npos) return text;
  Text out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
      continue;
    }
    const std::size_t n = Gbk_CharLength(text, i);
    out.append(text, i, n);
    i += n;
  }
  return out;
}

// ---- shared sub-blocks ---------------------------------------------------

void WriteShortFont(LabelWriter& w, const FontSpec& f) {
  w.Int(f.escapement);
  w.Bool(f.bold);
  w.Bool(f.italic);
  w.Bool(f.underline);
  w.Int(f.size);
  w.Text(f.face);
}
void ReadShortFont(LabelReader& r, FontSpec& f) {
  f.escapement = r.Int();
  f.bold = r.Bool();
  f.italic = r.Bool();
  f.underline = r.Bool();
  f.size = r.Int();
  f.face = r.Text();
}

void WriteLongFont(LabelWriter& w, const FontSpec& f) {
  w.Text(f.face);
  w.Int(f.size);
  w.Bool(f.bold);
  w.Bool(f.italic);
  w.Bool(f.underline);
  w.Bool(f.strikeout);
  w.Int(f.escapement);
}
void ReadLongFont(LabelReader& r, FontSpec& f) {
  f.face = r.Text();
  f.size = r.Int();
  f.bold = r.Bool();
  f.italic = r.Bool();
  f.underline = r.Bool();
  f.strikeout = r.Bool();
  f.escapement = r.Int();
}

// The print form: no angle, strike-out after underline.
void WritePrintFont(LabelWriter& w, const FontSpec& f) {
  w.Bool(f.bold);
  w.Bool(f.italic);
  w.Bool(f.underline);
  w.Bool(f.strikeout);
  w.Int(f.size);
  w.Text(f.face);
}
void ReadPrintFont(LabelReader& r, FontSpec& f) {
  f.bold = r.Bool();
  f.italic = r.Bool();
  f.underline = r.Bool();
  f.strikeout = r.Bool();
  f.size = r.Int();
  f.face = r.Text();
}

// A flag followed, only when it is set, by two texts.
void WriteFlaggedPair(LabelWriter& w, bool on, const Text& a, const Text& b) {
  w.Bool(on);
  if (on) {
    w.Text(a);
    w.Text(b);
  }
}
void ReadFlaggedPair(LabelReader& r, bool& on, Text& a, Text& b) {
  on = r.Bool();
  if (on) {
    a = r.Text();
    b = r.Text();
  }
}

void WriteBinding(LabelWriter& w, const DataLink& l) {
  w.Text(l.sourceName);
  w.Text(l.fieldName);
  w.Int(l.fieldIndex);
  WriteFlaggedPair(w, l.segmented, l.separator, l.rule);
}
void ReadBinding(LabelReader& r, DataLink& l, bool withSegmentation) {
  l.sourceName = r.Text();
  l.fieldName = r.Text();
  l.fieldIndex = r.Int();
  if (withSegmentation) ReadFlaggedPair(r, l.segmented, l.separator, l.rule);
}

void WriteSerial(LabelWriter& w, const SerialSpec& s) {
  w.Int(s.style);
  w.Int(s.direction);
  w.Int(s.step);
  WriteFlaggedPair(w, s.segmented, s.separator, s.rule);
  w.Bool(s.thresholdOn);
  w.Int(s.threshold);
}
void ReadSerial(LabelReader& r, SerialSpec& s, bool withSegmentation) {
  s.style = r.Int();
  s.direction = r.Int();
  s.step = r.Int();
  if (withSegmentation) ReadFlaggedPair(r, s.segmented, s.separator, s.rule);
  if (r.Since(5.0f)) {
    s.thresholdOn = r.Bool();
    s.threshold = r.Int();
  }
}

void WritePrintInput(LabelWriter& w, const PrintInputSpec& p) {
  w.Text(p.prompt);
  w.Int(p.maxLength);
}
void ReadPrintInput(LabelReader& r, PrintInputSpec& p) {
  p.prompt = r.Text();
  p.maxLength = r.Int();
}

// Date and time blocks: a code and, in files above 5, an offset.
void WriteCodeOffset(LabelWriter& w, std::int32_t code, std::int32_t offset) {
  w.Int(code);
  w.Int(offset);
}
void ReadCodeOffset(LabelReader& r, std::int32_t& code, std::int32_t& offset) {
  code = r.Int();
  if (r.Above(5.0f)) offset = r.Int();
}

void WriteDataFormat(LabelWriter& w, const DataFormat& f) {
  w.Int(f.code);
  w.Int(f.decimals);
  w.Bool(f.thousands);
  w.Bool(f.rounding);
  w.Int(f.keepLength);
}
void ReadDataFormat(LabelReader& r, DataFormat& f) {
  if (!r.Since(2.5f)) return;
  f.code = r.Int();
  f.decimals = r.Int();
  f.thousands = r.Bool();
  f.rounding = r.Bool();
  f.keepLength = r.Int();
}

void WriteFontDevice(LabelWriter& w, const FontDetails& d) {
  w.Byte(d.charSet);
  w.Byte(d.outPrecision);
  w.Byte(d.clipPrecision);
  w.Byte(d.quality);
  w.Byte(d.pitchAndFamily);
  w.Count(d.faceBytes.size());
  for (char c : d.faceBytes) w.Byte(static_cast<std::uint8_t>(c));
}
void ReadFontDevice(LabelReader& r, FontDetails& d) {
  d.charSet = r.Byte();
  d.outPrecision = r.Byte();
  d.clipPrecision = r.Byte();
  d.quality = r.Byte();
  d.pitchAndFamily = r.Byte();
  const std::int32_t n = r.Count(1);
  d.faceBytes.clear();
  for (std::int32_t i = 0; i < n; ++i) d.faceBytes.push_back(static_cast<char>(r.Byte()));
}

// The content sub-block of barcodes (mode 1 binding, 2 serial, 3 print input).
void WriteBarcodeContent(LabelWriter& w, std::int32_t mode, const DataLink& link, const SerialSpec& serial,
                         const PrintInputSpec& input) {
  if (mode == kBarcodeField) WriteBinding(w, link);
  else if (mode == kBarcodeSerial) WriteSerial(w, serial);
  else if (mode == kBarcodePrintInput) WritePrintInput(w, input);
}
void ReadBarcodeContent(LabelReader& r, std::int32_t& mode, bool bindingSegmentation, DataLink& link,
                        SerialSpec& serial, PrintInputSpec& input) {
  if (mode == kBarcodeField) {
    ReadBinding(r, link, bindingSegmentation);
    mode = kBarcodeField;
  } else if (mode == kBarcodeSerial) {
    ReadSerial(r, serial, true);
  } else if (mode == kBarcodePrintInput) {
    ReadPrintInput(r, input);
  }
}

// ---- shape blocks --------------------------------------------------------

void WriteShape(LabelWriter& w, const ShapeStyle& s) {
  w.Int(s.penType);
  w.Int(s.borderWidth);
  WriteColour(w, s.borderColour);
  WriteColour(w, s.fillColour);
  w.Int(s.hatchStyle);
  WriteColour(w, s.hatchColour);
}
void ReadShape(LabelReader& r, ShapeStyle& s) {
  s.penType = r.Int();
  s.borderWidth = r.Int();
  s.borderColour = ReadColour(r);
  s.fillColour = ReadColour(r);
  s.hatchStyle = r.Int();
  s.hatchColour = ReadColour(r);
}

void WriteLine(LabelWriter& w, const LineStyle& l) {
  w.Int(l.penType);
  w.Int(l.width);
  WriteColour(w, l.colour);
  w.Bool(l.startArrow);
  w.Bool(l.endArrow);
  w.Int(l.arrowSize);
}
void ReadLine(LabelReader& r, LineStyle& l) {
  l.penType = r.Int();
  l.width = r.Int();
  l.colour = ReadColour(r);
  l.startArrow = r.Bool();
  l.endArrow = r.Bool();
  if (r.Since(1.3f)) l.arrowSize = r.Int();
}

void WriteRectangle(LabelWriter& w, const RectangleStyle& s) {
  WriteShape(w, s);
  w.Bool(s.rounded);
  w.Int(s.cornerSize);
  w.Int(s.cornerSizeAgain);
}
void ReadRectangle(LabelReader& r, RectangleStyle& s) {
  ReadShape(r, s);
  s.rounded = r.Bool();
  s.cornerSize = r.Int();
  s.cornerSizeAgain = r.Int();
}

void WriteGradient(LabelWriter& w, const GradientFill& g) {
  for (int i = 1; i <= 2; ++i) WriteColour(w, g.colours.At(i) ? *g.colours.At(i) : 0);
  w.Int(g.direction);
}
void ReadGradient(LabelReader& r, GradientFill& g) {
  while (g.colours.Count() < 2) g.colours.Append(0);
  *g.colours.At(1) = ReadColour(r);
  *g.colours.At(2) = ReadColour(r);
  g.direction = r.Int();
}

void WriteCurve(LabelWriter& w, const CurveShape& c) {
  w.Int(c.penType);
  w.Int(c.width);
  WriteColour(w, c.colour);
  WritePoints(w, c.points);
  w.Int(c.roughness);
}
void ReadCurve(LabelReader& r, CurveShape& c) {
  c.penType = r.Int();
  c.width = r.Int();
  c.colour = ReadColour(r);
  c.points = ReadPoints(r);
  c.roughness = r.Int();
}

void WritePolygon(LabelWriter& w, const PolygonShape& p) {
  WritePoints(w, p.vertices);
  w.Int(p.penType);
  w.Int(p.borderWidth);
  WriteColour(w, p.borderColour);
  WriteColour(w, p.fillColour);
  w.Int(p.hatchStyle);
  WriteColour(w, p.hatchColour);
}
void ReadPolygon(LabelReader& r, PolygonShape& p) {
  p.vertices = ReadPoints(r);
  p.penType = r.Int();
  p.borderWidth = r.Int();
  p.borderColour = ReadColour(r);
  p.fillColour = ReadColour(r);
  p.hatchStyle = r.Int();
  p.hatchColour = ReadColour(r);
}

// ---- paragraph and text --------------------------------------------------

void WriteParagraph(LabelWriter& w, const ParagraphSettings& p) {
  WriteTexts(w, p.lines);
  w.Text(p.typedText);
  w.Int(p.alignment);
  WriteColour(w, p.textColour);
  WriteColour(w, p.backColour);
  WriteShortFont(w, p.font);
  w.Int(p.dataMode);
  if (p.dataMode == kParagraphField) WriteBinding(w, p.link);
  else if (p.dataMode == kParagraphPrintInput) WritePrintInput(w, p.printInput);
  WriteDataFormat(w, p.format);
  w.Bool(p.rightToLeft);
}
void ReadParagraph(LabelReader& r, ParagraphSettings& p) {
  p.lines = ReadTexts(r);
  p.typedText = r.Text();
  p.alignment = r.Int();
  p.textColour = ReadColour(r);
  p.backColour = ReadColour(r);
  ReadShortFont(r, p.font);
  if (r.Since(1.5f)) {
    p.dataMode = r.Int();
  } else if (r.Bool()) {
    p.dataMode = kParagraphField;
  }
  if (p.dataMode == kParagraphField) ReadBinding(r, p.link, r.Since(1.5f));
  else if (p.dataMode == kParagraphPrintInput) ReadPrintInput(r, p.printInput);
  ReadDataFormat(r, p.format);
  if (r.Since(3.0f)) p.rightToLeft = r.Bool();
}

// Design-canvas pixels across to hundredths of a millimetre.
std::int32_t DesignPixelsToLabel(std::int32_t pixels) { return Units_Convert(pixels, 3); }

void WriteText(LabelWriter& w, const TextSettings& t) {
  w.Text(t.content);
  w.Text(t.head);
  w.Text(t.tail);
  w.Int(t.spacing);
  w.Int(t.charWidth);
  w.Int(t.remainder);
  WriteLongFont(w, t.font);
  w.Float(t.size);
  w.Int(t.charHeight);
  WriteColour(w, t.textColour);
  WriteColour(w, t.backColour);
  w.Int(t.rotation);
  w.Int(t.sourceMode);
  switch (t.sourceMode) {
    case kTextField: WriteBinding(w, t.link); break;
    case kTextSerial: WriteSerial(w, t.serial); break;
    case kTextDate: WriteCodeOffset(w, t.date.code, t.date.dayOffset); break;
    case kTextTime: WriteCodeOffset(w, t.time.code, t.time.minuteOffset); break;
    case kTextPrintInput: WritePrintInput(w, t.printInput); break;
    default: break;
  }
  WriteDataFormat(w, t.format);
  w.Bool(t.rightToLeft);
  WriteFontDevice(w, t.fontDetails);
  w.Bool(t.asPicture);
}
void ReadText(LabelReader& r, TextSettings& t, const LabelObjectBody& body) {
  t.content = r.Text();
  t.head = r.Text();
  t.tail = r.Text();
  t.spacing = r.Int();
  t.charWidth = r.Int();
  if (r.Above(1.2f)) t.remainder = r.Int();
  ReadLongFont(r, t.font);
  const bool sized = r.Since(3.6f);
  if (sized) {
    t.size = r.Float();
    t.charHeight = r.Int();
  }
  t.textColour = ReadColour(r);
  t.backColour = ReadColour(r);
  t.rotation = r.Int();
  t.sourceMode = r.Int();
  if (!sized) {
    // Older files keep the character width in canvas pixels and no height.
    t.size = static_cast<float>(t.font.size);
    t.charWidth = DesignPixelsToLabel(t.charWidth);
    const LabelPoint* a = body.points.At(1);
    const LabelPoint* b = body.points.At(2);
    const double extent = (t.rotation == 0 || t.rotation == 180) ? double(b->y) - a->y : double(b->x) - a->x;
    t.charHeight = std::isfinite(extent) && std::fabs(extent) < 2e9 ? static_cast<std::int32_t>(extent) : 0;
  }
  const bool seg = r.Since(1.5f);
  switch (t.sourceMode) {
    case kTextField: ReadBinding(r, t.link, seg); break;
    case kTextSerial: ReadSerial(r, t.serial, seg); break;
    case kTextDate: ReadCodeOffset(r, t.date.code, t.date.dayOffset); break;
    case kTextTime: ReadCodeOffset(r, t.time.code, t.time.minuteOffset); break;
    case kTextPrintInput: ReadPrintInput(r, t.printInput); break;
    default: break;
  }
  ReadDataFormat(r, t.format);
  if (r.Since(3.0f)) t.rightToLeft = r.Bool();
  if (r.Since(3.01f)) {
    ReadFontDevice(r, t.fontDetails);
    t.asPicture = r.Bool();
  } else {
    // The installed fonts of the machine that reads must not change the label.
    t.fontDetails = FontDetails{};
    t.fontDetails.faceBytes.clear();
  }
}

// ---- picture -------------------------------------------------------------

void WritePicture(LabelWriter& w, const PictureSettings& p) {
  w.Int(p.source);
  w.Text(p.path);
  if (p.source == kPictureEmbedded) w.Bytes(p.pictureBytes);
  if (p.source == kPictureField) {
    w.Text(p.sourceName);
    w.Text(p.fieldName);
    w.Int(p.fieldIndex);
  }
  WriteColour(w, p.transparentColour);
  w.Bool(p.mirrorHorizontal);
  w.Bool(p.mirrorVertical);
  w.Int(p.rotation);
}
void ReadPicture(LabelReader& r, PictureSettings& p) {
  p.source = r.Int();
  p.path = r.Text();
  if (p.source == kPictureEmbedded) p.pictureBytes = r.Bytes();
  if (p.source == kPictureField) {
    p.sourceName = r.Text();
    p.fieldName = r.Text();
    p.fieldIndex = r.Int();
  }
  p.transparentColour = ReadColour(r);
  p.mirrorHorizontal = r.Bool();
  p.mirrorVertical = r.Bool();
  p.rotation = r.Int();
}

// ---- linear barcode ------------------------------------------------------

// The options as the reader takes them for the symbology code: the full
// block for codes from 10, the early items for codes 0 to 5, nothing for the
// rest, so every object written reads back in step.
void WriteBarcodeOptions(LabelWriter& w, const BarcodeSettings& b) {
  const BarcodeOptions& o = b.options;
  const std::int32_t code = b.symbology;
  if (code >= 0 && code <= 3) {
    w.Float(o.sizeOptions.magnificationStep);
    w.Bool(o.sizeOptions.quietZoneMarks);
    return;
  }
  if (code == 4) {
    w.Float(b.earlyCodabar.value);
    w.Bool(b.earlyCodabar.flag);
    return;
  }
  if (code == 5) {
    w.Bool(b.earlyCode39.flagA);
    w.Float(b.earlyCode39.valueA);
    w.Bool(b.earlyCode39.flagB);
    w.Float(o.narrowModule);
    w.Float(b.earlyCode39.valueB);
    w.Bool(b.earlyCode39.flagC);
    return;
  }
  if (code < 10) return;
  w.Bool(o.checkDigit);
  w.Float(o.ratio);
  w.Bool(o.startStop);
  w.Float(o.narrowModule);
  w.Float(o.reserved);
  w.Bool(o.textAbove);
  const BarcodeSizeOptions& s = o.sizeOptions;
  w.Float(s.magnificationStep);
  w.Bool(s.quietZoneMarks);
  w.Bool(s.truncatedBars);
  w.Bool(s.addOn);
  w.Int(s.addOnLength);
  w.Int(s.addOnTextStyle);
  w.Float(s.addOnGap);
  w.Bool(o.code128PreferA);
}

void WriteBarcode(LabelWriter& w, const BarcodeSettings& b) {
  w.Int(b.symbology);
  w.Text(b.data);
  w.Int(b.rotation);
  WriteColour(w, b.barColour);
  WriteColour(w, b.backgroundColour);
  w.Bool(b.showText);
  w.Int(b.dataKind);
  WriteShortFont(w, b.font);
  WriteBarcodeContent(w, b.dataKind, b.link, b.serial, b.printInput);
  WriteFlaggedPair(w, b.segmented, b.groupSeparator, b.groupRule);
  WriteFlaggedPair(w, b.addCharacters, b.prefix, b.suffix);
  WriteBarcodeOptions(w, b);
  w.Int(b.textAlignment);
  w.Float(b.characterSpacing);
  w.Bool(b.bearerBar.shown);
  w.Int(b.bearerBar.type);
  w.Int(b.bearerBar.quietZoneWidth);
  w.Int(b.bearerBar.barWidth);
  w.Text(b.gs1Layout);
  w.Bool(b.hideAiBrackets);
  w.Int(b.barWidthAdjustment);
}

void ReadBarcodeOptions(LabelReader& r, BarcodeSettings& b) {
  BarcodeOptions& o = b.options;
  const std::int32_t code = b.symbology;
  if (code >= 0 && code <= 3) {
    static constexpr std::array<std::int32_t, 4> kCodes = {24, 23, 25, 26};
    b.earlyEanUpc.magnificationStep = r.Float();
    b.earlyEanUpc.quietZoneMarks = r.Bool();
    b.symbology = kCodes[static_cast<std::size_t>(code)];
    o.sizeOptions.magnificationStep = b.earlyEanUpc.magnificationStep;
    o.sizeOptions.quietZoneMarks = b.earlyEanUpc.quietZoneMarks;
    const float step = o.sizeOptions.magnificationStep;
    // Steps outside 0..14 have no module: it stays 0 rather than guessing.
    o.narrowModule = (std::isfinite(step) && step >= 0 && step < 15) ? LabelFile_EanModuleForStep(std::int32_t(step)) : 0;
    o.ratio = 2.0f;
  } else if (code == 4) {
    b.earlyCodabar.value = r.Float();
    b.earlyCodabar.flag = r.Bool();
    b.symbology = 22;
    o.narrowModule = 10.0f;
    o.ratio = 2.6f;
  } else if (code == 5) {
    b.earlyCode39.flagA = r.Bool();
    b.earlyCode39.valueA = r.Float();
    b.earlyCode39.flagB = r.Bool();
    b.symbology = 13;
    if (r.Since(1.1f)) {
      b.earlyCode39.narrowModule = r.Float();
      b.earlyCode39.valueB = r.Float();
      b.earlyCode39.flagC = r.Bool();
      o.narrowModule = b.earlyCode39.narrowModule;
    }
  } else if (code >= 10) {
    o.checkDigit = r.Bool();
    o.ratio = r.Float();
    if (std::fabs(o.ratio) <= 1e-7f) o.ratio = 2.0f;
    o.startStop = r.Bool();
    o.narrowModule = r.Since(3.01f) ? r.Float() : static_cast<float>(r.Int());
    o.reserved = r.Float();
    o.textAbove = r.Bool();
    if (r.Since(3.2f)) {
      BarcodeSizeOptions& s = o.sizeOptions;
      s.magnificationStep = r.Float();
      s.quietZoneMarks = r.Bool();
      s.truncatedBars = r.Bool();
      s.addOn = r.Bool();
      s.addOnLength = r.Int();
      s.addOnTextStyle = r.Int();
      s.addOnGap = r.Float();
    }
    if (r.Since(6.5f)) o.code128PreferA = r.Bool();
  }
}

void ReadBarcode(LabelReader& r, BarcodeSettings& b) {
  b.symbology = r.Int();
  b.data = r.Text();
  b.rotation = r.Int();
  b.barColour = ReadColour(r);
  b.backgroundColour = ReadColour(r);
  b.showText = r.Bool();
  if (r.Since(1.5f)) {
    b.dataKind = r.Int();
  } else if (r.Bool()) {
    b.dataKind = kBarcodeField;
  }
  if (r.Since(1.1f)) ReadShortFont(r, b.font);
  ReadBarcodeContent(r, b.dataKind, r.Since(1.5f), b.link, b.serial, b.printInput);
  if (r.Since(2.2f)) ReadFlaggedPair(r, b.segmented, b.groupSeparator, b.groupRule);
  if (r.Since(3.0f)) ReadFlaggedPair(r, b.addCharacters, b.prefix, b.suffix);
  ReadBarcodeOptions(r, b);
  if (r.Since(1.92f)) b.textAlignment = r.Int();
  if (r.Since(3.01f)) b.characterSpacing = r.Float();
  if (r.Since(3.1f)) {
    b.bearerBar.shown = r.Bool();
    b.bearerBar.type = r.Int();
    b.bearerBar.quietZoneWidth = r.Int();
    b.bearerBar.barWidth = r.Int();
  }
  if (r.Since(3.5f)) b.gs1Layout = r.Text();
  if (r.Since(4.2f)) b.hideAiBrackets = r.Bool();
  if (r.Since(6.5f)) b.barWidthAdjustment = r.Int();
}

// ---- two-dimensional barcode ---------------------------------------------

void WriteBarcode2D(LabelWriter& w, const Barcode2DSettings& b) {
  w.Int(b.symbology);
  w.Text(b.data);
  w.Int(b.rotation);
  WriteColour(w, b.moduleColour);
  WriteColour(w, b.backgroundColour);
  w.Float(b.moduleWidth);
  switch (b.symbology) {
    case kSymbologyPdf417:
      w.Int(b.pdf417.level);
      w.Int(b.pdf417.rows);
      w.Int(b.pdf417.columns);
      w.Int(b.pdf417.rowHeight);
      w.Bool(b.pdf417.truncated);
      break;
    case kSymbologyQrCode:
      w.Int(b.qrCode.level);
      w.Int(b.qrCode.version);
      w.Bool(b.qrCode.autoEnlarge);
      w.Int(b.qrCode.mask);
      break;
    case kSymbologyDataMatrix:
      w.Int(b.dataMatrix.size);
      w.Int(b.dataMatrix.encodation);
      break;
    case kSymbologyMaxiCode: {
      const MaxiCodeMessage& m = b.maxiCode;
      for (const Text* t : {&m.postalCode, &m.countryCode, &m.serviceClass, &m.mode, &m.primaryMessage,
                            &m.secondaryMessage, &m.specialMessage}) {
        w.Text(*t);
      }
      w.Bool(m.fixedSize);
      break;
    }
    case kSymbologyMicroPdf417:
      w.Int(b.microPdf417.size.columns);
      w.Int(b.microPdf417.size.rows);
      w.Int(b.microPdf417.rowHeight);
      break;
    default: break;
  }
  w.Int(b.dataKind);
  WriteBarcodeContent(w, b.dataKind, b.link, b.serial, b.printInput);
  WriteFlaggedPair(w, b.addCharacters, b.prefix, b.suffix);
  w.Int(b.barWidthAdjustment);
}

void ReadBarcode2D(LabelReader& r, Barcode2DSettings& b) {
  b.symbology = r.Int();
  b.data = r.Text();
  b.rotation = r.Int();
  b.moduleColour = ReadColour(r);
  b.backgroundColour = ReadColour(r);
  const bool early = !r.Since(3.5f);  // module width inside the PDF417 and QR options
  if (!early) b.moduleWidth = r.Float();
  switch (b.symbology) {
    case kSymbologyPdf417:
      b.pdf417.level = r.Int();
      b.pdf417.rows = r.Int();
      b.pdf417.columns = r.Int();
      if (early) b.moduleWidth = r.Float();
      b.pdf417.rowHeight = r.Int();
      if (!early) b.pdf417.truncated = r.Bool();
      break;
    case kSymbologyQrCode:
      b.qrCode.level = r.Int();
      b.qrCode.version = r.Int();
      b.qrCode.autoEnlarge = r.Bool();
      b.qrCode.mask = r.Int();
      if (early) b.moduleWidth = r.Float();
      break;
    case kSymbologyDataMatrix:
      b.dataMatrix.size = r.Int();
      b.dataMatrix.encodation = r.Int();
      break;
    case kSymbologyMaxiCode: {
      MaxiCodeMessage& m = b.maxiCode;
      for (Text* t : {&m.postalCode, &m.countryCode, &m.serviceClass, &m.mode, &m.primaryMessage,
                      &m.secondaryMessage, &m.specialMessage}) {
        *t = r.Text();
      }
      m.fixedSize = r.Bool();
      break;
    }
    case kSymbologyMicroPdf417:
      b.microPdf417.size.columns = r.Int();
      b.microPdf417.size.rows = r.Int();
      b.microPdf417.rowHeight = r.Int();
      break;
    default: break;
  }
  b.dataKind = r.Int();
  ReadBarcodeContent(r, b.dataKind, true, b.link, b.serial, b.printInput);
  if (r.Since(3.5f)) ReadFlaggedPair(r, b.addCharacters, b.prefix, b.suffix);
  if (r.Since(6.5f)) b.barWidthAdjustment = r.Int();
}

// ---- data source ---------------------------------------------------------

// Writing and reading share one field walk per kind: Io is LabelWriter or
// LabelReader, and each call either appends or fills the field.
struct Put {
  LabelWriter& w;
  void I(const std::int32_t& v) { w.Int(v); }
  void B(const std::int32_t& v) { w.Bool(v != 0); }
  void T(const Text& v) { w.Text(v); }
  void NT(const List<Text>& v) { WriteTexts(w, v); }
  void NI(const List<std::int32_t>& v) { WriteInts(w, v); }
  bool Since(float) const { return true; }
};
struct Get {
  LabelReader& r;
  void I(std::int32_t& v) { v = r.Int(); }
  void B(std::int32_t& v) { v = r.Bool() ? 1 : 0; }
  void T(Text& v) { v = r.Text(); }
  void NT(List<Text>& v) { v = ReadTexts(r); }
  void NI(List<std::int32_t>& v) { v = ReadInts(r); }
  bool Since(float gate) const { return r.Since(gate); }
};

template <typename Io, typename S>
void WalkDataSource(Io io, S& d) {
  switch (d.kind) {
    case kSourceText: {
      auto& s = d.text;
      io.T(s.filePath); io.T(s.separator); io.T(s.range);
      if (io.Since(2.6f)) io.I(s.delimiterKind);
      if (io.Since(3.9f)) io.B(s.reserved);
      break;
    }
    case kSourceExcel: {
      auto& s = d.excel;
      io.T(s.filePath); io.T(s.sheetNumber); io.T(s.sheetName); io.NI(s.fieldPositions); io.T(s.allFieldNames);
      if (io.Since(1.2f)) {
        io.T(s.rangeOrStatement);
        io.I(s.totalRecords);
      }
      break;
    }
    case kSourceAccess: {
      auto& s = d.access;
      io.T(s.filePath); io.T(s.password); io.NT(s.tableNames); io.I(s.tableIndex);
      io.NT(s.allFieldNames); io.NI(s.fieldPositions); io.T(s.rangeOrStatement);
      break;
    }
    case kSourceMySql: {
      auto& s = d.mysql;
      io.T(s.server); io.T(s.user); io.T(s.password); io.T(s.database); io.I(s.port); io.T(s.table);
      io.NI(s.fieldPositions); io.T(s.rangeOrStatement);
      break;
    }
    case kSourceSqlServer: {
      auto& s = d.sqlServer;
      io.T(s.server); io.T(s.database); io.T(s.user); io.T(s.password); io.T(s.table);
      io.NI(s.fieldPositions); io.T(s.rangeOrStatement);
      break;
    }
    case kSourceEdb: {
      auto& s = d.edb;
      io.T(s.filePath); io.T(s.password); io.NT(s.allFieldNames); io.NI(s.fieldPositions); io.T(s.range);
      break;
    }
    case kSourceDbf: {
      auto& s = d.dbf;
      io.T(s.filePath); io.T(s.password); io.NT(s.allFieldNames); io.NI(s.fieldPositions); io.T(s.range);
      if (io.Since(3.8f)) io.I(s.driver);
      break;
    }
    case kSourceOracle: {
      auto& s = d.oracle;
      io.I(s.provider); io.T(s.server); io.T(s.database); io.T(s.user); io.T(s.password); io.T(s.table);
      io.NI(s.fieldPositions); io.T(s.rangeOrStatement); io.I(s.tableFieldCount);
      break;
    }
    case kSourceSqlite: {
      auto& s = d.sqlite;
      io.T(s.filePath); io.T(s.password); io.T(s.table); io.NI(s.fieldPositions); io.T(s.rangeOrStatement);
      break;
    }
    case kSourceDb2: {
      auto& s = d.db2;
      io.T(s.server); io.T(s.database); io.T(s.user); io.T(s.password); io.T(s.port); io.T(s.protocol);
      io.T(s.table); io.NI(s.fieldPositions); io.T(s.rangeOrStatement);
      break;
    }
    case kSourceCustom: {
      auto& s = d.custom;
      io.T(s.connectionText); io.T(s.table); io.NI(s.fieldPositions); io.T(s.rangeOrStatement);
      break;
    }
    default: break;
  }
  io.NT(d.fieldNames);
  io.I(d.recordCount);
}

void WriteDataSource(LabelWriter& w, const DataSourceSettings& d) {
  w.Int(d.kind);
  WalkDataSource(Put{w}, d);
}
void ReadDataSource(LabelReader& r, DataSourceSettings& d) {
  d.kind = r.Int();
  WalkDataSource(Get{r}, d);
}

void WriteKindBlock(LabelWriter& w, const LabelObjectBody& b) {
  switch (b.kind) {
    case kKindLine: WriteLine(w, b.line); break;
    case kKindCurve: WriteCurve(w, b.curve); break;
    case kKindEllipse: WriteShape(w, b.ellipse); break;
    case kKindRectangle: WriteRectangle(w, b.rectangle); break;
    case kKindGradient: WriteGradient(w, b.gradient); break;
    case kKindPolygon: WritePolygon(w, b.polygon); break;
    case kKindDiamond: WriteShape(w, b.diamond); break;
    case kKindParagraph: WriteParagraph(w, b.paragraph); break;
    case kKindText: WriteText(w, b.text); break;
    case kKindPicture: WritePicture(w, b.picture); break;
    case kKindBarcode2D: WriteBarcode2D(w, b.barcode2D); break;
    case kKindBarcode: WriteBarcode(w, b.barcode); break;
    case kKindDataSource: WriteDataSource(w, b.dataSource); break;
    default: break;  // tables and unknown kinds have no block
  }
}
void ReadKindBlock(LabelReader& r, LabelObjectBody& b) {
  switch (b.kind) {
    case kKindLine: ReadLine(r, b.line); break;
    case kKindCurve: ReadCurve(r, b.curve); break;
    case kKindEllipse: ReadShape(r, b.ellipse); break;
    case kKindRectangle: ReadRectangle(r, b.rectangle); break;
    case kKindGradient: ReadGradient(r, b.gradient); break;
    case kKindPolygon: ReadPolygon(r, b.polygon); break;
    case kKindDiamond: ReadShape(r, b.diamond); break;
    case kKindParagraph: ReadParagraph(r, b.paragraph); break;
    case kKindText: ReadText(r, b.text, b); break;
    case kKindPicture: ReadPicture(r, b.picture); break;
    case kKindBarcode2D: ReadBarcode2D(r, b.barcode2D); break;
    case kKindBarcode: ReadBarcode(r, b.barcode); break;
    case kKindDataSource: ReadDataSource(r, b.dataSource); break;
    default: break;
  }
}

// ---- print settings ------------------------------------------------------

void WritePageNumbers(LabelWriter& w, const PageNumberSettings& p) {
  w.Int(p.position);
  w.Int(p.alignment);
  w.Int(p.numberStyle);
  w.Int(p.startNumber);
  WritePrintFont(w, p.font);
  WriteColour(w, p.textColour);
  w.Text(p.prefixText);
  w.Text(p.suffixText);
  w.Float(p.edgeMargin);
  w.Float(p.sideMargin);
  w.Bool(p.markOn);
  w.Int(p.markObject);
  w.Text(p.markConnector);
  w.Bool(p.hideNumber);
  w.Int(p.pageFilter);
}
void ReadPageNumbers(LabelReader& r, PageNumberSettings& p) {
  p.position = r.Int();
  p.alignment = r.Int();
  p.numberStyle = r.Int();
  p.startNumber = r.Int();
  ReadPrintFont(r, p.font);
  p.textColour = ReadColour(r);
  p.prefixText = r.Text();
  p.suffixText = r.Text();
  if (r.Since(3.0f)) {
    p.edgeMargin = r.Float();
    p.sideMargin = r.Float();
  } else {
    p.edgeMargin = static_cast<float>(r.Int());
  }
  if (r.Since(2.7f)) {
    p.markOn = r.Bool();
    p.markObject = r.Int();
    p.markConnector = r.Text();
    p.hideNumber = r.Bool();
    p.pageFilter = r.Int();
  }
}

void WritePageHeader(LabelWriter& w, const PageHeaderSettings& h) {
  w.Int(h.position);
  w.Int(h.alignment);
  w.Float(h.verticalMargin);
  w.Float(h.horizontalMargin);
  w.Int(h.source);
  if (h.source == kHeaderFromText) {
    w.Text(h.headerText);
    WritePrintFont(w, h.font);
    WriteColour(w, h.textColour);
  } else if (h.source == kHeaderFromObject) {
    w.Text(h.objectName);
    w.Int(h.printOnLabel);
  } else if (h.source == kHeaderFromLabelFile) {
    w.Text(h.headerFilePath);
  }
}
void ReadPageHeader(LabelReader& r, PageHeaderSettings& h) {
  h.position = r.Int();
  h.alignment = r.Int();
  h.verticalMargin = r.Float();
  h.horizontalMargin = r.Float();
  h.source = r.Int();
  if (h.source == kHeaderFromText) {
    h.headerText = r.Text();
    ReadPrintFont(r, h.font);
    h.textColour = ReadColour(r);
  } else if (h.source == kHeaderFromObject) {
    h.objectName = r.Text();
    h.printOnLabel = r.Int();
  } else if (h.source == kHeaderFromLabelFile) {
    h.headerFilePath = r.Text();
  }
}

// Resolution list positions 1..13 of 3.5 files.
constexpr std::array<std::int32_t, 13> kResolutionChoices = {200, 203, 300, 400, 600, 1200, 120,
                                                             150, 180, 240, 360, 720, 1440};

}  // namespace

float LabelFile_EanModuleForStep(std::int32_t step) {
  static constexpr std::array<float, 14> kModules = {10.393f, 11.045f, 11.693f, 12.992f, 14.288f,
                                                     15.591f, 16.891f, 18.189f, 19.49f,  20.786f,
                                                     22.086f, 23.385f, 24.685f, 25.984f};
  return (step >= 1 && step <= 14) ? kModules[static_cast<std::size_t>(step - 1)] : 0.0f;
}

void LabelFile_WriteObject(LabelWriter& w, const LabelObject& o) {
  w.Text(o.caption);
  w.Bool(o.locked);
  w.Bool(o.hidden);
  w.Bool(o.noPrint);
  w.Int(o.reservedA);
  w.Int(o.reservedB);
  w.Text(o.lockPassword);
  const LabelObjectBody& b = o.body;
  w.Text(b.alias);
  for (int i = 1; i <= 2; ++i) {
    const LabelPoint* p = b.points.At(i);
    w.Float(p ? p->x : 0.0f);
    w.Float(p ? p->y : 0.0f);
  }
  w.Int(b.kind);
  WriteKindBlock(w, b);
  w.Bool(b.interfaceVariable);
}

LabelObject LabelFile_ReadObject(LabelReader& r) {
  LabelObject o;
  LabelObjectBody& b = o.body;
  const bool rename = !r.Since(1.15f);
  const Text from = rename ? Tr(Text_Utf8ToGbk("文字")) : Text();
  const Text to = rename ? Tr(Text_Utf8ToGbk("段落")) : Text();
  o.caption = r.Text();
  if (rename) o.caption = ReplaceAll(o.caption, from, to);
  o.locked = r.Bool();
  o.hidden = r.Bool();
  o.noPrint = r.Bool();
  o.reservedA = r.Int();
  o.reservedB = r.Int();
  if (r.Since(4.5f)) o.lockPassword = Password_FromStored(r.Text());
  b.alias = r.Text();
  if (rename) b.alias = ReplaceAll(b.alias, from, to);
  while (b.points.Count() < 2) b.points.Append(LabelPoint{});
  for (int i = 1; i <= 2; ++i) {
    b.points.At(i)->x = r.Float();
    b.points.At(i)->y = r.Float();
  }
  b.kind = r.Int();
  ReadKindBlock(r, b);
  if (r.Since(1.5f)) b.interfaceVariable = r.Bool();
  return o;
}

void LabelFile_WritePrintSettings(LabelWriter& w, const PrintSettings& p) {
  w.Int(p.printerKind);
  w.Int(p.paperIndex);
  for (float f : {p.paperWidth, p.paperHeight, p.horizontalGap, p.verticalGap, p.topMargin, p.leftMargin}) {
    w.Float(f);
  }
  w.Int(p.startPosition);
  w.Int(p.arrangement);
  w.Int(p.autoRowsColumns);
  w.Int(p.pageNumbersOn);
  w.Bool(p.printBorder);
  w.Int(p.quantity);
  w.Bool(p.printCutLines);
  w.Bool(p.printCutPoints);
  w.Int(p.orientation);
  w.Bool(p.mirror);
  w.Int(p.labelPrinterColumns);
  if (p.pageNumbersOn == 1) WritePageNumbers(w, p.pageNumbers);
  w.Int(p.columns);
  w.Int(p.rows);
  w.Int(p.pageHeaderOn);
  if (p.pageHeaderOn == 1) WritePageHeader(w, p.pageHeader);
  w.Float(p.horizontalCorrection);
  w.Float(p.verticalCorrection);
  w.Float(p.horizontalGapCorrection);
  w.Float(p.verticalGapCorrection);
  w.Int(p.designResolution);
  w.Bool(p.pixelDriver);
  w.Byte(p.copies.fromField);
  w.Int(p.copies.copiesPerRecord);
  w.Text(p.copies.sourceName);
  w.Text(p.copies.fieldName);
  w.Int(p.copies.fieldIndex);
}

PrintSettings LabelFile_ReadPrintSettings(LabelReader& r, const LabelReadOptions& options) {
  PrintSettings p;
  p.printerKind = r.Int();
  p.paperIndex = r.Int();
  for (float* f : {&p.paperWidth, &p.paperHeight, &p.horizontalGap, &p.verticalGap, &p.topMargin, &p.leftMargin}) {
    *f = r.Float();
  }
  p.startPosition = r.Int();
  p.arrangement = r.Int();
  p.autoRowsColumns = r.Int();
  // Before 3.5 the flag meant the opposite.
  if (!r.Since(3.5f)) p.autoRowsColumns = p.autoRowsColumns == 0 ? 1 : 0;
  p.pageNumbersOn = r.Int();
  p.printBorder = r.Bool();
  p.quantity = r.Int();
  p.printCutLines = r.Bool();
  if (r.Since(1.35f)) p.printCutPoints = r.Bool();
  p.orientation = r.Int();
  if (r.Since(1.1f)) p.mirror = r.Bool();
  if (r.Since(1.2f)) p.labelPrinterColumns = r.Int();
  if (p.pageNumbersOn == 1) ReadPageNumbers(r, p.pageNumbers);
  if (r.Since(1.35f)) {
    p.columns = r.Int();
    p.rows = r.Int();
    p.pageHeaderOn = r.Int();
    if (p.pageHeaderOn == 1) ReadPageHeader(r, p.pageHeader);
  }
  if (r.Since(3.0f)) {
    p.horizontalCorrection = r.Float();
    p.verticalCorrection = r.Float();
  }
  if (r.Since(6.5f)) {
    p.horizontalGapCorrection = r.Float();
    p.verticalGapCorrection = r.Float();
  }
  if (r.Since(3.5f)) {
    p.designResolution = r.Int();
    if (!r.Since(3.6f)) {
      const std::int32_t choice = p.designResolution;
      // An index outside the list (no writer makes one) counts as none chosen.
      p.designResolution = (choice >= 1 && choice <= 13) ? kResolutionChoices[static_cast<std::size_t>(choice - 1)]
                                                         : options.printerResolution;
    }
    p.pixelDriver = r.Bool();
  }
  if (r.Since(3.9f)) {
    p.copies.fromField = r.Byte();
    p.copies.copiesPerRecord = r.Int();
    if (p.copies.copiesPerRecord == 0) p.copies.copiesPerRecord = 1;
    p.copies.sourceName = r.Text();
    p.copies.fieldName = r.Text();
    p.copies.fieldIndex = r.Int();
  } else {
    p.copies.copiesPerRecord = 1;
  }
  return p;
}

}  // namespace kv
