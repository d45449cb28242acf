/*
 * Picks the encoder that settings.symbology names, hands it that symbology's own options and moves
 * the finished rows into the caller's list. It lays nothing out: the rows go on as text.
 */
#include "barcode/render/two_d_symbol.h"

#include <string>
#include <vector>

#include "barcode/encode/two_d.h"

namespace kv {

int Barcode2D_EncodeRows(const Barcode2DSettings& settings, const Text& data, List<Text>& rows) {
  // The encoders fill a plain vector of strings, so a failing one can leave half a symbol here
  // without touching the caller's rows.
  std::vector<std::string> out;
  int ok = 0;
  switch (settings.symbology) {
    case kSymbologyQrCode: {
      const QrCodeOptions& qr = settings.qrCode;
      ok = Barcode2D_EncodeQrCode(data, qr.level, qr.version, qr.autoEnlarge ? 1 : 0, qr.mask, out);
      break;
    }
    case kSymbologyDataMatrix:
      ok = Barcode2D_EncodeDataMatrix(data, settings.dataMatrix.size, settings.dataMatrix.encodation, out);
      break;
    case kSymbologyPdf417: {
      const Pdf417Options& pdf = settings.pdf417;
      ok = Barcode2D_EncodePdf417(data, pdf.level, pdf.rows, pdf.columns, pdf.truncated ? 1 : 0, out);
      break;
    }
    case kSymbologyMicroPdf417:
      ok = Barcode2D_EncodeMicroPdf417(data, settings.microPdf417.size.rows, settings.microPdf417.size.columns, out);
      break;
    case kSymbologyMaxiCode: {
      const MaxiCodeMessage& m = settings.maxiCode;
      // The braces fill the fields by position, so their order must match the declaration of
      // MaxiCodeFields.
      const MaxiCodeFields fields{m.postalCode,     m.countryCode,      m.serviceClass,  m.mode,
                                  m.primaryMessage, m.secondaryMessage, m.specialMessage};
      ok = Barcode2D_EncodeMaxiCode(data, fields, out);
      break;
    }
    default:
      return 0;
  }
  if (!ok) return 0;
  // Old rows are dropped only now, after success; each new one is moved, as out is not read again.
  rows.Clear();
  for (std::string& row : out) rows.Append(std::move(row));
  return 1;
}

}  // namespace kv
