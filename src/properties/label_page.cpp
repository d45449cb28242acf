/*
 * Shows the label's own page settings and turns changes in those controls into edits.
 * LabelPage_Show writes the controls; each handler fills a LabelPageEdit with just the members it
 * wants changed and passes it to LabelPage_Apply, the one route to the page view. Handlers that
 * normalise a box do so before its text is read into the edit.
 */
#include "properties/label_page.h"

#include "interaction/edit_step.h"
#include "interaction/services.h"
#include "model/global_state.h"
#include "properties/shape_pages.h"

namespace kv {

namespace {

constexpr const char* kShapeRadios[] = {"标签矩形单选框", "标签圆形单选框", "标签圆角矩形单选框", "标签菱形单选框"};
constexpr const char* kCorner = "标签圆角角度";

// The corner text goes along with every shape, not only with the rounded rectangle.
PageView::LabelPageEdit Shape(PropertyForm& form, int shape) {
  PageView::LabelPageEdit e;
  e.shape = shape;
  e.cornerText = form.GetText(kCorner);
  return e;
}

// Called after LabelPage_Apply, whose FocusCanvas would otherwise take the focus away from the
// corner box again.
void FollowShape(PropertyForm& form, int shape) {
  form.SetEnabled(kCorner, shape == kShapeRoundedRectangle);
  if (shape == kShapeRoundedRectangle) form.Focus(kCorner);
}

}  // namespace

// A shape outside 0..3 gives nullptr, which LabelPage_OnShapeChosen uses as its range check.
const char* LabelPage_ShapeRadio(int shape) { return shape >= 0 && shape <= 3 ? kShapeRadios[shape] : nullptr; }

void LabelPage_Show(LabelDocument& doc, PropertyForm& form) {
  GlobalState& s = state();
  const LabelPage& page = doc.labelPage;
  // Raised by hand and lowered on the last line, so an early return in between would leave it
  // raised.
  s.updatingControls = true;
  form.SetVisible("属性_总底", true);
  form.SetEnabled("属性_总底", true);
  form.SetEnabled("属性_总宽框", true);
  form.SetEnabled("属性_总高框", true);
  form.SetText("属性_总宽框", Mm_Text(page.width));
  form.SetText("属性_总高框", Mm_Text(page.height));
  for (int shape = 0; shape < 4; ++shape) form.SetChecked(kShapeRadios[shape], page.shape == shape);
  form.SetEnabled(kCorner, page.shape == kShapeRoundedRectangle);
  form.SetText(kCorner, Number_Text(page.cornerAngle));
  form.SetColour("底色选择器", page.backgroundColour);
  form.Select("底纹组合框", HatchStyle_ToComboItem(page.hatchStyle));
  const bool hatched = page.hatchStyle != kHatchNone;
  form.SetEnabled("底纹颜色选择器", hatched);
  if (hatched) form.SetColour("底纹颜色选择器", page.hatchColour);
  s.updatingControls = false;
}

int LabelPage_Apply(LabelDocument& doc, PropertyForm& form, const PageView::LabelPageEdit& edit) {
  // The page view draws the new page itself (its size may have changed).
  if (!EditStep_Label(doc, [&] { return PageView::ApplyLabelPagePanel(doc, edit) == 1; },
                      {.focusCanvas = false, .redraw = false}))
    return 0;
  form.FocusCanvas();
  return 1;
}

void LabelPage_OnShapeChosen(LabelDocument& doc, PropertyForm& form, int shape, bool picture) {
  if (!LabelPage_ShapeRadio(shape)) return;
  if (picture)
    for (const char* radio : kShapeRadios) form.SetChecked(radio, false);
  LabelPage_Apply(doc, form, Shape(form, shape));
  // Checked whatever the apply returned, because the radios were cleared above and pressing the
  // picture of the current shape must still leave one checked.
  if (picture) form.SetChecked(kShapeRadios[shape], true);
  FollowShape(form, shape);
}

void LabelPage_OnCornerEnter(LabelDocument& doc, PropertyForm& form) {
  // Filtered first, since Shape reads the box's text. A corner edit names the rounded rectangle as
  // the shape as well.
  NumberBox_Filter(form, kCorner, 0);
  LabelPage_Apply(doc, form, Shape(form, kShapeRoundedRectangle));
}

void LabelPage_OnCornerSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  NumberBox_Spin(form, kCorner, direction, 0);
  LabelPage_Apply(doc, form, Shape(form, kShapeRoundedRectangle));
}

void LabelPage_OnBackgroundChanged(LabelDocument& doc, PropertyForm& form) {
  PageView::LabelPageEdit e;
  e.background = form.GetColour("底色选择器");
  LabelPage_Apply(doc, form, e);
}

void LabelPage_OnHatchSelected(LabelDocument& doc, PropertyForm& form) {
  PageView::LabelPageEdit e;
  e.hatch = Form_SelectedValue(form, "底纹组合框", kHatchNone);
  e.hatchColour = form.GetColour("底纹颜色选择器");
  LabelPage_Apply(doc, form, e);
  // Taken from the combo rather than from the result, so the colour control follows the choice
  // even when nothing was stored.
  form.SetEnabled("底纹颜色选择器", form.Selection("底纹组合框") != 0);
}

void LabelPage_OnHatchColourChanged(LabelDocument& doc, PropertyForm& form) {
  PageView::LabelPageEdit e;
  e.hatchColour = form.GetColour("底纹颜色选择器");
  LabelPage_Apply(doc, form, e);
}

}  // namespace kv
