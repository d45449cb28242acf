// Puts a window's title and the texts of its controls through Lang_Translate
// and writes each result back. No window calls it while the language mode
// stays 0; it is here for the modes that translate.
#pragma once

#include "model/common_records.h"

class QToolBar;
class QWidget;

namespace kv {

void Lang_TranslateWindow(QWidget* window);

// Sets the text of a toolbar button (0-based, in the toolbar's order); only
// the text changes. A text as Lang_Translate returns it.
void Toolbar_SetButtonText(QToolBar* toolbar, int index, const Text& text);

}  // namespace kv
