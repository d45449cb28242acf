/*
 * Each command works on state the document holds: a grabbed guide, a current object index, or a
 * list of selected positions, with 0 or an empty list meaning none. The lock, unlock, print and
 * visibility commands differ only in the four callbacks they hand to RunFlagCommand, which does
 * the testing, changing and redrawing. Deletion takes its own path, because it must also shrink
 * the layer list, reset the copies settings and bring the tool and property panel back to a state
 * without a selection. A result of 1 tells the caller that objects were acted on.
 */
#include "editing/object_commands.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "editing/editing_hooks.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "storage/label_password.h"

namespace kv::LabelEditor {

namespace {

InteractionHost& Host() { return Interaction_Host(); }

void NotifyLayers() {
  if (LayerList_Hooks().changed) LayerList_Hooks().changed(state().layerList);
}

// Takes the entries of the marked objects out of the layer list and the
// objects out of the label, each list in one pass.
void RemoveObjects(LabelDocument& doc, const std::vector<bool>& marked) {
  // Both calls read the same marks, indexed by position from 1, so the marks must be complete
  // before either list shrinks.
  LayerList_RemoveObjects(state().layerList, marked);
  doc.labelObjects.RemoveMarked(marked);
}

void SelectPageEntry() {
  LayerList& list = state().layerList;
  // The index counts from 0: with four entries the last is 3, and an empty list gives -1.
  list.selected = static_cast<int>(list.entries.size()) - 1;
  NotifyLayers();
}

// The copies of each label stop coming from a data source that is deleted.
void ResetCopiesSourceOf(LabelDocument& doc, const LabelObject& o) {
  CopiesSettings& copies = doc.printSettings.copies;
  // The match is by caption alone, whatever the object's kind. It needs the object still in the
  // label, so callers run this before RemoveObjects.
  if (copies.sourceName != o.caption) return;
  copies.fromField = 0;
  copies.copiesPerRecord = 1;
}

// With the pointer button down the cursor and page 1 come back; otherwise a drawing tool is still
// chosen, and the canvas stays in draw mode for the next object.
void ApplyToolState() {
  if (Host().PointerButtonDown()) {
    Canvas_SetCursor(1);
    if (Editing_Hooks().showPropertyPage) Editing_Hooks().showPropertyPage(1);
  } else {
    Canvas_SetCursor(kCursorDrawing);
    state().canvas.mouseMode = kModeDraw;
  }
}

// The frame the six flag commands share: the current object's tests and
// change, then every member's test before any member's change.
struct FlagCommand {
  // True ends the command with 0 before anything has changed.
  std::function<bool(const LabelObject&)> refuseCurrent;
  std::function<bool(LabelObject&)> changeCurrent;  // false: cancelled
  // True for a single member refuses the whole selection, so members are never changed in part.
  std::function<bool(const LabelObject&)> refuseMember;
  std::function<bool(std::vector<LabelObject*>&)> changeMembers;  // false: cancelled
};

// A current index with no object behind it refuses the command, while a selected position with
// none is skipped. Cancelling in either change callback returns before the redraw, so callbacks
// must leave the objects untouched when they return false.
int RunFlagCommand(LabelDocument& doc, const FlagCommand& c) {
  if (!doc.labelOpen) return 0;
  if (doc.currentObjectIndex == 0 && doc.selectedObjects.Empty()) return 0;
  if (doc.currentObjectIndex != 0) {
    LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
    if (!o || Paragraph_BeingTyped(*o) || c.refuseCurrent(*o)) return 0;
    if (!c.changeCurrent(*o)) return 0;
  }
  if (!doc.selectedObjects.Empty()) {
    std::vector<LabelObject*> members;
    for (std::int32_t index : doc.selectedObjects) {
      LabelObject* o = Objects_At(doc, index);
      if (!o) continue;
      if (c.refuseMember(*o)) return 0;
      members.push_back(o);
    }
    if (!c.changeMembers(members)) return 0;
  }
  Interaction_RedrawCanvas(doc);
  return 1;
}

// Asks for a password in the masked entry; false on cancel.
bool AskPassword(const char* caption, Text& typed) {
  return Ui_InputBox(Text(), Text(), typed, Lang_Translate(Text_Utf8ToGbk(caption)), kInputPassword) != 0;
}

// Wraps a plain setter as a changeMembers callback; it returns true because a setter has nothing
// to cancel.
auto SetAll(void (*set)(LabelObject&)) {
  return [set](std::vector<LabelObject*>& members) {
    for (LabelObject* o : members) set(*o);
    return true;
  };
}

}  // namespace

int DeleteSelection(LabelDocument& doc) {
  InteractionHost& host = Host();
  // A grabbed guide goes first: the selected objects stay as they are, and a second call is needed
  // to delete them.
  if (doc.grabbedGuide != 0) {
    doc.guideLines.Remove(doc.grabbedGuide);  // a position outside the list removes nothing
    doc.grabbedGuide = 0;
    Interaction_RedrawCanvas(doc);
    Canvas_SetCursor(1);
    return 0;
  }
  if (doc.currentObjectIndex != 0) {
    const int k = doc.currentObjectIndex;
    const LabelObject* o = Objects_At(doc, k);
    if (!o || o->hidden || o->locked || Paragraph_BeingTyped(*o)) return 0;
    // The reset reads the caption through o, which points into the label's list, so it has to come
    // before the removal.
    ResetCopiesSourceOf(doc, *o);
    // The marks reach just to k: for k = 3 there are four, with only index 3 set and index 0
    // unused.
    std::vector<bool> marked(std::size_t(k) + 1, false);
    marked[std::size_t(k)] = true;
    RemoveObjects(doc, marked);
    SelectPageEntry();
    doc.currentObjectIndex = 0;
    ApplyToolState();
    if (Editing_Hooks().showSizePanel) Editing_Hooks().showSizePanel(true);
  } else if (!doc.selectedObjects.Empty()) {
    // One locked member returns 0 before anything is touched. Unlike the current object above, a
    // hidden member does not refuse and is deleted with the rest.
    for (std::int32_t index : doc.selectedObjects) {
      const LabelObject* o = Objects_At(doc, index);
      if (o && o->locked) return 0;
    }
    // Each member once, however often the selection names it.
    const std::vector<bool> marked = Positions_Marks(doc.selectedObjects, doc.labelObjects.Count());
    // Runs while the marked positions still name their objects; after RemoveObjects they would
    // point at others.
    for (int index = 1; index < int(marked.size()); ++index)
      if (marked[std::size_t(index)]) ResetCopiesSourceOf(doc, *Objects_At(doc, index));
    RemoveObjects(doc, marked);
    doc.selectedObjects.Clear();
    SelectPageEntry();
    ApplyToolState();
  } else {
    // Nothing selected: nothing to delete and nothing to record.
    if (host.ParagraphEditorVisible()) host.HideParagraphEditor();
    return 0;
  }
  if (host.ParagraphEditorVisible()) host.HideParagraphEditor();
  return 1;
}

// A current object that is already locked gives 0, but locked members are accepted and simply set
// again. The assignment in the second callback doubles as its true result. Any stored password is
// left alone.
int LockSelection(LabelDocument& doc) {
  return RunFlagCommand(doc, {
      [](const LabelObject& o) { return o.locked; },
      [](LabelObject& o) { return o.locked = true; },
      [](const LabelObject&) { return false; },
      SetAll([](LabelObject& o) { o.locked = true; }),
  });
}

// A current object must be unlocked, whereas a member is refused only if it already holds a
// password. A member locked without one therefore gains the new password, and an existing password
// is not overwritten.
int PasswordLockSelection(LabelDocument& doc) {
  return RunFlagCommand(doc, {
      [](const LabelObject& o) { return o.locked; },
      [](LabelObject& o) {
        Text typed;
        if (!AskPassword("请输入锁定密码：", typed)) return false;
        const Text hashed = Password_Hash(typed, PasswordUse::ObjectLock);
        // Text that was typed but gave no hash must not lock, since an empty lockPassword means
        // "no password" and UnlockSelection would open the object without asking.
        if (!typed.empty() && hashed.empty()) return false;  // could not hash: nothing changes
        o.locked = true;
        o.lockPassword = hashed;
        if (Editing_Hooks().showSizePanel) Editing_Hooks().showSizePanel(false);
        if (Editing_Hooks().showPropertyPage) Editing_Hooks().showPropertyPage(0);
        return true;
      },
      [](const LabelObject& o) { return !o.lockPassword.empty(); },
      [](std::vector<LabelObject*>& members) {
        // Asked once and hashed once, so every member stores the same text and each can later be
        // unlocked with the same password.
        Text typed;
        if (!AskPassword("请输入锁定密码：", typed)) return false;
        const Text hashed = Password_Hash(typed, PasswordUse::ObjectLock);
        if (!typed.empty() && hashed.empty()) return false;
        for (LabelObject* o : members) {
          o->locked = true;
          o->lockPassword = hashed;
        }
        return true;
      },
  });
}

// Only the current object can be asked for its password. In a multi-selection one member with a
// password refuses the whole command, so such objects have to be unlocked one at a time.
int UnlockSelection(LabelDocument& doc) {
  return RunFlagCommand(doc, {
      [](const LabelObject& o) { return !o.locked; },
      [](LabelObject& o) {
        // Without a password nothing is asked. The negated assignment clears the flag and yields
        // true, which RunFlagCommand reads as changed.
        if (o.lockPassword.empty()) return !(o.locked = false);
        Text typed;
        if (!AskPassword("请输入解锁密码：", typed)) return false;
        if (!Password_Matches(o.lockPassword, typed)) {
          Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("密码输入错误！")), kMbOk | kMbIconError);
          return false;
        }
        // The password goes together with the lock; if it stayed, a later plain lock would ask for
        // it again.
        o.lockPassword.clear();
        if (Editing_Hooks().showSizePanel) Editing_Hooks().showSizePanel(true);
        // Pages of object kinds start after the label page, so kind 3 shows page 4.
        if (Editing_Hooks().showPropertyPage) Editing_Hooks().showPropertyPage(o.body.kind + 1);
        o.locked = false;
        return true;
      },
      [](const LabelObject& o) { return !o.lockPassword.empty(); },
      SetAll([](LabelObject& o) { o.locked = false; }),
  });
}

