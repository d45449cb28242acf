/*
 * Decides whether a two-dimensional barcode's stored rows and box still fit its settings, and
 * computes the box from the rows. The tests compare the current data, options and module width
 * with their cached twins in the same settings. They expect data that already carries prefix and
 * suffix; Barcode2DCache_RowsAreCurrent builds such a copy itself. Barcode2DCache_StoreOptions
 * refreshes the cached options alone, so the cached data and module width have to be updated by
 * the caller. Barcode2D_PlaceBox picks the box calculation by symbology.
 */
#include "render/barcode2d_cache.h"

#include "platform/number_read.h"
#include "render/canvas_style.h"

#include <cstdlib>
#include <string>

namespace kv {

namespace {

bool DataDiffers(const Barcode2DSettings& c) { return c.data != c.cachedData; }
bool WidthDiffers(const Barcode2DSettings& c) { return c.moduleWidth != c.cachedModuleWidth; }

// Lists only the options that call for a new encoding. The size test compares the whole options
// instead, so a change to one outside this list can refit the box and keep the rows.
bool Pdf417EncodingDiffers(const Pdf417Options& a, const Pdf417Options& b) {
  return a.level != b.level || a.rows != b.rows || a.columns != b.columns || a.truncated != b.truncated;
}

bool MaxiTextsDiffer(const MaxiCodeMessage& a, const MaxiCodeMessage& b) {
  return a.postalCode != b.postalCode || a.countryCode != b.countryCode || a.serviceClass != b.serviceClass ||
         a.mode != b.mode || a.primaryMessage != b.primaryMessage || a.secondaryMessage != b.secondaryMessage ||
         a.specialMessage != b.specialMessage;
}

// Row height is left out because it stretches the box without changing the rows; the size test
// adds it.
bool MicroEncodingDiffers(const MicroPdf417Options& a, const MicroPdf417Options& b) {
  return a.size.columns != b.size.columns || a.size.rows != b.size.rows;
}

// Modules across the first row: the sum of its run lengths, light or dark.
double FirstRowModules(const List<Text>& rows) {
  // Rows count from 1. With no row there is no width, and the 0 returned is what
  // Barcode2D_PlaceBox takes as "no symbol".
  const Text* first = rows.At(1);
  if (!first) return 0;
  double sum = 0;
  std::size_t pos = 0;
  // A row is a comma-separated list of runs: "3,-1,2" gives 3 + 1 + 2 = 6 modules. The test is <=
  // so that a row ending in a comma still reads its last, empty run; substr allows a start equal
  // to the size.
  while (pos <= first->size()) {
    const std::size_t comma = first->find(',', pos);
    const std::string run = first->substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    sum += std::abs(Number_ReadTyped(run));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return sum;
}

void PlaceExtent(double width, double height, int rotation, float left, float top, float& right, float& bottom) {
  // Only exactly 90 and 270 swap the sides; -90 or 450 would count as unturned. A symbol 30 wide
  // and 10 high at 90 degrees reaches left + 10 and top + 30.
  const bool turned = rotation == 90 || rotation == 270;
  right = float(left + (turned ? height : width));
  bottom = float(top + (turned ? width : height));
}

}  // namespace

int Barcode2DCache_Pdf417DataChanged(const Barcode2DSettings& copy) {
  return DataDiffers(copy) || Pdf417EncodingDiffers(copy.pdf417, copy.cachedPdf417);
}
int Barcode2DCache_Pdf417SizeChanged(const Barcode2DSettings& copy) {
  return DataDiffers(copy) || copy.pdf417 != copy.cachedPdf417 || WidthDiffers(copy);
}
int Barcode2DCache_QrCodeDataChanged(const Barcode2DSettings& copy) {
  return DataDiffers(copy) || copy.qrCode != copy.cachedQrCode;
}
int Barcode2DCache_QrCodeSizeChanged(const Barcode2DSettings& copy) {
  return Barcode2DCache_QrCodeDataChanged(copy) || WidthDiffers(copy);
}
int Barcode2DCache_DataMatrixDataChanged(const Barcode2DSettings& copy) {
  return DataDiffers(copy) || copy.dataMatrix != copy.cachedDataMatrix;
}
int Barcode2DCache_DataMatrixSizeChanged(const Barcode2DSettings& copy) {
  return Barcode2DCache_DataMatrixDataChanged(copy) || WidthDiffers(copy);
}
int Barcode2DCache_MaxiCodeDataChanged(const Barcode2DSettings& copy) {
  return DataDiffers(copy) || MaxiTextsDiffer(copy.maxiCode, copy.cachedMaxiCode);
}
// Data plays no part here: the MaxiCode box is computed without looking at the rows.
int Barcode2DCache_MaxiCodeSizeChanged(const Barcode2DSettings& copy) { return WidthDiffers(copy); }
int Barcode2DCache_MicroPdf417DataChanged(const Barcode2DSettings& copy) {
  return DataDiffers(copy) || MicroEncodingDiffers(copy.microPdf417, copy.cachedMicroPdf417);
}
int Barcode2DCache_MicroPdf417SizeChanged(const Barcode2DSettings& copy) {
  return Barcode2DCache_MicroPdf417DataChanged(copy) ||
         copy.microPdf417.rowHeight != copy.cachedMicroPdf417.rowHeight || WidthDiffers(copy);
}

// The 0 for an unknown symbology means "unchanged", so Barcode2DCache_RowsAreCurrent accepts
// whatever rows such settings hold.
int Barcode2DCache_DataChanged(const Barcode2DSettings& copy) {
  switch (copy.symbology) {
    case kSymbologyPdf417: return Barcode2DCache_Pdf417DataChanged(copy);
    case kSymbologyQrCode: return Barcode2DCache_QrCodeDataChanged(copy);
    case kSymbologyDataMatrix: return Barcode2DCache_DataMatrixDataChanged(copy);
    case kSymbologyMaxiCode: return Barcode2DCache_MaxiCodeDataChanged(copy);
    case kSymbologyMicroPdf417: return Barcode2DCache_MicroPdf417DataChanged(copy);
    default: return 0;
  }
}

int Barcode2DCache_RowsAreCurrent(const Barcode2DSettings& stored) {
  if (stored.moduleRows.Count() == 0) return 0;
  Barcode2DSettings copy = stored;
  // The cached data is compared in its full form, so prefix "A", data "12" and suffix "Z" are
  // tested as "A12Z". Joining them in the copy keeps the stored object's own data free of the
  // additions.
  if (copy.addCharacters) copy.data = copy.prefix + copy.data + copy.suffix;
  return !Barcode2DCache_DataChanged(copy);
}

void Barcode2D_ExtentPdf417(float moduleWidth, float rowHeight, int rotation, const List<Text>& rows, float left,
                            float top, float& right, float& bottom) {
  // One mil is 0.0254 mm, or 2.54 hundredths. At 10 mil a module is 25.4 units, so 100 modules
  // span 2540, and 40 rows of row height 3 span 3048. The products stay in double and are narrowed
  // to float once, in PlaceExtent.
  const double m = double(moduleWidth) * 2.54;
  PlaceExtent(FirstRowModules(rows) * m, double(rowHeight) * m * rows.Count(), rotation, left, top, right, bottom);
}

void Barcode2D_ExtentQr(float moduleWidth, int rotation, const List<Text>& rows, float left, float top, float& right,
                        float& bottom) {
  // QR modules are square, so a row is one module high.
  Barcode2D_ExtentPdf417(moduleWidth, 1.0f, rotation, rows, left, top, right, bottom);
}

void Barcode2D_ExtentDataMatrix(float moduleWidth, int rotation, const List<Text>& rows, float left, float top,
                                float& right, float& bottom) {
  Barcode2D_ExtentPdf417(moduleWidth, 1.0f, rotation, rows, left, top, right, bottom);
}

// Belongs after the rows have been remade from these options. Called earlier, it would make the
// data test see no option change and the old rows would pass as current.
void Barcode2DCache_StoreOptions(Barcode2DSettings& settings) {
  switch (settings.symbology) {
    case kSymbologyPdf417: settings.cachedPdf417 = settings.pdf417; break;
    case kSymbologyQrCode: settings.cachedQrCode = settings.qrCode; break;
    case kSymbologyDataMatrix: settings.cachedDataMatrix = settings.dataMatrix; break;
    case kSymbologyMaxiCode: settings.cachedMaxiCode = settings.maxiCode; break;
    case kSymbologyMicroPdf417: settings.cachedMicroPdf417 = settings.microPdf417; break;
    default: break;
  }
}

double Barcode2D_RowModules(const Barcode2DSettings& settings, const List<Text>& rows) {
  return settings.symbology == kSymbologyMaxiCode ? 37.25 : FirstRowModules(rows);
}

void Barcode2D_PlaceBox(Barcode2DSettings& settings, const List<Text>& rows, float left, float top, float& right,
                        float& bottom, bool pixelDriver) {
  // No symbol (no data, as a field's object may hold): the box stays, so the
  // object keeps a place on the canvas to show and to select.
  if (settings.symbology != kSymbologyMaxiCode && FirstRowModules(rows) <= 0) return;
  // The two PDF417 kinds bring their own row height; QR and Data Matrix use square modules. In
  // every case but MaxiCode a first row with at least some width is certain by now.
  switch (settings.symbology) {
    case kSymbologyPdf417:
      Barcode2D_ExtentPdf417(settings.moduleWidth, float(settings.pdf417.rowHeight), settings.rotation, rows, left, top,
                             right, bottom);
      break;
    case kSymbologyMicroPdf417:
      Barcode2D_ExtentPdf417(settings.moduleWidth, float(settings.microPdf417.rowHeight), settings.rotation, rows, left,
                             top, right, bottom);
      break;
    case kSymbologyQrCode:
      Barcode2D_ExtentQr(settings.moduleWidth, settings.rotation, rows, left, top, right, bottom);
      break;
    case kSymbologyDataMatrix:
      Barcode2D_ExtentDataMatrix(settings.moduleWidth, settings.rotation, rows, left, top, right, bottom);
      break;
    case kSymbologyMaxiCode:
      // Takes no rows, which is why MaxiCode is exempt from the empty-symbol test above. The
      // settings are passed in non-const because this geometry may put back a fixed module width.
      Barcode2D_MaxiCodeGeometry(settings.moduleWidth, settings.rotation, left, top, right, bottom,
                                 settings.maxiCode.fixedSize, pixelDriver);
      break;
    default: break;
  }
}

}  // namespace kv
