// The one step of every edit made to the label: the windows (the property
// panel and its pages, the palette, the option windows, the windows that
// change the label) take the guard, the change, one redraw, one undo
// snapshot; the canvas and the menu commands, which show their own change,
// the change and the snapshot. A change that returns false stored nothing,
// and the step ends there: no redraw, no snapshot.
#pragma once

#include <functional>

#include "model/edit_guard.h"
#include "model/label_object.h"
#include "model/label_document.h"

namespace kv {

// How a stored step ends.
struct EditStepOptions {
  // The keyboard focus goes back to the design canvas; an edit typed into a
  // box keeps it there.
  bool focusCanvas = true;
  // The label is drawn again on the design canvas; false for a change that
  // drew it itself (the page view after a new page).
  bool redraw = true;
  // Run on the stored object (by its index) before the redraw: what follows
  // from the stored record, such as a barcode refit or a text laid out again.
  std::function<void(int index)> settle = nullptr;
};

// The object at index (1-based) when the guard lets the path change it, else nullptr.
LabelObject* EditStep_Target(LabelDocument& doc, int index, EditPath path);

// Runs change on a copy of the object at index when the guard allows it;
// a change that returns true is stored and the step finished. 1 when
// stored, 0 when refused or declined.
int EditStep_Object(LabelDocument& doc, int index, EditPath path, const std::function<bool(LabelObject&)>& change,
                    const EditStepOptions& options = {});
// The same on the current object.
int EditStep_Current(LabelDocument& doc, EditPath path, const std::function<bool(LabelObject&)>& change,
                     const EditStepOptions& options = {});
// The same for an edit made through the editors that work on an object by
// its index (resize, layout): change gets the index of the guarded object
// and decides before it writes anything.
int EditStep_InPlace(LabelDocument& doc, int index, EditPath path, const std::function<bool(int index)>& change,
                     const EditStepOptions& options = {});

// A change of the label as a whole (its page, its file information, a new
// object, several objects each taken through EditStep_Target): 1 when
// change returns true and the step finished.
int EditStep_Label(LabelDocument& doc, const std::function<bool()>& change, const EditStepOptions& options = {});

// A command of the canvas or the menus that draws and shows its change
// itself: one undo snapshot when change returns true, nothing else. 1 when
// change returned true.
int EditStep_Command(LabelDocument& doc, const std::function<bool()>& change);

}  // namespace kv
