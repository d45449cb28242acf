/*
 * Finds an installed family's record by face name in the shared list and converts a record to a
 * text object's font values.
 */
#include "model/global_state.h"
#include "model/installed_fonts.h"

namespace kv {

bool Font_FindInstalled(const Text& face, MatchedFont& record) {
  if (!GlobalState_IsMade()) return false;  // a reader outside the program: no fonts listed
  for (const MatchedFont& entry : state().installedFonts) {
    // The padding after the first NUL would otherwise make equal names differ.
    if (Text(entry.face.c_str()) == face) {
      record = entry;
      return true;
    }
  }
  return false;
}

FontDetails Font_DeviceDetails(const MatchedFont& record) {
  const auto byteOf = [&](LogFontField field) { return static_cast<std::uint8_t>(record.values[field]); };
  FontDetails d;
  d.charSet = byteOf(kLfCharSet);
  d.outPrecision = byteOf(kLfOutPrecision);
  d.clipPrecision = byteOf(kLfClipPrecision);
  d.quality = byteOf(kLfQuality);
  d.pitchAndFamily = byteOf(kLfPitchAndFamily);
  const Text face(record.face.c_str());
  // Replaces as many bytes as it copies, so faceBytes keeps its length: 5 for a 5-byte face, 32
  // for a 40-byte one.
  d.faceBytes.replace(0, face.size() < 32 ? face.size() : 32, face.substr(0, 32));
  return d;
}

}  // namespace kv
