// The label store: opens label files into a label document and saves a
// document to files. A file's bytes are the read's own, let go when it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/common_records.h"
#include "model/label_object.h"
#include "storage/stored_label.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

// The designer's views brought in line with the records after undo and redo
// replaced them.
struct LabelStoreHooks {
  std::function<void()> refreshDesigner;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(refreshDesigner)}; }
};

class LabelStore {
 public:
  // Writes doc to path (UTF-8): a ".bak" copy of the file it
  // replaces when [Save] Auto is "1" (with the file's own mode), then the new
  // content through a temporary file renamed over it. 1 when written; 0
  // otherwise (also when the existing file may not be written), with the old
  // file and the document's passwords as they were. Shows no message.
  int Save(LabelDocument& doc, const std::string& path);

  // Reads a label file into doc. A path not ending in ".kvz"
  // gains it. previewMode non-zero: stops with protectedFlag 1 at a password
  // and leaves the layer list alone. 1 when read; 0 when refused, after a
  // message, with doc unchanged.
  int Load(LabelDocument& doc, std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode);

  // The same read into a stored label of its own: doc lends only the objects
  // it last replaced (their storage), so a caller installs the label only
  // once it is whole.
  // A protected file in preview mode gives 1, protectedFlag 1 and doc as
  // it was. dropEchoAliases: aliases that only repeat their captions are
  // read as none (StoredLabel_DropEchoAliases, done as the objects are read).
  int ReadDocument(LabelDocument& doc, std::string& path, StoredLabel& out, std::int32_t& protectedFlag,
                   std::int32_t previewMode, bool dropEchoAliases = false);

  // Runs the designer's refresh (LabelStoreHooks), when the designer has installed one.
  void RefreshDesigner();
  static void SetRefreshDesignerHook(std::function<void()> hook);

 private:
  int ReadFile(std::string& path, StoredLabel& doc, std::int32_t& protectedFlag, std::int32_t previewMode,
               bool dropEchoAliases);
  int SaveFile(LabelDocument& doc, const std::string& path);
};

// Clears every alias that only repeats its object's caption: the layer
// list shows an alias only when it adds something.
void StoredLabel_DropEchoAliases(StoredLabel& doc);

// Removes the temporaries that a save of this label killed halfway left
// beside it, the label's own and its backup's (the designer runs once per
// user, so no other save of the label is under way).
void LabelStore_RemoveStaleTemporaries(const std::string& path);

// What every open of a label for use does once the label at path is the
// open one, the designer's open and the silent print alike: the
// temporaries a killed save left beside it are removed, and bindings to a
// source or field the label lacks are dropped (DataBind_RevalidateObjects),
// with one warning that names the objects unbound.
void LabelStore_AfterOpen(LabelDocument& doc, const std::string& path);

}  // namespace kv
