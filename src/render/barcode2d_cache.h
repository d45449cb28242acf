// The rendering cache of two-dimensional barcodes: whether the data or the
// extent of a symbol changed since the module rows and the box were last
// made, and the box of a symbol from its module rows.
#pragma once

#include "model/barcode2d_settings.h"

namespace kv {

// Each takes the working copy (data with prefix and suffix) and returns 1
// when the symbol must be encoded again (Data) or its box refitted (Size).
int Barcode2DCache_Pdf417DataChanged(const Barcode2DSettings& copy);
int Barcode2DCache_Pdf417SizeChanged(const Barcode2DSettings& copy);
int Barcode2DCache_QrCodeDataChanged(const Barcode2DSettings& copy);
int Barcode2DCache_QrCodeSizeChanged(const Barcode2DSettings& copy);
int Barcode2DCache_DataMatrixDataChanged(const Barcode2DSettings& copy);
int Barcode2DCache_DataMatrixSizeChanged(const Barcode2DSettings& copy);
int Barcode2DCache_MaxiCodeDataChanged(const Barcode2DSettings& copy);
int Barcode2DCache_MaxiCodeSizeChanged(const Barcode2DSettings& copy);
int Barcode2DCache_MicroPdf417DataChanged(const Barcode2DSettings& copy);
int Barcode2DCache_MicroPdf417SizeChanged(const Barcode2DSettings& copy);
// The data test of the copy's own symbology (0 for an unknown one).
int Barcode2DCache_DataChanged(const Barcode2DSettings& copy);

// The far corner of a symbol of run-length rows from its near corner: the
// first row's modules across, rows x row height down (module width in mil,
// hundredths of a millimetre out); sides swap at 90 and 270 degrees.
void Barcode2D_ExtentPdf417(float moduleWidth, float rowHeight, int rotation, const List<Text>& rows, float left,
                            float top, float& right, float& bottom);
void Barcode2D_ExtentQr(float moduleWidth, int rotation, const List<Text>& rows, float left, float top, float& right,
                        float& bottom);
void Barcode2D_ExtentDataMatrix(float moduleWidth, int rotation, const List<Text>& rows, float left, float top,
                                float& right, float& bottom);

// 1 when the stored module rows are the symbol of the object's current data
// (with its added characters) and options: the symbol the canvas draws. 0
// while the data does not encode (the canvas then shows the failure frame
// and the rows still belong to older data) or before the first encoding.
int Barcode2DCache_RowsAreCurrent(const Barcode2DSettings& stored);

// Copies the options of the settings' own symbology into their cache (the
// other symbologies' caches are left, as the undo snapshots keep them).
void Barcode2DCache_StoreOptions(Barcode2DSettings& settings);

// Modules along a row: 37.25 for MaxiCode, else the first row's modules (0
// when there is no row yet).
double Barcode2D_RowModules(const Barcode2DSettings& settings, const List<Text>& rows);
// The far corner of the symbol of rows from its module width, by the
// settings' symbology (MaxiCode: its hexagon geometry, which puts back the
// fixed width of the label's driver when the fixed size is on); an unknown
// symbology leaves it.
void Barcode2D_PlaceBox(Barcode2DSettings& settings, const List<Text>& rows, float left, float top, float& right,
                        float& bottom, bool pixelDriver);

}  // namespace kv
