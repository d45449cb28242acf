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

// Inputs of the conversions of old files that would otherwise depend on the machine.
struct LabelReadOptions {
  std::int32_t printerResolution = 0;  // design resolution of 3.5 files that chose none
};

// One object entry: header fields, body header, kind block, interface flag.
void LabelFile_WriteObject(LabelWriter& w, const LabelObject& object);
// Reads one object entry into a fresh object.
LabelObject LabelFile_ReadObject(LabelReader& r);

void LabelFile_WritePrintSettings(LabelWriter& w, const PrintSettings& settings);
PrintSettings LabelFile_ReadPrintSettings(LabelReader& r, const LabelReadOptions& options);

// Fewest bytes an object entry takes in any version, for bounding counts.
inline constexpr std::size_t kMinObjectEntryBytes = 48;

// Narrow module in mil of EAN/UPC magnification steps 1..14; 0 for any other step.
float LabelFile_EanModuleForStep(std::int32_t step);

}  // namespace kv
