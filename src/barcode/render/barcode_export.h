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

// What one metafile export draws.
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
  Gs1Text gs1;
  Metafile* metafile = nullptr;
};
// Draws the object into a new metafile (kind 0 WMF, 1 EMF) written to the
// file; 1 when the file was written. drawn, when given, receives what was
// drawn last.
int BarcodeExport_WriteMetafile(const std::string& fileName, int kind, const LabelObject& object,
                                BarcodeExportState* drawn = nullptr);
// The state of the object: its box from (0, 0), text, font and settings.
void BarcodeExport_Load(BarcodeExportState& state, const LabelObject& object);
// Draws the object into the state's metafile; false when a 2-D object's data
// does not encode (nothing is drawn).
bool BarcodeExport_DrawByKind(BarcodeExportState& state, const LabelObject& object);
void BarcodeExport_DrawBarsAndText(BarcodeExportState& state, bool startStop);
void BarcodeExport_EncodeAndMeasure(BarcodeExportState& state, int code, Text& text, bool checkDigit, float ratio,
                                    float narrowModule, bool autoA);

// The barcode object drawn alone at true size (zoom 1) with a two-pixel
// margin, as BMP bytes; empty for a hidden one or a symbol that does not encode.
std::string Barcode_RenderForExport(const LabelObject& object);

// Writes the picture of an object to a file by the name's extension (bmp,
// jpg, tif, wmf, emf, in any letter case): the empty text when written, else
// why nothing was, translated and in brackets.
Text BarcodeExport_WriteFile(const std::string& fileName, const LabelObject& object);

// The menu command over the selected object (none, hidden or not a barcode:
// nothing): asks for a file, writes it at true size and reports success only
// when the file was written, an error otherwise, under the program's title.
void BarcodeExport_Save(const LabelObject* object, const Text& appTitle);

}  // namespace kv
