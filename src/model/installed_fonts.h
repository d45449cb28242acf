// The installed font families as the font enumeration lists them
// (state().installedFonts), and the font-device values a family's record
// gives a text object.
#pragma once

#include "model/global_state.h"

namespace kv {

// The installed family with exactly this face name (case-sensitive): copies
// its record into `record` and returns true; false leaves `record` alone.
bool Font_FindInstalled(const Text& face, MatchedFont& record);

// A family record's character set, precisions, quality, pitch and family,
// and face name as the 33 bytes the text records keep.
FontDetails Font_DeviceDetails(const MatchedFont& record);

}  // namespace kv
