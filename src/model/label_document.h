// The open label as the designer edits it: its objects, the current and the
// selected ones, page, print settings, guide lines, file information and
// path, zoom, modified flag, undo history and the page-header objects
// merged for a job. One object of it lives as long
// as the designer (or a print run) and is handed by reference to what works
// on the label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/common_records.h"
#include "model/label_object.h"
#include "model/label_page.h"
#include "model/list.h"
#include "model/print_settings.h"
#include "platform/paths.h"

namespace kv {

// Where the parts of an undo snapshot begin (0-based byte offsets), as its
// writer put them: a step between two snapshots that differ only in a few
// objects and the selection reads those objects alone.
struct SnapshotLayout {
  std::uint32_t current = 0;  // the current object, then the selection
  std::uint32_t path = 0;     // the file path, then the page
  std::uint32_t objects = 0;  // the object count
  // Each object's first byte, then the end of the last (the print settings).
  std::vector<std::uint32_t> objectStarts;
  bool operator==(const SnapshotLayout&) const = default;
};

// The undo history's records: snapshots of the document, the one the label
// stands at (1-based, 0 none), how many are kept.
struct UndoRecords {
  List<Bytes> snapshots;
  // The layout of each snapshot, by number; known only while there are as
  // many as snapshots (an empty layout: unknown).
  List<SnapshotLayout> layouts;
  // The present document written for a step's comparison, kept for its room.
  Bytes present;
  std::int32_t snapshotPosition = 0;
  std::int32_t undoLimit = 0;
  bool snapshotsSuspended = false;
  // Snapshot 1 is the document as last opened, saved or made (not a state
  // left after the oldest snapshots were dropped at the limit).
  bool firstSnapshotSaved = false;
  // The pictures the snapshots refer to by number, so a snapshot holds each
  // embedded picture once.
  List<SharedBytes> picturePool;
};

// The page-header label of another label file inside one output job: its
// objects as read (headers/), and where their merged copies begin in the
// label's objects for the length of the job.
struct MergedHeader {
  List<LabelObject> objects;
  // Index of the first merged header object in labelObjects; 0 when none is merged.
  std::int32_t firstObject = 0;
  // Box of the header label (0.01 mm), from the last normalisation that found one.
  float labelWidth = 0;
  float labelHeight = 0;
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
  MergedHeader mergedHeader;
  // The resolution the pixel driver converts with (0: the printer's found at
  // start-up): the design resolution as opened or set in the print settings,
  // or the printer's of the last job whose resolution question was answered.
  std::int32_t printerDpi = 0;
};

// The folder of the label's file (UTF-8, without the last "/"; "" for a
// label never saved): what its stored relative paths resolve against.
inline std::string LabelDocument_Folder(const LabelDocument& doc) { return Paths_Directory(doc.labelFilePath); }

// The object at a 1-based index of the document's objects, or nullptr.
inline LabelObject* Objects_At(LabelDocument& doc, int index) { return doc.labelObjects.At(index); }

}  // namespace kv
