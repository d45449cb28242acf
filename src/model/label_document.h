// The open label as the designer edits it: its objects, the current and the
// selected ones, page, print settings, guide lines, file information and
// path, zoom, modified flag and undo history. One object of it lives as long
// as the designer (or a print run) and is handed by reference to what works
// on the label.
#pragma once

#include <cstdint>
#include <string>

#include "model/common_records.h"
#include "model/label_object.h"
#include "model/label_page.h"
#include "model/list.h"
#include "model/print_settings.h"

namespace kv {

// The undo history's records: snapshots of the document, the one the label
// stands at (1-based, 0 none), how many are kept.
struct UndoRecords {
  List<Bytes> snapshots;
  std::int32_t snapshotPosition = 0;
  std::int32_t undoLimit = 0;
  bool snapshotsSuspended = false;
  // Snapshot 1 is the document as last opened, saved or made (not a state
  // left after the oldest snapshots were dropped at the limit).
  bool firstSnapshotSaved = false;
};

struct LabelDocument {
  List<LabelObject> labelObjects;
  std::int32_t currentObjectIndex = 0;  // 0: the label page
  List<std::int32_t> selectedObjects;
  LabelPage labelPage;
  PrintSettings printSettings;
  List<GuideLine> guideLines;
  std::int32_t grabbedGuide = 0;  // index into guideLines, 0 none
  LabelFileInfo labelFileInfo;
  std::string labelFilePath;  // UTF-8 file name; empty when unnamed
  Text labelFilePathBytes;    // labelFilePath as the file read last stored it (GBK bytes)
  double viewZoom = 0.0;      // 0 until the designer sets it; never divide by it before then
  bool labelModified = false;
  bool labelOpen = false;
  UndoRecords undo;
  // The object list an open or a restore replaced, which the next read
  // overwrites in place (StoredLabel_TakeSpareObjects).
  List<LabelObject> spareObjects;
};

// The object at a 1-based index of the document's objects, or nullptr.
inline LabelObject* Objects_At(LabelDocument& doc, int index) { return doc.labelObjects.At(index); }

}  // namespace kv
