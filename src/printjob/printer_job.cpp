#include "printjob/printer_job.h"

#include "platform/hook_tables.h"

#include "printjob/page_decorations.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/app_services.h"
#include "output/label_engine.h"
#include "printjob/page_decorations.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "printjob/pdf_path.h"
#include "printjob/printer_services.h"

namespace kv {

// The bound of every exchange with the scheduler on a job's connection.
// libcups waits in steps of kWatchStepSeconds (its poll, and the socket's
// own send and receive timeouts) and asks KeepWaiting after each: a step in
// which the socket's unsent bytes did not change is no progress. A stop
// request ends a send the scheduler has not taken from for kStopGraceSeconds,
// so a signal ends a job within seconds even while a send is blocked. Once
// the scheduler holds every byte it is making the job of what was drawn: the
// wait for its answer ends only at the quiet bound, or the pages drawn before
// the stop would be lost to a scheduler slow in answering.
struct SchedulerWatch {
  enum class End { kNone, kQuiet, kStopped };
  double quietSeconds = 30;
  std::chrono::steady_clock::time_point progress;
  int queued = -1;  // the socket's unsent bytes at the last look
  // The request's end is on its way: what the socket holds reaches the
  // scheduler even after a close, so a stop no longer ends the wait.
  bool whole = false;
  End end = End::kNone;

