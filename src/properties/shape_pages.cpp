/*
 * Carries shape styles between the property pages and the current object, in both directions.
 * ShapePage_Show fills the controls from an object. The event handlers first bring dependent
 * controls or a number box into order, then call an Apply function, which reads the whole page
 * into the object's record inside one edit step. Each reader starts from the record the object
 * already has, so what the page does not set, or a combo box with no selection, keeps its stored
 * value. The kNames table gives each kind its control names, which lets the kinds share the pen,
 * fill and hatch code.
 */
#include "properties/shape_pages.h"

#include <algorithm>
#include <cmath>

#include "interaction/point_lists.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "properties/property_edit.h"

namespace kv {

namespace {

constexpr double kShapeEpsilon = 0.0000001;

// A nullptr marks a control the kind's page does not have. The gradient row names none but is
// still needed, because ShapePage_Show returns early for a kind without a row.
constexpr ShapePageNames kNames[] = {
    {kKindLine, "直线笔类型组合框", "直线边框粗细", "直线颜色", nullptr, nullptr, nullptr},
    {kKindEllipse, "圆形笔类型组合框", "圆形边框粗细", "圆形边框颜色", "圆形底色选择器", "圆形底纹组合框",
     "圆形底纹颜色选择器"},
    {kKindRectangle, "矩形笔类型组合框", "矩形边框粗细", "矩形边框颜色", "矩形底色选择器", "矩形底纹组合框",
     "矩形底纹颜色选择器"},
    {kKindGradient, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {kKindDiamond, "菱形笔类型组合框", "菱形边框粗细", "菱形边框颜色", "菱形底色选择器", "菱形底纹组合框",
     "菱形底纹颜色选择器"},
    {kKindCurve, "曲线笔类型组合框", "曲线边框粗细", "曲线颜色", nullptr, nullptr, nullptr},
    {kKindPolygon, "多边形笔类型组合框", "多边形边框粗细", "多边形边框颜色", "多边形底色选择器", "多边形底纹组合框",
     "多边形底纹颜色选择器"},
};

// The width box follows the pen: only a solid pen (item 0) has a width.
void FollowPen(PropertyForm& form, const ShapePageNames& n) {
  // With no pen selected the selection is -1, so the width box is off then too.
  form.SetEnabled(n.width, form.Selection(n.pen) == 0);
}

// The hatch colour has a meaning only with a hatch (item other than 0).
void FollowHatch(PropertyForm& form, const ShapePageNames& n) {
  form.SetEnabled(n.hatchColour, form.Selection(n.hatch) != 0);
}

void ShowPen(PropertyForm& form, const ShapePageNames& n, std::int32_t pen, std::int32_t width, Colour colour) {
  // Pen types count from 1 and items from 0, so type 3 selects item 2. A type outside the list
  // clears the selection, and the readers then keep the stored type instead of replacing it.
  form.Select(n.pen, pen >= 1 && pen <= form.ItemCount(n.pen) ? pen - 1 : -1);
  form.SetText(n.width, Number_Text(width));
  // Has to come after the pen is selected, because it reads the selection.
  FollowPen(form, n);
  form.SetColour(n.border, colour);
}

// A template because the shapes keep their styles in different record types that share these field
// names. Line and curve have no fill or hatch and use ShowPen directly.
template <typename Style>
void ShowStyle(PropertyForm& form, const ShapePageNames& n, const Style& s) {
  ShowPen(form, n, s.penType, s.borderWidth, s.borderColour);
  form.SetColour(n.fill, s.fillColour);
  form.Select(n.hatch, HatchStyle_ToComboItem(s.hatchStyle));
  form.SetColour(n.hatchColour, s.hatchColour);
  FollowHatch(form, n);
}

// The combo boxes fall back to the stored value when nothing is selected. Width and colours are
// always taken from the page, and an empty width box reads as 0, so the handlers tidy that box
// first.
template <typename Style>
void ReadStyle(const PropertyForm& form, const ShapePageNames& n, Style& s) {
  s.penType = Form_SelectedValue(form, n.pen, s.penType);
  s.borderWidth = Form_Whole(form, n.width);
  s.borderColour = form.GetColour(n.border);
  s.fillColour = form.GetColour(n.fill);
  s.hatchStyle = Form_SelectedValue(form, n.hatch, s.hatchStyle);
  s.hatchColour = form.GetColour(n.hatchColour);
}

// The result is dereferenced unchecked, so the kind must have a row in kNames.
const ShapePageNames& NamesOf(int kind) { return *ShapePage_Names(kind); }

}  // namespace

const ShapePageNames* ShapePage_Names(int kind) {
  for (const ShapePageNames& n : kNames)
    if (n.kind == kind) return &n;
  return nullptr;
}

// Finds the code's position in kHatchStyles. An unknown code gives item 0, which means no hatch.
int HatchStyle_ToComboItem(std::int32_t code) {
  for (std::size_t i = 0; i < kHatchStyles.size(); ++i)
    if (kHatchStyles[i].code == code) return int(i);
  return 0;
}

void ShapePage_Show(LabelDocument& /*doc*/, PropertyForm& form, const LabelObject& object) {
  const LabelObjectBody& b = object.body;
  const ShapePageNames* n = ShapePage_Names(b.kind);
  if (!n) return;
  switch (b.kind) {
    case kKindLine:
      ShowPen(form, *n, b.line().penType, b.line().width, b.line().colour);
      form.SetChecked("直线首箭头", b.line().startArrow);
      form.SetChecked("直线尾箭头", b.line().endArrow);
      // A stored size of 0 shows as 1, and the next apply of the page then stores that 1.
      form.SetText("直线箭头大小", Number_Text(b.line().arrowSize == 0 ? 1 : b.line().arrowSize));
      break;
    case kKindEllipse: ShowStyle(form, *n, b.ellipse()); break;
    case kKindDiamond: ShowStyle(form, *n, b.diamond()); break;
    case kKindPolygon: ShowStyle(form, *n, b.polygon()); break;
    case kKindRectangle:
      ShowStyle(form, *n, b.rectangle());
      form.SetChecked("矩形圆角选择框", b.rectangle().rounded);
      form.SetEnabled("矩形圆角角度", b.rectangle().rounded);
      // The box keeps its text while the corners are square.
      if (b.rectangle().rounded) form.SetText("矩形圆角角度", Number_Text(Units_Convert(b.rectangle().cornerSize, 1)));
      break;
    case kKindGradient: {
      const GradientFill& g = b.gradient();
      // A missing colour shows as 0 rather than dereferencing a null entry.
      form.SetColour("渐变矩形颜色1", g.colours.At(1) ? *g.colours.At(1) : 0);
      // Direction 0 is a plain fill that uses colour 1 alone, so the second picker is switched off
      // and keeps the colour it had.
      if (g.direction != 0) {
        form.SetEnabled("渐变矩形颜色2", true);
        form.SetColour("渐变矩形颜色2", g.colours.At(2) ? *g.colours.At(2) : 0);
        // A direction beyond the combo box's items leaves its selection unchanged.
        if (g.direction >= 0 && g.direction < form.ItemCount("渐变方向组合框")) form.Select("渐变方向组合框", g.direction);
      } else {
        form.SetEnabled("渐变矩形颜色2", false);
        form.Select("渐变方向组合框", 0);
      }
      break;
    }
    case kKindCurve:
      ShowPen(form, *n, b.curve().penType, b.curve().width, b.curve().colour);
      form.SetText("曲线粗糙值", Number_Text(b.curve().roughness));
      break;
    default: break;
  }
}

// The record comes in by value and goes back changed; the object itself is untouched until the
// caller assigns the result.
LineStyle LinePage_Read(const PropertyForm& form, LineStyle record) {
  const ShapePageNames& n = NamesOf(kKindLine);
  record.penType = Form_SelectedValue(form, n.pen, record.penType);
  record.width = Form_Whole(form, n.width);
  record.colour = form.GetColour(n.border);
  record.startArrow = form.IsChecked("直线首箭头");
  record.endArrow = form.IsChecked("直线尾箭头");
  record.arrowSize = Form_Whole(form, "直线箭头大小");
  return record;
}

ShapeStyle ShapePage_ReadStyle(const PropertyForm& form, int kind, ShapeStyle record) {
  ReadStyle(form, NamesOf(kind), record);
  return record;
}

RectangleStyle RectanglePage_Read(const PropertyForm& form, RectangleStyle record) {
  ReadStyle(form, NamesOf(kKindRectangle), record);
  record.rounded = form.IsChecked("矩形圆角选择框");
  // Square corners store 0 whatever the box holds, while the box keeps its text for when rounding
  // is ticked again.
  record.cornerSize = record.rounded ? Units_Convert(Form_Whole(form, "矩形圆角角度"), 3) : 0;
  // The two corner fields are kept equal, so a change to one must be made to the other.
  record.cornerSizeAgain = record.cornerSize;
  return record;
}

GradientFill GradientPage_Read(const PropertyForm& form, GradientFill record) {
  const Colour first = form.GetColour("渐变矩形颜色1");
  // Read before the second colour, which depends on it.
  record.direction = Form_SelectedValue(form, "渐变方向组合框", record.direction);
  // A plain fill is colour 1 alone.
  const Colour second = record.direction == 0 ? first : form.GetColour("渐变矩形颜色2");
  // The list gets two entries in either case; a plain fill holds the same colour twice.
  record.colours = List<Colour>{first, second};
  return record;
}

PolygonShape PolygonPage_Read(const PropertyForm& form, PolygonShape record) {
  ReadStyle(form, NamesOf(kKindPolygon), record);
  return record;
}

// Roughness and points are left as they were, because ApplyCurve has to compare the old roughness
// with the typed one.
CurveShape CurvePage_ReadStyle(const PropertyForm& form, CurveShape record) {
  const ShapePageNames& n = NamesOf(kKindCurve);
  record.penType = Form_SelectedValue(form, n.pen, record.penType);
  record.width = Form_Whole(form, n.width);
  record.colour = form.GetColour(n.border);
  return record;
}

namespace PropertyApplier {

namespace {

// The callback returns true every time, so reading a page never refuses the edit. The result is
// whatever EditStep_Current reports.
int Apply(LabelDocument& doc, const std::function<void(LabelObjectBody&)>& read) {
  return EditStep_Current(doc, EditPath::kPage, [&](LabelObject& o) {
    read(o.body);
    return true;
  });
}

}  // namespace

int ApplyLine(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) { b.line() = LinePage_Read(form, b.line()); });
}
int ApplyEllipse(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) { b.ellipse() = ShapePage_ReadStyle(form, kKindEllipse, b.ellipse()); });
}
int ApplyDiamond(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) { b.diamond() = ShapePage_ReadStyle(form, kKindDiamond, b.diamond()); });
}
int ApplyPolygon(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) { b.polygon() = PolygonPage_Read(form, b.polygon()); });
}
int ApplyRectangle(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) { b.rectangle() = RectanglePage_Read(form, b.rectangle()); });
}
int ApplyGradientRectangle(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) { b.gradient() = GradientPage_Read(form, b.gradient()); });
}

