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
  const auto drop = [&](int n) {
    Bytes& gone = *h.snapshots.At(n);
    if (gone.capacity() > room.capacity()) room.swap(gone);
    h.snapshots.Remove(n);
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
  Bytes snapshot = LabelSnapshot_Write(doc, doc.undo.picturePool, std::move(room));
  // The snapshot is kept once, near its own size.
  if (snapshot.capacity() - snapshot.size() > snapshot.size() / 8) snapshot.shrink_to_fit();
  h.snapshots.Append(std::move(snapshot));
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
  if (!RestoreSnapshot(doc, h.snapshotPosition - 1)) return;
  --h.snapshotPosition;
  Toolbar_EnableUndo();
  Toolbar_EnableRedo();
  Refresh();
  if (h.snapshotPosition == 1) {
    // Back at the first snapshot: unmodified only while it is the saved state.
    if (h.firstSnapshotSaved) doc.labelModified = false;
    Toolbar_DisableUndo();
  }
}

void Redo(LabelDocument& doc) {
  UndoRecords& h = doc.undo;
  if (h.snapshotPosition == 0) return;
  if (h.snapshotPosition >= h.undoLimit) {
    Toolbar_EnableUndo();
    Toolbar_DisableRedo();
    return;
  }
  if (h.snapshotPosition >= h.snapshots.Count()) return;
  if (!RestoreSnapshot(doc, h.snapshotPosition + 1)) return;
  ++h.snapshotPosition;
  doc.labelModified = true;
  Toolbar_EnableUndo();
  if (h.snapshotPosition < h.snapshots.Count()) Toolbar_EnableRedo();
  else Toolbar_DisableRedo();
  Refresh();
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
