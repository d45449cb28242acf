// The Qt side of the two-dimensional barcode page (page 15): the symbology
// combo, the multi-line data box, colours, rotation, module width and bar
// width adjustment, the control symbols, the five option tabs and the empty
// holder 二维_数据种类区 of the data-kind controls.
#pragma once

#include "model/label_document.h"

#include <QPlainTextEdit>
#include <functional>

class QWidget;

namespace kv {

class PanelForm;

// The data box: Enter applies, and so does leaving the box (Tab, a click on
// the canvas or another control) but not a context menu over it; Shift+Enter
// or Ctrl+Enter starts a new line. Its text is read and written as GBK with
// CR LF line ends (the panel).
class DataTextBox : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<void()> entered;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// Builds the page's controls, registered in the panel by name.
QWidget* Barcode2DPage_Build(LabelDocument& doc, PanelForm& panel);

// Opens the MaxiCode message window on the current object (modal, over
// the panel's window); nothing without a current two-dimensional barcode.
void MaxiCodeWindow_Open(LabelDocument& doc, QWidget* owner, PanelForm* panel);

}  // namespace kv
