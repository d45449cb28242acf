/*
 * Fills the two position boxes from the first source that answers: the grabbed guide line, then
 * the first point of the current object, then the texts the host already holds.
 */
#include "interaction/position_boxes.h"

#include <array>
#include <cstdio>

#include "interaction/services.h"

namespace kv {

std::string PositionBox_Text(double hundredthMm) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f mm", hundredthMm / 100.0);
  return std::string(buf);
}

namespace LabelEditor {

void ShowPosition(LabelDocument& doc) {
  // An index past the end of the list leaves the boxes as they are; it does not fall through to
  // the current object.
  if (doc.grabbedGuide > doc.guideLines.Count()) return;
  InteractionHost& host = Interaction_Host();
  if (const GuideLine* g = doc.guideLines.At(doc.grabbedGuide)) {
    // A guide line has one coordinate, so the other box gets a fixed zero with its flag false.
    if (g->orientation == 1) host.ShowPosition(PositionBox_Text(g->position), true, "0.00 mm", false);
    else host.ShowPosition("0.00 mm", false, PositionBox_Text(g->position), true);
    return;
  }
  if (const LabelObject* o = Objects_At(doc, doc.currentObjectIndex)) {
    const LabelPoint& first = *o->body.points.At(1);
    host.ShowPosition(PositionBox_Text(first.x), true, PositionBox_Text(first.y), true);
    return;
  }
  const std::array<std::string, 2> texts = host.PositionTexts();
  host.ShowPosition(texts[0], true, texts[1], true);
}

}  // namespace LabelEditor

}  // namespace kv
