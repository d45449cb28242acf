#include "storage/label_blocks.h"

#include <array>
#include <cmath>

#include "model/app_services.h"
#include "model/global_state.h"
#include "model/installed_fonts.h"
#include "platform/text.h"
#include "storage/label_password.h"
#include "storage/tr.h"

namespace kv {
namespace {

// Every block below is one walk: `Ar` is LabelSaving or LabelLoading and
// `R` the record, const when saving (label_file_io.h).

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

// ---- lists -----------------------------------------------------------------

template <typename Ar, typename L>
void WalkPoints(Ar& ar, L& points) {
  ar.N(points, 8, [&](auto& p) {
    ar.F(p.x);
    ar.F(p.y);
  });
}
template <typename Ar, typename L>
void WalkTexts(Ar& ar, L& texts) {
  ar.N(texts, 4, [&](auto& t) { ar.T(t); });
}
template <typename Ar, typename L>
void WalkInts(Ar& ar, L& values) {
  ar.N(values, 4, [&](auto& v) { ar.I(v); });
}

// ---- shared sub-blocks ---------------------------------------------------

template <typename Ar, typename R>
void WalkShortFont(Ar& ar, R& f) {
  ar.I(f.escapement);
  ar.B(f.bold);
  ar.B(f.italic);
  ar.B(f.underline);
  ar.I(f.size);
  ar.T(f.face);
}

template <typename Ar, typename R>
void WalkLongFont(Ar& ar, R& f) {
  ar.T(f.face);
  ar.I(f.size);
  ar.B(f.bold);
  ar.B(f.italic);
  ar.B(f.underline);
  ar.B(f.strikeout);
  ar.I(f.escapement);
}

// The print form: no angle, strike-out after underline.
template <typename Ar, typename R>
void WalkPrintFont(Ar& ar, R& f) {
  ar.B(f.bold);
  ar.B(f.italic);
  ar.B(f.underline);
  ar.B(f.strikeout);
  ar.I(f.size);
  ar.T(f.face);
}

// A flag followed, only when it is set, by two texts.
template <typename Ar, typename Flag, typename T>
void WalkFlaggedPair(Ar& ar, Flag& on, T& a, T& b) {
  ar.B(on);
  if (on) {
    ar.T(a);
    ar.T(b);
  }
}

// withSegmentation: the files that hold the segmentation items (saving: all).
template <typename Ar, typename R>
void WalkBinding(Ar& ar, R& l, bool withSegmentation) {
  ar.T(l.sourceName);
  ar.T(l.fieldName);
  ar.I(l.fieldIndex);
  if (withSegmentation) WalkFlaggedPair(ar, l.segmented, l.separator, l.rule);
}

template <typename Ar, typename R>
void WalkSerial(Ar& ar, R& s, bool withSegmentation) {
  ar.I(s.style);
  ar.I(s.direction);
  ar.I(s.step);
  if (withSegmentation) WalkFlaggedPair(ar, s.segmented, s.separator, s.rule);
  if (ar.Since(5.0f)) {
    ar.B(s.thresholdOn);
    ar.I(s.threshold);
  }
}

template <typename Ar, typename R>
void WalkPrintInput(Ar& ar, R& p) {
  ar.T(p.prompt);
  ar.I(p.maxLength);
}

// Date and time blocks: a code and, in files above 5, an offset.
template <typename Ar, typename V>
void WalkCodeOffset(Ar& ar, V& code, V& offset) {
  ar.I(code);
  if (ar.Above(5.0f)) ar.I(offset);
}

template <typename Ar, typename R>
void WalkDataFormat(Ar& ar, R& f) {
  if (!ar.Since(2.5f)) return;
  ar.I(f.code);
  ar.I(f.decimals);
  ar.B(f.thousands);
  ar.B(f.rounding);
  ar.I(f.keepLength);
}

template <typename Ar, typename R>
void WalkFontDevice(Ar& ar, R& d) {
  ar.Y(d.charSet);
  ar.Y(d.outPrecision);
  ar.Y(d.clipPrecision);
  ar.Y(d.quality);
  ar.Y(d.pitchAndFamily);
  ar.NY(d.faceBytes);
}

// The content sub-block of barcodes (mode 1 binding, 2 serial, 3 print input).
template <typename Ar, typename R>
void WalkBarcodeContent(Ar& ar, R& b, bool bindingSegmentation) {
  if (b.dataKind == kBarcodeField) WalkBinding(ar, b.link, bindingSegmentation);
  else if (b.dataKind == kBarcodeSerial) WalkSerial(ar, b.serial, true);
  else if (b.dataKind == kBarcodePrintInput) WalkPrintInput(ar, b.printInput);
}

// ---- shape blocks --------------------------------------------------------

template <typename Ar, typename R>
void WalkShape(Ar& ar, R& s) {
  ar.I(s.penType);
  ar.I(s.borderWidth);
  ar.I(s.borderColour);
  ar.I(s.fillColour);
  ar.I(s.hatchStyle);
  ar.I(s.hatchColour);
}

template <typename Ar, typename R>
void WalkLine(Ar& ar, R& l) {
  ar.I(l.penType);
  ar.I(l.width);
  ar.I(l.colour);
  ar.B(l.startArrow);
  ar.B(l.endArrow);
  if (ar.Since(1.3f)) ar.I(l.arrowSize);
}

template <typename Ar, typename R>
void WalkRectangle(Ar& ar, R& s) {
  WalkShape(ar, s);
  ar.B(s.rounded);
  ar.I(s.cornerSize);
  ar.I(s.cornerSizeAgain);
}

template <typename Ar, typename R>
void WalkGradient(Ar& ar, R& g) {
  ar.I(List_ItemAt(g.colours, 1));
  ar.I(List_ItemAt(g.colours, 2));
  ar.I(g.direction);
}

template <typename Ar, typename R>
void WalkCurve(Ar& ar, R& c) {
  ar.I(c.penType);
  ar.I(c.width);
  ar.I(c.colour);
  WalkPoints(ar, c.points);
  ar.I(c.roughness);
}

template <typename Ar, typename R>
void WalkPolygon(Ar& ar, R& p) {
  WalkPoints(ar, p.vertices);
  ar.I(p.penType);
  ar.I(p.borderWidth);
  ar.I(p.borderColour);
  ar.I(p.fillColour);
  ar.I(p.hatchStyle);
  ar.I(p.hatchColour);
}

// ---- paragraph and text --------------------------------------------------

template <typename Ar, typename R>
void WalkParagraph(Ar& ar, R& p) {
  WalkTexts(ar, p.lines);
  ar.T(p.typedText);
  ar.I(p.alignment);
  ar.I(p.textColour);
  ar.I(p.backColour);
  WalkShortFont(ar, p.font);
  if (ar.Since(1.5f)) {
    ar.I(p.dataMode);
  } else if constexpr (Ar::kLoading) {
    // Before 1.5 a flag said whether the paragraph was bound to a field.
    if (ar.reader().Bool()) p.dataMode = kParagraphField;
  }
  if (p.dataMode == kParagraphField) WalkBinding(ar, p.link, ar.Since(1.5f));
  else if (p.dataMode == kParagraphPrintInput) WalkPrintInput(ar, p.printInput);
  WalkDataFormat(ar, p.format);
  if (ar.Since(3.0f)) ar.B(p.rightToLeft);
}

// Design-canvas pixels across to hundredths of a millimetre.
std::int32_t DesignPixelsToLabel(std::int32_t pixels) { return Units_Convert(pixels, 3); }

// Older files keep the character width in canvas pixels and no size or
// height: the size is the font's, the height the object's extent.
void ConvertUnsizedText(TextSettings& t, const LabelObjectBody& body) {
  t.size = static_cast<float>(t.font.size);
  t.charWidth = DesignPixelsToLabel(t.charWidth);
  const LabelPoint& a = List_ItemAt(body.points, 1);
  const LabelPoint& b = List_ItemAt(body.points, 2);
  const double extent = (t.rotation == 0 || t.rotation == 180) ? double(b.y) - a.y : double(b.x) - a.x;
  t.charHeight = std::isfinite(extent) && std::fabs(extent) < 2e9 ? static_cast<std::int32_t>(extent) : 0;
}

template <typename Ar, typename R, typename Body>
void WalkText(Ar& ar, R& t, Body& body) {
  ar.T(t.content);
  ar.T(t.head);
  ar.T(t.tail);
  ar.I(t.spacing);
  ar.I(t.charWidth);
  if (ar.Above(1.2f)) ar.I(t.remainder);
  WalkLongFont(ar, t.font);
  const bool sized = ar.Since(3.6f);
  if (sized) {
    ar.F(t.size);
    ar.I(t.charHeight);
  }
  ar.I(t.textColour);
  ar.I(t.backColour);
  ar.I(t.rotation);
  ar.I(t.sourceMode);
  if constexpr (Ar::kLoading) {
    if (!sized) ConvertUnsizedText(t, body);
  }
  const bool seg = ar.Since(1.5f);
  switch (t.sourceMode) {
    case kTextField: WalkBinding(ar, t.link, seg); break;
    case kTextSerial: WalkSerial(ar, t.serial, seg); break;
    case kTextDate: WalkCodeOffset(ar, t.date.code, t.date.dayOffset); break;
    case kTextTime: WalkCodeOffset(ar, t.time.code, t.time.minuteOffset); break;
    case kTextPrintInput: WalkPrintInput(ar, t.printInput); break;
    default: break;
  }
  WalkDataFormat(ar, t.format);
  if (ar.Since(3.0f)) ar.B(t.rightToLeft);
  if (ar.Since(3.01f)) {
    WalkFontDevice(ar, t.fontDetails);
    ar.B(t.asPicture);
  } else if constexpr (Ar::kLoading) {
    // No font-device values before 3.01: those of the installed font of the
    // face, else zero values with no face.
    MatchedFont installed;
    if (Font_FindInstalled(t.font.face, installed)) {
      t.fontDetails = Font_DeviceDetails(installed);
    } else {
      t.fontDetails = FontDetails{};
      t.fontDetails.faceBytes.clear();
    }
  }
}

// ---- picture -------------------------------------------------------------

template <typename Ar, typename R>
void WalkPicture(Ar& ar, R& p) {
  ar.I(p.source);
  ar.T(p.path);
  if (ar.Snapshot() && (p.source == kPictureLinked || p.source == kPictureEmbedded)) {
    // A snapshot holds the picture's number in the pool, not its bytes.
    if constexpr (Ar::kLoading) {
      std::int32_t index = 0;
      ar.I(index);
      ar.PoolEntry(index, p.pictureBytes);
    } else {
      ar.I(ar.PoolIndex(p.pictureBytes));
    }
  } else if (p.source == kPictureEmbedded) {
    ar.D(p.pictureBytes);
  }
  if (p.source == kPictureField) {
    ar.T(p.sourceName);
    ar.T(p.fieldName);
    ar.I(p.fieldIndex);
  }
  ar.I(p.transparentColour);
  ar.B(p.mirrorHorizontal);
  ar.B(p.mirrorVertical);
  ar.I(p.rotation);
}

// ---- linear barcode ------------------------------------------------------

// Loading only: the symbology codes 0 to 5 of early files become the codes
// of today with the module and ratio those codes implied.
void ConvertEarlyBarcode(BarcodeSettings& b, std::int32_t code, bool withCode39Module) {
  BarcodeOptions& o = b.options;
  if (code >= 0 && code <= 3) {
    static constexpr std::array<std::int32_t, 4> kCodes = {24, 23, 25, 26};
    b.symbology = kCodes[static_cast<std::size_t>(code)];
    b.earlyEanUpc.magnificationStep = o.sizeOptions.magnificationStep;
    b.earlyEanUpc.quietZoneMarks = o.sizeOptions.quietZoneMarks;
    const float step = o.sizeOptions.magnificationStep;
    // Steps outside 0..14 have no module: it stays 0 rather than guessing.
    o.narrowModule = (std::isfinite(step) && step >= 0 && step < 15) ? LabelFile_EanModuleForStep(std::int32_t(step)) : 0;
    o.ratio = 2.0f;
  } else if (code == 4) {
    b.symbology = 22;
    o.narrowModule = 10.0f;
    o.ratio = 2.6f;
  } else if (code == 5) {
    b.symbology = 13;
    if (withCode39Module) b.earlyCode39.narrowModule = o.narrowModule;
  }
}

// The options by symbology code: the full block for codes from 10, the
// early items for codes 0 to 5, nothing for the rest.
template <typename Ar, typename R>
void WalkBarcodeOptions(Ar& ar, R& b) {
  auto& o = b.options;
  auto& size = o.sizeOptions;
  const std::int32_t code = b.symbology;
  if (code >= 0 && code <= 3) {
    ar.F(size.magnificationStep);
    ar.B(size.quietZoneMarks);
  } else if (code == 4) {
    ar.F(b.earlyCodabar.value);
    ar.B(b.earlyCodabar.flag);
  } else if (code == 5) {
    ar.B(b.earlyCode39.flagA);
    ar.F(b.earlyCode39.valueA);
    ar.B(b.earlyCode39.flagB);
    if (ar.Since(1.1f)) {
      ar.F(o.narrowModule);
      ar.F(b.earlyCode39.valueB);
      ar.B(b.earlyCode39.flagC);
    }
  } else if (code >= 10) {
    ar.B(o.checkDigit);
    ar.F(o.ratio);
    if constexpr (Ar::kLoading) {
      if (ar.Converts() && std::fabs(o.ratio) <= 1e-7f) o.ratio = 2.0f;
    }
    ar.B(o.startStop);
    if (ar.Since(3.01f)) {
      ar.F(o.narrowModule);
    } else if constexpr (Ar::kLoading) {
      o.narrowModule = static_cast<float>(ar.reader().Int());
    }
    ar.F(o.reserved);
    ar.B(o.textAbove);
    if (ar.Since(3.2f)) {
      ar.F(size.magnificationStep);
      ar.B(size.quietZoneMarks);
      ar.B(size.truncatedBars);
      ar.B(size.addOn);
      ar.I(size.addOnLength);
      ar.I(size.addOnTextStyle);
      ar.F(size.addOnGap);
    }
    if (ar.Since(6.5f)) ar.B(o.code128PreferA);
  }
  if constexpr (Ar::kLoading) {
    if (ar.Converts()) ConvertEarlyBarcode(b, code, ar.Since(1.1f));
  }
}

template <typename Ar, typename R>
void WalkBarcode(Ar& ar, R& b) {
  ar.I(b.symbology);
  ar.T(b.data);
  ar.I(b.rotation);
  ar.I(b.barColour);
  ar.I(b.backgroundColour);
  ar.B(b.showText);
  if (ar.Since(1.5f)) {
    ar.I(b.dataKind);
  } else if constexpr (Ar::kLoading) {
    // Before 1.5 a flag said whether the barcode was bound to a field.
    if (ar.reader().Bool()) b.dataKind = kBarcodeField;
  }
  if (ar.Since(1.1f)) WalkShortFont(ar, b.font);
  WalkBarcodeContent(ar, b, ar.Since(1.5f));
  if (ar.Since(2.2f)) WalkFlaggedPair(ar, b.segmented, b.groupSeparator, b.groupRule);
  if (ar.Since(3.0f)) WalkFlaggedPair(ar, b.addCharacters, b.prefix, b.suffix);
  WalkBarcodeOptions(ar, b);
  if (ar.Since(1.92f)) ar.I(b.textAlignment);
  if (ar.Since(3.01f)) ar.F(b.characterSpacing);
  if (ar.Since(3.1f)) {
    ar.B(b.bearerBar.shown);
    ar.I(b.bearerBar.type);
    ar.I(b.bearerBar.quietZoneWidth);
    ar.I(b.bearerBar.barWidth);
  }
  if (ar.Since(3.5f)) ar.T(b.gs1Layout);
  if (ar.Since(4.2f)) ar.B(b.hideAiBrackets);
  if (ar.Since(6.5f)) ar.I(b.barWidthAdjustment);
}

// ---- two-dimensional barcode ---------------------------------------------

// The option record of a symbology code; early files (before 3.5) keep the
// module width inside the PDF417 and QR Code records.
template <typename Ar, typename Pdf, typename Qr, typename Dm, typename Maxi, typename Micro, typename Width>
void WalkBarcode2DOptions(Ar& ar, std::int32_t code, Pdf& pdf417, Qr& qrCode, Dm& dataMatrix, Maxi& m,
                          Micro& microPdf417, Width* earlyWidth) {
  switch (code) {
    case kSymbologyPdf417:
      ar.I(pdf417.level);
      ar.I(pdf417.rows);
      ar.I(pdf417.columns);
      if (earlyWidth) ar.F(*earlyWidth);
      ar.I(pdf417.rowHeight);
      if (!earlyWidth) ar.B(pdf417.truncated);
      break;
    case kSymbologyQrCode:
      ar.I(qrCode.level);
      ar.I(qrCode.version);
      ar.B(qrCode.autoEnlarge);
      ar.I(qrCode.mask);
      if (earlyWidth) ar.F(*earlyWidth);
      break;
    case kSymbologyDataMatrix:
      ar.I(dataMatrix.size);
      ar.I(dataMatrix.encodation);
      break;
    case kSymbologyMaxiCode:
      for (auto* t : {&m.postalCode, &m.countryCode, &m.serviceClass, &m.mode, &m.primaryMessage,
                      &m.secondaryMessage, &m.specialMessage}) {
        ar.T(*t);
      }
      ar.B(m.fixedSize);
      break;
    case kSymbologyMicroPdf417:
      ar.I(microPdf417.size.columns);
      ar.I(microPdf417.size.rows);
      ar.I(microPdf417.rowHeight);
      break;
    default: break;
  }
}

template <typename Ar, typename R>
void WalkBarcode2D(Ar& ar, R& b) {
  ar.I(b.symbology);
  ar.T(b.data);
  ar.I(b.rotation);
  ar.I(b.moduleColour);
  ar.I(b.backgroundColour);
  const bool early = !ar.Since(3.5f);  // module width inside the PDF417 and QR options
  if (!early) ar.F(b.moduleWidth);
  WalkBarcode2DOptions(ar, b.symbology, b.pdf417, b.qrCode, b.dataMatrix, b.maxiCode, b.microPdf417,
                       early ? &b.moduleWidth : nullptr);
  ar.I(b.dataKind);
  WalkBarcodeContent(ar, b, true);
  if (ar.Snapshot()) {
    // The cached rendering, so an undone symbol is not encoded again.
    WalkBarcode2DOptions(ar, b.symbology, b.cachedPdf417, b.cachedQrCode, b.cachedDataMatrix, b.cachedMaxiCode,
                         b.cachedMicroPdf417, static_cast<decltype(&b.cachedModuleWidth)>(nullptr));
    WalkTexts(ar, b.moduleRows);
    ar.T(b.cachedData);
    ar.F(b.cachedModuleWidth);
  }
  if (ar.Since(3.5f)) WalkFlaggedPair(ar, b.addCharacters, b.prefix, b.suffix);
  if (ar.Since(6.5f)) ar.I(b.barWidthAdjustment);
}

// ---- data source ---------------------------------------------------------

template <typename Ar, typename S>
void WalkDataSource(Ar& ar, S& d) {
  ar.I(d.kind);
  switch (d.kind) {
    case kSourceText: {
      auto& s = d.text;
      ar.T(s.filePath); ar.T(s.separator); ar.T(s.range);
      if (ar.Since(2.6f)) ar.I(s.delimiterKind);
      if (ar.Since(3.9f)) ar.B(s.reserved);
      break;
    }
    case kSourceExcel: {
      auto& s = d.excel;
      ar.T(s.filePath); ar.T(s.sheetNumber); ar.T(s.sheetName); WalkInts(ar, s.fieldPositions);
      ar.T(s.allFieldNames);
      if (ar.Since(1.2f)) {
        ar.T(s.rangeOrStatement);
        ar.I(s.totalRecords);
      }
      break;
    }
    case kSourceAccess: {
      auto& s = d.access;
      ar.T(s.filePath); ar.T(s.password); WalkTexts(ar, s.tableNames); ar.I(s.tableIndex);
      WalkTexts(ar, s.allFieldNames); WalkInts(ar, s.fieldPositions); ar.T(s.rangeOrStatement);
      break;
    }
    case kSourceMySql: {
      auto& s = d.mysql;
      ar.T(s.server); ar.T(s.user); ar.T(s.password); ar.T(s.database); ar.I(s.port); ar.T(s.table);
      WalkInts(ar, s.fieldPositions); ar.T(s.rangeOrStatement);
      break;
    }
    case kSourceSqlServer: {
      auto& s = d.sqlServer;
      ar.T(s.server); ar.T(s.database); ar.T(s.user); ar.T(s.password); ar.T(s.table);
      WalkInts(ar, s.fieldPositions); ar.T(s.rangeOrStatement);
      break;
    }
    case kSourceEdb: {
      auto& s = d.edb;
      ar.T(s.filePath); ar.T(s.password); WalkTexts(ar, s.allFieldNames); WalkInts(ar, s.fieldPositions);
      ar.T(s.range);
      break;
    }
    case kSourceDbf: {
      auto& s = d.dbf;
      ar.T(s.filePath); ar.T(s.password); WalkTexts(ar, s.allFieldNames); WalkInts(ar, s.fieldPositions);
      ar.T(s.range);
      if (ar.Since(3.8f)) ar.I(s.driver);
      break;
    }
    case kSourceOracle: {
      auto& s = d.oracle;
      ar.I(s.provider); ar.T(s.server); ar.T(s.database); ar.T(s.user); ar.T(s.password); ar.T(s.table);
      WalkInts(ar, s.fieldPositions); ar.T(s.rangeOrStatement); ar.I(s.tableFieldCount);
      break;
    }
    case kSourceSqlite: {
      auto& s = d.sqlite;
      ar.T(s.filePath); ar.T(s.password); ar.T(s.table); WalkInts(ar, s.fieldPositions);
      ar.T(s.rangeOrStatement);
      break;
    }
    case kSourceDb2: {
      auto& s = d.db2;
      ar.T(s.server); ar.T(s.database); ar.T(s.user); ar.T(s.password); ar.T(s.port); ar.T(s.protocol);
      ar.T(s.table); WalkInts(ar, s.fieldPositions); ar.T(s.rangeOrStatement);
      break;
    }
    case kSourceCustom: {
      auto& s = d.custom;
      ar.T(s.connectionText); ar.T(s.table); WalkInts(ar, s.fieldPositions); ar.T(s.rangeOrStatement);
      break;
    }
    default: break;
  }
  WalkTexts(ar, d.fieldNames);
  ar.I(d.recordCount);
}

// ---- object entry --------------------------------------------------------

template <typename Ar, typename Body>
void WalkKindBlock(Ar& ar, Body& b) {
  switch (b.kind) {
    case kKindLine: WalkLine(ar, b.line()); break;
    case kKindCurve: WalkCurve(ar, b.curve()); break;
    case kKindEllipse: WalkShape(ar, b.ellipse()); break;
    case kKindRectangle: WalkRectangle(ar, b.rectangle()); break;
    case kKindGradient: WalkGradient(ar, b.gradient()); break;
    case kKindPolygon: WalkPolygon(ar, b.polygon()); break;
    case kKindDiamond: WalkShape(ar, b.diamond()); break;
    case kKindParagraph: WalkParagraph(ar, b.paragraph()); break;
    case kKindText: WalkText(ar, b.text(), b); break;
    case kKindPicture: WalkPicture(ar, b.picture()); break;
    case kKindBarcode2D: WalkBarcode2D(ar, b.barcode2D()); break;
    case kKindBarcode: WalkBarcode(ar, b.barcode()); break;
    case kKindDataSource: WalkDataSource(ar, b.dataSource()); break;
    default: break;  // tables and unknown kinds have no block
  }
}

// Loading only: files before 1.15 called paragraphs "文字".
void RenameOldParagraphs(LabelObject& o) {
  const Text from = Tr(Text_Utf8ToGbk("文字"));
  const Text to = Tr(Text_Utf8ToGbk("段落"));
  o.caption = ReplaceAll(o.caption, from, to);
  o.body.alias = ReplaceAll(o.body.alias, from, to);
}

template <typename Ar, typename O>
void WalkObject(Ar& ar, O& o) {
  ar.T(o.caption);
  ar.B(o.locked);
  ar.B(o.hidden);
  ar.B(o.noPrint);
  ar.I(o.reservedA);
  ar.I(o.reservedB);
  if (ar.Since(4.5f)) ar.T(o.lockPassword);
  auto& b = o.body;
  ar.T(b.alias);
  for (int i = 1; i <= 2; ++i) {
    auto& p = List_ItemAt(b.points, i);
    ar.F(p.x);
    ar.F(p.y);
  }
  ar.I(b.kind);
  WalkKindBlock(ar, b);
  if (ar.Since(1.5f)) ar.B(b.interfaceVariable);
  if constexpr (Ar::kLoading) {
    if (!ar.Converts()) return;
    o.lockPassword = Password_FromStored(o.lockPassword);
    if (!ar.Since(1.15f)) RenameOldParagraphs(o);
    if (ar.options().dropEchoAliases) LabelObject_DropEchoAlias(o);
  }
}

// ---- print settings ------------------------------------------------------

template <typename Ar, typename R>
void WalkPageNumbers(Ar& ar, R& p) {
  ar.I(p.position);
  ar.I(p.alignment);
  ar.I(p.numberStyle);
  ar.I(p.startNumber);
  WalkPrintFont(ar, p.font);
  ar.I(p.textColour);
  ar.T(p.prefixText);
  ar.T(p.suffixText);
  if (ar.Since(3.0f)) {
    ar.F(p.edgeMargin);
    ar.F(p.sideMargin);
  } else if constexpr (Ar::kLoading) {
    p.edgeMargin = static_cast<float>(ar.reader().Int());
  }
  if (ar.Since(2.7f)) {
    ar.B(p.markOn);
    ar.I(p.markObject);
    ar.T(p.markConnector);
    ar.B(p.hideNumber);
    ar.I(p.pageFilter);
  }
}

template <typename Ar, typename R>
void WalkPageHeader(Ar& ar, R& h) {
  ar.I(h.position);
  ar.I(h.alignment);
  ar.F(h.verticalMargin);
  ar.F(h.horizontalMargin);
  ar.I(h.source);
  if (h.source == kHeaderFromText) {
    ar.T(h.headerText);
    WalkPrintFont(ar, h.font);
    ar.I(h.textColour);
  } else if (h.source == kHeaderFromObject) {
    ar.T(h.objectName);
    ar.I(h.printOnLabel);
  } else if (h.source == kHeaderFromLabelFile) {
    ar.T(h.headerFilePath);
  }
}

// Resolution list positions 1..13 of 3.5 files.
constexpr std::array<std::int32_t, 13> kResolutionChoices = {200, 203, 300, 400, 600, 1200, 120,
                                                             150, 180, 240, 360, 720, 1440};

template <typename Ar, typename R>
void WalkPrintSettings(Ar& ar, R& p) {
  ar.I(p.printerKind);
  ar.I(p.paperIndex);
  for (auto* f : {&p.paperWidth, &p.paperHeight, &p.horizontalGap, &p.verticalGap, &p.topMargin, &p.leftMargin}) {
    ar.F(*f);
  }
  ar.I(p.startPosition);
  ar.I(p.arrangement);
  ar.I(p.autoRowsColumns);
  if constexpr (Ar::kLoading) {
    // Before 3.5 the flag meant the opposite.
    if (!ar.Since(3.5f)) p.autoRowsColumns = p.autoRowsColumns == 0 ? 1 : 0;
  }
  ar.I(p.pageNumbersOn);
  ar.B(p.printBorder);
  ar.I(p.quantity);
  ar.B(p.printCutLines);
  if (ar.Since(1.35f)) ar.B(p.printCutPoints);
  ar.I(p.orientation);
  if (ar.Since(1.1f)) ar.B(p.mirror);
  if (ar.Since(1.2f)) ar.I(p.labelPrinterColumns);
  if (p.pageNumbersOn == 1) WalkPageNumbers(ar, p.pageNumbers);
  if (ar.Since(1.35f)) {
    ar.I(p.columns);
    ar.I(p.rows);
    ar.I(p.pageHeaderOn);
    if (p.pageHeaderOn == 1) WalkPageHeader(ar, p.pageHeader);
  }
  if (ar.Since(3.0f)) {
    ar.F(p.horizontalCorrection);
    ar.F(p.verticalCorrection);
  }
  if (ar.Since(6.5f)) {
    ar.F(p.horizontalGapCorrection);
    ar.F(p.verticalGapCorrection);
  }
  if (ar.Since(3.5f)) {
    ar.I(p.designResolution);
    if constexpr (Ar::kLoading) {
      if (!ar.Since(3.6f)) {
        const std::int32_t choice = p.designResolution;
        // An index outside the list (no writer makes one) counts as none chosen.
        p.designResolution = (choice >= 1 && choice <= 13) ? kResolutionChoices[static_cast<std::size_t>(choice - 1)]
                                                           : ar.options().printerResolution;
      }
    }
    ar.B(p.pixelDriver);
  }
  if (ar.Since(3.9f)) {
    ar.Y(p.copies.fromField);
    ar.I(p.copies.copiesPerRecord);
    if constexpr (Ar::kLoading) {
      if (ar.Converts() && p.copies.copiesPerRecord == 0) p.copies.copiesPerRecord = 1;
    }
    ar.T(p.copies.sourceName);
    ar.T(p.copies.fieldName);
    ar.I(p.copies.fieldIndex);
  } else if constexpr (Ar::kLoading) {
    p.copies.copiesPerRecord = 1;
  }
}

}  // namespace

float LabelFile_EanModuleForStep(std::int32_t step) {
  static constexpr std::array<float, 14> kModules = {10.393f, 11.045f, 11.693f, 12.992f, 14.288f,
                                                     15.591f, 16.891f, 18.189f, 19.49f,  20.786f,
                                                     22.086f, 23.385f, 24.685f, 25.984f};
  return (step >= 1 && step <= 14) ? kModules[static_cast<std::size_t>(step - 1)] : 0.0f;
}

void LabelObject_DropEchoAlias(LabelObject& object) {
  if (object.body.alias == object.caption) object.body.alias.clear();
}

void LabelFile_WalkObject(LabelSaving& ar, const LabelObject& object) { WalkObject(ar, object); }
void LabelFile_WalkObject(LabelLoading& ar, LabelObject& object) { WalkObject(ar, object); }
void LabelFile_WalkPrintSettings(LabelSaving& ar, const PrintSettings& settings) { WalkPrintSettings(ar, settings); }
void LabelFile_WalkPrintSettings(LabelLoading& ar, PrintSettings& settings) { WalkPrintSettings(ar, settings); }

}  // namespace kv
