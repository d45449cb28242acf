// Two-dimensional symbols as module rows, and the five entry operations that
// produce them.
//
// Module-rows text: every row of the symbol, top row first, each followed by
// "#". A run-length row (PDF417, MicroPDF417, QR Code, Data Matrix) lists its
// runs from left to right separated by ",": a dark run of N modules as "N", a
// light run as "-N". A MaxiCode row lists its 30 cells as "0" or "1".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The MaxiCode message in its field order: postal code, country, service
// class, mode, extra text (postal override or primary message), secondary
// message (with backslash escapes) and special message.
struct MaxiCodeFields {
  std::string postalCode;
  std::string country;
  std::string serviceClass;
  std::string mode;
  std::string extra;
  std::string secondary;
  std::string special;
};

// Appends one row of modules (non-zero = dark) as runs and its "#".
void ModuleRows_AppendRuns(std::string& text, const std::uint8_t* modules, int count);
// A whole grid (rows x columns, row by row, top first) as a module-rows text.
std::string ModuleRows_FromGrid(const std::uint8_t* modules, int rows, int columns);

// Entry operations: 1 when rows were produced (rows replaced), 0 otherwise
// with rows left as they were.
// All but MaxiCode replace control-character names ("<GS>") first.
int Barcode2D_EncodePdf417(const std::string& data, int level, int rows, int columns, int truncate,
                           std::vector<std::string>& moduleRows);
int Barcode2D_EncodeQrCode(const std::string& data, int level, int version, int autoEnlarge,
                           int mask, std::vector<std::string>& moduleRows);
int Barcode2D_EncodeDataMatrix(const std::string& data, int size, int scheme,
                               std::vector<std::string>& moduleRows);
int Barcode2D_EncodeMaxiCode(const std::string& data, const MaxiCodeFields& message,
                             std::vector<std::string>& moduleRows);
int Barcode2D_EncodeMicroPdf417(const std::string& data, int rows, int columns,
                                std::vector<std::string>& moduleRows);

}  // namespace kv
