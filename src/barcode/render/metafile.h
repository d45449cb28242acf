// A small metafile writer for the barcode picture export: Windows metafiles
// (WMF, standard records, no placeable header) and enhanced metafiles (EMF,
// with bounds and frame computed from what was drawn, text as
// EMR_EXTTEXTOUTW converted from GBK).
//
// Callers give hundredths of a millimetre with y growing downwards; the
// metafile maps MM_HIMETRIC (y upwards), so every operation that takes
// separate coordinates writes -y. Polygon points go out exactly as given:
// the caller negates y itself.
//
// Objects: the writer owns the pen, brush and font it created; each setter
// deletes the object it replaces, FillSolidRect makes and deletes its own
// brush, and Finish deletes the last ones, so every object created is
// deleted before the end-of-file record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/common_records.h"

namespace kv {

class Metafile {
 public:
  enum Kind : int { kWmf = 0, kEmf = 1 };

  // Starts a metafile with a solid black pen of width 0, a solid black brush
  // and a font made from the record.
  Metafile(const FontSpec& font, int kind);
  ~Metafile();
  Metafile(const Metafile&) = delete;
  Metafile& operator=(const Metafile&) = delete;

  int kind() const { return kind_; }

  void SetFont(const FontSpec& font);
  // Pen style 0 solid, 5 none; brush style 0 solid, 1 hollow.
  void SetPen(Colour colour, int width, int style);
  void SetBrush(int style, Colour colour, int hatch);
  void FillSolidRect(Colour colour, int left, int top, int right, int bottom);
  void TextOut(int x, int y, const Text& text, Colour colour, Colour background, bool opaque);
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(const std::vector<std::int32_t>& points);  // x1, y1, x2, y2, ...

  // Ends the metafile and gives its bytes (the same bytes on every call).
  const std::string& Finish();
  // Finishes and writes the file safely; false when it could not be written.
  bool Save(const std::string& path);

  // Font cell height of a size in points: size x 2540 / 72, truncated.
  static std::int32_t FontHeight(int points);

 private:
  struct Writer;
  std::unique_ptr<Writer> w_;
  int kind_ = kWmf;
  std::string bytes_;
  bool finished_ = false;
};

// The flat interface of the export: thin wrappers over Metafile.
Metafile* CreateEMF(const FontSpec& font, int kind);
// Finishes, writes and frees the context; 1 when the file was written.
int SaveEMF(Metafile* context, const std::string& path);
void emfSetFont(Metafile* context, const FontSpec& font);
void emfSetPen(Metafile* context, Colour colour, int width, int style);
void emfSetBrush(Metafile* context, int style, Colour colour, int hatch);
void emfFillSolidRect(Metafile* context, Colour colour, int left, int top, int right, int bottom);
void emfTextOut(Metafile* context, int x, int y, const Text& text, Colour colour, Colour background, int opaque);
void emfEllipse(Metafile* context, int left, int top, int right, int bottom);
void emfPolygon(Metafile* context, const std::vector<std::int32_t>& points, int count);

}  // namespace kv
