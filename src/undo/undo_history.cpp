#include "undo/undo_history.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"

namespace kv::UndoHistory {

namespace {

UndoRecords& History(LabelDocument& doc) { return doc.undo; }

void NotifyLayerList() {
  GlobalState& s = state();
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(s.layerList);
}

void Refresh() {
  LabelStore store;
  store.RefreshDesigner();
  state().layerList.enabled = true;
  NotifyLayerList();
}

}  // namespace

int RecordSnapshot(LabelDocument& doc) {
  UndoRecords& h = doc.undo;
  if (h.snapshotsSuspended) return 0;
  // The redo tail goes first, then the oldest snapshots down to the limit;
  // the largest of them hands its storage on to the new snapshot, whose pages
  // are then written over rather than fresh.
  Bytes room;
  // The layouts follow the snapshots; any the list lost track of are unknown.
  h.layouts.Items().resize(h.snapshots.Items().size());
  const auto drop = [&](int n) {
    Bytes& gone = *h.snapshots.At(n);
    if (gone.capacity() > room.capacity()) room.swap(gone);
    h.snapshots.Remove(n);
    h.layouts.Remove(n);
  };
  while (h.snapshots.Count() > h.snapshotPosition) drop(h.snapshots.Count());
  bool dropped = false;
  while (!h.snapshots.Empty() && h.snapshots.Count() >= h.undoLimit) {
    drop(1);
    dropped = true;
  }
  if (dropped) h.firstSnapshotSaved = false;
  h.snapshotPosition = h.snapshots.Count();
  doc.labelModified = true;
  if (!h.snapshots.Empty()) {
    Toolbar_EnableUndo();
    Toolbar_DisableRedo();
  }
  // Room for about the size of the last one: written without growing on the way.
  if (!h.snapshots.Empty()) {
    const std::size_t last = h.snapshots.At(h.snapshots.Count())->size();
    room.clear();
    room.reserve(last + last / 16);
  }
  SnapshotLayout layout;
  Bytes snapshot = LabelSnapshot_Write(doc, doc.undo.picturePool, std::move(room), &layout);
  // The snapshot is kept once, near its own size.
  if (snapshot.capacity() - snapshot.size() > snapshot.size() / 8) snapshot.shrink_to_fit();
  h.snapshots.Append(std::move(snapshot));
  h.layouts.Append(std::move(layout));
  h.snapshotPosition = h.snapshots.Count();
  return 1;
}

int RestoreSnapshot(LabelDocument& doc, std::int32_t n) {
  GlobalState& s = state();
  UndoRecords& h = doc.undo;
  const Bytes* snapshot = h.snapshots.At(n);
  if (!snapshot) return 0;
  // Only what the snapshot holds is overwritten: the information's magic,
  // version and trailer, the optional print records it does not carry.
  LabelDocument& d = doc;
  StoredLabel stored;
  stored.info = d.labelFileInfo;
  stored.page = d.labelPage;
  stored.printSettings = d.printSettings;
  // Read over the objects the last replacement left, in their storage (a
  // fresh list on the first restore after an open: objects take the room of
  // their own kind's record, so a new list of the label's size is small).
  stored.objects = StoredLabel_TakeSpareObjects(d);
  // Read where it is kept: a copy into the shared buffer would pass the
  // whole snapshot through memory twice more.
  if (!LabelSnapshot_Read(*snapshot, doc.undo.picturePool, stored)) return 0;
  // The zoom is not part of the history, and the file is where the label was
  // last saved: a path from before a Save As would make the next Save write
  // over the other file.
  StoredLabel_ContentInto(std::move(stored), d);
  // A recorded current object restores no multi-selection.
  if (d.currentObjectIndex > 0) d.selectedObjects.Clear();
  // The layer list shows the restored objects; the refresh picks the entry.
  LayerList& list = s.layerList;
  LayerList_Fill(list, d.labelObjects);
  list.enabled = true;
  return 1;
}

namespace {

// The snapshot a step back (-1) or forward (+1) restores; 0 when there is
// none to restore.
int StepTarget(const UndoRecords& h, int direction) {
  const int at = h.snapshotPosition;
  if (at == 0) return 0;
  if (direction < 0) return at >= 2 ? at - 1 : 0;
  return at < h.undoLimit && at < h.snapshots.Count() ? at + 1 : 0;
}

// The position, the buttons and the modified flag after a step to its
// restored snapshot.
void Stepped(LabelDocument& doc, int direction) {
  UndoRecords& h = doc.undo;
  h.snapshotPosition += direction < 0 ? -1 : 1;
  Toolbar_EnableUndo();
  if (direction < 0) {
    Toolbar_EnableRedo();
    if (h.snapshotPosition == 1) {
      // Back at the first snapshot: unmodified only while it is the saved state.
      if (h.firstSnapshotSaved) doc.labelModified = false;
      Toolbar_DisableUndo();
    }
  } else {
    doc.labelModified = true;
    if (h.snapshotPosition < h.snapshots.Count()) Toolbar_EnableRedo();
    else Toolbar_DisableRedo();
  }
}

}  // namespace

void Undo(LabelDocument& doc) {
  GlobalState& s = state();
  UndoRecords& h = doc.undo;
  if (h.snapshotPosition == 0) return;
  if (h.snapshotPosition == 1) {
    s.layerList.enabled = true;
    NotifyLayerList();
    return;
  }
  // A snapshot that cannot be read leaves the label and the position as they are.
  if (!RestoreSnapshot(doc, StepTarget(h, -1))) return;
  Stepped(doc, -1);
  Refresh();
}

void Redo(LabelDocument& doc) {
  UndoRecords& h = doc.undo;
  if (h.snapshotPosition == 0) return;
  if (h.snapshotPosition >= h.undoLimit) {
    Toolbar_EnableUndo();
    Toolbar_DisableRedo();
    return;
  }
  const int target = StepTarget(h, 1);
  if (target == 0 || !RestoreSnapshot(doc, target)) return;
  Stepped(doc, 1);
  Refresh();
}

std::optional<SnapshotObjectsStep> ObjectsStep(LabelDocument& doc, int direction, std::size_t most) {
  UndoRecords& h = doc.undo;
  const int to = StepTarget(h, direction);
  if (to == 0 || h.layouts.Count() != h.snapshots.Count()) return std::nullopt;
  const Bytes& target = *h.snapshots.At(to);
  const SnapshotLayout& targetLayout = *h.layouts.At(to);
  // A step whose two snapshots differ in more is taken whole at once.
  SnapshotObjectsStep step;
  const int at = h.snapshotPosition;
  if (!LabelSnapshot_ObjectsStep(*h.snapshots.At(at), *h.layouts.At(at), target, targetLayout, h.picturePool, most,
                                 step))
    return std::nullopt;
  // The step is taken from the document as it is, whatever changed since
  // the snapshot it stands at: it is written as a snapshot and compared.
  SnapshotLayout layout;
  h.present = LabelSnapshot_Write(doc, h.picturePool, std::move(h.present), &layout);
  if (!LabelSnapshot_ObjectsStep(h.present, layout, target, targetLayout, h.picturePool, most, step))
    return std::nullopt;
  return step;
}

void TakeObjectsStep(LabelDocument& doc, int direction, SnapshotObjectsStep&& step) {
  for (std::size_t k = 0; k < step.indices.size(); ++k)
    if (LabelObject* o = doc.labelObjects.At(step.indices[k])) std::swap(*o, step.objects[k]);
  doc.currentObjectIndex = step.currentObjectIndex;
  doc.selectedObjects = std::move(step.selectedObjects);
  // As a whole restore leaves them: a current object restores no
  // multi-selection, and no guide line stays grabbed.
  if (doc.currentObjectIndex > 0) doc.selectedObjects.Clear();
  doc.grabbedGuide = 0;
  LayerList& list = state().layerList;
  LayerList_UpdateEntries(list, doc.labelObjects, step.indices);
  list.enabled = true;
  Stepped(doc, direction);
}

void SetUndoSteps(LabelDocument& doc, std::int32_t steps) {
  History(doc).undoLimit = std::clamp(steps, 0, std::numeric_limits<std::int32_t>::max() - 1) + 1;
}

void ResetHistoryClean(LabelDocument& doc) {
  UndoRecords& h = History(doc);
  h.snapshots.Clear();
  h.snapshotPosition = 0;
  RecordSnapshot(doc);
  h.firstSnapshotSaved = true;
  doc.labelModified = false;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
}

void ResetHistory(LabelDocument& doc) {
  UndoRecords& h = History(doc);
  // Snapshot 1 stands for the saved document when nothing was changed since.
  const bool unmodified = !doc.labelModified;
  h.snapshots.Clear();
  h.snapshotPosition = 0;
  RecordSnapshot(doc);
  h.firstSnapshotSaved = unmodified;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
}

}  // namespace kv::UndoHistory
