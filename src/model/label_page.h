// The label page (size, outline shape and background) and the label file's
// information record. Both are stored in the label file in member order,
// except where LabelFileInfo notes otherwise.
#pragma once

#include <cstdint>

#include "model/common_records.h"

namespace kv {

enum LabelShape : std::int32_t {
  kShapeRectangle = 0,
  kShapeEllipse = 1,
  kShapeRoundedRectangle = 2,
  kShapeDiamond = 3,
};

struct LabelPage {
  float width = 0;   // millimetres
  float height = 0;  // millimetres
  std::int32_t shape = 0;  // LabelShape
  Colour backgroundColour = 0;
  std::int32_t hatchStyle = 0;  // brush code, 1 plain fill
  Colour hatchColour = 0;
  Bytes backgroundPicture;  // bytes of a picture file; empty for none
  std::int32_t cornerAngle = 0;  // corner size of the rounded rectangle, design-canvas pixels
  std::int32_t reserved = 0;     // stored and restored unchanged
  Text reservedText;             // stored and restored unchanged
  bool operator==(const LabelPage&) const = default;
};

// Stamped into LabelFileInfo before every save.
inline constexpr char kLabelFileMagic[] = "Korvant";  // 7 bytes in the file, no count
inline constexpr float kLabelFileVersion = 6.5f;
inline constexpr std::int32_t kLabelFileTrailer = 1586898;

// The file stores magic and version in its header, the trailer number as its
// last 4 bytes, and the rest, from workName on, as its information block.
struct LabelFileInfo {
  Text magic;
  float version = 0;  // the file's version after a load
  std::int32_t trailer = 0;
  Text workName;
  Text workDescription;
  Text author;
  Text postalCode;
  Text address;
  Text telephone;
  Text fax;
  Text email;
  Text homePage;
  std::int32_t showTipOnOpen = 0;  // 1: the label tip window opens after loading
  std::int32_t reserved = 0;       // a new label sets 0; nothing else uses it
  Text password;  // plain text; empty for none (the file holds it encoded)
  Text createdTime;   // "%d年%d月%d日" plus the non-zero time parts
  Text modifiedTime;  // time of the save that wrote the loaded file
  bool operator==(const LabelFileInfo&) const = default;
};

}  // namespace kv
