// The row of push buttons at the foot of the designer's own windows, each
// named by its design name and showing its translated text.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <string>

#include "model/translation.h"
#include "platform/text.h"
#include "qt_ui/help_pages.h"

namespace kv {

inline QPushButton* DialogButtons_Add(QBoxLayout* row, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromStdString(Lang_ToUtf8(Lang_Translate(Text_Utf8ToGbk(text)))));
  b->setObjectName(QString::fromUtf8(name));
  row->addWidget(b);
  return b;
}

// 确定(&O) (the default, running ok), 取消(&C) (closing the window) and
// 帮助(&H) (the help page) in the row.
inline void DialogButtons_OkCancelHelp(QBoxLayout* row, QDialog* window, std::function<void()> ok,
                                       const std::string& helpPage) {
  QPushButton* okButton = DialogButtons_Add(row, "确认", "确定(&O)");
  QPushButton* cancel = DialogButtons_Add(row, "取消", "取消(&C)");
  QPushButton* help = DialogButtons_Add(row, "帮助", "帮助(&H)");
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, window, std::move(ok));
  QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
  QObject::connect(help, &QPushButton::clicked, window, [helpPage] { Help_Open(helpPage); });
}

}  // namespace kv
