// Start-up of the designer: the choice of the command-line mode, the shared
// values read from Ksystem.ini, and the first label made from [Newsice].
#pragma once

#include "model/label_document.h"

#include <string>
#include <vector>

namespace kv {

enum class StartMode { kPrint, kBatchFile, kLabelFile, kNormal };

// The mode the arguments (without the program path) ask for.
StartMode StartUp_ChooseMode(const std::vector<std::string>& args);

// Makes the label of a -Print or label-file start an absolute path: a label
// named without a folder lies in the current folder, and its data files are
// found beside it.
void StartUp_MakeLabelPathAbsolute(std::vector<std::string>& args);

// Empty lists, the pointer tool and the settings the designer reads once.
void MainWindow_InitGlobals(LabelDocument& doc);
// Ruler unit, shadow colour and the first zoom (100 %).
void MainWindow_LoadViewSettings(LabelDocument& doc);

// A new label from [Newsice]: print settings, label page, page view centred.
// A size that is not above 0 falls back to the default.
void Label_NewFromIniDefaults(LabelDocument& doc);

// The main window's close request: false while starting up or when the
// save question was cancelled; true sets mainWindowClosing.
bool MainWindow_OnCanClose(LabelDocument& doc);

// An error that escaped an event handler: both messages with Yes and No,
// Yes saves the label. Returns 1.
int App_OnRuntimeError(LabelDocument& doc, const std::string& errorText);

}  // namespace kv
