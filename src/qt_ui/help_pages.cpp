/*
 * Opens one help page in the desktop's browser, checking first that the file exists so that each
 * failure gets its own warning.
 */
#include "qt_ui/help_pages.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kv {

void Help_Open(const std::string& page) {
  const std::string path = Paths_Resource("help/" + (page.empty() ? std::string("index.htm") : page));
  if (!File_IsRegular(path)) {
    // The path is UTF-8 and the message text GBK, so it is converted before being joined on.
    Ui_MessageBox(Tr("帮助文件不存在：") + Text_Utf8ToGbk(path), kMbOk | kMbIconWarning);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)))) {
    Ui_MessageBox(Tr("没有可以打开帮助页的网页浏览器，请安装一个浏览器（如 firefox-esr）后再试。帮助文件：") +
                      Text_Utf8ToGbk(path), kMbOk | kMbIconWarning);
  }
}

}  // namespace kv
