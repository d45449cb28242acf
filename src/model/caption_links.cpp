#include "model/caption_links.h"

#include <map>
#include <set>
#include <vector>

#include "model/layer_list.h"

namespace kv::LabelEditor {

namespace {

// Both forms an object is named by: its caption and its layer entry text.
void AddNames(std::map<Text, int>& names, const LabelObject& o, int index) {
  names.try_emplace(o.caption, index);
  names.try_emplace(Caption_EntryText(o.caption, o.body.alias), index);
}

}  // namespace

namespace {

// The names that refer to an object, each where it is kept.
std::vector<Text*> NamesOfObjects(LabelDocument& doc) {
  std::vector<Text*> names;
  for (LabelObject& o : doc.labelObjects) {
    LabelObjectBody& b = o.body;
    switch (b.kind) {
      case kKindText: names.push_back(&b.text().link.sourceName); break;
      case kKindParagraph: names.push_back(&b.paragraph().link.sourceName); break;
      case kKindBarcode: names.push_back(&b.barcode().link.sourceName); break;
      case kKindBarcode2D: names.push_back(&b.barcode2D().link.sourceName); break;
      case kKindPicture: names.push_back(&b.picture().sourceName); break;
      default: break;
    }
  }
  names.push_back(&doc.printSettings.copies.sourceName);
  names.push_back(&doc.printSettings.pageHeader.objectName);
  return names;
}

}  // namespace

void RenumberCaptionsKeepingLinks(LabelDocument& doc) {
  List<LabelObject>& objects = doc.labelObjects;
  std::vector<Text*> names = NamesOfObjects(doc);
  std::erase_if(names, [](const Text* name) { return name->empty(); });
  // Nothing refers to an object by name: only the captions change.
  if (names.empty()) {
    RenumberCaptions(doc);
    return;
  }
  std::map<Text, int> before;  // name -> first object holding it
  std::vector<Text> oldCaptions;
  for (int i = 1; i <= objects.Count(); ++i) {
    AddNames(before, *objects.At(i), i);
    oldCaptions.push_back(objects.At(i)->caption);
  }
  RenumberCaptions(doc);
  std::set<Text> after;
  for (const LabelObject& o : objects) {
    after.insert(o.caption);
    after.insert(Caption_EntryText(o.caption, o.body.alias));
  }
  auto rewrite = [&](Text& name) {
    if (name.empty()) return;
    auto it = before.find(name);
    if (it == before.end()) {
      if (after.count(name)) name.clear();  // gone, and its name now belongs to another object
      return;
    }
    const LabelObject& target = *objects.At(it->second);
    // The same form as before: the caption alone, or caption(alias).
    name = name == oldCaptions[static_cast<std::size_t>(it->second - 1)]
               ? target.caption
               : Caption_EntryText(target.caption, target.body.alias);
  };
  for (Text* name : names) rewrite(*name);
  // The layer list was rebuilt by the renumbering, before the links changed;
  // it shows captions and aliases only, so it stays right.
}

}  // namespace kv::LabelEditor
