#include "model/caption_links.h"

#include <map>
#include <set>

#include "model/layer_list.h"

namespace kv::LabelEditor {

namespace {

// Both forms an object is named by: its caption and its layer entry text.
void AddNames(std::map<Text, int>& names, const LabelObject& o, int index) {
  names.try_emplace(o.caption, index);
  names.try_emplace(Caption_EntryText(o.caption, o.body.alias), index);
}

}  // namespace

void RenumberCaptionsKeepingLinks(LabelDocument& doc) {
  List<LabelObject>& objects = doc.labelObjects;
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
  for (LabelObject& o : objects) {
    LabelObjectBody& b = o.body;
    switch (b.kind) {
      case kKindText: rewrite(b.text().link.sourceName); break;
      case kKindParagraph: rewrite(b.paragraph().link.sourceName); break;
      case kKindBarcode: rewrite(b.barcode().link.sourceName); break;
      case kKindBarcode2D: rewrite(b.barcode2D().link.sourceName); break;
      case kKindPicture: rewrite(b.picture().sourceName); break;
      default: break;
    }
  }
  rewrite(doc.printSettings.copies.sourceName);
  rewrite(doc.printSettings.pageHeader.objectName);
  // The layer list was rebuilt by the renumbering, before the links changed;
  // it shows captions and aliases only, so it stays right.
}

}  // namespace kv::LabelEditor
