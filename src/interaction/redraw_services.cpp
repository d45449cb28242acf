/*
 * Forwards the redraw's requests: marks go to LabelEditor with the document bound at construction,
 * and editor visibility is asked of whichever interaction host is installed at that moment.
 */
#include "interaction/redraw_services.h"

#include "interaction/selection.h"
#include "interaction/services.h"

namespace kv {

void InteractionRedrawServices::DrawSelectionMarks(int index) { LabelEditor::DrawSelectionMarks(doc_, index); }
void InteractionRedrawServices::DrawSelectionMarksOf(const std::vector<int>& indices,
                                                     const std::vector<ObjectMarkFacts>& facts) {
  LabelEditor::DrawSelectionMarksOf(doc_, indices, facts);
}

bool InteractionRedrawServices::ParagraphEditorVisible() { return Interaction_Host().ParagraphEditorVisible(); }

}  // namespace kv
