// Printer services over CUPS (Qt Print Support): the default printer, the
// list of printers (every CUPS queue, then the PDF-file printer that always
// exists), a printer's resolution and its nominal value, and the
// printer-resolution mode (the pixel driver) with its question before a job
// prints on a printer of another resolution. Printer names are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include "platform/hook_tables.h"
#include "model/label_document.h"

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
// Resolution the printer prints at by default, in dots per inch: a CUPS
// queue's default resolution as the scheduler states it (a PPD queue's
// DefaultResolution), the PDF-file printer's 1200; -1 when there is no such
// printer or the scheduler does not answer within a few seconds.
int Printer_QueryProperties(const std::string& name);
// The nominal resolution a measured one rounds to; 0 for none.
int Printer_NominalDpi(int measured);

// The designer's part of the resolution mode, filled by the main window;
// empty outside the designer. (The barcode page sets its magnification and
// ratio boxes for the driver each time it shows an object, and the print
// settings command shows the current object again afterwards; the job's
// device takes its units from the driver.)
struct PrintResHooks {
  // Runs the refit of PrintRes_RefitBarcodes as one edit: redraw, one undo
  // step, the current object's bounds and module width shown again.
  std::function<void(const std::function<void()>& refit)> refitAsEdit;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(refitAsEdit)};
  }
};
PrintResHooks& PrintRes_Hooks();

// Snaps every barcode's module width to the dots of the design resolution
// (a linear barcode re-encoded to its new width), as the designer's edit
// when there is one.
void PrintRes_RefitBarcodes(LabelDocument& doc);

// Applies the label's driver after a trigger: 1 print settings stored (a
// changed resolution refits a label's barcodes, saying so), 2 a job's
// printer differs from the design resolution (asks whether to go on), 3 a
// label opened or made. jobPrinterDpi is the nominal resolution of the job's
// printer (trigger 2). Returns 1 only when the question was asked and
// answered Yes.
int PrintRes_ApplyPrinter(LabelDocument& doc, int trigger, int jobPrinterDpi = 0);

// The nominal resolution of the default printer (0 without one), which
// start-up keeps as printerResolution for new labels; asked once.
int PrintRes_FindAtStartUp();

}  // namespace kv
