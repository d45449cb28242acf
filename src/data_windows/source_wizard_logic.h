// What the data source wizard does without widgets: the new data source
// object it appends (and removes again when the wizard does not finish),
// the fields and bindable objects of its binding page with each object's
// pending choice, and the finish that places the new source and writes the
// bindings. Objects are named by their index in the object list, never
// found again by their caption.
#pragma once

#include <cstdint>
#include <vector>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

// Pending choices of a bindable object, beside a field's value (0 or more).
inline constexpr std::int32_t kWizardKeep = -1;    // bound elsewhere or not fixed data: left alone
inline constexpr std::int32_t kWizardUnbind = -2;  // not bound to this source

struct WizardField {
  Text name;
  std::int32_t value = 0;  // the field index a binding to it carries
};
struct WizardObject {
  int index = 0;  // in the object list
  Text text;      // caption, or caption "(" alias ")"
  std::int32_t pending = kWizardUnbind;
};

// The enabled fields of the data source object at sourceIndex.
std::vector<WizardField> SourceWizard_Fields(LabelDocument& doc, int sourceIndex);
// Barcodes, 2-D barcodes, paragraphs, texts and pictures in drawing order,
// each with its pending choice as the label holds it: the field index when
// bound to this source; kWizardKeep when it takes other variable data or a
// linked picture file; else kWizardUnbind.
std::vector<WizardObject> SourceWizard_Objects(LabelDocument& doc, int sourceIndex);
// The choice after the operator unticks an object's field: kWizardKeep
// when the object is bound to another source, else kWizardUnbind.
std::int32_t SourceWizard_UntickedChoice(LabelDocument& doc, int objectIndex, int sourceIndex);
// The content shown for an object: a barcode's data, a paragraph's or a
// text's text, a picture's file; "" for other kinds.
Text SourceWizard_ObjectPreview(LabelDocument& doc, int objectIndex);

// A new data source object of kind 9 without a source kind, appended last
// with a fresh caption, put at the head of the layer list and made current.
// Returns its index.
int SourceWizard_AppendSource(LabelDocument& doc);
// Removes the object the wizard appended (the last one) and makes previous
// current again; nothing is drawn or recorded.
void SourceWizard_RemoveSource(LabelDocument& doc, int index, int previousCurrent);
// A new source still at the origin is placed in the row of source icons
// along the label's top edge, on the label where it can be seen and picked:
// x = (sources - 1) * 600 (0.01 mm), kept so the whole icon lies on the
// label, y = 0; its box is the icon's.
void SourceWizard_Place(LabelDocument& doc, int sourceIndex);
// Writes each object's choice: a field value binds it to that field of the
// source, kWizardUnbind makes it fixed data with an empty link, kWizardKeep
// leaves it.
void SourceWizard_WriteBindings(LabelDocument& doc, int sourceIndex, const std::vector<WizardObject>& objects,
                                const std::vector<WizardField>& fields);

}  // namespace kv
