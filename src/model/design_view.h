// The label the design canvas and the template preview draw, and how the
// designer shows it: the objects, page and guide lines, the current and the
// selected objects, the zoom and the label's place in the workspace. Handed
// to the redraw and the kind drawers (label_draw/label_redraw.h); it refers to
// the records it was made from and lives no longer than the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/common_records.h"
#include "model/label_object.h"
#include "model/label_page.h"
#include "model/list.h"

namespace kv {

struct DesignView {
  // The listed objects; the drawers keep what they work out (a 2-D symbol's
  // rows and its box, a paragraph's lines) in them.
  List<LabelObject>& objects;
  const LabelPage& page;
  const List<GuideLine>& guides;
  const List<std::int32_t>& selected;
  // The object shown on the property panel; 0: the label page.
  int currentObject = 0;
  // The guide line being dragged (1-based), 0 none; the guide lines' pen.
  int grabbedGuide = 0;
  int guideStyle = 3;
  Colour guideColour = 0x800080;
  // The zoom of the view (never 0) and the label's top-left corner in the
  // workspace, millimetres.
  double zoom = 1.0;
  std::array<float, 2> labelOrigin{};
  // The folder (UTF-8) a linked picture's stored relative path resolves against.
  std::string folder{};
  // A bound text or paragraph shows its field's name rather than its content.
  bool showFieldNames = false;
  // The label's print settings use the pixel driver.
  bool pixelDriver = false;
};

struct LabelDocument;

// The document as the designer shows it, with the designer's guide-line
// pen, the label's place in the workspace and the field-name setting.
DesignView DesignView_Of(LabelDocument& doc);

}  // namespace kv
