// What the redraw asks of the interaction (the selection marks, the in-place
// editor's visibility), above the selection it draws from.
#pragma once

#include <vector>

#include "label_draw/label_redraw.h"
#include "model/label_document.h"

namespace kv {

// What the redraw asks of the interaction: the selection marks, the in-place
// editor's visibility. The page view derives from it.
class InteractionRedrawServices : public RedrawServices {
 public:
  explicit InteractionRedrawServices(LabelDocument& doc) : doc_(doc) {}
  void DrawSelectionMarks(int index) override;
  void DrawSelectionMarksOf(const std::vector<int>& indices, const std::vector<ObjectMarkFacts>& facts) override;
  bool ParagraphEditorVisible() override;

 protected:
  LabelDocument& doc_;
};

}  // namespace kv
