/*
 * Converts a MaxiCode carrier message between its data text, the encoder's MaxiCodeMessage and the
 * boxes of a form. MaxiCode_ParseMessage splits the text by line number, MaxiCodeForm_FromMessage
 * splits the secondary message into numbered items, and MaxiCodeForm_Compose writes the lines
 * back. The three agree by position alone, so a line added or moved in one must be matched in the
 * others.
 */
#include "properties/maxicode_message.h"

#include <vector>

namespace kv {

namespace {

// Always returns at least one part: an empty text gives one empty part, and neighbouring
// separators give an empty part between them. The separator must not be empty, as the search would
// then never move forward.
std::vector<Text> SplitAt(const Text& text, const Text& separator) {
  std::vector<Text> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == Text::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Written out as a backslash and letters, not as the control characters themselves.
const Text kGs = "\\GS";
const Text kEnd = "\\RS\\EOT";

}  // namespace

void MaxiCode_ParseMessage(const Text& text, MaxiCodeMessage& message) {
  const std::vector<Text> lines = SplitAt(text, "\r\n");
  Text secondary;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    switch (i + 1) {
      case 1: message.mode = lines[i]; break;
      case 5: message.postalCode = lines[i]; break;
      case 7: message.countryCode = lines[i]; break;
      case 9: message.serviceClass = lines[i]; break;
      // MaxiCodeForm_Compose puts the separators around the primary fields on these lines.
      case 6: case 8: case 10: break;
      default: secondary += lines[i]; break;
    }
  }
  message.secondaryMessage = secondary;
}

// Both arrays follow the order of MaxiCodeBox, which indexes them.
const std::array<const char*, kMaxiBoxCount> kMaxiBoxNames = {
    "邮政编码编辑框", "国家码编辑框",   "服务等级编辑框", "索引号编辑框",     "UPS邮递编号编辑框",
    "取件日期编辑框", "包裹号编辑框",   "包裹总数编辑框", "包裹重量编辑框",   "地址检验编辑框",
    "收货地城市编辑框", "收货地省份编辑框", "收货街道地址编辑框", "邮递标识号编辑框"};
const std::array<const char*, kMaxiBoxCount> kMaxiBoxInitial = {
    "450000", "156", "012", "1Z985715269", "06X688", "097", "100", "2", "6.5", "Y", "", "", "#", ""};

MaxiCodeForm MaxiCodeForm_FromMessage(const MaxiCodeMessage& message) {
  MaxiCodeForm f;
  for (int i = 0; i < kMaxiBoxCount; ++i) f.boxes[std::size_t(i)] = kMaxiBoxInitial[std::size_t(i)];
  f.boxes[kMaxiPostalCode] = message.postalCode;
  f.boxes[kMaxiCountry] = message.countryCode;
  f.boxes[kMaxiServiceClass] = message.serviceClass;
  // Mode 0 marks an unknown mode; MaxiCodeForm_Compose writes it as 2.
  f.mode = message.mode == "2" ? 2 : message.mode == "3" ? 3 : 0;
  const std::vector<Text> items = SplitAt(message.secondaryMessage, kGs);
  // Item n of the secondary message (1-based), when it exists.
  const auto item = [&](std::size_t n, MaxiCodeBox box) {
    if (n <= items.size()) f.boxes[box] = items[n - 1];
  };
  if (items.size() >= 2) f.boxes[kMaxiTracking] = items[1].size() > 2 ? items[1].substr(2) : Text();
  item(4, kMaxiShipper);
  item(5, kMaxiPickupDate);
  item(6, kMaxiShipmentId);
  if (items.size() >= 7) {
    // "100/2" gives number 100 and count 2. Without a slash the whole item is the number and the
    // count is emptied.
    const std::size_t slash = items[6].find('/');
    f.boxes[kMaxiPackageNumber] = items[6].substr(0, slash);
    f.boxes[kMaxiPackageCount] = slash == Text::npos ? Text() : items[6].substr(slash + 1);
  }
  item(8, kMaxiWeight);
  item(9, kMaxiAddressCheck);
  item(10, kMaxiStreet);
  item(11, kMaxiCity);
  // The last item still carries the end mark: "CA\RS\EOT" gives "CA".
  if (items.size() >= 12) f.boxes[kMaxiState] = items[11].substr(0, items[11].find("\\RS"));
  return f;
}

int MaxiCodeForm_Check(const MaxiCodeForm& form, const char*& message) {
  if (form.mode == 3 && form.boxes[kMaxiPostalCode].size() > 6) {
    message = "邮政编码长度不能大于 6 ！";
    return kMaxiPostalCode;
  }
  static const char* const kEmpty[] = {"邮政编码不能为空！",   "国家码不能为空！",   "服务等级不能为空！",
                                       "索引号不能为空！",     "UPS邮递编号不能为空！", "取件日期不能为空！",
                                       "包裹号不能为空！",     "包裹总数不能为空！", "包裹重量不能为空！",
                                       "地址检验不能为空！"};
  // Relies on the enum order: the boxes up to the address check are required, and kEmpty lists
  // their messages in that order. City, state, street and shipment identifier may be empty.
  for (int i = 0; i <= kMaxiAddressCheck; ++i) {
    if (form.boxes[std::size_t(i)].empty()) {
      message = kEmpty[i];
      return i;
    }
  }
  return -1;
}

Text MaxiCodeForm_Compose(const MaxiCodeForm& form) {
  const auto& b = form.boxes;
  std::vector<Text> lines = {Text(1, char('0' + (form.mode == 3 ? 3 : 2))),
                             "[)>\\RS01", kGs, "96", b[kMaxiPostalCode], kGs, b[kMaxiCountry], kGs,
                             b[kMaxiServiceClass], kGs, b[kMaxiTracking], kGs, "UPSN", kGs, b[kMaxiShipper], kGs,
                             b[kMaxiPickupDate], kGs};
  // An empty slot or optional item takes no line: its "\GS" follows directly.
  const auto optional = [&](const Text& value) {
    if (!value.empty()) lines.push_back(value);
  };
  optional(b[kMaxiShipmentId]);
  // Written even after an empty identifier, so that item 6 is then empty and the package numbers
  // remain item 7.
  lines.push_back(kGs);
  lines.push_back(b[kMaxiPackageNumber] + "/" + b[kMaxiPackageCount]);
  lines.push_back(kGs);
  lines.push_back(b[kMaxiWeight]);
  lines.push_back(kGs);
  lines.push_back(b[kMaxiAddressCheck]);
  lines.push_back(kGs);
  optional(b[kMaxiStreet]);
  lines.push_back(kGs);
  optional(b[kMaxiCity]);
  lines.push_back(kGs);
  optional(b[kMaxiState]);
  lines.push_back(kEnd);
  Text text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

}  // namespace kv
