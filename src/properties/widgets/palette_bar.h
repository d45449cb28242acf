// The status bar's colour palette: the strip 颜色画板2 of 33 swatches in its
// frame 颜色画板1, and the two current-colour boxes 颜色画板3 (left button:
// fill) and 颜色画板4 (right button: line) in 颜色外形框; a double click on a
// box opens the colour dialog. The colours go to the panel's palette rules.
#pragma once

#include <QWidget>

#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

class PaletteStrip;

class PaletteBar : public QWidget {
 public:
  PaletteBar(LabelDocument& doc, PropertyForm& form, QWidget* parent = nullptr);

  // A swatch released over the strip (1-based), with the left or right button.
  void OnSwatch(int swatch, bool left);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowBox(QWidget* box, Colour colour);
  PropertyForm& form_;
  PaletteStrip* strip_ = nullptr;
  QWidget* fillBox_ = nullptr;
  QWidget* lineBox_ = nullptr;
  LabelDocument& doc_;
};

}  // namespace kv
