/*
 * Builds an in-memory tree of label templates from disk and carries out open, save, create, rename
 * and delete for one selected item. An item is an index into a flat list; its parent indices lead
 * up to the root, and its disk path is rebuilt from them when a command needs it. The commands
 * work on the disk and the open label but leave the given tree unchanged, returning instead what
 * to select after a refill. An index therefore belongs to the tree it came from and has to be
 * looked up again once the tree is rebuilt.
 */
#include "newlabel/template_library.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "designer_core/document_commands.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "newlabel/new_label.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"

namespace kv {

namespace {

// Folders deeper than this below the library are not walked.
constexpr int kMaxDepth = 32;

bool opening = false;

std::string TrName(const char* utf8) { return Lang_ToUtf8(Tr(utf8)); }

void ShowError(const char* utf8) { Ui_MessageBox(Tr(utf8), kMbOk | kMbIconError); }

// The demo folders, shown first and only there.
std::vector<std::string> DemoFolders() {
  return {TrName("_画基本图形"), TrName("_画条码图形"), TrName("_连接数据库")};
}

// An empty name yields the folder with one final slash: "/u" and "" give "/u/", and so do "/u/"
// and "". An empty folder yields the name alone.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string Lower(std::string text) { return Text_AsciiLower(text); }

bool EndsWithKvz(const std::string& name) {
  // The length test comes first because size() - 4 would wrap around for a shorter name.
  return name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".kvz";
}

// Sub-folders (no links to folders) and label files of a folder, by name.
void List(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& files) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    const std::string path = Join(folder, name);
    // lstat sees a link as a link, so linked folders are not listed and cannot lead the walk in a
    // circle. The later stat follows the link, so a link to a regular .kvz file is still listed.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(name);
    } else if (EndsWithKvz(name) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      files.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
}

void AddFolder(TemplateTree& tree, int parent, const std::string& folder, int depth,
               const std::vector<std::string>& demos, const std::function<void()>& processEvents) {
  // The library itself is walked at depth 0 and a demo folder or the user's folder at depth 1. A
  // folder that would be walked at depth 33 still has its own item, but nothing below it.
  if (depth > kMaxDepth) return;
  std::vector<std::string> folders, files;
  List(folder, folders, files);
  for (const std::string& name : folders) {
    // Names beginning with a dot are passed over, and so are the names in demos, at whatever depth
    // they occur.
    if (name.front() == '.' || std::find(demos.begin(), demos.end(), name) != demos.end()) continue;
    tree.items.push_back({name, 0, parent});
    // The parent is passed as an index because push_back may move the items and leave a reference
    // dangling. Adding the folder before its contents also keeps each parent at a lower index than
    // its children.
    AddFolder(tree, int(tree.items.size()) - 1, Join(folder, name), depth + 1, demos, processEvents);
  }
  for (const std::string& name : files) {
    if (processEvents) processEvents();
    tree.items.push_back({name, 1, parent});
  }
}

// Removes everything below an open folder, never following a link; true
// when all of it went.
bool RemoveBelow(int dirFd) {
  // fdopendir takes over dirFd, so closedir closes it at the end; only when fdopendir fails must
  // it be closed by hand. Callers must not use the descriptor afterwards.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  bool all = true;
  // The names are collected before anything is removed, so that deletions cannot disturb the
  // running readdir.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int fd = ::dirfd(dir);
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      all = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes the open fail if the entry has become a link since fstatat looked at it.
      const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // The order matters: unlinkat can remove only an empty folder, so the contents go first. A
      // failure is remembered but the loop goes on with the remaining names.
      if (child < 0 || !RemoveBelow(child) || ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) all = false;
    } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
      all = false;
    }
  }
  ::closedir(dir);
  return all;
}

}  // namespace

TemplateTree TemplateTree_Build(const std::string& libraryDir, const std::function<void()>& processEvents,
                                const std::string& userDir) {
  TemplateTree tree;
  tree.libraryDir = libraryDir;
  // The root has to be item 0: the upward walks for disk paths stop there, leaving its translated
  // text out of the path.
  tree.items.push_back({TrName("全部标签模板"), 2, -1});
  const std::vector<std::string> demos = DemoFolders();
  for (const std::string& demo : demos) {
    const std::string folder = Join(libraryDir, demo);
    struct stat st {};
    // A demo folder that fails this test gets no item at all, since the library walk below passes
    // over its name.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !Folder_IsWritable(folder)) continue;
    tree.items.push_back({demo, 0, 0});
    AddFolder(tree, int(tree.items.size()) - 1, folder, 1, demos, processEvents);
  }
  AddFolder(tree, 0, libraryDir, 0, demos, processEvents);
  if (!userDir.empty()) {
    tree.userDir = userDir;
    tree.items.push_back({TrName("我的模板"), 0, 0});
    tree.userItem = int(tree.items.size()) - 1;
    // No demo names are given here, so a user's folder that happens to bear one is listed like the
    // others.
    AddFolder(tree, tree.userItem, userDir, 1, {}, processEvents);
  }
  return tree;
}

