// What an object's data link says, read off the label's records: the link a
// bindable object carries, whether it is bound, the field positions of a
// source, and the lookups by name the print job and the data layer share.
// Name comparisons are exact byte comparisons of GBK captions.
#pragma once

#include <cstdint>
#include <vector>

#include "model/common_records.h"
#include "model/label_object.h"
#include "model/list.h"
#include "model/label_document.h"

namespace kv {

// The link a bindable object carries (text, paragraph, barcode, 2-D barcode
// and the three inline fields of a picture); all null for other kinds.
struct LinkRef {
  Text* sourceName = nullptr;
  Text* fieldName = nullptr;
  std::int32_t* fieldIndex = nullptr;
  explicit operator bool() const { return sourceName != nullptr; }
};
LinkRef DataBind_LinkOf(LabelObject& object);
// Source name of the object's link; empty for kinds without one.
Text DataBind_SourceNameOf(const LabelObject& object);
std::int32_t DataBind_FieldIndexOf(const LabelObject& object);
// Where a bindable object's content comes from, whatever its kind numbers it
// (a text's source mode, a paragraph's data mode, a barcode's data kind, a
// picture's source): fixed (a picture: embedded), a data source field,
// typed at print time, or something else (a serial, a date, a linked
// picture); kNone for kinds that take no data.
enum class ObjectData { kNone, kFixed, kField, kPrintInput, kOther };
ObjectData DataBind_DataOf(const LabelObject& object);
// Sets the object's mode to fixed or field in its kind's numbering; false
// (nothing changed) for kinds that take no data or another ObjectData.
bool DataBind_SetData(LabelObject& object, ObjectData data);
// Bound: DataBind_DataOf is kField.
bool DataBind_IsBound(const LabelObject& object);

// The field positions of a source of a kind that keeps them (all but the
// text file and kind 0); nullptr for the others.
const List<std::int32_t>* DataSource_FieldPositions(const DataSourceSettings& source);
List<std::int32_t>* DataSource_FieldPositions(DataSourceSettings& source);

// The data source object named by a caption, by one of the rules its
// callers follow: the first or the last data source object of that caption,
// or the first object of that caption whose source kind is set (of any
// object kind). 0 when none.
enum class SourceMatch { kFirst, kLast, kFirstWithKind };
int DataSource_Named(LabelDocument& doc, const Text& caption, SourceMatch rule);
// The same over the given object list.
int DataSource_Named(const List<LabelObject>& objects, const Text& caption, SourceMatch rule);

// The field index a binding to entry n (from 1) of the source's field names
// carries: n for a text source, entry n of its field positions otherwise, 0
// for a source of kind 0 or an entry outside the list.
std::int32_t DataSource_FieldIndex(const DataSourceSettings& source, int n);

// Turns a bound object into fixed data (pictures: embedded) and empties the
// source and field names; the field index and segmentation stay.
void DataBind_Unbind(LabelObject& object);
// Checks every bound object of the list against its data source objects:
// a binding whose source (DataSource_Named, kFirstWithKind) or field name is
// not there is dropped (DataBind_Unbind); the others take the field index
// of their field's name. Returns the indexes (from 1) of the objects
// unbound. Linear in the objects and the sources' fields.
std::vector<int> DataBind_RevalidateObjects(List<LabelObject>& objects);

// Index of the last object whose caption, or caption "(" alias ")", equals
// the name; 0 when none.
int ObjectList_FindByName(LabelDocument& doc, const Text& name);
// 1 when no other object is bound to the source the named object is bound to.
int DataBind_IsSourceExclusive(LabelDocument& doc, const Text& name);

}  // namespace kv
