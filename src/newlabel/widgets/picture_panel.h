// The page 图片库 of the main window's left panel: the picture folders,
// the thumbnails of the chosen one, and 导入图片到标签 (also a double click).
#pragma once

#include "model/label_document.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QListWidget;

namespace kv {

class PicturePanel : public QWidget {
 public:
  // designerLocked tells whether the designer waits for the login.
  explicit PicturePanel(LabelDocument& doc, std::function<bool()> designerLocked, QWidget* parent = nullptr);
  void FillFolders();
  // Lists the chosen folder; a listing that is running stops for it.
  void ListFolder();
  void ImportSelected();
  bool HasFolder() const;

 private:
  QComboBox* folders_ = nullptr;
  QListWidget* list_ = nullptr;
  std::function<bool()> designerLocked_;
  int listing_ = 0;  // number of the newest listing
  LabelDocument& doc_;
};

}  // namespace kv
