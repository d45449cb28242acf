// The MaxiCode structured carrier message in its two forms: the object's data
// text (one item per line, lines joined by CR LF) and the MaxiCodeMessage the
// encoder reads; and the form of the message window MaxiCode属性设置.
#pragma once

#include <array>

#include "model/barcode2d_settings.h"

namespace kv {

// Fills the message from a data text: line 1 the mode, lines 5, 7 and 9 the
// postal code, country code and service class, lines 2 to 4 and 11 onwards
// joined without separator the secondary message (always rewritten). Lines
// 6, 8 and 10 are dropped; a field whose line is missing keeps its value; the
// primary and special messages and the fixed size are never touched.
void MaxiCode_ParseMessage(const Text& text, MaxiCodeMessage& message);

// The boxes of the message window, in this order.
enum MaxiCodeBox : int {
  kMaxiPostalCode, kMaxiCountry, kMaxiServiceClass, kMaxiTracking, kMaxiShipper, kMaxiPickupDate,
  kMaxiPackageNumber, kMaxiPackageCount, kMaxiWeight, kMaxiAddressCheck, kMaxiCity, kMaxiState,
  kMaxiStreet, kMaxiShipmentId, kMaxiBoxCount
};
// The names of the boxes, and the texts they start with.
extern const std::array<const char*, kMaxiBoxCount> kMaxiBoxNames;
extern const std::array<const char*, kMaxiBoxCount> kMaxiBoxInitial;

struct MaxiCodeForm {
  int mode = 2;  // 2 or 3; 0 when the message's mode is neither
  std::array<Text, kMaxiBoxCount> boxes;
};

// The window's form for a message: the initial texts, then the message's
// postal code, country, class and the items of its secondary message.
MaxiCodeForm MaxiCodeForm_FromMessage(const MaxiCodeMessage& message);
// The first box at fault and its message (UTF-8, untranslated); -1 when the
// form may be stored.
int MaxiCodeForm_Check(const MaxiCodeForm& form, const char*& message);
// The data text the form composes (lines joined by CR LF, no line end after
// the last one "\RS\EOT"). The shipment identifier and street address go
// into their slots when not empty.
Text MaxiCodeForm_Compose(const MaxiCodeForm& form);

}  // namespace kv
