// The object entries and the print settings block of the label file: the
// writer always writes the current layout; the reader takes every version up
// to the current one, gating each item on the file's version and converting
// what older versions stored differently.
#pragma once

#include <cstdint>

#include "model/label_object.h"
#include "model/print_settings.h"
#include "storage/label_file_io.h"

namespace kv {

// One object entry (header fields, body header, kind block, interface flag)
// and the print settings block, each one walk for both directions.
void LabelFile_WalkObject(LabelSaving& ar, const LabelObject& object);
void LabelFile_WalkObject(LabelLoading& ar, LabelObject& object);
void LabelFile_WalkPrintSettings(LabelSaving& ar, const PrintSettings& settings);
void LabelFile_WalkPrintSettings(LabelLoading& ar, PrintSettings& settings);

// Clears an alias that only repeats its object's caption: the layer list
// shows an alias only when it adds something.
void LabelObject_DropEchoAlias(LabelObject& object);

// Fewest bytes an object entry takes in any version, for bounding counts.
inline constexpr std::size_t kMinObjectEntryBytes = 48;

// Memory the objects read from one file may take. An object holds the record
// of its own kind (up to some kilobytes) while its entry may be 56 bytes.
// Every kind the designer draws writes an entry of at least
// kMinDrawnEntryBytes, so a file of n objects that the writer wrote holds at
// least that many bytes per object: the budget grows with the file by what
// such objects take, and no file the writer wrote reaches it. A flood of
// smaller entries (kinds no tool draws) is refused from its object count,
// before it is read.
inline constexpr std::size_t kObjectMemoryBase = std::size_t(32) << 20;
// What one object may take before its texts and lists are filled: the
// object, the largest record a kind holds and 512 bytes of lists.
inline constexpr std::size_t kObjectFootprint = sizeof(LabelObject) + kLargestKindRecordBytes + 512;
// The smallest entry of a drawn kind: a filled rectangle with empty texts.
inline constexpr std::size_t kMinDrawnEntryBytes = 68;
inline constexpr std::size_t kObjectMemoryPerFileByte =
    (kObjectFootprint + kMinDrawnEntryBytes - 1) / kMinDrawnEntryBytes;

// Narrow module in mil of EAN/UPC magnification steps 1..14; 0 for any other step.
float LabelFile_EanModuleForStep(std::int32_t step);

}  // namespace kv
