// The template library of the main window's left panel, without widgets:
// the tree of the Template folder (demo folders first, then every folder
// and label file as it lies on disk) and the commands on its selected item:
// open, save the label as a template, create a folder, rename, delete.
// File names are UTF-8. Typed names never leave the Template folder, a
// rename never replaces an existing name, and deleting a folder never
// follows a symbolic link.
#pragma once

#include "model/label_document.h"

#include <functional>
#include <string>
#include <vector>

namespace kv {

struct TemplateTreeItem {
  std::string name;   // folder or file name as the file system gives it; the root's translated text
  int picture = 0;    // 0 folder, 1 template, 2 root
  int parent = -1;    // index of the item that holds it; -1 for the root
};

// Items in tree order (an item, everything below it, then its next sibling);
// item 0 is the root, standing for the shipped library folder. The user's
// own templates follow as the root's last child, userItem, which stands for
// userDir (-1 when the tree has no such branch).
struct TemplateTree {
  std::string libraryDir;
  std::string userDir;
  int userItem = -1;
  std::vector<TemplateTreeItem> items;
};

// Reads the library folder and, when userDir is given, the user's folder
// (shown as "我的模板" whether it exists yet or not); events may run after
// each template found.
TemplateTree TemplateTree_Build(const std::string& libraryDir, const std::function<void()>& processEvents = {},
                                const std::string& userDir = std::string());
// Whether the item is the user's branch or lies below it.
bool TemplateTree_InUserBranch(const TemplateTree& tree, int item);
// The item path: the texts from the root down joined with "\"; "" for no item.
std::string TemplateTree_ItemPath(const TemplateTree& tree, int item);
// The file the item stands for: the library folder and the path below the root.
std::string TemplateTree_FilePath(const TemplateTree& tree, int item);
// An item is a template when its item path holds ".kvz" in any letter case.
bool TemplateTree_IsTemplate(const TemplateTree& tree, int item);
// The first item in tree order with this name; -1 when none.
int TemplateTree_Find(const TemplateTree& tree, const std::string& name);
// The item that stands for this file or folder; -1 when none.
int TemplateTree_FindPath(const TemplateTree& tree, const std::string& path);
// Where a new folder or template goes for the selected item (with a final
// "/"): the item's folder in the user's branch; anywhere else, when the tree
// has that branch, the user's folder, so the shipped library is never written.
std::string TemplateTree_TargetFolder(const TemplateTree& tree, int item);

// Whether a file can be written into the folder (asked of the system, nothing written).
bool Folder_IsWritable(const std::string& folder);
// A typed folder or file name that stays inside its folder: not blank, no
// "/", "\" or NUL, not "." or "..".
bool Template_NameAllowed(const std::string& name);
// A typed template name with ".kvz" unless it holds ".kvz" already.
std::string Template_FileName(const std::string& typed);
// Renames within the same folder; false when the new name exists, is not
// allowed, or the system refused.
bool Template_RenameNoReplace(const std::string& path, const std::string& newName);
// Deletes a folder and everything in it without following symbolic links
// (a link is removed, never what it points to); true when the folder is gone.
bool Template_RemoveFolder(const std::string& path);

// The commands of the menu 模板 on the selected item. Each returns whether
// the tree is to be filled again and what to select afterwards: the item of
// the file or folder the command made (selectPath), else the first of the name.
struct TemplateCommandResult {
  bool refill = false;
  std::string select;
  std::string selectPath;
};
// Starts a new, unnamed label from the selected template; nothing when it is
// the open label's own file, or the save question was cancelled. A template
// that does not load leaves the open label whole.
void Template_Open(LabelDocument& doc, const TemplateTree& tree, int item);
TemplateCommandResult Template_SaveLabel(LabelDocument& doc, const TemplateTree& tree, int item);
TemplateCommandResult Template_CreateFolder(const TemplateTree& tree, int item);
TemplateCommandResult Template_Rename(const TemplateTree& tree, int item);
TemplateCommandResult Template_Delete(const TemplateTree& tree, int item);

// 1 while Template_Open loads: the left panel stays on its page.
bool Template_Opening();

}  // namespace kv
