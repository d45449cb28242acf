// The data source windows: text/CSV, Excel, Access, DBF, embedded database,
// SQLite, and the server windows (MySQL, SQL Server, Oracle, DB2, a typed
// connection text). Each is modal, edits the current data source object and
// on OK stores it through the working copy (source_window_logic.h).
#pragma once

#include "model/label_document.h"

class QWidget;

namespace kv {

// Kinds with a window here: text, Excel, Access, embedded database, DBF,
// SQLite, and the server kinds (MySQL, SQL Server, Oracle, DB2, custom text).
bool DataSourceWindow_HasWindow(int kind);

// Opens the window of a kind for the current data source object and waits
// until it closes. wizard: the data source wizard runs it, so OK leaves the
// designer's lists, canvas and undo history alone. false (nothing shown)
// for a kind without a window here or when the current object is not a
// data source.
bool DataSourceWindow_Open(LabelDocument& doc, int kind, bool wizard = false, QWidget* parent = nullptr);

}  // namespace kv
