// The layer list's entries: what the main window's combo box 图层组合框
// shows, one entry per object from the top of the drawing order down, then
// the label-page entry. Plain records; the operations on them are in
// model/layer_list.h.
#pragma once

#include <vector>

#include "model/common_records.h"

namespace kv {

// One entry: its text and the 1-based index of its object in labelObjects
// (0 for the label-page entry).
struct LayerEntry {
  Text text;
  int objectIndex = 0;
  bool operator==(const LayerEntry&) const = default;
};

struct LayerList {
  std::vector<LayerEntry> entries;  // 0-based, top entry first
  int selected = -1;                // -1: none; entries.size(): one past the last
  bool enabled = false;
  bool operator==(const LayerList&) const = default;
};

}  // namespace kv
