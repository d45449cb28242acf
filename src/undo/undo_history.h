// The undo history: after every recorded edit a snapshot of the whole
// document (storage/stored_label.h), at most undoLimit of them; undo and
// redo move along the list and put a snapshot back. Its records live in the
// document (LabelDocument::undo); the buttons' looks in ToolbarLooks.
#pragma once

#include "model/label_document.h"
#include "storage/stored_label.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kv::UndoHistory {

// Appends a snapshot of the present document after dropping the redo tail
// and, at the limit, the oldest ones; marks the label modified. 0 (nothing
// done) while the designer refresh runs.
int RecordSnapshot(LabelDocument& doc);
// Puts snapshot n (1..count) into the shared records, its objects into the
// label and the store's work objects; the layer list is rebuilt. The file
// path stays the label's own; no guide line stays grabbed. 0, with nothing
// changed, when there is no snapshot n or it cannot be read.
int RestoreSnapshot(LabelDocument& doc, std::int32_t n);
void Undo(LabelDocument& doc);
void Redo(LabelDocument& doc);
// An undo (direction -1) or redo (+1) that changes at most `most` objects of
// the document as it is (compared with the snapshot the step restores), and
// perhaps the current object and the selection, nothing else: what it puts
// in place. Nothing when the step changes more,
// cannot be taken or its snapshots' layouts are unknown (then Undo or Redo
// take it, refreshing the whole designer).
std::optional<SnapshotObjectsStep> ObjectsStep(LabelDocument& doc, int direction, std::size_t most);
// Takes a step ObjectsStep gave: its objects, current object and selection
// in place, the layer list's entries of those objects written anew, the
// position, buttons and modified flag as Undo or Redo leave them. The
// designer is not refreshed: the caller repaints what the step changed.
void TakeObjectsStep(LabelDocument& doc, int direction, SnapshotObjectsStep&& step);
// How many edits can be undone ([Undo] once): the history keeps steps + 1
// snapshots, the present document and one before each step (below 0 counts
// as 0); takes effect at the next recording.
void SetUndoSteps(LabelDocument& doc, std::int32_t steps);
// One snapshot of the present document, unmodified: after open, save, new.
void ResetHistoryClean(LabelDocument& doc);
// The same without clearing labelModified (the clear-clipboard command).
void ResetHistory(LabelDocument& doc);

}  // namespace kv::UndoHistory
