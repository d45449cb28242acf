/*
 * Fills a combo box with the picture folders, lists the chosen folder's files as icons and hands
 * the selected one to PictureLibrary_Import. FillFolders loads the combo and ends in ListFolder,
 * which also runs on every later change of the combo's index. Events are handled between two
 * files, so a newer listing can start inside a running one; the counter listing_ tells the older
 * one to give up.
 */
#include "newlabel/widgets/picture_panel.h"

#include <QComboBox>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/ui_service.h"
#include "newlabel/picture_library.h"

namespace kv {

PicturePanel::PicturePanel(LabelDocument& doc, std::function<bool()> designerLocked, QWidget* parent)
    : QWidget(parent), designerLocked_(std::move(designerLocked)), doc_(doc) {
  setObjectName(QStringLiteral("图片库页"));
  auto* column = new QVBoxLayout(this);
  folders_ = new QComboBox(this);
  folders_->setObjectName(QStringLiteral("图片库目录组合框"));
  column->addWidget(folders_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("缩略图列表框"));
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setWordWrap(true);
  list_->setGridSize(QSize(kThumbnailSide + 26, kThumbnailSide + 34));
  column->addWidget(list_, 1);
  auto* import = new QPushButton(QStringLiteral("导入图片到标签"), this);
  import->setObjectName(QStringLiteral("打开图形文件按钮"));
  column->addWidget(import);
  connect(folders_, &QComboBox::currentIndexChanged, this, [this] { ListFolder(); });
  connect(import, &QPushButton::clicked, this, [this] { ImportSelected(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ImportSelected(); });
}

void PicturePanel::FillFolders() {
  {
    // Without the blocker, filling the combo would itself start listings through
    // currentIndexChanged; the single call after this block does it once.
    const QSignalBlocker blocker(folders_);
    folders_->clear();
    for (const std::string& name : PictureLibrary_Folders(PictureLibrary_Dir()))
      folders_->addItem(QString::fromStdString(name));
    folders_->setCurrentIndex(folders_->count() > 0 ? 0 : -1);
  }
  ListFolder();
}

bool PicturePanel::HasFolder() const { return folders_->currentIndex() >= 0; }

void PicturePanel::ListFolder() {
  if (folders_->currentIndex() < 0) return;
  // Say this is listing 4 and a folder change during its loop starts listing 5: that one clears
  // the list and fills it, then 4 sees listing_ at 5 and returns before adding a stale item.
  const int mine = ++listing_;
  list_->clear();
  const std::string folder = PictureLibrary_Dir() + "/" + folders_->currentText().toStdString();
  for (const std::string& name : PictureLibrary_Files(folder)) {
    Ui_ProcessEvents();
    if (listing_ != mine) return;  // another folder was chosen meanwhile
    const QImage thumbnail = PictureLibrary_Thumbnail(folder + "/" + name);
    auto* item = new QListWidgetItem(QString::fromStdString(name), list_);
    // A file without a thumbnail still gets its named item, so it can be imported.
    if (!thumbnail.isNull()) item->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
    item->setData(Qt::UserRole, QString::fromStdString(name));
  }
}

void PicturePanel::ImportSelected() {
  QListWidgetItem* item = list_->currentItem();
  if (!item || folders_->currentIndex() < 0) return;
  const std::string path = PictureLibrary_Dir() + "/" + folders_->currentText().toStdString() + "/" +
                           item->data(Qt::UserRole).toString().toStdString();
  // An empty designerLocked_ counts as not locked; the state is asked anew at each import.
  PictureLibrary_Import(doc_, path, designerLocked_ && designerLocked_());
}

}  // namespace kv
