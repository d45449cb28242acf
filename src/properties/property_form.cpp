/*
 * Converts between the panel's control texts and numbers, and finds combo items by the value they
 * carry. Nothing here holds state; each call reads or writes the given form.
 */
#include "properties/property_form.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/number_read.h"

namespace kv {

double Form_Number(const PropertyForm& form, const char* name) { return Number_ReadTyped(form.GetText(name)); }

std::int32_t Form_Whole(const PropertyForm& form, const char* name) {
  const double v = std::trunc(Form_Number(form, name));
  // Clamped before the cast, which is undefined outside the 32-bit range: 3e9 gives 2147483647.
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return std::int32_t(v);
}

std::int32_t Form_SelectedValue(const PropertyForm& form, const char* name, std::int32_t fallback) {
  const int i = form.Selection(name);
  return i < 0 ? fallback : form.ItemValue(name, i);
}

bool Form_SelectValue(PropertyForm& form, const char* name, std::int32_t value) {
  for (int i = 0; i < form.ItemCount(name); ++i) {
    if (form.ItemValue(name, i) == value) {
      form.Select(name, i);
      return true;
    }
  }
  return false;
}

Text Number_Text(double value) {
  char buf[64];
  // 12.0 becomes "12" and 0.1234567 becomes "0.123457".
  if (value == std::trunc(value) && std::fabs(value) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", value);
  else std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

std::string Mm_Text(double millimetres) {
  // Rounding first settles ties away from zero: 0.125 gives "0.13", where "%.2f" alone would give
  // "0.12".
  double r = std::round(millimetres * 100.0) / 100.0;
  if (r == 0) r = 0;  // no "-0.00"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  return buf;
}

}  // namespace kv
