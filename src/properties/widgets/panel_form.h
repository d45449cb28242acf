// What the panel's page builders, option windows and pages ask of the panel
// that builds them: its named controls (PropertyForm), the registration of
// each control they make, and the panel as a widget (the owner of their
// windows). The panel (PropertyPanel) gives it; the pages never see the panel itself.
#pragma once

#include "properties/property_form.h"

class QObject;
class QWidget;

namespace kv {

class PanelForm : public PropertyForm {
 public:
  // Registers a named control.
  virtual void Register(QObject* control) = 0;
  // The panel as a widget.
  virtual QWidget* Widget() = 0;
};

}  // namespace kv
