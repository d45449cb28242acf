// Texts between widgets and the program's GBK texts.
#pragma once

#include <QString>

#include "model/common_records.h"
#include "model/translation.h"
#include "platform/text.h"

namespace kv {

// A source literal (UTF-8) as a widget shows it: translated into the
// interface language and decoded from that language's code page.
inline QString Ui(const char* utf8) { return QString::fromStdString(Lang_ToUtf8(Tr(utf8))); }
// A label's GBK text for a widget, and a widget's text back to GBK.
inline QString FromGbk(const Text& gbk) { return QString::fromStdString(Text_GbkToUtf8(gbk)); }
inline Text ToGbk(const QString& text) { return Text_Utf8ToGbk(text.toStdString()); }

}  // namespace kv
