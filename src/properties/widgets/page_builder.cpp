/*
 * Converts a UTF-8 caption to GBK for translation and returns a QString.
 */
#include "properties/widgets/page_builder.h"

#include "model/translation.h"
#include "platform/text.h"

namespace kv {

QString PageBuilder_Ui(const char* utf8) {
  return QString::fromStdString(Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk(utf8))));
}

}  // namespace kv
