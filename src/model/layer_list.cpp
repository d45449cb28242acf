#include "model/layer_list.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "model/global_state.h"
#include "model/translation.h"
#include "platform/hook_tables.h"
#include "platform/number_read.h"
#include "platform/text.h"

namespace kv {

namespace {

constexpr std::array<const char*, 14> kKindSymbols = {
    "＼直线", "○圆形", "□矩形", "■填充矩形", "◇菱形", "Ｔ段落", "※图片",
    "＃条码", "＠数据源", "Ｔ文字", "≡表格", "§曲线", "☆多边形", "◎二维条码"};

Text TranslatedSymbol(int kind) { return Lang_Translate(Caption_KindSymbol(kind)); }

// The leading decimal number of a text (blanks before it skipped, an
// optional sign and fraction), truncated toward zero; 0 when there is none.
long long CaptionNumber(std::string_view text) {
  // The fraction cannot change the truncated whole part.
  constexpr long long kLimit = std::numeric_limits<int>::max();
  return std::clamp<long long>(Number_LeadingWhole(text, NumberBlanks::kSpace).value, -kLimit, kLimit);
}

void NotifyChanged() {
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(state().layerList);
}

}  // namespace

LayerListHooks& LayerList_Hooks() { return HookTable<LayerListHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kLayerListHooksListed = (LayerList_Hooks(), true);

Text Caption_KindSymbol(int kind) {
  if (!ObjectKind_IsValid(kind)) return Text();
  return Text_Utf8ToGbk(kKindSymbols[static_cast<std::size_t>(kind - 1)]);
}

Text Caption_EntryText(const Text& caption, const Text& alias) {
  if (alias.empty() || alias == caption) return caption;
  return caption + "(" + alias + ")";
}

bool Caption_Names(const Text& caption, const Text& alias, const Text& name) {
  return caption == name || Caption_EntryText(caption, alias) == name;
}

Text Caption_PageEntryText() { return "----------" + Lang_Translate(Text_Utf8ToGbk("标签页面")) + "----------"; }

void LayerList_Fill(LayerList& list, const List<LabelObject>& objects) {
  list.entries.clear();
  list.entries.reserve(std::size_t(objects.Count()) + 1);
  for (int i = objects.Count(); i >= 1; --i) {
    const LabelObject& object = *objects.At(i);
    list.entries.push_back({Caption_EntryText(object.caption, object.body.alias), i});
  }
  list.entries.push_back({Caption_PageEntryText(), 0});
}

void LayerList_UpdateEntries(LayerList& list, const List<LabelObject>& objects, const std::vector<int>& indices) {
  const std::size_t count = std::size_t(objects.Count());
  if (list.entries.size() != count + 1) return LayerList_Fill(list, objects);
  for (int i : indices) {
    const LabelObject* object = objects.At(i);
    if (!object) continue;
    LayerEntry& entry = list.entries[count - std::size_t(i)];
    if (entry.objectIndex != i) return LayerList_Fill(list, objects);
    entry.text = Caption_EntryText(object->caption, object->body.alias);
  }
}

void LayerList_RemoveObjects(LayerList& list, const std::vector<bool>& marked) {
  // below[i]: how many marked objects lie below object i.
  std::vector<int> below(marked.size() + 1, 0);
  for (std::size_t i = 1; i < marked.size(); ++i) below[i + 1] = below[i] + (marked[i] ? 1 : 0);
  const auto isMarked = [&](int index) {
    return index >= 1 && std::size_t(index) < marked.size() && marked[std::size_t(index)];
  };
  std::erase_if(list.entries, [&](const LayerEntry& e) { return isMarked(e.objectIndex); });
  const int removed = below.back();
  for (LayerEntry& e : list.entries) {
    if (e.objectIndex <= 0) continue;
    e.objectIndex -= std::size_t(e.objectIndex) < marked.size() ? below[std::size_t(e.objectIndex)] : removed;
  }
}

namespace LabelEditor {

Text MakeObjectCaption(LabelDocument& doc, int kind) {
  if (!ObjectKind_IsValid(kind)) return Text();
  const Text symbol = TranslatedSymbol(kind);
  bool any = false;
  long long highest = std::numeric_limits<long long>::min();
  for (const LabelObject& object : doc.labelObjects) {
    if (object.body.kind != kind) continue;
    // Symbols are translated per kind, so only objects of the requested kind
    // can contribute to its number.
    Text rest = object.caption;
    if (std::size_t at = rest.find(symbol); at != Text::npos && !symbol.empty()) rest.erase(at, symbol.size());
    highest = std::max(highest, CaptionNumber(rest));
    any = true;
  }
  const long long number = any ? highest + 1 : 1;
  return symbol + std::to_string(number);
}

void RenumberCaptions(LabelDocument& doc) {
  // One pass, a counter per kind; a caption already right is left as it is
  // (a paste renumbers every object of the label).
  std::array<Text, 15> symbols;
  std::array<int, 15> counters{};
  for (int kind = 1; kind <= 14; ++kind) symbols[std::size_t(kind)] = TranslatedSymbol(kind);
  Text caption;
  for (LabelObject& object : doc.labelObjects) {
    const int kind = object.body.kind;
    if (kind < 1 || kind > 14) continue;
    caption = symbols[std::size_t(kind)];
    caption += std::to_string(++counters[std::size_t(kind)]);
    if (object.caption != caption) object.caption = caption;
  }
  RebuildLayerCombo(doc);
}

void RebuildLayerCombo(LabelDocument& doc) {
  GlobalState& s = state();
  LayerList& list = s.layerList;
  LayerList_Fill(list, doc.labelObjects);
  list.enabled = true;
  list.selected = 0;
  if (doc.currentObjectIndex != 0) SelectLayerComboEntry(doc.currentObjectIndex);
  NotifyChanged();
}

void InsertLayerComboEntry(LabelDocument& doc, const Text& text, int objectIndex) {
  GlobalState& s = state();
  if (objectIndex < 0) objectIndex = doc.labelObjects.Count();
  s.layerList.entries.insert(s.layerList.entries.begin(), {text, objectIndex});
  s.layerList.selected = 0;
  NotifyChanged();
}

bool SelectLayerComboEntry(int objectIndex) {
  LayerList& list = state().layerList;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].objectIndex == objectIndex) {
      list.selected = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void SyncLayerCombo(LabelDocument& doc) {
  GlobalState& s = state();
  const LayerListHooks& hooks = LayerList_Hooks();
  if (hooks.canvasEnabled && !hooks.canvasEnabled()) {
    // Locked designer: nothing selected, no entry shown as chosen.
    if (hooks.clearSelection) {
      hooks.clearSelection();
    } else {
      doc.selectedObjects.Clear();
      doc.currentObjectIndex = 0;
    }
    s.layerList.selected = static_cast<int>(s.layerList.entries.size());
    NotifyChanged();
    return;
  }
  if (doc.currentObjectIndex > doc.labelObjects.Count()) return;
  if (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty()) {
    if (hooks.showObjectProperties) hooks.showObjectProperties(0);
    if (hooks.showPropertyPanel) hooks.showPropertyPanel();
    return;
  }
  if (!doc.selectedObjects.Empty() || doc.currentObjectIndex == 0) return;
  const int kind = Objects_At(doc, doc.currentObjectIndex)->body.kind;
  if (hooks.showObjectProperties) hooks.showObjectProperties(kind);
  s.currentTool = kind;
}

void ResetDuplicateOffset() { state().editor.duplicateOffset = {0, 0}; }

}  // namespace LabelEditor

}  // namespace kv
