#include "model/data_links.h"

#include <type_traits>
#include <unordered_map>

#include "model/layer_list.h"

namespace kv {

namespace {
List<LabelObject>& Objects(LabelDocument& doc) { return doc.labelObjects; }
}  // namespace

namespace {

// The link fields of the body's own kind, as pointers of the body's
// constness: a read of a const object makes no room for a record.
template <typename Body, typename Ref>
Ref LinkFieldsOf(Body& b) {
  auto of = [](auto& l) { return Ref{&l.sourceName, &l.fieldName, &l.fieldIndex}; };
  switch (b.kind) {
    case kKindText: return of(b.text().link);
    case kKindParagraph: return of(b.paragraph().link);
    case kKindBarcode: return of(b.barcode().link);
    case kKindBarcode2D: return of(b.barcode2D().link);
    case kKindPicture: return of(b.picture());
    default: return {};
  }
}

struct ConstLinkRef {
  const Text* sourceName = nullptr;
  const Text* fieldName = nullptr;
  const std::int32_t* fieldIndex = nullptr;
};

}  // namespace

LinkRef DataBind_LinkOf(LabelObject& object) { return LinkFieldsOf<LabelObjectBody, LinkRef>(object.body); }

Text DataBind_SourceNameOf(const LabelObject& object) {
  const ConstLinkRef link = LinkFieldsOf<const LabelObjectBody, ConstLinkRef>(object.body);
  return link.sourceName ? *link.sourceName : Text();
}

std::int32_t DataBind_FieldIndexOf(const LabelObject& object) {
  const ConstLinkRef link = LinkFieldsOf<const LabelObjectBody, ConstLinkRef>(object.body);
  return link.fieldIndex ? *link.fieldIndex : 0;
}

namespace {

// The mode field of a kind that takes data, with its numbers of fixed, field
// and print-time input (-1: the kind has none); the field is const for a
// const body, which then makes no room for a record.
template <typename Mode>
struct DataModeField {
  Mode* mode = nullptr;
  std::int32_t fixed = 0, field = 0, printInput = -1;
};

template <typename Body>
auto ModeFieldOf(Body& b) {
  using Field = DataModeField<std::remove_reference_t<decltype((b.text().sourceMode))>>;
  switch (b.kind) {
    case kKindText: return Field{&b.text().sourceMode, kTextFixed, kTextField, kTextPrintInput};
    case kKindParagraph: return Field{&b.paragraph().dataMode, kParagraphFixed, kParagraphField, kParagraphPrintInput};
    case kKindBarcode: return Field{&b.barcode().dataKind, kBarcodeFixed, kBarcodeField, kBarcodePrintInput};
    case kKindBarcode2D: return Field{&b.barcode2D().dataKind, kBarcodeFixed, kBarcodeField, kBarcodePrintInput};
    case kKindPicture: return Field{&b.picture().source, kPictureEmbedded, kPictureField, -1};
    default: return Field{};
  }
}

}  // namespace

ObjectData DataBind_DataOf(const LabelObject& object) {
  const auto f = ModeFieldOf(object.body);
  if (!f.mode) return ObjectData::kNone;
  if (*f.mode == f.fixed) return ObjectData::kFixed;
  if (*f.mode == f.field) return ObjectData::kField;
  if (*f.mode == f.printInput) return ObjectData::kPrintInput;
  return ObjectData::kOther;
}

bool DataBind_SetData(LabelObject& object, ObjectData data) {
  const auto f = ModeFieldOf(object.body);
  if (!f.mode || (data != ObjectData::kFixed && data != ObjectData::kField)) return false;
  *f.mode = data == ObjectData::kFixed ? f.fixed : f.field;
  return true;
}

bool DataBind_IsBound(const LabelObject& object) { return DataBind_DataOf(object) == ObjectData::kField; }

List<std::int32_t>* DataSource_FieldPositions(DataSourceSettings& source) {
  switch (source.kind) {
    case kSourceExcel: return &source.excel.fieldPositions;
    case kSourceAccess: return &source.access.fieldPositions;
    case kSourceMySql: return &source.mysql.fieldPositions;
    case kSourceSqlServer: return &source.sqlServer.fieldPositions;
    case kSourceEdb: return &source.edb.fieldPositions;
    case kSourceDbf: return &source.dbf.fieldPositions;
    case kSourceOracle: return &source.oracle.fieldPositions;
    case kSourceSqlite: return &source.sqlite.fieldPositions;
    case kSourceDb2: return &source.db2.fieldPositions;
    case kSourceCustom: return &source.custom.fieldPositions;
    default: return nullptr;
  }
}

const List<std::int32_t>* DataSource_FieldPositions(const DataSourceSettings& source) {
  return DataSource_FieldPositions(const_cast<DataSourceSettings&>(source));
}

int DataSource_Named(LabelDocument& doc, const Text& caption, SourceMatch rule) { return DataSource_Named(Objects(doc), caption, rule); }

int DataSource_Named(const List<LabelObject>& objects, const Text& caption, SourceMatch rule) {
  int found = 0;
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.caption != caption) continue;
    const bool matches = rule == SourceMatch::kFirstWithKind ? o.body.dataSource().kind != kSourceNone
                                                             : o.body.kind == kKindDataSource;
    if (!matches) continue;
    found = i;
    if (rule != SourceMatch::kLast) break;
  }
  return found;
}

