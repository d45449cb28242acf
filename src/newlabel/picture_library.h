// The picture library of the main window's left panel, without widgets:
// the folders of "Picture Library" in the resources, their files, the
// thumbnails (each file read as an object-picture file within the picture
// reader's bounds and decoded from memory), and placing a picture on the
// label as an embedded picture object, recorded as one undo step.
#pragma once

#include "model/label_document.h"

#include <QImage>

#include <string>
#include <vector>

namespace kv {

inline constexpr int kThumbnailSide = 58;

std::string PictureLibrary_Dir();
// Sub-folders of the library whose names do not begin with "." (links to
// folders included), by name.
std::vector<std::string> PictureLibrary_Folders(const std::string& libraryDir);
// Every entry of a picture folder that is not a folder, by name.
std::vector<std::string> PictureLibrary_Files(const std::string& folder);
// The file's stored picture stretched to width x height, 24-bit; a null
// image when it does not decode.
QImage PictureLibrary_Thumbnail(const std::string& path, int width = kThumbnailSide, int height = kThumbnailSide);
// Places the picture of the file at the label's top-left corner in its own
// size; 1 when placed. Nothing without an open label, while the designer is
// locked, or when the file is gone.
int PictureLibrary_Import(LabelDocument& doc, const std::string& path, bool designerLocked);

}  // namespace kv
