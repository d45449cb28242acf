// The label page (page 1 of 选择夹2): its outline shape with the corner
// size of a rounded outline, background colour, hatch and hatch colour.
// Every edit goes to the page view's label-page apply, which refuses a value
// equal to the stored one; a stored edit is recorded as one undo snapshot.
#pragma once

#include "designer_core/page_view.h"
#include "properties/property_form.h"

namespace kv {

// Fills the label page's controls and the size boxes from the label page.
void LabelPage_Show(PropertyForm& form);

// The page view's apply, followed by one snapshot when it stored something.
int LabelPage_Apply(PropertyForm& form, const PageView::LabelPageEdit& edit);

// A shape radio button clicked, or its picture pressed (picture: the radio
// buttons follow the picture); shapes 0 rectangle .. 3 diamond.
void LabelPage_OnShapeChosen(PropertyForm& form, int shape, bool picture);
void LabelPage_OnCornerEnter(PropertyForm& form);
void LabelPage_OnCornerSpin(PropertyForm& form, int direction);
void LabelPage_OnBackgroundChanged(PropertyForm& form);
void LabelPage_OnHatchSelected(PropertyForm& form);
void LabelPage_OnHatchColourChanged(PropertyForm& form);

// The radio button of a shape.
const char* LabelPage_ShapeRadio(int shape);

}  // namespace kv
