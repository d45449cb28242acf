// QR Code (versions 1-40, levels L M Q H) as module rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

enum class QrMode { Numeric, Alphanumeric, Byte, Kanji };

struct QrSegment {
  QrMode mode;
  int length;  // bytes; a Kanji character counts 2
};

// The segments a text is cut into for the count-indicator lengths of a
// version group (0: versions 1-9, 1: 10-26, 2: 27-40), after merging
// neighbours where that saves bits.
std::vector<QrSegment> QrCode_Segments(const std::string& text, int group);

struct QrSymbol {
  int version = 0;
  int mask = 0;
  int size = 0;
  std::vector<std::uint8_t> modules;  // size * size, row by row, 1 dark
};

// Builds the symbol; nullopt when the options are out of range, the text is
// empty, or it does not fit (version 40, or the requested version without
// enlargement).
std::optional<QrSymbol> QrCode_Build(int level, int version, bool autoEnlarge, int mask,
                                     const std::string& text);
// The penalty score used to choose a mask.
int QrCode_Penalty(const std::vector<std::uint8_t>& modules, int size);

// The built symbol as a module-rows text; nullopt where QrCode_Build gives none.
std::optional<std::string> QrCode_ModuleRows(int level, int version, bool autoEnlarge, int mask,
                                             const std::string& text);

}  // namespace kv
