// New objects take their properties from the pages: the panel side of the
// canvas interaction's NewObjectPanel. The press of a drawing tool puts its
// page back to the built-in defaults, so a new object starts from them and
// not from the object shown last; the controls the reset leaves alone keep
// what the operator chose.
#pragma once

#include "interaction/services.h"
#include "properties/property_form.h"
#include "model/label_document.h"

namespace kv {

class PanelDefaults : public NewObjectPanel {
 public:
  explicit PanelDefaults(LabelDocument& doc, PropertyForm& form) : form_(form), doc_(doc) {}
  void ResetDefaults(LabelDocument& doc, int kind) override;
  int BuildFromPanel(LabelDocument& doc, int kind, const std::string& pictureFile) override;

  // Fills every shape page (and the text page's defaults) from the
  // built-in defaults: the pages as a new designer shows them.
  void ShowBuiltInDefaults();

 private:
  // A shape kind's page shown with the built-in record; the records of
  // the next objects stay as they are.
  void ShowBuiltInShape(int kind);

  PropertyForm& form_;
  DefaultsPanel builtIn_;
  LabelDocument& doc_;
};

}  // namespace kv
