// The editing side of the picture page (page 8, 图片): where the picture
// comes from (embedded, linked, a data source field), a new picture file
// (BMP, JPEG, GIF or an object-picture kvt file), mirror, quarter turns,
// transparent colour and the picture's own size.
#pragma once

#include <optional>
#include <string>

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

// What one apply changes besides the source the radios choose.
struct PictureChange {
  std::optional<int> turn{};     // 1 a quarter clockwise, 2 anticlockwise
  std::optional<int> mirror{};   // 1 horizontal, 2 vertical
  std::optional<std::string> path{};  // a new picture file (UTF-8)
  std::optional<Colour> transparent{};
  bool restoreSize = false;
};

// Applies the checked source radio and the change to the current picture:
// one redraw and one undo snapshot when anything changed (1), else 0. A
// picture file that does not load changes nothing and is reported; restoring
// the size of an object without picture bytes does nothing.
int PicturePage_Apply(LabelDocument& doc, PropertyForm& form, const PictureChange& change);

// The handlers of the page's controls.
void PicturePage_OnChangeClicked(LabelDocument& doc, PropertyForm& form);
void PicturePage_OnSourceRadio(LabelDocument& doc, PropertyForm& form, int source);
void PicturePage_OnSourceChosen(LabelDocument& doc, PropertyForm& form);
void PicturePage_OnFieldChosen(LabelDocument& doc, PropertyForm& form);
// 图片工具条: 0 mirror across, 1 mirror up and down, 2 turn clockwise, 3 turn anticlockwise.
void PicturePage_OnToolbar(LabelDocument& doc, PropertyForm& form, int button);
void PicturePage_OnTransparentClicked(LabelDocument& doc, PropertyForm& form);
void PicturePage_OnTransparentColour(LabelDocument& doc, PropertyForm& form);
void PicturePage_OnRestoreSize(LabelDocument& doc, PropertyForm& form);

}  // namespace kv
