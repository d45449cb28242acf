// A colour picker of the property pages: a button showing its colour (white
// with a cross for no colour) that opens the colour dialog; a colour set by
// code raises nothing, a colour the operator picks calls changed.
#pragma once

#include <QToolButton>
#include <functional>

#include "model/common_records.h"

namespace kv {

QColor Colour_ToQColor(Colour colour);
Colour Colour_FromQColor(const QColor& colour);

class ColourPicker : public QToolButton {
 public:
  explicit ColourPicker(QWidget* parent = nullptr);
  Colour colour() const { return colour_; }
  void SetColour(Colour colour);
  // The operator picked a colour.
  std::function<void()> changed;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Colour colour_ = 0;
};

}  // namespace kv
