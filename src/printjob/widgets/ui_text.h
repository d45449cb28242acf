// Texts between the print windows and the label's GBK texts: a source
// literal through the interface translation, and GBK to and from QString.
#pragma once

#include <QString>

#include "model/common_records.h"
#include "model/translation.h"
#include "platform/text.h"

namespace kv::print_ui {

inline QString Tr(const char* utf8) {
  return QString::fromStdString(Text_GbkToUtf8(Lang_Translate(Text_Utf8ToGbk(utf8))));
}
inline QString FromGbk(const Text& text) { return QString::fromStdString(Text_GbkToUtf8(text)); }
inline Text ToGbk(const QString& text) { return Text_Utf8ToGbk(text.toStdString()); }

}  // namespace kv::print_ui
