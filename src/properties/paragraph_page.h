// The editing side of the paragraph page (page 7, 文字): the format (face,
// size, style, alignment, colours) with the in-place box kept open and its
// lines broken again, the data modes, the source and field choice, the
// segmentation, the print-time input and the right arrangement.
#pragma once

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// The page's format controls into the current paragraph. While the paragraph
// is typed in place the box stays open, takes the new format and the focus,
// and nothing is recorded yet; otherwise one redraw and one undo snapshot.
void ParagraphPage_ApplyFormat(LabelDocument& doc, PropertyForm& form);

// The data mode radios: 0 fixed text, 1 data source field, 2 typed at print time.
void ParagraphPage_OnModeChosen(LabelDocument& doc, PropertyForm& form, int mode);
void ParagraphPage_OnSourceChosen(LabelDocument& doc, PropertyForm& form);
void ParagraphPage_OnFieldChosen(LabelDocument& doc, PropertyForm& form);
void ParagraphPage_OnSegmentsClicked(LabelDocument& doc, PropertyForm& form);
void ParagraphPage_OnSegmentTextChanged(LabelDocument& doc, PropertyForm& form);
void ParagraphPage_OnPromptChanged(LabelDocument& doc, PropertyForm& form);
void ParagraphPage_OnLengthLimitChanged(LabelDocument& doc, PropertyForm& form);
void ParagraphPage_OnRightToLeftClicked(LabelDocument& doc, PropertyForm& form);

}  // namespace kv
