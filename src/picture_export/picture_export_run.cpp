#include "picture_export/picture_export_run.h"

#include <sys/stat.h>

#include "data/printtime/connection_table.h"
#include "data/printtime/field_values.h"
#include "data/printtime/job_data.h"
#include "headers/header_reader.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/drawing_surface.h"
#include "output/label_engine.h"
#include "picture_export/picture_files.h"
#include "platform/files.h"
#include "platform/text.h"
#include "printjob/job_engine.h"
#include "printjob/job_walk.h"
#include "printjob/page_decorations.h"
#include "printjob/print_launch.h"

namespace kv {

namespace {

void Say(const Text& text, std::int32_t icon) { Ui_MessageBox(text, kMbOk | icon); }

bool IsFolder(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The run's job parameters for pictures: one label per page, the page the
// label itself, no start position, no marks; records and copies as printing
// walks them.
void SetPictureJob(PrintRun& run, LabelDocument& doc, int quantity) {
  const LabelPage& page = doc.labelPage;
  PrintEngine::SetParams(run, doc, false, false, 0, quantity, page.width * 10, page.height * 10, 0, 0, 0, 0, 1, 0, false, 0,
                         0, 0, 0);
  run.pass.printCutPoints = false;
  run.columns = 1;
  run.rows = 1;
}

// Each page of the walk is one label: cleared when it begins, drawn, given
// its page number and header, and written when it ends.
class PictureWalk : public JobWalkSink {
 public:
  PictureWalk(LabelDocument& doc, DrawingSurface& target, const PictureExportJob& job, int outWidth, int outHeight,
              PictureExportProgress* progress, int count, PictureExportResult& result)
      : target_(target), job_(job), outWidth_(outWidth), outHeight_(outHeight), progress_(progress),
        count_(count), result_(result), doc_(doc) {}

  bool Cancelled() override { return progress_ && progress_->StopRequested(); }
  bool BeginPage(int page) override {
    if (progress_) progress_->Show(page, count_);
    target_.Clear(doc_.labelPage.backgroundColour);
    return true;
  }
  bool Label(const LabelContext& label) override {
    // A record whose values hold the abort marker stops the run, as it stops a print job.
    if (label.values && label.values->HoldsAbort()) return false;
    LabelContext told = label.On(target_);
    told.undrawn = &undrawn_;
    return PrintEngine::PrintLabel(told) == 1;
  }
  // The barcodes of the run's labels that could not be drawn.
  const UndrawnBarcodes& Undrawn() const { return undrawn_; }
  bool Decorations(const PrintRun& run, const PrintJob& job, int page, const PageMarks& marks) override {
    PrintEngine::PrintPageNumbers(run, doc_, target_, job, page, marks);
    return PrintEngine::PrintPageHeader(run, doc_, target_, job, page) >= 0;
  }
  PageEnd EndPage(int page, bool) override {
    target_.GetScaledPicture(bytes_, outWidth_, outHeight_, job_.bits, job_.horizontalDpi, job_.verticalDpi);
    const std::string path = PictureExport_FileName(job_.folder, job_.startName, page);
    if (!bytes_.empty() && files_.Write(path, bytes_)) {
      ++result_.written;
    } else {
      if (result_.failed == 0) result_.firstFailed = path;
      ++result_.failed;
    }
    return PageEnd::kGoOn;
  }

 private:
  DrawingSurface& target_;
  const PictureExportJob& job_;
  int outWidth_, outHeight_;
  PictureExportProgress* progress_;
  int count_;
  PictureExportResult& result_;
  std::string bytes_;  // one label's file, its memory reused
  PictureFiles files_;
  UndrawnBarcodes undrawn_;
  LabelDocument& doc_;
};

// Ends the job on every way out: connections closed, merged header objects removed.
class JobEnd {
 public:
  JobEnd(PrintRun& run, LabelDocument& doc) : run_(run), doc_(doc) {}
  ~JobEnd() {
    PrintEngine::ResetJobState(run_, doc_);
    PrintData_CloseAll();
  }

 private:
  PrintRun& run_;
  LabelDocument& doc_;
};

}  // namespace

int PictureExport_RenderDpi(int horizontalDpi, int verticalDpi) {
  return horizontalDpi > verticalDpi ? horizontalDpi : verticalDpi;
}

std::string PictureExport_FileName(const std::string& folder, const Text& startName, int n) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + Text_GbkToUtf8(startName) + "_" + std::to_string(n) + ".bmp";
}

PictureExportResult PictureExport_Run(LabelDocument& doc, const PictureExportJob& job, PictureExportProgress* progress) {
  PictureExportResult result;
  if (!IsFolder(job.folder)) {
    Say(Tr("保存目录不存在：") + Text_Utf8ToGbk(job.folder), kMbIconWarning);
    return result;
  }
  // Before any label is drawn: a folder that takes no files would fail
  // every one of them.
  if (!Folder_TakesFiles(job.folder)) {
    Say(Tr("保存目录不能写入：") + Text_Utf8ToGbk(job.folder), kMbIconWarning);
    return result;
  }
  // The start name begins each file's name in the folder; a "/" would put
  // the files elsewhere.
  if (job.startName.find('/') != Text::npos) {
    Say(Tr("起始文件名不能包含“/”：") + job.startName, kMbIconWarning);
    return result;
  }
  if (!Picture_IsBitDepth(job.bits)) {
    Say(Tr("位图类型无效！"), kMbIconWarning);
    return result;
  }
  const LabelPage& page = doc.labelPage;
  const int renderDpi = PictureExport_RenderDpi(job.horizontalDpi, job.verticalDpi);
  const double w = double(page.width) * 100, h = double(page.height) * 100;
  const std::int64_t renderWidth = Picture_MmToDots(w, renderDpi), renderHeight = Picture_MmToDots(h, renderDpi);
  const std::int64_t outWidth = Picture_MmToDots(w, job.horizontalDpi);
  const std::int64_t outHeight = Picture_MmToDots(h, job.verticalDpi);
  if (job.horizontalDpi <= 0 || job.verticalDpi <= 0 || renderWidth > kPictureMaxSide ||
      renderHeight > kPictureMaxSide || renderWidth * renderHeight > kPictureMaxPixels) {
    Say(Tr("分辨率无效！"), kMbIconWarning);
    return result;
  }
  if (outWidth <= 0 || outHeight <= 0) {
    Say(Tr("标签尺寸太小，图片的宽度或高度为 0 像素！"), kMbIconWarning);
    return result;
  }
  DrawingSurface target(int(renderWidth), int(renderHeight), renderDpi, doc.printSettings.pixelDriver);
  if (!target.IsOpen()) {
    Say(Tr("内存不足，无法生成标签图片！"), kMbIconError);
    return result;
  }

  const PrintJob print{JobLabel_Of(doc.labelObjects, doc.labelPage, doc.printSettings, doc.labelFilePath),
                       PrintTime_JobData(doc)};
  CountFailure failure;
  const int records = Print_CountJobRecords(doc, failure);
  if (failure.why == BackendFailure::kStopped || Print_RefuseFailedCount(records, failure)) return result;
  if (records == -2) {
    Say(Tr("标签数量无效！"), kMbIconError);
    return result;
  }
  int quantity = PrintJob_Quantity(doc, records);
  if (quantity <= 0) quantity = 1;
  // Labels with their copies, as the print job counts them; none is refused as there.
  const CopiesSettings& copies = doc.printSettings.copies;
  long long labels = (long long)quantity * copies.copiesPerRecord;
  if (copies.fromField) labels = print.data.sumCopiesField();
  if (labels < 1) {
    PrintJob_SayRefusal(-2);
    return result;
  }
  result.labels = labels > 2000000000LL ? 2000000000 : int(labels);

  // The run's labels convert with the pictures' resolution.
  PrintRun run;
  run.pass.printerDpi = renderDpi;
  const JobEnd end(run, doc);
  PrintEngine::ResetJobState(run, doc);
  PrintData_CloseAll();
  PageHeader_LoadFromFile(doc);
  PrintData_ResetConnections(doc);
  SetPictureJob(run, doc, quantity);

  PictureWalk walk(doc, target, job, int(outWidth), int(outHeight), progress, result.labels, result);
  const JobWalkEnd walked = JobWalk_Run(run, doc, walk, print);
  // As a print job says them, whatever else ended the run.
  PrintJob_SayUndrawn(walk.Undrawn(), doc.labelFilePath);
  switch (walked) {
    case JobWalkEnd::kCancelled: result.end = PictureExportEnd::kStopped; return result;
    case JobWalkEnd::kAborted: result.end = PictureExportEnd::kAborted; return result;
    default: break;
  }
  if (result.failed > 0) {
    result.end = PictureExportEnd::kWriteFailed;
    Say(Tr("图片保存失败：") + std::to_string(result.failed).c_str() + Tr("个文件没有写入，第一个是") + "\r\n" +
            Text_Utf8ToGbk(result.firstFailed),
        kMbIconError);
    return result;
  }
  result.end = walk.Undrawn().count > 0 ? PictureExportEnd::kUndrawn : PictureExportEnd::kCompleted;
  return result;
}

}  // namespace kv
