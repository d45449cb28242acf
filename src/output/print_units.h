// Printer units: hundredths of a millimetre under the standard driver,
// printer dots under the pixel driver. The driver comes from the label's
// print settings, the resolution from the job (JobLabel::printerDpi).
#pragma once

#include <cstdint>
#include <vector>

#include "barcode/render/printer_barcode.h"
#include "model/common_records.h"
#include "model/job_label.h"
#include "model/list.h"

namespace kv {

struct PrintUnits {
  bool pixelDriver = false;
  int dpi = 0;        // the resolution the pixel driver converts with
  int designDpi = 0;  // the label's design resolution; 0: dpi

  // Hundredths of a millimetre to printer units, always whole: truncated
  // toward zero (standard), round(v / 100 x dpi / 25.4) (pixel).
  std::int32_t ToDevice(double hundredthMm) const;
  // Printer units back to hundredths of a millimetre: unchanged (standard),
  // round(v / (dpi / 25.4) x 100) (pixel).
  float FromDevice(float units) const;
  // A length in mil as whole printer dots of the design resolution (pixel
  // driver), or truncated (standard driver).
  std::int32_t SnapToDots(float mil) const;
};

// The units of a job's label: its driver and design resolution, the job's dpi.
PrintUnits PrintUnits_Of(const JobLabel& job);

float PrintUnits_FromDevice(float units, bool pixelDriver, int dpi);

namespace PrintEngine {

}  // namespace PrintEngine

}  // namespace kv
