/*
 * Lists picture folders and files from disk, makes thumbnails of them and puts a chosen picture on
 * the open label. Both listings share one directory reader and differ only in the test they pass
 * to it. An import goes through shared state: it sets the picture defaults for new objects and the
 * current tool, then creates the object inside an edit step.
 */
#include "newlabel/picture_library.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "interaction/object_creation.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "platform/gdi/canvas.h"
#include "platform/paths.h"
#include "render/picture.h"
#include "interaction/edit_step.h"

namespace kv {

namespace {

// The entries of a folder, by name, that pass the test.
template <typename Keep>
std::vector<std::string> Entries(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder; a dangling link fails here and
    // is left out.
    if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
    if (keep(name, st)) names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order, so the names are sorted by byte value.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string PictureLibrary_Dir() { return Paths_Resource("Picture Library"); }

std::vector<std::string> PictureLibrary_Folders(const std::string& libraryDir) {
  return Entries(libraryDir,
                 [](const std::string& name, const struct stat& st) { return S_ISDIR(st.st_mode) && name[0] != '.'; });
}

std::vector<std::string> PictureLibrary_Files(const std::string& folder) {
  return Entries(folder, [](const std::string&, const struct stat& st) { return !S_ISDIR(st.st_mode); });
}

QImage PictureLibrary_Thumbnail(const std::string& path, int width, int height) {
  const QImage picture = gdi::Image_DecodePicture(ObjPicture_Read(path));
  if (picture.isNull()) return QImage();
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB888);
}

int PictureLibrary_Import(LabelDocument& doc, const std::string& path, bool designerLocked) {
  GlobalState& s = state();
  // Refusals come before the shared defaults and the tool are touched, so a refused import changes
  // neither.
  if (designerLocked || !doc.labelOpen || !File_Exists(path)) return 0;
  PictureSettings& defaults = s.newObjectDefaults.picture;
  defaults.source = kPictureEmbedded;
  defaults.transparentColour = kNoColour;
  // A "kvt" file leaves the default picture bytes as they were.
  if (Path_Extension(path) != "kvt") defaults.pictureBytes = Picture_LoadBitmap(path);
  s.currentTool = kKindPicture;  // the designer's tool follows the imported picture
  EditStep_Label(doc, [&doc, &path] {
    LabelEditor::CreateObject(doc, kKindPicture, 0, path, LabelPoint{0, 0}, true);
    LabelEditor::SyncLayerCombo(doc);
    return true;
  });
  return 1;
}

}  // namespace kv
