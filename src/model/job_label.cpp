/*
 * Builds a job's label around its owner's records, then fills in the values a pass sets.
 */
#include "model/job_label.h"

#include "platform/paths.h"

namespace kv {

JobLabel JobLabel_Of(List<LabelObject>& objects, const LabelPage& page, const PrintSettings& settings,
                     const std::string& labelPath) {
  JobLabel job{objects, page, settings};
  job.folder = Paths_Directory(labelPath);
  return job;
}

void JobLabel_SetPass(JobLabel& label, JobPassSettings& pass, const LabelDocument& doc, int printerResolution,
                      const Text& messageTitle) {
  label.headerObjectIndex = doc.mergedHeader.firstObject;
  label.supervisionAiText = pass.supervisionAiText;
  label.printBorder = pass.printBorder;
  label.printCutLines = pass.printCutLines;
  label.printCutPoints = pass.printCutPoints;
  // The first positive value wins: pass 0, label 300, start-up 203 gives 300; printerResolution is
  // taken even when 0.
  label.printerDpi = pass.printerDpi > 0 ? pass.printerDpi : doc.printerDpi > 0 ? doc.printerDpi : printerResolution;
  // Points into pass, so pass must outlive the label's use of it.
  label.pictureErrorShown = &pass.pictureErrorShown;
  label.messageTitle = messageTitle;
}

}  // namespace kv