int ApplyCurve(LabelDocument& doc, PropertyForm& form) {
  return Apply(doc, [&](LabelObjectBody& b) {
    // Changes collect in this copy, and b.curve() holds the old roughness until the assignment at
    // the end.
    CurveShape c = CurvePage_ReadStyle(form, b.curve());
    // The number is cut to a whole one and limited to 1e9 either way before the cast, so a huge
    // entry cannot overflow: 2.7 gives 2, while -5 and an empty box give 1.
    const double typed = Form_Number(form, "曲线粗糙值");
    // The smoothing divides by the roughness: below 1 it is 1.
    const std::int32_t roughness = std::max<std::int32_t>(1, std::int32_t(std::clamp(std::trunc(typed), -1e9, 1e9)));
    // The box is corrected so that it shows the value actually stored: 0.5 turns into "1".
    if (typed < 1) form.SetText("曲线粗糙值", Number_Text(roughness));
    // Only a roughness that changes smooths the curve again.
    if (roughness != b.curve().roughness) LabelEditor::SmoothCurve(c.points, roughness, b.points.At(1), b.points.At(2));
    c.roughness = roughness;
    b.curve() = c;
  });
}

// A kind without an apply function here returns 0 and changes nothing.
int ApplyShapePage(LabelDocument& doc, PropertyForm& form, int kind) {
  switch (kind) {
    case kKindLine: return ApplyLine(doc, form);
    case kKindEllipse: return ApplyEllipse(doc, form);
    case kKindDiamond: return ApplyDiamond(doc, form);
    case kKindPolygon: return ApplyPolygon(doc, form);
    case kKindCurve: return ApplyCurve(doc, form);
    case kKindRectangle: return ApplyRectangle(doc, form);
    case kKindGradient: return ApplyGradientRectangle(doc, form);
    default: return 0;
  }
}

}  // namespace PropertyApplier

