// The shown canvas of a template preview: the label's picture from the
// top-left corner on the preview background, at its own size or, when it is
// larger than the canvas, scaled down whole into it; or the red "加密标签！"
// for a template with a password; or nothing (a folder is chosen).
#pragma once

#include <QImage>
#include <QLabel>


namespace kv {

class TemplatePreviewCanvas : public QLabel {
 public:
  explicit TemplatePreviewCanvas(QWidget* parent = nullptr);
  void ShowPicture(const QImage& picture);
  void ShowProtected();
  void ShowNothing();
  // What is shown: 0 nothing yet, 1 a picture, 2 the protected text.
  int Shown() const { return shown_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();
  QImage picture_;
  int shown_ = 0;
};

}  // namespace kv