  void Restart() {
    progress = std::chrono::steady_clock::now();
    queued = -1;
    end = End::kNone;
  }
  static int KeepWaiting(http_t* http, void* data);
};

namespace {

constexpr double kWatchStepSeconds = 0.25;
constexpr double kStopGraceSeconds = 2;
constexpr int kSheetsPerTrim = 1000;  // sheets between handing free heap pages back
// libcups's own timeouts, and the socket's, so that a send the scheduler
// does not take returns to libcups after a step instead of blocking.
void Watch(http_t* http, SchedulerWatch& watch) {
  httpSetTimeout(http, kWatchStepSeconds, &SchedulerWatch::KeepWaiting, &watch);
  const int fd = httpGetFd(http);
  if (fd < 0) return;
  timeval step{0, int(kWatchStepSeconds * 1e6)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &step, sizeof step);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step);
  watch.Restart();
}

// The PDF file was written to its end: a full disk or a failed write
// leaves it empty or without its closing trailer.
bool PdfComplete(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char tail[64] = {};
  std::size_t got = 0;
  if (std::fseek(f, -long(sizeof tail), SEEK_END) == 0 || std::fseek(f, 0, SEEK_SET) == 0)
    got = std::fread(tail, 1, sizeof tail, f);
  std::fclose(f);
  return std::string(tail, got).find("%%EOF") != std::string::npos;
}

void ApplyPaper(QPrinter& printer, const PrintJobDevice::StartArgs& args) {
  switch (args.paperType) {
    case kPaperA4: printer.setPageSize(QPageSize(QPageSize::A4)); break;
    case kPaperA3: printer.setPageSize(QPageSize(QPageSize::A3)); break;
    case kPaperA5: printer.setPageSize(QPageSize(QPageSize::A5)); break;
    default:
      if (args.paperWidth > 0 && args.paperHeight > 0)
        printer.setPageSize(QPageSize(QSizeF(args.paperWidth / 10.0, args.paperHeight / 10.0),
                                      QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      break;
  }
  printer.setPageOrientation(args.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setFullPage(true);
}

}  // namespace

int SchedulerWatch::KeepWaiting(http_t* http, void* data) {
  SchedulerWatch& w = *static_cast<SchedulerWatch*>(data);
  const auto now = std::chrono::steady_clock::now();
  int queued = 0;
  if (::ioctl(httpGetFd(http), TIOCOUTQ, &queued) == 0 && queued != w.queued) {
    if (w.queued >= 0) w.progress = now;
    w.queued = queued;
  }
  const double quiet = std::chrono::duration<double>(now - w.progress).count();
  if (PrintJob_StopRequested() && !w.whole && w.queued > 0 && quiet >= kStopGraceSeconds) {
    w.end = End::kStopped;
    return 0;
  }
  if (quiet >= w.quietSeconds) {
    w.end = End::kQuiet;
    return 0;
  }
  return 1;
}

double Printer_AnswerSeconds() {
  const char* set = std::getenv("KORVANT_PRINTER_ANSWER_SECONDS");
  if (!set || !*set) return 30;
  char* end = nullptr;
  const double seconds = std::strtod(set, &end);
  return end != set && std::isfinite(seconds) && seconds > 0 ? seconds : 30;
}

std::string PrintJob_TitleFor(const std::string& labelPath) {
  const std::size_t slash = labelPath.find_last_of('/');
  return slash == std::string::npos ? labelPath : labelPath.substr(slash + 1);
}

PrintDialogHooks& PrintJob_DialogHooks() { return HookTable<PrintDialogHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPrintJobDialogHooksListed = (PrintJob_DialogHooks(), true);

std::unique_ptr<QtPrintJobDevice> PrintJob_DefaultDevice(LabelDocument& doc, const std::string& labelPath, bool dialog,
                                                         Text* failure) {
  std::string unanswered;
  std::string printer = Printer_DefaultName(&unanswered);
  if (!unanswered.empty()) {
    *failure = Lang_Translate(Text_Utf8ToGbk("打印机没有应答：")) + Text_Utf8ToGbk(unanswered);
    return nullptr;
  }
  if (printer.empty()) printer = kPdfFilePrinterName;
  const std::string title = PrintJob_TitleFor(labelPath.empty() ? std::string("label.kvz") : labelPath);
  auto device = std::make_unique<QtPrintJobDevice>(doc, printer, PrintJob_PdfPathFor(labelPath), title);
  if (dialog) device->printDialog = PrintJob_DialogHooks().printDialog;
  return device;
}

PrintJobOutcome PrintJob_RunOnDefaultPrinter(PrintRun& run, LabelDocument& doc,
                                             const std::function<PrintJobOutcome()>& job) {
  if (run.device && run.output) return job();
  Text failure;
  const std::unique_ptr<QtPrintJobDevice> device = PrintJob_DefaultDevice(doc, doc.labelFilePath, true, &failure);
  if (!device) {
    Ui_MessageBox(failure, kMbOk | kMbIconError);
    return PrintJobOutcome::kAborted;
  }
  LabelOutput output(doc, *device);
  run.device = device.get();
  run.output = &output;
  const PrintJobOutcome outcome = job();
  run.device = nullptr;
  run.output = nullptr;
  if (!device->Failed()) return outcome;
  Ui_MessageBox(device->FailureMessage(), kMbOk | kMbIconError);
  return PrintJobOutcome::kAborted;
}

Text QtPrintJobDevice::FailureMessage() const {
  if (error_.empty()) return Text();
  const char* what = busy_          ? "同一标签的另一次打印正在写入打印文件，不能同时打印："
                     : stopped_     ? "打印被中止，没有送完的打印任务已取消："
                     : unanswered_  ? "打印机没有应答："
                     : cupsRefused_ ? "打印机没有接受打印任务："
                                    : "打印文件无法写入：";
  // The cause as it stood when the write failed: removing the cut file
  // gives its space back.
  const Text cause = busy_ || stopped_ || unanswered_ || cupsRefused_ ? Text()
                     : !writeCause_.empty()                  ? writeCause_
                                                             : File_WriteFailureCause(error_);
  return Lang_Translate(Text_Utf8ToGbk(what)) + Text_Utf8ToGbk(error_) + cause;
}

// Two jobs of one label write one file: the second would truncate the
// first's temporary under it. The temporary is held locked while its job
// writes it (a job killed halfway leaves an unlocked one, written over);
// a job that meets one held refuses to start and says why.
bool QtPrintJobDevice::HoldPart() {
  ReleasePart();
  partLock_ = ::open(TempPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (partLock_ < 0 || ::flock(partLock_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return true;
  ReleasePart();
  busy_ = true;
  failed_ = true;
  error_ = pdfPath_;
  return false;
}

void QtPrintJobDevice::ReleasePart() {
  if (partLock_ >= 0) ::close(partLock_);
  partLock_ = -1;
}

void QtPrintJobDevice::NoteWriteCause() {
  if (writeCause_.empty()) writeCause_ = File_WriteFailureCause(TempPath());
}

QtPrintJobDevice::QtPrintJobDevice(LabelDocument& doc, const std::string& printerName, const std::string& pdfPath,
                                   const std::string& title)
    : name_(printerName), pdfPath_(pdfPath), title_(title.empty() ? PrintJob_TitleFor(pdfPath) : title), doc_(doc) {}

QtPrintJobDevice::~QtPrintJobDevice() {
  if (started_) Cancel();
  CloseCupsJob();
  if (!cupsFile_.empty()) std::remove(cupsFile_.c_str());
  ReleasePart();
}

bool QtPrintJobDevice::ToCups() const { return name_ != kPdfFilePrinterName; }

// A started job draws at its printer's resolution: the queue's own, or the
// design resolution on the PDF-file printer under the pixel driver.
int QtPrintJobDevice::MeasuredDpi() const {
  if (printer_) return printer_->resolution();
  return Printer_QueryProperties(name_);
}

bool QtPrintJobDevice::Start(const StartArgs& args) {
  painter_.reset();
  error_.clear();
  cupsRefused_ = false;
  unanswered_ = false;
  stopped_ = false;
  busy_ = false;
  failed_ = false;
  writeCause_.clear();
  cupsJob_ = 0;
  copies_ = 1;
  pageRange_ = {0, 0};
  const PrintSettings& settings = doc_.printSettings;
  if (ToCups()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
    if (info.isNull()) {
      error_ = name_;
      return false;
    }
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  } else {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(pdfPath_));
  }
  ApplyPaper(*printer_, args);
  printer_->setDocName(QString::fromStdString(title_));
  if (args.showDialog && printDialog) {
    if (!printDialog(*printer_)) {
      printer_.reset();
      return false;
    }
    // The dialog may have chosen another queue, a file, copies and pages.
    if (printer_->outputFormat() == QPrinter::NativeFormat) {
      name_ = printer_->printerName().toStdString();
    } else {
      name_ = kPdfFilePrinterName;
      if (!printer_->outputFileName().isEmpty()) pdfPath_ = printer_->outputFileName().toStdString();
    }
    copies_ = std::max(1, printer_->copyCount());
    if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0)
      pageRange_ = {printer_->fromPage(), std::max(printer_->fromPage(), printer_->toPage())};
  }
  // Every job is drawn into a PDF file: the target's neighbour, or for a
  // queue a file of our own that goes to CUPS when the job ends.
  const int queueDpi = ToCups() ? Printer_QueryProperties(name_) : -1;
  printer_->setOutputFormat(QPrinter::PdfFormat);
  if (ToCups()) {
    if (cupsFile_.empty()) {
      const QString folder = QDir::tempPath() + QStringLiteral("/korvant-job-XXXXXX");
      QByteArray pattern = folder.toLocal8Bit();
      const int fd = mkstemp(pattern.data());
      if (fd < 0) {
        error_ = pattern.toStdString();
        printer_.reset();
        return false;
      }
      ::close(fd);
      cupsFile_ = pattern.toStdString();
    }
  }
  if (!ToCups() && !HoldPart()) {
    printer_.reset();
    return false;
  }
  printer_->setOutputFileName(QString::fromStdString(TempPath()));
  ApplyPaper(*printer_, args);
  printer_->setCopyCount(1);
  {
    // The queue prints on the job's own paper, not its default one.
    const QRectF paper = printer_->pageLayout().fullRect(QPageLayout::Millimeter);
    char media[96];
    std::snprintf(media, sizeof media, "Custom.%.2fx%.2fmm", paper.width(), paper.height());
    media_ = media;
  }
  if (settings.pixelDriver && settings.designResolution > 0 && !ToCups()) {
    // The PDF-file printer draws at the label's resolution under the pixel driver.
    printer_->setResolution(settings.designResolution);
  } else if (queueDpi > 0) {
    printer_->setResolution(queueDpi);  // a queue's pages are drawn at its own resolution
  }
  started_ = true;
  pageOpen_ = false;
  sheetUsed_ = false;
  drawn_ = false;
  sheets_ = 0;
  failed_ = false;
  return true;
}

void QtPrintJobDevice::OpenPainter() {
  painter_ = std::make_unique<DeviceTarget>(*printer_, doc_.printSettings.pixelDriver);
  if (!painter_->IsOpen()) {
    failed_ = true;
    error_ = TempPath();
    return;
  }
  if (ToCups() && !OpenCupsJob()) failed_ = true;
}

void QtPrintJobDevice::CupsFailed(const char* fallback) {
  failed_ = true;
  if (watch_ && watch_->end != SchedulerWatch::End::kNone) {
    // The scheduler took nothing and said nothing for the bound, or a stop
    // came while it did not: what libcups says then is only "try again".
    stopped_ = watch_->end == SchedulerWatch::End::kStopped;
    unanswered_ = !stopped_;
    error_ = name_;
    return;
  }
  const char* why = cupsLastErrorString();
  error_ = why && *why ? why : fallback;
  cupsRefused_ = true;
}

void QtPrintJobDevice::WatchConnection() {
  if (!watch_) watch_ = std::make_unique<SchedulerWatch>();
  watch_->quietSeconds = Printer_AnswerSeconds();
  watch_->whole = false;
  Watch(http_, *watch_);
}

// The queue's Print-Job request is sent when the first sheet is drawn, and
// its document streamed to CUPS on its own connection as the pages reach the
// spool file. The scheduler makes the job only once the request has come
// whole, so a job cut off (a stop, a failure, a scheduler killed halfway)
// never reaches the queue, and a job in the queue holds its whole document.
bool QtPrintJobDevice::OpenCupsJob() {
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (!http_) {
    CupsFailed("CUPS");
    return false;
  }
  WatchConnection();
  cups_option_t* options = nullptr;
  int count = 0;
  if (copies_ > 1) count = cupsAddOption("copies", std::to_string(copies_).c_str(), count, &options);
  count = cupsAddOption("media", media_.c_str(), count, &options);
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   name_.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
  cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
  cupsFreeOptions(count, options);
  const http_status_t sent = cupsSendRequest(http_, request, ("/printers/" + name_).c_str(), CUPS_LENGTH_VARIABLE);
  ippDelete(request);
  if (sent != HTTP_STATUS_CONTINUE) {
    CupsFailed("CUPS");
    CloseCupsJob();
    return false;
  }
  spoolFd_ = ::open(TempPath().c_str(), O_RDWR | O_CLOEXEC);
  sent_ = 0;
  if (spoolFd_ < 0) {
    error_ = TempPath();
    CloseCupsJob();
    return false;
  }
  return true;
}

// Sends what the spool file holds beyond what was sent, and gives the sent
// part's disk space back, so the file never holds the whole job. false when
// CUPS no longer takes the document.
bool QtPrintJobDevice::SendSpooled() {
  if (spoolFd_ < 0 || !http_) return false;
  struct stat st {};
  if (::fstat(spoolFd_, &st) != 0) return false;
  static constexpr std::size_t kChunk = std::size_t(256) << 10;
  std::string chunk(kChunk, '\0');
  while (sent_ < st.st_size) {
    const ssize_t got = ::pread(spoolFd_, chunk.data(), std::min<std::int64_t>(kChunk, st.st_size - sent_), sent_);
    if (got <= 0) return false;
    watch_->Restart();
    if (cupsWriteRequestData(http_, chunk.data(), std::size_t(got)) != HTTP_STATUS_CONTINUE) {
      CupsFailed("CUPS");
      return false;
    }
    sent_ += got;
  }
  const off_t whole = sent_ - sent_ % 65536;
  if (whole > 0) ::fallocate(spoolFd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, whole);
  return true;
}

// Closes the streamed job's connection. A request cut off before its end
// leaves no job: the scheduler makes it only from a whole request.
void QtPrintJobDevice::CloseCupsJob() {
  if (spoolFd_ >= 0) ::close(spoolFd_);
  spoolFd_ = -1;
  if (!http_) return;
  httpClose(http_);
  http_ = nullptr;
}

// Puts out the printer's next sheet: the first one when the painter begins,
// later ones with newPage.
void QtPrintJobDevice::PutSheet() {
  if (!painter_) {
    OpenPainter();
  } else if (sheetUsed_) {
    if (!printer_->newPage()) failed_ = true;
    if (ToCups() && !failed_ && !SendSpooled()) failed_ = true;
  }
  sheetUsed_ = true;
  ++sheets_;
  // The PDF engine allocates and frees two 16 MiB buffers a page, which the
  // heap keeps for the next page; small blocks land in their tails, so page
  // after page more of the kept memory is touched (40 MB resident after
  // 550,000 pages).
  // Handing the heap's free pages back now and then keeps it at what is live.
  if (sheets_ % kSheetsPerTrim == 0) malloc_trim(0);
}

void QtPrintJobDevice::BeginDrawing() {
  if (!started_ || failed_) return;
  if (!pageOpen_) {
    PutSheet();
    pageOpen_ = true;
  }
  drawn_ = true;
}

void QtPrintJobDevice::NewPage() {
  if (!started_) return;
  if (pageOpen_) {
    pageOpen_ = false;
  } else {
    PutSheet();  // nothing drawn since the last page: an empty sheet
  }
}

// The PDF is complete: it is renamed over its target, or handed to CUPS.
bool QtPrintJobDevice::Finish(bool opened) {
  if (!opened) return true;
  const std::string written = TempPath();
  if (!PdfComplete(written)) {
    if (error_.empty()) error_ = ToCups() ? written : pdfPath_;
    NoteWriteCause();
    CloseCupsJob();
    std::remove(written.c_str());
    return false;
  }
  if (!ToCups()) {
    if (std::rename(written.c_str(), pdfPath_.c_str()) == 0) return true;
    error_ = pdfPath_;
    NoteWriteCause();
    std::remove(written.c_str());
    return false;
  }
  const bool sent = SendSpooled();
  if (sent) {
    // libcups waits for the answer's body in one wait of its timeout, without
    // asking the watch, and a scheduler may save its job files between the
    // answer's header and its body: the answer gets the whole quiet bound.
    watch_->Restart();
    watch_->whole = true;
    httpSetTimeout(http_, watch_->quietSeconds, &SchedulerWatch::KeepWaiting, watch_.get());
  }
  bool taken = false;
  if (sent) {
    ipp_t* answer = cupsGetResponse(http_, ("/printers/" + name_).c_str());
    taken = answer && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (taken) cupsJob_ = ippGetInteger(ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(answer);
  }
  if (!taken && !cupsRefused_) CupsFailed("CUPS");
  CloseCupsJob();
  std::remove(written.c_str());
  return taken;
}

bool QtPrintJobDevice::End() {
  if (!started_) return false;
  started_ = false;
  bool ok = !failed_;
  const bool opened = painter_ != nullptr;
  if (painter_) ok = painter_->End() && ok;
  painter_.reset();
  printer_.reset();
  if (ok) {
    ok = Finish(opened);
  } else if (opened) {
    if (error_.empty()) error_ = ToCups() ? TempPath() : pdfPath_;
    if (!cupsRefused_ && !unanswered_ && !stopped_) NoteWriteCause();
    CloseCupsJob();
    std::remove(TempPath().c_str());
  }
  failed_ = failed_ || !ok;
  ReleasePart();
  return ok;
}

void QtPrintJobDevice::Discard() {
  painter_.reset();  // the file is closed, then removed: nothing was drawn
  printer_.reset();
  CloseCupsJob();
  std::remove(TempPath().c_str());
  ReleasePart();
}

void QtPrintJobDevice::Cancel() {
  if (!started_) return;
  if (drawn_) {
    End();  // what was drawn still comes out
    return;
  }
  started_ = false;
  Discard();
}

bool LabelOutput::PrintLabel(const LabelContext& label) {
  DeviceTarget* target = device_.Painter();
  if (!target || device_.Failed()) return false;
  LabelContext told = label.On(*target);
  told.undrawn = &undrawn_;
  return PrintEngine::PrintLabel(told) == 1;
}

void LabelOutput::PrintPageNumbers(const PrintRun& run, const PrintJob& job, int page, const PageMarks& marks) {
  if (DeviceTarget* target = device_.Painter(); target && !device_.Failed())
    PrintEngine::PrintPageNumbers(run, doc_, *target, job, page, marks);
}

bool LabelOutput::PrintPageHeader(const PrintRun& run, const PrintJob& job, int page) {
  DeviceTarget* target = device_.Painter();
  return !target || device_.Failed() || PrintEngine::PrintPageHeader(run, doc_, *target, job, page) >= 0;
}

}  // namespace kv