std::int32_t DataSource_FieldIndex(const DataSourceSettings& source, int n) {
  if (source.kind == kSourceText) return n;
  const List<std::int32_t>* positions = DataSource_FieldPositions(source);
  const std::int32_t* p = positions ? positions->At(n) : nullptr;
  return p ? *p : 0;
}

void DataBind_Unbind(LabelObject& object) {
  if (!DataBind_SetData(object, ObjectData::kFixed)) return;
  LinkRef link = DataBind_LinkOf(object);
  link.sourceName->clear();
  link.fieldName->clear();
}

std::vector<int> DataBind_RevalidateObjects(List<LabelObject>& objects) {
  // The first object of each caption whose source kind is set, and each
  // source's first entry of a field name, found once: a label of many bound
  // objects is not walked once for each of them.
  std::unordered_map<Text, int> sources;
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.body.dataSource().kind != kSourceNone) sources.try_emplace(o.caption, i);
  }
  std::unordered_map<int, std::unordered_map<Text, int>> fieldsOf;
  std::vector<int> unbound;
  for (int i = 1; i <= objects.Count(); ++i) {
    LabelObject& o = *objects.At(i);
    if (!DataBind_IsBound(o)) continue;
    LinkRef link = DataBind_LinkOf(o);
    const auto source = sources.find(*link.sourceName);
    bool kept = false;
    if (source != sources.end()) {
      const DataSourceSettings& d = objects.At(source->second)->body.dataSource();
      auto [fields, fresh] = fieldsOf.try_emplace(source->second);
      if (fresh) {
        for (int n = 1; n <= d.fieldNames.Count(); ++n) fields->second.try_emplace(*d.fieldNames.At(n), n);
      }
      if (const auto field = fields->second.find(*link.fieldName); field != fields->second.end()) {
        *link.fieldIndex = DataSource_FieldIndex(d, field->second);
        kept = true;
      }
    }
    if (!kept) {
      DataBind_Unbind(o);
      unbound.push_back(i);
    }
  }
  return unbound;
}

int ObjectList_FindByName(LabelDocument& doc, const Text& name) {
  int found = 0;
  for (int i = 1; i <= Objects(doc).Count(); ++i) {
    const LabelObject& o = *Objects(doc).At(i);
    if (Caption_Names(o.caption, o.body.alias, name)) found = i;
  }
  return found;
}

int DataBind_IsSourceExclusive(LabelDocument& doc, const Text& name) {
  const int self = ObjectList_FindByName(doc, name);
  Text source;
  if (self && DataBind_IsBound(*Objects(doc).At(self))) source = DataBind_SourceNameOf(*Objects(doc).At(self));
  for (int j = 1; j <= Objects(doc).Count(); ++j) {
    const LabelObject& o = *Objects(doc).At(j);
    if (j != self && DataBind_IsBound(o) && DataBind_SourceNameOf(o) == source) return 0;
  }
  return 1;
}

}  // namespace kv
