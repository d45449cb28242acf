#include "model/job_label.h"

#include "model/global_state.h"
#include "platform/paths.h"

namespace kv {

JobLabel JobLabel_Of(List<LabelObject>& objects, const LabelPage& page, const PrintSettings& settings,
                     const std::string& labelPath) {
  JobLabel job{objects, page, settings};
  job.folder = Paths_Directory(labelPath);
  return job;
}

void JobLabel_SetPass(JobLabel& job, PrintEngineState& engine, int printerResolution, const Text& messageTitle) {
  job.headerObjectIndex = engine.headerObjectIndex;
  job.supervisionAiText = engine.supervisionAiText;
  job.printBorder = engine.printBorder;
  job.printCutLines = engine.printCutLines;
  job.printCutPoints = engine.printCutPoints;
  job.printerDpi = engine.printerDpi > 0 ? engine.printerDpi : printerResolution;
  job.pictureErrorShown = &engine.pictureErrorShown;
  job.messageTitle = messageTitle;
}

}  // namespace kv
