// Two-dimensional symbols as module rows (module_rows.h), and the five entry
// operations that produce them.
#pragma once

#include <string>
#include <vector>

#include "barcode/encode/maxicode/maxicode.h"

namespace kv {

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
