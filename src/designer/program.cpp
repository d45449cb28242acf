/*
 * Runs the start-up steps in a fixed order: Qt's translations, the headless wiring, the global
 * settings, then the printer resolution. The silent print stops there, while the designer goes on
 * to install its rules and wait hook, build the main window and attach the print dialog to it. The
 * results go into the shared state, which must exist beforehand.
 */
#include "designer/program.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <utility>

#include "data/printtime/job_data.h"
#include "designer/box_rules.h"
#include "designer/main_window.h"
#include "designer_core/start_up.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/print_job_windows.h"
#include "qt_ui/work_wait.h"
#include "render/gdi_text_measure.h"
#include "model/global_state.h"

namespace kv {

namespace {

// Texts Qt's own Chinese catalogue leaves in English (the file dialog's
// kinds of entry).
class QtTextsMissing : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // A translator with no catalogue loaded reports itself empty; this one has its texts built in,
  // so it must say otherwise.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    (void)disambiguation;
    (void)n;
    // A null string means "no translation here", and Qt then asks the translator installed before
    // this one.
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    static const std::pair<const char*, const char*> kTexts[] = {
        {"Folder", "文件夹"}, {"File", "文件"}, {"%1 File", "%1 文件"}, {"Drive", "驱动器"}, {"Unknown", "未知"}};
    for (const auto& [english, chinese] : kTexts)
      if (std::strcmp(source, english) == 0) return QString::fromUtf8(chinese);
    return QString();
  }
};

}  // namespace

void Program_InstallQtTranslations() {
  static bool installed = false;
  // Without an application object the call returns before the flag is set, so a later call can
  // still install the texts.
  if (installed || !QCoreApplication::instance()) return;
  installed = true;
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  // Installed last, asked first: it answers only what the catalogue lacks.
  QCoreApplication::installTranslator(new QtTextsMissing(QCoreApplication::instance()));
}

void Program_WireHeadless() {
  PrintTime_InstallJobData();
  Fonts_EnumerateFamilies(state().installedFonts);
}

void Program_PrepareSilentPrint(LabelDocument& doc) {
  Program_InstallQtTranslations();
  Program_WireHeadless();
  MainWindow_InitGlobals(doc);
  state().printerResolution = PrintRes_FindAtStartUp();
}

std::unique_ptr<MainWindow> Program_MakeDesigner() {
  // The document is made and wired first, then handed to the window, which
  // owns it from then on.
  auto doc = std::make_unique<LabelDocument>();
  Program_InstallQtTranslations();
  Program_WireHeadless();
  MainWindow_InitGlobals(*doc);
  state().printerResolution = PrintRes_FindAtStartUp();
  BoxRules_Install();
  QtUi_InstallWorkWait();
  // The move leaves doc null, so every step that needs the document directly has to come before
  // this line.
  auto window = std::make_unique<MainWindow>(std::move(doc));
  // The pointer stays good after the return, since returning the unique_ptr moves the ownership
  // and not the window.
  PrintDialog_Install(window.get());
  return window;
}

}  // namespace kv
