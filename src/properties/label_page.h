// The label page (page 1 of 选择夹2): its outline shape with the corner
// size of a rounded outline, background colour, hatch and hatch colour.
// Every edit goes to the page view's label-page apply, which refuses a value
// equal to the stored one; a stored edit is recorded as one undo snapshot.
#pragma once

#include "designer_core/page_view.h"
#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// Fills the label page's controls and the size boxes from the label page.
void LabelPage_Show(LabelDocument& doc, PropertyForm& form);

// The page view's apply, followed by one snapshot when it stored something.
int LabelPage_Apply(LabelDocument& doc, PropertyForm& form, const PageView::LabelPageEdit& edit);

// A shape radio button clicked, or its picture pressed (picture: the radio
// buttons follow the picture); shapes 0 rectangle .. 3 diamond.
void LabelPage_OnShapeChosen(LabelDocument& doc, PropertyForm& form, int shape, bool picture);
void LabelPage_OnCornerEnter(LabelDocument& doc, PropertyForm& form);
void LabelPage_OnCornerSpin(LabelDocument& doc, PropertyForm& form, int direction);
void LabelPage_OnBackgroundChanged(LabelDocument& doc, PropertyForm& form);
void LabelPage_OnHatchSelected(LabelDocument& doc, PropertyForm& form);
void LabelPage_OnHatchColourChanged(LabelDocument& doc, PropertyForm& form);

// The radio button of a shape.
const char* LabelPage_ShapeRadio(int shape);

}  // namespace kv
