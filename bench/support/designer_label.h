// A label as the designer shows it, for the redraw, interaction and undo
// benchmarks: `count` objects of every kind the designer draws most (text,
// paragraph, rectangle, ellipse, line, Code 128, QR code, a small embedded
// picture), each the same size whatever their number, in a 4 : 3 grid on a
// page that grows with them, all of them selected, with the barcode engine
// and the interaction's redraw services installed as the designer installs
// them. The canvas is the designer's own (its size in a 1600 x 1200 main
// window), so a large label at a high zoom shows a part of its objects, as
// in the designer.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>

#include "bench_document.h"
#include "interaction/redraw_services.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"

namespace kv::bench {

inline constexpr int kKindsInMix = 8;

// Object i of the mix inside the cell (x, y, w, h), hundredths of a millimetre.
inline LabelObject DesignerObject(int i, float x, float y, float w, float h, const Bytes& picture) {
  LabelObject o;
  o.caption = "obj" + std::to_string(i + 1);
  o.body.points = {LabelPoint{x, y}, LabelPoint{x + w, y + h}};
  switch (i % kKindsInMix) {
    case 0:
      o.body.kind = kKindText;
      o.body.text().content = "Text " + std::to_string(i);
      o.body.text().charHeight = 200;
      o.body.text().backColour = kNoColour;
      break;
    case 1:
      o.body.kind = kKindParagraph;
      o.body.paragraph().lines = {"Line one", "Line two"};
      o.body.paragraph().backColour = kNoColour;
      break;
    case 2:
      o.body.kind = kKindRectangle;
      o.body.rectangle().penType = 1;
      o.body.rectangle().hatchStyle = 1;
      o.body.rectangle().fillColour = 0x00FFFF;
      break;
    case 3:
      o.body.kind = kKindEllipse;
      o.body.ellipse().penType = 1;
      o.body.ellipse().hatchStyle = 3;
      o.body.ellipse().fillColour = kNoColour;
      break;
    case 4:
      o.body.kind = kKindLine;
      o.body.line() = LineStyle{1, 1, 0, true, false, 1};
      break;
    case 5:
      o.body.kind = kKindBarcode;
      o.body.barcode().symbology = 33;  // Code 128, automatic sets
      o.body.barcode().data = "KV" + std::to_string(100000 + i);
      o.body.barcode().options.narrowModule = 10;
      o.body.barcode().showText = true;
      o.body.barcode().backgroundColour = kNoColour;
      break;
    case 6:
      o.body.kind = kKindBarcode2D;
      o.body.barcode2D().symbology = kSymbologyQrCode;
      o.body.barcode2D().data = "QR " + std::to_string(i);
      o.body.barcode2D().moduleWidth = 10;
      o.body.barcode2D().backgroundColour = 0xFFFFFF;
      break;
    default:
      o.body.kind = kKindPicture;
      o.body.picture().source = kPictureEmbedded;
      o.body.picture().pictureBytes = picture;
      o.body.picture().transparentColour = kNoColour;
      break;
  }
  return o;
}

// The side of an object's cell, hundredths of a millimetre; the object fills 80 % of it.
inline constexpr float kDesignerCell = 300.0f;

// Columns of the grid of count objects.
inline int DesignerColumns(int count) { return std::max(1, int(std::ceil(std::sqrt(count * 4.0 / 3.0)))); }

// The design canvas of the main window at 1600 x 1200, pixels.
inline constexpr int kDesignerCanvasWidth = 1229, kDesignerCanvasHeight = 1016;

// Fills the state with the label and sizes the canvas as the designer's.
inline void DesignerLabel(int count, double zoom = 1.0) {
  static InteractionRedrawServices services(kv::bench::BenchDoc());
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  Redraw_SetServices(&services);
  GlobalState& s = state();
  kv::bench::BenchDoc().labelOpen = true;
  kv::bench::BenchDoc().viewZoom = zoom;
  s.labelOrigin = {0, 0};
  const int columns = DesignerColumns(count);
  const int rows = std::max(1, (count + columns - 1) / columns);
  kv::bench::BenchDoc().labelPage.width = float(columns) * kDesignerCell / 100.0f;
  kv::bench::BenchDoc().labelPage.height = float(rows) * kDesignerCell / 100.0f;
  QImage image(24, 18, QImage::Format_RGB32);
  image.fill(qRgb(30, 120, 200));
  const Bytes picture = gdi::Image_ToBmp24(image);
  for (int i = 0; i < count; ++i) {
    const float x = float(i % columns) * kDesignerCell, y = float(i / columns) * kDesignerCell;
    kv::bench::BenchDoc().labelObjects.Append(DesignerObject(i, x, y, kDesignerCell * 0.8f, kDesignerCell * 0.8f, picture));
    kv::bench::BenchDoc().selectedObjects.Append(i + 1);
  }
  Design_Canvases().Resize(kDesignerCanvasWidth, kDesignerCanvasHeight);
}

inline void ReleaseDesignerLabel() {
  Redraw_SetServices(nullptr);
  GlobalState_ReleaseAll();
}

}  // namespace kv::bench
