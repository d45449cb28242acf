#include "printjob/pdf_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "platform/paths.h"

namespace kv {

std::string PrintJob_PdfPathFor(const std::string& labelPath) {
  const std::string label = labelPath.empty() ? std::string("label.kvz") : labelPath;
  const std::size_t slash = label.find_last_of('/');
  const std::size_t dot = label.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string beside = (hasExtension ? label.substr(0, dot) : label) + ".pdf";
  // A label in a folder the user cannot write (a shipped template, which
  // lives in the program's folder), and one of no folder (not saved yet),
  // print to the user's documents folder.
  if (slash != std::string::npos) {
    const std::string folder = slash == 0 ? std::string("/") : label.substr(0, slash);
    if (!Paths_InShippedTemplates(label) && ::access(folder.c_str(), W_OK | X_OK) == 0) return beside;
  }
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
  return documents.toStdString() + (slash == std::string::npos ? "/" + beside : beside.substr(slash));
}

}  // namespace kv
