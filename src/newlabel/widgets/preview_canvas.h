// The shown canvas of a template preview: the label's picture at its own
// size from the top-left corner on the preview background, or the red
// "加密标签！" for a template with a password. The last result stays until
// the next one.
#pragma once

#include <QLabel>

#include "model/common_records.h"

namespace kv {

class TemplatePreviewCanvas : public QLabel {
 public:
  explicit TemplatePreviewCanvas(QWidget* parent = nullptr);
  void ShowPicture(const Bytes& bmp);
  void ShowProtected();
  // What is shown: 0 nothing yet, 1 a picture, 2 the protected text.
  int Shown() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace kv
