// The pages of the drawn shapes: line, ellipse, rectangle, gradient
// rectangle, diamond, curve and polygon. Each page is shown from an object's
// record, read back into a record (for the current object and for the
// defaults of the next new object), and every control handler ends in the
// page's apply, which reads the whole page.
#pragma once

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// The controls of a shape page; nullptr where the page has none.
struct ShapePageNames {
  std::int32_t kind;
  const char* pen;          // pen-type combo
  const char* width;        // width box
  const char* border;       // line or border colour
  const char* fill;         // fill colour
  const char* hatch;        // hatch combo
  const char* hatchColour;  // hatch colour
};
// The names of a shape kind's page; nullptr for other kinds.
const ShapePageNames* ShapePage_Names(int kind);

// The hatch combo item of a hatch code: 0 for "无底纹" and any code not listed.
int HatchStyle_ToComboItem(std::int32_t code);

// Fills the page of a shape kind from the object (the object is not changed).
void ShapePage_Show(LabelDocument& doc, PropertyForm& form, const LabelObject& object);

// The page read into a copy of a record: what the apply stores and what a
// new object of the kind starts from.
LineStyle LinePage_Read(const PropertyForm& form, LineStyle record);
ShapeStyle ShapePage_ReadStyle(const PropertyForm& form, int kind, ShapeStyle record);
RectangleStyle RectanglePage_Read(const PropertyForm& form, RectangleStyle record);
GradientFill GradientPage_Read(const PropertyForm& form, GradientFill record);
PolygonShape PolygonPage_Read(const PropertyForm& form, PolygonShape record);
// Pen, width and colour of the curve page (the roughness is the apply's).
CurveShape CurvePage_ReadStyle(const PropertyForm& form, CurveShape record);

namespace PropertyApplier {

// Each reads its whole page into the current object's record, then redraws
// and records one undo snapshot; 1 when stored, 0 when there is no current
// object or the guard refuses it (hidden, password-locked).
int ApplyLine(LabelDocument& doc, PropertyForm& form);
int ApplyEllipse(LabelDocument& doc, PropertyForm& form);
int ApplyDiamond(LabelDocument& doc, PropertyForm& form);
int ApplyPolygon(LabelDocument& doc, PropertyForm& form);
// A changed roughness (below 1 stored as 1) smooths the curve again, and the
// object's box follows the smoothed points.
int ApplyCurve(LabelDocument& doc, PropertyForm& form);
int ApplyRectangle(LabelDocument& doc, PropertyForm& form);
int ApplyGradientRectangle(LabelDocument& doc, PropertyForm& form);
// The apply of a shape kind's page.
int ApplyShapePage(LabelDocument& doc, PropertyForm& form, int kind);

}  // namespace PropertyApplier

// The handlers of the shape pages' controls; each ends in the page's apply.
void ShapePage_OnPenSelected(LabelDocument& doc, PropertyForm& form, int kind);
void ShapePage_OnHatchSelected(LabelDocument& doc, PropertyForm& form, int kind);
void ShapePage_OnColourChanged(LabelDocument& doc, PropertyForm& form, int kind);
// Enter in a width box (or the curve's roughness box): below 1 becomes "1".
void ShapePage_OnWidthEnter(LabelDocument& doc, PropertyForm& form, int kind, const char* box);
// A width spinner: up +1; down -1 but not below 1.
void ShapePage_OnWidthSpin(LabelDocument& doc, PropertyForm& form, int kind, const char* box, int direction);
void LinePage_OnArrowClicked(LabelDocument& doc, PropertyForm& form);
// A changed arrow size applies only a size above 0, and never while code fills the page.
void LinePage_OnArrowSizeChanged(LabelDocument& doc, PropertyForm& form);
void RectanglePage_OnRoundedClicked(LabelDocument& doc, PropertyForm& form);
void RectanglePage_OnCornerEnter(LabelDocument& doc, PropertyForm& form);
void RectanglePage_OnCornerSpin(LabelDocument& doc, PropertyForm& form, int direction);
void GradientPage_OnDirectionSelected(LabelDocument& doc, PropertyForm& form);

// The shared filter and spinner rules of the number boxes: Enter turns a
// number not above the minimum into the minimum; a spinner steps by 1, down
// not below the minimum.
void NumberBox_Filter(PropertyForm& form, const char* box, double minimum);
void NumberBox_Spin(PropertyForm& form, const char* box, int direction, double minimum);

}  // namespace kv
