// New objects take their properties from the pages: the panel side of the
// canvas interaction's NewObjectPanel. The shape pages and the text page's
// own settings are read as they stand; the kinds whose pages are not
// editable yet keep the built-in defaults.
#pragma once

#include "interaction/services.h"
#include "properties/property_form.h"

namespace kv {

class PanelDefaults : public NewObjectPanel {
 public:
  explicit PanelDefaults(PropertyForm& form) : form_(form) {}
  // The pages keep what the operator chose on them; kinds without an
  // editable page go back to the built-in defaults.
  void ResetDefaults(int kind) override;
  int BuildFromPanel(int kind) override;

  // Fills every shape page (and the text page's defaults) from the
  // built-in defaults: the pages as a new designer shows them.
  void ShowBuiltInDefaults();

 private:
  PropertyForm& form_;
  DefaultsPanel builtIn_;
};

// Whether a kind's new objects are built from its page.
bool PanelDefaults_FromPage(int kind);

}  // namespace kv
