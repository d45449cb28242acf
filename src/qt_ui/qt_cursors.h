// The design canvas's cursors as Qt cursors: system shapes for the standard
// codes and four drawn 24 x 24 two-colour cursors of the program's own.
#pragma once

#include <QCursor>

#include "model/app_services.h"

namespace kv {

// The Qt cursor of a shape (needs a QGuiApplication for the drawn ones).
QCursor QtUi_Cursor(CursorShape shape);

}  // namespace kv
