// The barcode picture export: the current barcode object as a BMP, JPG or
// TIF picture (drawn as the design canvas draws it, at 100 % zoom) or as a
// WMF or EMF metafile (drawn in hundredths of a millimetre through the same
// geometry core, with whole-unit element widths).
#pragma once

#include <string>

#include "barcode/render/linear_layout.h"
#include "barcode/render/metafile.h"
#include "model/label_object.h"

namespace kv {

// What one metafile export draws; kept for the program's lifetime.
struct BarcodeExportState {
  float left = 0, top = 0, right = 0, bottom = 0;  // (0, 0, width, height)
  int symbology = 0;
  Text text;
  int rotation = 0;
  FontSpec font;  // angle from the rotation
  bool showText = false;
  bool textAbove = false;
  std::int32_t textHeight = 0;
  float textGap = 0;
  Colour barColour = 0;
  Colour textColour = 0;
  bool segmented = false;
  Text groupRule;
  Text groupSeparator;
  int alignment = 0;
  BearerBarSettings bearerBar;
  BarcodeSizeOptions sizeOptions;
  ElementWidths widths;
  std::string pattern;
  std::int32_t barLength = 0;
  std::int32_t barHeight = 0;
  Metafile* metafile = nullptr;
};
BarcodeExportState& BarcodeExport_State();

// Loads the state from the current object and draws it into a new metafile
// (kind 0 WMF, 1 EMF) written to the file; 1 when the file was written.
int BarcodeExport_WriteMetafile(const std::string& fileName, int kind);
void BarcodeExport_LoadSelected();
// Draws the current object into the state's metafile; false when a 2-D
// object's data does not encode (nothing is drawn).
bool BarcodeExport_DrawByKind();
void BarcodeExport_DrawBarsAndText(bool startStop);
void BarcodeExport_EncodeAndMeasure(int code, Text& text, bool checkDigit, int rotation, float ratio,
                                    float narrowModule, bool autoA);

// The selected barcode drawn alone at true size with a two-pixel margin, as
// BMP bytes; empty for no barcode or a hidden one. The caller sets viewZoom.
std::string Barcode_RenderSelectedForExport();

// Writes the picture of an object to a file by the name's extension (bmp,
// jpg, tif, wmf, emf, in any letter case); false when nothing was written.
bool BarcodeExport_WriteFile(const std::string& fileName);

// The menu command: asks for a file, writes it at 100 % zoom and reports
// success only when the file was written, an error otherwise.
void BarcodeExport_SaveSelected();

}  // namespace kv
