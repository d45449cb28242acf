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

UndoRecords& History() { return state().document.undo; }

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

int RecordSnapshot() {
  GlobalState& s = state();
  UndoRecords& h = s.document.undo;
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
  s.document.labelModified = true;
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
  Bytes snapshot = LabelSnapshot_Write(s.document, s.picturePool, std::move(room));
  // The snapshot is kept once, near its own size. The shared read buffer (the
  // file an open read) is let go: nothing is read from it after the first
  // snapshot, and it would stay beside the label's snapshots.
  if (snapshot.capacity() - snapshot.size() > snapshot.size() / 8) snapshot.shrink_to_fit();
  h.snapshots.Append(std::move(snapshot));
  Bytes().swap(s.store.buffer);
  h.snapshotPosition = h.snapshots.Count();
  return 1;
}

int RestoreSnapshot(std::int32_t n) {
  GlobalState& s = state();
  UndoRecords& h = s.document.undo;
  const Bytes* snapshot = h.snapshots.At(n);
  if (!snapshot) return 0;
  // Only what the snapshot holds is overwritten: the information's magic,
  // version and trailer, the optional print records it does not carry.
  LabelDocument& d = s.document;
  StoredLabel doc;
  doc.info = d.labelFileInfo;
  doc.page = d.labelPage;
  doc.printSettings = d.printSettings;
  // Read over the objects the last replacement left, in their storage (a
  // fresh list on the first restore after an open: objects take the room of
  // their own kind's record, so a new list of the label's size is small).
  doc.objects = StoredLabel_TakeSpareObjects(d);
  // Read where it is kept: a copy into the shared buffer would pass the
  // whole snapshot through memory twice more.
  if (!LabelSnapshot_Read(*snapshot, s.picturePool, doc)) return 0;
  s.store.readPosition = static_cast<std::int32_t>(s.store.buffer.size()) + 1;  // nothing left to read
  // The zoom is not part of the history, and the file is where the label was
  // last saved: a path from before a Save As would make the next Save write
  // over the other file.
  StoredLabel_ContentInto(std::move(doc), d);
  // A recorded current object restores no multi-selection.
  if (d.currentObjectIndex > 0) d.selectedObjects.Clear();
  // The layer list shows the restored objects; the refresh picks the entry.
  LayerList& list = s.layerList;
  LayerList_Fill(list, d.labelObjects);
  list.enabled = true;
  return 1;
}

void Undo() {
  GlobalState& s = state();
  UndoRecords& h = s.document.undo;
  if (h.snapshotPosition == 0) return;
  if (h.snapshotPosition == 1) {
    s.layerList.enabled = true;
    NotifyLayerList();
    return;
  }
  // A snapshot that cannot be read leaves the label and the position as they are.
  if (!RestoreSnapshot(h.snapshotPosition - 1)) return;
  --h.snapshotPosition;
  Toolbar_EnableUndo();
  Toolbar_EnableRedo();
  Refresh();
  if (h.snapshotPosition == 1) {
    // Back at the first snapshot: unmodified only while it is the saved state.
    if (h.firstSnapshotSaved) s.document.labelModified = false;
    Toolbar_DisableUndo();
  }
}

void Redo() {
  GlobalState& s = state();
  UndoRecords& h = s.document.undo;
  if (h.snapshotPosition == 0) return;
  if (h.snapshotPosition >= h.undoLimit) {
    Toolbar_EnableUndo();
    Toolbar_DisableRedo();
    return;
  }
  if (h.snapshotPosition >= h.snapshots.Count()) return;
  if (!RestoreSnapshot(h.snapshotPosition + 1)) return;
  ++h.snapshotPosition;
  s.document.labelModified = true;
  Toolbar_EnableUndo();
  if (h.snapshotPosition < h.snapshots.Count()) Toolbar_EnableRedo();
  else Toolbar_DisableRedo();
  Refresh();
}

void SetUndoSteps(std::int32_t steps) {
  History().undoLimit = std::clamp(steps, 0, std::numeric_limits<std::int32_t>::max() - 1) + 1;
}

void ResetHistoryClean() {
  UndoRecords& h = History();
  h.snapshots.Clear();
  h.snapshotPosition = 0;
  RecordSnapshot();
  h.firstSnapshotSaved = true;
  state().document.labelModified = false;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
}

void ResetHistory() {
  UndoRecords& h = History();
  // Snapshot 1 stands for the saved document when nothing was changed since.
  const bool unmodified = !state().document.labelModified;
  h.snapshots.Clear();
  h.snapshotPosition = 0;
  RecordSnapshot();
  h.firstSnapshotSaved = unmodified;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
}

}  // namespace kv::UndoHistory
