// The property panel's controls as the headless show and apply routines see
// them: every control is addressed by its name. The Qt pages implement it
// (properties/widgets); tests may implement it over plain maps.
#pragma once

#include <string>

#include "model/common_records.h"

namespace kv {

class PropertyForm {
 public:
  virtual ~PropertyForm() = default;
  // Edit boxes and labels (GBK texts).
  virtual Text GetText(const char* name) const = 0;
  virtual void SetText(const char* name, const Text& text) = 0;
  // Check boxes, radio buttons and the checkable buttons of toolbars.
  virtual bool IsChecked(const char* name) const = 0;
  virtual void SetChecked(const char* name, bool on) = 0;
  virtual bool IsEnabled(const char* name) const = 0;
  virtual void SetEnabled(const char* name, bool on) = 0;
  virtual bool IsVisible(const char* name) const = 0;
  virtual void SetVisible(const char* name, bool on) = 0;
  // Combo boxes: the selected item (-1 none), selecting (-1 clears), the
  // value an item carries, the items, and the prefix search by text.
  virtual int Selection(const char* name) const = 0;
  virtual void Select(const char* name, int index) = 0;
  virtual int ItemCount(const char* name) const = 0;
  virtual int ItemValue(const char* name, int index) const = 0;
  virtual void SetItems(const char* name, const List<Text>& texts) = 0;
  // Selects the first item whose text begins with the text (case ignored)
  // and returns it; -1 and the selection unchanged when none does.
  virtual int SelectByText(const char* name, const Text& text) = 0;
  // Selects the item whose whole text is the name, case kept first, then case
  // ignored, and returns it; -1 and the selection unchanged when none is. Used
  // for source and field names, where "ID" must not pick "id_card".
  virtual int SelectByName(const char* name, const Text& text) = 0;
  // Colour pickers (0xFF000000: no colour).
  virtual Colour GetColour(const char* name) const = 0;
  virtual void SetColour(const char* name, Colour colour) = 0;
  // Tab controls and stacked pages by name (选择夹2, 总选择夹, the mode tabs).
  virtual int PageOf(const char* name) const = 0;
  virtual void ShowPageOf(const char* name, int page) = 0;
  // Keyboard focus: a control, or the design canvas.
  virtual void Focus(const char* name) = 0;
  virtual void FocusCanvas() = 0;
  // What an edit box lets the operator type: digits (and "-") only, letters
  // turned to upper case, at most maxLength characters (0: no limit).
  struct EditRules {
    bool digits = false;
    bool upper = false;
    int maxLength = 0;
  };
  virtual void SetEditRules(const char* /*name*/, const EditRules& /*rules*/) {}
  virtual EditRules GetEditRules(const char* /*name*/) const { return {}; }
};

// The number a box holds: its leading decimal number (0 when none).
double Form_Number(const PropertyForm& form, const char* name);
// The same cut toward zero to a whole number.
std::int32_t Form_Whole(const PropertyForm& form, const char* name);
// The value of a combo box's selected item; fallback when none is selected.
std::int32_t Form_SelectedValue(const PropertyForm& form, const char* name, std::int32_t fallback = 0);
// Selects the item that carries the value; false (selection unchanged) when none does.
bool Form_SelectValue(PropertyForm& form, const char* name, std::int32_t value);

// A number as an edit box shows it: whole numbers without decimals, others
// with at most six significant digits.
Text Number_Text(double value);
// Millimetres rounded half away from zero to two decimals ("12.50").
std::string Mm_Text(double millimetres);

}  // namespace kv
