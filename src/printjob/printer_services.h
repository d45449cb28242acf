// Printer services over CUPS (Qt Print Support): the default printer, the
// list of printers (every CUPS queue, then the PDF-file printer that always
// exists), a printer's resolution and its nominal value, and the
// printer-resolution mode (the pixel driver) with its question before a job
// prints on a printer of another resolution. Printer names are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

// The printer that writes PDF files; always in the list, never the default.
extern const char* const kPdfFilePrinterName;

// Name of the default CUPS printer, "" when there is none. A CUPS server
// that takes the connection but does not answer within a few seconds is
// not asked further: the result is "" and, when given, unanswered holds
// what libcups said (empty when the server answered or there is none).
std::string Printer_DefaultName(std::string* unanswered = nullptr);
// Appends the names (CUPS queues in CUPS order, then the PDF-file printer)
// when asked; returns how many there are (at least 1).
int Printer_Enumerate(std::vector<std::string>* names = nullptr);
// Count of real (CUPS) printers.
int Printer_CountInstalled();
// Resolution the printer prints at by default, in dots per inch; -1 when
// there is no such printer.
int Printer_QueryProperties(const std::string& name);
// The nominal resolution a measured one rounds to; 0 for none.
int Printer_NominalDpi(int measured);

// The designer's part of the resolution mode: printer and measuring units,
// the magnification and ratio boxes, and the refit of barcodes with its
// message. Empty outside the designer.
struct PrintResHooks {
  std::function<void(bool pixelMode)> applyUnits;
  // Called when storing print settings changed the resolution in effect.
  std::function<void()> refitBarcodes;
};
PrintResHooks& PrintRes_Hooks();

// Applies the label's driver after a trigger: 1 print settings stored,
// 2 a job's printer differs from the design resolution (asks whether to go
// on), 3 a label opened or made. Returns 1 only when the question was asked
// and answered Yes.
int PrintRes_ApplyPrinter(int trigger);

// The resolution of the default printer, kept as printerResolution for new
// labels; run once at start-up.
void PrintRes_FindAtStartUp();

}  // namespace kv
