#include "printjob/printer_services.h"

#include <cups/cups.h>

#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstring>

#include "barcode/render/barcode_engine.h"
#include "model/app_services.h"
#include "model/printer_resolutions.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/hook_tables.h"
#include "platform/text.h"

namespace kv {

const char* const kPdfFilePrinterName = "PDF 文件";

namespace {

// Nominal resolutions in the order of the resolution lists.
constexpr std::array<int, 13> kNominalDpi = {200, 203, 300, 400, 600, 1200, 120, 150, 180, 240, 360, 720, 1440};

// The PDF-file printer draws at any resolution; this is the one it reports.
constexpr int kPdfFilePrinterDpi = 1200;

// A scheduler answers CUPS-Get-Default in milliseconds; one that has taken
// the connection and says nothing for this long is hung, and Qt's own
// queries would each wait about 30 s on it.
constexpr double kServerAnswerSeconds = 5.0;
constexpr int kServerConnectMs = 5000;

// Asks the CUPS server for its default printer with a bounded wait. Returns
// what libcups said when a server took the connection and did not answer;
// "" when it answered (whatever its answer) or when there is no server.
std::string CupsServerSilence() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kServerConnectMs, nullptr);
  if (!http) return std::string();  // no server: no CUPS printer
  httpSetTimeout(http, kServerAnswerSeconds, nullptr, nullptr);
  ipp_t* answer = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  std::string silence;
  if (!answer) {
    // On a timeout libcups's last IPP error text is "Success"; the
    // connection's error says what happened.
    const int error = httpError(http);
    const char* why = error != 0 ? std::strerror(error) : cupsLastErrorString();
    silence = why && *why ? why : "CUPS";
  }
  ippDelete(answer);
  httpClose(http);
  return silence;
}

}  // namespace

std::string Printer_DefaultName(std::string* unanswered) {
  const std::string silence = CupsServerSilence();
  if (unanswered) *unanswered = silence;
  if (!silence.empty()) return std::string();
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::string();
  return info.printerName().toStdString();
}

int Printer_Enumerate(std::vector<std::string>* names) {
  const QStringList queues = QPrinterInfo::availablePrinterNames();
  if (names) {
    for (const QString& q : queues) names->push_back(q.toStdString());
    names->push_back(kPdfFilePrinterName);
  }
  return int(queues.size()) + 1;
}

int Printer_QueryProperties(const std::string& name) {
  if (name == kPdfFilePrinterName) return kPdfFilePrinterDpi;
  if (name.empty()) return -1;
  // The queue's own default resolution, as the scheduler states it (a PPD
  // queue's DefaultResolution, an IPP printer's default), asked with the
  // bounded wait of the default's query. Qt's printer reports 1200 for every
  // queue at its high resolution.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kServerConnectMs, nullptr);
  if (!http) return -1;
  httpSetTimeout(http, kServerAnswerSeconds, nullptr, nullptr);
  int dpi = -1;
  for (const char* kind : {"printers", "classes"}) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/%s/%s", kind,
                     name.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-resolution-default");
    ipp_t* answer = cupsDoRequest(http, request, "/");
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      const int x = ippGetResolution(a, 0, &y, &units);
      dpi = units == IPP_RES_PER_CM ? int(std::lround(x * 2.54)) : x;
    }
    const bool found = answer != nullptr && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(answer);
    if (found) break;
  }
  httpClose(http);
  return dpi > 0 ? dpi : -1;
}

int Printer_NominalDpi(int measured) {
  const int index = PrintRes_ComboIndex(measured);
  return index >= 0 ? kNominalDpi[std::size_t(index)] : 0;
}

PrintResHooks& PrintRes_Hooks() { return HookTable<PrintResHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPrintResHooksListed = (PrintRes_Hooks(), true);

void PrintRes_RefitBarcodes(LabelDocument& doc) {
  const auto refit = [&doc] {
    const PrintResolution dots = PrintResolution_Of(doc.printSettings, Printer_StartUpResolution());
    for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
      LabelObject& o = *Objects_At(doc, i);
      if (o.body.kind == kKindBarcode) {
        o.body.barcode().options.narrowModule = PrintRes_SnapToDots(o.body.barcode().options.narrowModule, dots);
        BarcodeEngine().Refit(o.body);
      } else if (o.body.kind == kKindBarcode2D) {
        // The symbol's box follows its module at the next drawing.
        o.body.barcode2D().moduleWidth = PrintRes_SnapToDots(o.body.barcode2D().moduleWidth, dots);
      }
    }
  };
  if (PrintRes_Hooks().refitAsEdit) PrintRes_Hooks().refitAsEdit(refit);
  else refit();
}

namespace {

bool Label_HasBarcode(LabelDocument& doc) {
  for (const LabelObject& o : doc.labelObjects)
    if (o.body.kind == kKindBarcode || o.body.kind == kKindBarcode2D) return true;
  return false;
}

}  // namespace

int PrintRes_ApplyPrinter(LabelDocument& doc, int trigger, int jobPrinterDpi) {
  PrintSettings& p = doc.printSettings;
  if (p.designResolution <= 0) p.pixelDriver = false;
  bool yes = false;
  if (p.pixelDriver) {
    if (trigger == 2) {
      doc.printerDpi = jobPrinterDpi;
      const Text question = Lang_Translate(
          Text_Utf8ToGbk("您选择打印机的分辨率与设计的分辨率不相符，请问是否继续打印？！"));
      yes = Ui_MessageBox(question, kMbYesNo | kMbIconQuestion) == kIdYes;
    } else if (trigger == 1) {
      const int before = doc.printerDpi;
      doc.printerDpi = p.designResolution;
      if (before != doc.printerDpi && !Label_IsOpening() && Label_HasBarcode(doc)) {
        Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("您改变了标签的驱动属性，条码图形做自动调整！")),
                      kMbOk | kMbIconInformation);
        PrintRes_RefitBarcodes(doc);
      }
    } else {
      doc.printerDpi = p.designResolution;
    }
  } else {
    doc.printerDpi = 0;
  }
  return yes ? 1 : 0;
}

int PrintRes_FindAtStartUp() {
  return Printer_NominalDpi(Printer_QueryProperties(Printer_DefaultName()));
}

}  // namespace kv
