// Making the object of a finished drawing gesture (or the guide line pulled
// from a ruler) from the editor's bounds and the new-object defaults, with
// the first content of each kind.
#pragma once

#include "model/label_document.h"


namespace kv {

namespace LabelEditor {

// Makes an object of the tool's kind; pictureFile is the picture's file
// (pictures only). givenSize (pixels) places the object at the label origin
// when fromSize.
void CreateObject(LabelDocument& doc, int tool, int keyState, const std::string& pictureFile,
                  const LabelPoint& givenSize = {}, bool fromSize = false);
// A paragraph drawn and left without text, field or prompt, which the next
// drawing replaces; false for any other object and for none.
bool Paragraph_IsAbandoned(const LabelObject* object);
// Removes the last object when it is such a paragraph, after recording the
// label with it as an undo step; 1 when removed.
int DiscardEmptyParagraph(LabelDocument& doc);

}  // namespace LabelEditor

}  // namespace kv