bool TemplateTree_InUserBranch(const TemplateTree& tree, int item) {
  if (tree.userItem < 0 || item < 0 || item >= int(tree.items.size())) return false;
  // Parents have lower indices than their children, so the walk upwards always ends.
  for (int i = item; i > 0; i = tree.items[std::size_t(i)].parent)
    if (i == tree.userItem) return true;
  return false;
}

std::string TemplateTree_ItemPath(const TemplateTree& tree, int item) {
  if (item < 0 || item >= int(tree.items.size())) return std::string();
  std::string path = tree.items[std::size_t(item)].name;
  for (int p = tree.items[std::size_t(item)].parent; p >= 0; p = tree.items[std::size_t(p)].parent)
    path = tree.items[std::size_t(p)].name + "\\" + path;
  return path;
}

// Builds the path from the item upwards. With the library at "/lib", an item "a.kvz" in "Food"
// grows from "/a.kvz" to "/Food/a.kvz" and ends as "/lib/Food/a.kvz". In the user's branch the
// walk stops at userItem, whose shown text is not a folder name on disk, and userDir is put in
// front instead.
std::string TemplateTree_FilePath(const TemplateTree& tree, int item) {
  if (item < 0 || item >= int(tree.items.size())) return std::string();
  std::string path;
  for (int i = item; i > 0; i = tree.items[std::size_t(i)].parent) {
    if (i == tree.userItem) return tree.userDir + path;
    path = "/" + tree.items[std::size_t(i)].name + path;
  }
  return tree.libraryDir + path;
}

bool TemplateTree_IsTemplate(const TemplateTree& tree, int item) {
  return Lower(TemplateTree_ItemPath(tree, item)).find(".kvz") != std::string::npos;
}

int TemplateTree_Find(const TemplateTree& tree, const std::string& name) {
  for (std::size_t i = 0; i < tree.items.size(); ++i)
    if (tree.items[i].name == name) return int(i);
  return -1;
}

int TemplateTree_FindPath(const TemplateTree& tree, const std::string& path) {
  for (std::size_t i = 0; i < tree.items.size(); ++i)
    if (TemplateTree_FilePath(tree, int(i)) == path) return int(i);
  return -1;
}

std::string TemplateTree_TargetFolder(const TemplateTree& tree, int item) {
  if (tree.userItem >= 0 && !TemplateTree_InUserBranch(tree, item)) return Join(tree.userDir, "");
  if (item <= 0 || item >= int(tree.items.size())) return Join(tree.libraryDir, "");
  const std::string path = TemplateTree_FilePath(tree, item);
  // For a template the file name is cut off: "/u/Food/a.kvz" has its last slash at position 7, so
  // the first 8 characters, "/u/Food/", remain.
  if (TemplateTree_IsTemplate(tree, item)) return path.substr(0, path.rfind('/') + 1);
  return path + "/";
}

