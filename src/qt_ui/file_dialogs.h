// Every file dialog of the program: Qt's own dialog (the same list on every
// desktop, in the program's language), its filters made from the program's
// "description|*.a;*.b|..." form, wide enough for every column of its list.
#pragma once

#include <QString>

#include "model/common_records.h"

class QWidget;

namespace kv {

enum class FileChoice { kOpen, kSave, kFolder };

// "description|*.a;*.b|..." in Qt's form "description (*.a *.b);;...". A
// description that names patterns of its own, "文本文件(*.txt;*.csv)", has
// them replaced by the patterns it stands for, so that the list shows the
// files of each of them; "*.*" is every file.
QString QtUi_FilterToQt(const Text& filter);

// The chosen file (or folder), "" when the dialog is cancelled. start is a
// folder, or for a save the whole path offered. A save's name typed without
// an extension takes the one of the type chosen in the dialog.
QString QtUi_ChooseFile(QWidget* parent, FileChoice choice, const QString& title, const Text& filter,
                        const QString& start);

}  // namespace kv