// A value at or below the minimum is replaced by it, and an empty box counts as 0: with minimum 1
// it becomes "1". A larger value keeps its text, so "2.6" stays and is cut to 2 only when read.
void NumberBox_Filter(PropertyForm& form, const char* box, double minimum) {
  if (Form_Number(form, box) - minimum <= kShapeEpsilon) form.SetText(box, Number_Text(minimum));
}

void NumberBox_Spin(PropertyForm& form, const char* box, int direction, double minimum) {
  const double n = Form_Number(form, box);
  // Steps up have no upper limit, while steps down stop at the minimum: with minimum 1, 3 goes to
  // 2 and 1.5 goes to 1.
  if (direction == 1) form.SetText(box, Number_Text(n + 1));
  else form.SetText(box, Number_Text((n - 1) - minimum > kShapeEpsilon ? n - 1 : minimum));
}

void ShapePage_OnPenSelected(LabelDocument& doc, PropertyForm& form, int kind) {
  // Switching the width box off does not clear it, so its number is still stored with a pen that
  // is not solid.
  FollowPen(form, NamesOf(kind));
  PropertyApplier::ApplyShapePage(doc, form, kind);
}

void ShapePage_OnHatchSelected(LabelDocument& doc, PropertyForm& form, int kind) {
  const ShapePageNames& n = NamesOf(kind);
  // The white ground goes into the picker before the page is applied, so that fill and hatch are
  // stored by the same edit.
  const int item = form.Selection(n.hatch);
  // A pattern needs a ground: an unfilled shape gets a white one.
  if (item > 6 && form.GetColour(n.fill) == kNoColour) form.SetColour(n.fill, 0xFFFFFF);
  FollowHatch(form, n);
  PropertyApplier::ApplyShapePage(doc, form, kind);
}

