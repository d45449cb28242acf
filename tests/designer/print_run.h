// korvant -Print of a label saved beside its data, for the data source
// window tests: one label of w x h mm a page on the PDF-file printer, the
// program's settings and home in the label's folder.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <string>

#include "storage/label_store.h"
#include "../support/test_document.h"

namespace kv::test {

// What korvant -Print of a label file said and ended with.
struct SilentRun {
  int status = -1;  // -1: it did not finish within a minute
  std::string stderrText;
};

// korvant -Print of the label file with the korvant at exe, the program's
// settings and home in dir, no printer (the PDF beside the label).
inline SilentRun PrintLabelFile(const char* exe, const std::string& label, const std::string& dir) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(dir));
  env.insert("KORVANT_STATE_DIR", QString::fromStdString(dir));
  env.insert("CUPS_SERVER", QString::fromStdString(dir + "/no-server.sock"));
  env.remove("PRINTER");
  env.remove("LPDEST");
  p.setProcessEnvironment(env);
  p.start(QString::fromUtf8(exe), {QStringLiteral("-Print"), QString::fromStdString(label)});
  SilentRun run;
  if (p.waitForFinished(60000)) run.status = p.exitCode();
  run.stderrText = p.readAllStandardError().toStdString();
  return run;
}

// The open label's page and print settings made one label of w x h mm a page.
inline void SetOneLabelAPage(float width, float height) {
  TestDoc().labelPage.width = width;
  TestDoc().labelPage.height = height;
  PrintSettings& ps = TestDoc().printSettings;
  ps.printerKind = 1;
  ps.labelPrinterColumns = 1;
  ps.paperWidth = width;
  ps.paperHeight = height;
  ps.quantity = 1;
  ps.startPosition = 1;
  ps.copies.copiesPerRecord = 1;
}

// Saves the label as dir/label.kvz, prints it with the korvant at exe and
// returns the PDF's path ("" when saving or printing failed).
inline std::string PrintOneLabelAPage(const char* exe, const std::string& dir, float width, float height) {
  SetOneLabelAPage(width, height);
  const std::string label = dir + "/label.kvz";
  if (!LabelStore().Save(TestDoc(), label)) {
    ADD_FAILURE() << "the label was not saved";
    return {};
  }
  const SilentRun run = PrintLabelFile(exe, label, dir);
  if (run.status != 0) {
    ADD_FAILURE() << "korvant -Print: " << run.stderrText;
    return {};
  }
  return dir + "/label.pdf";
}

}  // namespace kv::test