bool Folder_IsWritable(const std::string& folder) {
  // Creating an entry in a folder needs both write and search permission; AT_EACCESS asks for the
  // effective user rather than the real one.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool Template_NameAllowed(const std::string& name) {
  // The blank test works on GBK text, hence the conversion from UTF-8.
  if (Text_IsBlank(Text_Utf8ToGbk(name))) return false;
  if (name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; without it the string would end before that
  // character.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string Template_FileName(const std::string& typed) {
  // The search is case-sensitive: "a" becomes "a.kvz" and "a.KVZ" becomes "a.KVZ.kvz", while
  // "a.kvz" stays.
  return typed.find(".kvz") == std::string::npos ? typed + ".kvz" : typed;
}

bool Template_RenameNoReplace(const std::string& path, const std::string& newName) {
  if (!Template_NameAllowed(newName)) return false;
  const std::string target = Join(Paths_Directory(path), newName);
  if (target == path) return false;
  // RENAME_NOREPLACE lets the system check and rename in one step, so a name created in the
  // meantime is not overwritten.
  return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool Template_RemoveFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The result can be ignored, because rmdir fails if anything is left. RemoveBelow also closes
  // fd.
  RemoveBelow(fd);
  return ::rmdir(path.c_str()) == 0;
}

bool Template_Opening() { return opening; }

void Template_Open(LabelDocument& doc, const TemplateTree& tree, int item) {
  if (item <= 0 || !TemplateTree_IsTemplate(tree, item)) return;
  std::string path = TemplateTree_FilePath(tree, item);
  if (path == doc.labelFilePath) return;
  if (!Document_AskToSave(doc)) return;
  // The destructor clears both flags on every way out, including the early return when reading
  // fails.
  struct Flags {
    Flags() { opening = state().labelOpening = true; }
    ~Flags() { opening = state().labelOpening = false; }
  } flags;
  // The template is read into its own record first; the open label is replaced only after a
  // successful read.
  StoredLabel stored;
  std::int32_t protectedFlag = 0;
  if (!LabelStore().ReadDocument(doc, path, stored, protectedFlag, 0)) return;
  Document_StartFromTemplate(doc, std::move(stored), path);
}

TemplateCommandResult Template_SaveLabel(LabelDocument& doc, const TemplateTree& tree, int item) {
  TemplateCommandResult result;
  if (!doc.labelOpen) return result;
  const std::string folder = TemplateTree_TargetFolder(tree, item);
  Text typed;
  if (!Ui_InputBox(Tr("请输入要保存的模板名:"), Text(), typed) || Text_IsBlank(typed)) return result;
  const std::string name = Template_FileName(Text_GbkToUtf8(typed));
  // Set before the name check and the save, so the tree is refilled even when either of them
  // fails.
  result.refill = true;
  result.select = name;
  result.selectPath = folder + name;
  const std::string previous = doc.labelFilePath;
  if (!Template_NameAllowed(name)) {
    ShowError("模板保存失败！");
    return result;
  }
  // The user's folder has an item even before it exists, so it may have to be made before the
  // first save into it.
  if (folder == Join(tree.userDir, "")) Paths_MakeFolders(tree.userDir);
  // The document takes the new path before saving; the failure branch puts the previous one back.
  doc.labelFilePath = folder + name;
  if (Document_Storage().Save(doc, doc.labelFilePath)) {
    if (const auto& caption = Document_Hooks().setCaption) caption(Document_CaptionText(doc));
    RecentFiles_Add(doc.labelFilePath);
    UndoHistory::ResetHistoryClean(doc);
  } else {
    doc.labelFilePath = previous;
    ShowError("模板保存失败！");
  }
  return result;
}

TemplateCommandResult Template_CreateFolder(const TemplateTree& tree, int item) {
  TemplateCommandResult result;
  if (tree.items.size() < 2) return result;
  Text typed;
  if (!Ui_InputBox(Tr("请输入要创建的目录名:"), Text(), typed) || Text_IsBlank(typed))
    return result;
  const std::string name = Text_GbkToUtf8(typed);
  // mkdir creates only the last folder of a path, so the user's folder must exist first.
  if (TemplateTree_TargetFolder(tree, item) == Join(tree.userDir, "")) Paths_MakeFolders(tree.userDir);
  const std::string made = TemplateTree_TargetFolder(tree, item) + name;
  // mkdir also fails when the name is already taken, which ends in the same message as a name that
  // is not allowed.
  if (!Template_NameAllowed(name) || ::mkdir(made.c_str(), 0777) != 0) {
    ShowError("创建目录失败！");
    return result;
  }
  result.refill = true;
  result.select = name;
  result.selectPath = made;
  return result;
}

TemplateCommandResult Template_Rename(const TemplateTree& tree, int item) {
  TemplateCommandResult result;
  // The root and the user's branch stand for the two base folders and cannot be renamed.
  if (item <= 0 || item >= int(tree.items.size()) || item == tree.userItem) return result;
  const bool isTemplate = TemplateTree_IsTemplate(tree, item);
  const std::string path = TemplateTree_FilePath(tree, item);
  const std::string oldName = tree.items[std::size_t(item)].name;
  Text typed;
  if (!Ui_InputBox(Tr(isTemplate ? "请输入新的标签文件名:" : "请输入新的目录名:"), Text_Utf8ToGbk(oldName), typed) ||
      Text_IsBlank(typed))
    return result;
  std::string name = Text_GbkToUtf8(typed);
  // Typing "b" for a template gives "b.kvz", so the renamed file is still listed as a template.
  if (isTemplate) name = Template_FileName(name);
  // A refused rename (the name exists, or would leave the folder) changes nothing.
  Template_RenameNoReplace(path, name);
  result.refill = true;
  result.select = name;
  // A name that is not allowed leaves selectPath empty, so only the plain name remains to select
  // by.
  if (Template_NameAllowed(name)) result.selectPath = Join(Paths_Directory(path), name);
  return result;
}

TemplateCommandResult Template_Delete(const TemplateTree& tree, int item) {
  TemplateCommandResult result;
  if (item <= 0 || item >= int(tree.items.size()) || item == tree.userItem) return result;
  const bool isTemplate = TemplateTree_IsTemplate(tree, item);
  const std::string path = TemplateTree_FilePath(tree, item);
  const Text question = Tr("您确认要删除") + Tr("“") + Text_Utf8ToGbk(tree.items[std::size_t(item)].name) + Tr("”") +
                        Tr(isTemplate ? "模板文件？" : "目录？");
  if (Ui_MessageBox(question, kMbOkCancel | kMbIconQuestion) != kIdOk) return result;
  if (isTemplate) {
    // unlink removes a link itself, so deleting a linked template leaves the file it points to.
    if (::unlink(path.c_str()) != 0) {
      ShowError("删除模板文件失败，可能文件正在打开！");
      return result;
    }
  } else if (!Template_RemoveFolder(path)) {
    ShowError("删除目录失败，可能目录里的某个文件正在打开！");
    return result;
  }
  result.refill = true;
  return result;
}

}  // namespace kv
