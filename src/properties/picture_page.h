// The editing side of the picture page (page 8, 图片): where the picture
// comes from (embedded, linked, a data source field), a new picture file
// (BMP, JPEG, GIF or an object-picture kvt file), mirror, quarter turns,
// transparent colour and the picture's own size.
#pragma once

#include <optional>
#include <string>

#include "properties/property_form.h"

namespace kv {

// What one apply changes besides the source the radios choose.
struct PictureChange {
  std::optional<int> turn;     // 1 a quarter clockwise, 2 anticlockwise
  std::optional<int> mirror;   // 1 horizontal, 2 vertical
  std::optional<std::string> path;  // a new picture file (UTF-8)
  std::optional<Colour> transparent;
  bool restoreSize = false;
};

// Applies the checked source radio and the change to the current picture:
// one redraw and one undo snapshot when anything changed (1), else 0. A
// picture file that does not load changes nothing and is reported; restoring
// the size of an object without picture bytes does nothing.
int PicturePage_Apply(PropertyForm& form, const PictureChange& change);

// The handlers of the page's controls.
void PicturePage_OnChangeClicked(PropertyForm& form);
void PicturePage_OnSourceRadio(PropertyForm& form, int source);
void PicturePage_OnSourceChosen(PropertyForm& form);
void PicturePage_OnFieldChosen(PropertyForm& form);
// 图片工具条: 0 mirror across, 1 mirror up and down, 2 turn clockwise, 3 turn anticlockwise.
void PicturePage_OnToolbar(PropertyForm& form, int button);
void PicturePage_OnTransparentClicked(PropertyForm& form);
void PicturePage_OnTransparentColour(PropertyForm& form);
void PicturePage_OnRestoreSize(PropertyForm& form);

}  // namespace kv
