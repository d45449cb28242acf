// 标签属性: the open label's work name, description, author and contact
// texts, the label tip flag and the password (kept, set anew or cleared;
// the stored one is never shown), with its creation and modification times.
#pragma once

#include "model/label_document.h"

#include <QDialog>

namespace kv {

class LabelPropertiesWindow : public QDialog {
 public:
  explicit LabelPropertiesWindow(LabelDocument& doc, QWidget* owner = nullptr);
  void OnOk();
  LabelDocument& doc_;
};

// Opens the window modally over the owner while a label is open.
void LabelPropertiesWindow_Show(LabelDocument& doc, QWidget* owner);

}  // namespace kv
