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

LabelStoreState& Store() { return state().store; }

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
  LabelStoreState& h = s.store;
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
  s.labelModified = true;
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
  Bytes snapshot = LabelSnapshot_Write(s.picturePool, std::move(room));
  // The snapshot is kept once, near its own size. The shared read buffer (the
  // file an open read) is let go: nothing is read from it after the first
  // snapshot, and it would stay beside the label's snapshots.
  if (snapshot.capacity() - snapshot.size() > snapshot.size() / 8) snapshot.shrink_to_fit();
  h.snapshots.Append(std::move(snapshot));
  Bytes().swap(h.buffer);
  h.snapshotPosition = h.snapshots.Count();
  return 1;
}

int RestoreSnapshot(std::int32_t n) {
  GlobalState& s = state();
  LabelStoreState& h = s.store;
  const Bytes* snapshot = h.snapshots.At(n);
  if (!snapshot) return 0;
  // Only what the snapshot holds is overwritten: the information's magic,
  // version and trailer, the optional print records it does not carry.
  StoredLabel doc;
  doc.info = s.labelFileInfo;
  doc.page = s.labelPage;
  doc.printSettings = s.printSettings;
  // Read over the objects the last replacement left, in their storage (a
  // fresh list on the first restore after an open: objects take the room of
  // their own kind's record, so a new list of the label's size is small).
  doc.objects = LabelDocument_TakeSpareObjects();
  // Read where it is kept: a copy into the shared buffer would pass the
  // whole snapshot through memory twice more.
  if (!LabelSnapshot_Read(*snapshot, s.picturePool, doc)) return 0;
  h.readPosition = static_cast<std::int32_t>(h.buffer.size()) + 1;  // nothing left to read
  doc.viewZoom = static_cast<float>(s.viewZoom);  // the zoom is not part of the history
  const double zoom = s.viewZoom;
  // The file is where the label was last saved: a path from before a Save
  // As would make the next Save write over the other file.
  std::string path = s.labelFilePath;
  Text pathBytes = s.store.labelFilePathBytes;
  LabelDocument_ToState(std::move(doc));
  s.viewZoom = zoom;
  s.labelFilePath = std::move(path);
  s.store.labelFilePathBytes = std::move(pathBytes);
  // A recorded current object restores no multi-selection.
  if (s.currentObjectIndex > 0) s.selectedObjects.Clear();
  // The layer list shows the restored objects; the refresh picks the entry.
  LayerList& list = s.layerList;
  LayerList_Fill(list, s.labelObjects);
  list.enabled = true;
  return 1;
}

void Undo() {
  GlobalState& s = state();
  LabelStoreState& h = s.store;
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
    if (h.firstSnapshotSaved) s.labelModified = false;
    Toolbar_DisableUndo();
  }
}

void Redo() {
  GlobalState& s = state();
  LabelStoreState& h = s.store;
  if (h.snapshotPosition == 0) return;
  if (h.snapshotPosition >= h.undoLimit) {
    Toolbar_EnableUndo();
    Toolbar_DisableRedo();
    return;
  }
  if (h.snapshotPosition >= h.snapshots.Count()) return;
  if (!RestoreSnapshot(h.snapshotPosition + 1)) return;
  ++h.snapshotPosition;
  s.labelModified = true;
  Toolbar_EnableUndo();
  if (h.snapshotPosition < h.snapshots.Count()) Toolbar_EnableRedo();
  else Toolbar_DisableRedo();
  Refresh();
}

void SetUndoSteps(std::int32_t steps) {
  Store().undoLimit = std::clamp(steps, 0, std::numeric_limits<std::int32_t>::max() - 1) + 1;
}

void ResetHistoryClean() {
  LabelStoreState& h = Store();
  h.snapshots.Clear();
  h.snapshotPosition = 0;
  RecordSnapshot();
  h.firstSnapshotSaved = true;
  state().labelModified = false;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
}

void ResetHistory() {
  LabelStoreState& h = Store();
  // Snapshot 1 stands for the saved document when nothing was changed since.
  const bool unmodified = !state().labelModified;
  h.snapshots.Clear();
  h.snapshotPosition = 0;
  RecordSnapshot();
  h.firstSnapshotSaved = unmodified;
  Toolbar_DisableUndo();
  Toolbar_DisableRedo();
}

}  // namespace kv::UndoHistory
