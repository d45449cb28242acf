#include "qt_ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include "model/translation.h"

namespace kv {

QString QtUi_FilterToQt(const Text& filter) {
  const QStringList parts = QString::fromStdString(Lang_ToUtf8(filter)).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    // Qt takes the patterns from the description's last parentheses: the
    // ones a description writes itself go, the real ones take their place.
    QString description = parts[i].trimmed();
    const qsizetype open = description.lastIndexOf(QStringLiteral("(*"));
    const bool named = open >= 0 && description.endsWith(')');
    if (named) description.truncate(open);
    out << description + (named ? "(" : " (") + patterns.join(' ') + ")";
  }
  return out.join(QStringLiteral(";;"));
}

QString QtUi_ChooseFile(QWidget* parent, FileChoice choice, const QString& title, const Text& filter,
                        const QString& start) {
  QFileDialog dialog(parent, title);
  dialog.setObjectName(QStringLiteral("FileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  switch (choice) {
    case FileChoice::kOpen:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileChoice::kSave:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case FileChoice::kFolder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!filter.empty()) dialog.setNameFilters(QtUi_FilterToQt(filter).split(QStringLiteral(";;")));
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    if (info.isDir()) {
      dialog.setDirectory(start);
    } else {
      dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
  }
  // The size, type and date columns as wide as what they show, the name
  // taking the rest; the dialog wide enough for all of them.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  QSize size(860, 520);
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
  // The places beside the list wide enough for a folder's name.
  if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
    splitter->setSizes({150, dialog.width() - 150});
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace kv
