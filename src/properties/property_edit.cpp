#include "properties/property_edit.h"

namespace kv {

void Box_TurnQuarter(LabelPoint& first, LabelPoint& second) {
  const float d = float(((double(second.y) - first.y) - (double(second.x) - first.x)) / 2);
  first.x = float(double(first.x) - d);
  first.y = float(double(first.y) + d);
  second.x = float(double(second.x) + d);
  second.y = float(double(second.y) - d);
}

}  // namespace kv
