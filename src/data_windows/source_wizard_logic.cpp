/*
 * Turns the two pages' choices into changes of the document, with list positions counted from 1
 * and a missing object answered by an empty result or no change. SourceWizard_Objects starts each
 * row with a pending number, SourceWizard_UntickedChoice gives the number for a cleared one, and
 * SourceWizard_WriteBindings reads the numbers back together with the fields of the same source.
 * SourceWizard_AppendSource and SourceWizard_RemoveSource are a pair and rely on the new source
 * staying last in the list. SourceWizard_Place counts the sources, so it needs the new one to be
 * in the list already.
 */
#include "data_windows/source_wizard_logic.h"

#include <algorithm>
#include <cmath>

#include "data/binding/binding_lists.h"
#include "data/binding/data_source_store.h"
#include "interaction/edit_step.h"
#include "model/app_services.h"
#include "model/data_links.h"
#include "model/layer_list.h"

namespace kv {

namespace {

bool Bindable(int kind) {
  return kind == kKindBarcode || kind == kKindBarcode2D || kind == kKindParagraph || kind == kKindText ||
         kind == kKindPicture;
}

bool TakesFixedData(const LabelObject& o) { return DataBind_DataOf(o) == ObjectData::kFixed; }

const Text& CaptionOf(LabelDocument& doc, int index) {
  // The result is a reference, so a missing object needs an empty text that outlives the call.
  static const Text none;
  const LabelObject* o = Objects_At(doc, index);
  return o ? o->caption : none;
}

}  // namespace

std::vector<WizardField> SourceWizard_Fields(LabelDocument& doc, int sourceIndex) {
  std::vector<WizardField> out;
  const LabelObject* o = Objects_At(doc, sourceIndex);
  if (!o) return out;
  const List<Text>& names = o->body.dataSource().fieldNames;
  // Callers match a binding by the value stored here, not by the field's place in the vector.
  for (int n = 1; n <= names.Count(); ++n) out.push_back({*names.At(n), DataBind_FieldIndex(doc, sourceIndex, n)});
  return out;
}

std::vector<WizardObject> SourceWizard_Objects(LabelDocument& doc, int sourceIndex) {
  std::vector<WizardObject> out;
  const Text& source = CaptionOf(doc, sourceIndex);
  for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
    const LabelObject& o = *doc.labelObjects.At(i);
    if (!Bindable(o.body.kind)) continue;
    WizardObject w;
    w.index = i;
    w.text = o.caption;
    // Caption "A1" with alias "Price" shows as "A1(Price)"; an alias equal to the caption is not
    // repeated.
    if (!o.body.alias.empty() && o.body.alias != o.caption) w.text += "(" + o.body.alias + ")";
    if (DataBind_IsBound(o) && DataBind_SourceNameOf(o) == source) w.pending = DataBind_FieldIndexOf(o);
    else w.pending = TakesFixedData(o) ? kWizardUnbind : kWizardKeep;
    out.push_back(std::move(w));
  }
  return out;
}

std::int32_t SourceWizard_UntickedChoice(LabelDocument& doc, int objectIndex, int sourceIndex) {
  const LabelObject* o = Objects_At(doc, objectIndex);
  if (!o) return kWizardKeep;
  const Text name = DataBind_SourceNameOf(*o);
  // The empty test is needed because an empty name also differs from the caption, and the unticked
  // object would then be kept instead of unbound.
  return !name.empty() && name != CaptionOf(doc, sourceIndex) ? kWizardKeep : kWizardUnbind;
}

Text SourceWizard_ObjectPreview(LabelDocument& doc, int objectIndex) {
  const LabelObject* o = Objects_At(doc, objectIndex);
  if (!o) return {};
  const LabelObjectBody& b = o->body;
  switch (b.kind) {
    case kKindBarcode: return b.barcode().data;
    case kKindBarcode2D: return b.barcode2D().data;
    case kKindParagraph: return b.paragraph().typedText;
    case kKindText: return b.text().content;
    case kKindPicture: return b.picture().path;
    default: return {};
  }
}

int SourceWizard_AppendSource(LabelDocument& doc) {
  LabelObject o;
  o.body.kind = kKindDataSource;
  o.caption = LabelEditor::MakeObjectCaption(doc, kKindDataSource);
  doc.labelObjects.Append(std::move(o));
  const int index = doc.labelObjects.Count();
  // The caption is read back from the list because the local object was moved from.
  LabelEditor::InsertLayerComboEntry(doc, doc.labelObjects.At(index)->caption, index);
  doc.currentObjectIndex = index;
  return index;
}

void SourceWizard_RemoveSource(LabelDocument& doc, int index, int previousCurrent) {
  // Taking out an object from the middle would shift the index of the ones behind it.
  if (index != doc.labelObjects.Count()) return;
  doc.labelObjects.Remove(index);
  // With 5 objects and 5 as previous, removal leaves 4, so the current index becomes 0, which
  // names no object.
  doc.currentObjectIndex = previousCurrent <= doc.labelObjects.Count() ? previousCurrent : 0;
  LabelEditor::RebuildLayerCombo(doc);
}

void SourceWizard_Place(LabelDocument& doc, int sourceIndex) {
  LabelObject* o = doc.labelObjects.At(sourceIndex);
  if (!o) return;
  LabelPoint& p = *o->body.points.At(1);
  // A source that already has a position, such as one edited in place, keeps it.
  if (std::fabs(p.x) > 1e-7 || std::fabs(p.y) > 1e-7) return;
  const float side = float(Units_Convert(kDataSourceIconSide, 3));
  const float room = std::max(0.0f, doc.labelPage.width * 100 - side);
  // A third source gets 2 * 600 = 1200; on a label of width 10 the room is 1000 less the icon's
  // side, so x stops there.
  p.x = std::min(float((DataBind_CountSources(doc) - 1) * 600), room);
  p.y = 0;
  *o->body.points.At(2) = {p.x + side, p.y + side};
}

void SourceWizard_WriteBindings(LabelDocument& doc, int sourceIndex, const std::vector<WizardObject>& objects,
                                const std::vector<WizardField>& fields) {
  const Text source = CaptionOf(doc, sourceIndex);
  for (const WizardObject& w : objects) {
    LabelObject* o = EditStep_Target(doc, w.index, EditPath::kPage);  // never a hidden or password-locked one
    if (!o || !Bindable(o->body.kind)) continue;
    if (w.pending >= 0) {
      Text field;
      for (const WizardField& f : fields) {
        if (f.value == w.pending) {
          field = f.name;
          break;
        }
      }
      DataBind_SetData(*o, ObjectData::kField);
      LinkRef link = DataBind_LinkOf(*o);
      *link.sourceName = source;
      *link.fieldName = field;
      *link.fieldIndex = w.pending;
    } else if (w.pending == kWizardUnbind) {
      DataBind_Unbind(*o);
      *DataBind_LinkOf(*o).fieldIndex = 0;
    }
  }
}

}  // namespace kv
