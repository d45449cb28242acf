// Puts a window's title and the texts of its controls through Lang_Translate
// and writes each result back. No window calls it while the language mode
// stays 0; it is here for the modes that translate.
#pragma once

class QWidget;

namespace kv {

void Lang_TranslateWindow(QWidget* window);

}  // namespace kv