void ShapePage_OnColourChanged(LabelDocument& doc, PropertyForm& form, int kind) { PropertyApplier::ApplyShapePage(doc, form, kind); }

void ShapePage_OnWidthEnter(LabelDocument& doc, PropertyForm& form, int kind, const char* box) {
  // Comes before the apply, which reads this box again: an emptied width box is stored as 1, not
  // 0.
  NumberBox_Filter(form, box, 1);
  PropertyApplier::ApplyShapePage(doc, form, kind);
}

void ShapePage_OnWidthSpin(LabelDocument& doc, PropertyForm& form, int kind, const char* box, int direction) {
  NumberBox_Spin(form, box, direction, 1);
  PropertyApplier::ApplyShapePage(doc, form, kind);
}

void LinePage_OnArrowClicked(LabelDocument& doc, PropertyForm& form) { PropertyApplier::ApplyLine(doc, form); }

void LinePage_OnArrowSizeChanged(LabelDocument& doc, PropertyForm& form) {
  // Skips changes made by a panel refresh, which would otherwise come back as edits, and a box
  // that is empty or at 0 halfway through typing.
  if (state().updatingControls || Form_Number(form, "直线箭头大小") <= kShapeEpsilon) return;
  PropertyApplier::ApplyLine(doc, form);
}

void RectanglePage_OnRoundedClicked(LabelDocument& doc, PropertyForm& form) {
  // Unticking switches the corner box off, and the apply that follows stores a corner size of 0.
  form.SetEnabled("矩形圆角角度", form.IsChecked("矩形圆角选择框"));
  PropertyApplier::ApplyRectangle(doc, form);
}

void RectanglePage_OnCornerEnter(LabelDocument& doc, PropertyForm& form) {
  // Unlike a pen width, a corner size may be 0.
  NumberBox_Filter(form, "矩形圆角角度", 0);
  PropertyApplier::ApplyRectangle(doc, form);
}

void RectanglePage_OnCornerSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  NumberBox_Spin(form, "矩形圆角角度", direction, 0);
  PropertyApplier::ApplyRectangle(doc, form);
}

void GradientPage_OnDirectionSelected(LabelDocument& doc, PropertyForm& form) {
  // Keeps the second picker in line with the direction, as ShapePage_Show does when it fills the
  // page.
  form.SetEnabled("渐变矩形颜色2", Form_SelectedValue(form, "渐变方向组合框", 0) != 0);
  PropertyApplier::ApplyGradientRectangle(doc, form);
}

}  // namespace kv