// Any non-zero argument counts as true. A current object that already has the value gives 0, so no
// undo snapshot is due; members are not compared, and a multi-selection returns 1 even if all had
// it already.
int SetSelectionPrintable(LabelDocument& doc, int noPrint) {
  const bool value = noPrint != 0;
  return RunFlagCommand(doc, {
      [value](const LabelObject& o) { return o.hidden || o.locked || o.noPrint == value; },
      [value](LabelObject& o) {
        o.noPrint = value;
        return true;
      },
      [](const LabelObject& o) { return o.locked || o.hidden; },
      [value](std::vector<LabelObject*>& members) {
        for (LabelObject* o : members) o->noPrint = value;
        return true;
      },
  });
}

// The selection is kept, so the hidden object stays current and UnhideSelection can act on it
// directly.
int HideSelection(LabelDocument& doc) {
  return RunFlagCommand(doc, {
      [](const LabelObject& o) { return o.hidden || o.locked; },
      [](LabelObject& o) { return o.hidden = true; },
      [](const LabelObject& o) { return o.locked; },
      SetAll([](LabelObject& o) { o.hidden = true; }),
  });
}

// A visible current object gives 0; visible members among hidden ones are accepted and stay
// visible. The negated assignment again yields true.
int UnhideSelection(LabelDocument& doc) {
  return RunFlagCommand(doc, {
      [](const LabelObject& o) { return !o.hidden || o.locked; },
      [](LabelObject& o) { return !(o.hidden = false); },
      [](const LabelObject& o) { return o.locked; },
      SetAll([](LabelObject& o) { o.hidden = false; }),
  });
}

}  // namespace kv::LabelEditor
