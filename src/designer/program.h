// The start-up every run of the program goes through: the seams of the hook
// tables are assigned here and in the main window's constructor, once, for
// the designer and for the silent print alike. The tests build the program
// through these functions too, so they run what a user runs.
#pragma once

#include "model/label_document.h"

#include <memory>

namespace kv {

class MainWindow;

// Qt's own dialogs and buttons in the program's language (Qt's Chinese
// catalogue and the few texts it lacks); once a run, after the application
// is made. The two start-ups below call it too.
void Program_InstallQtTranslations();

// What every run needs, with or without a window: the data layer's job
// reader for the silent print's launch and the list of installed font families (a text's
// device face, the fonts of labels older than 3.01). Called once the shared
// state is made.
void Program_WireHeadless();

// The silent print's start-up: Qt's texts in Chinese, the headless wiring,
// the start-up settings and the printers.
void Program_PrepareSilentPrint(LabelDocument& doc);

// The designer's start-up: Qt's texts in Chinese, the headless wiring, the
// start-up settings, the printers and the main window with every hook of the
// windows assigned.
std::unique_ptr<MainWindow> Program_MakeDesigner();

}  // namespace kv
