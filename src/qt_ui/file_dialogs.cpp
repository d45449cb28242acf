#include "qt_ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include <vector>

#include "model/translation.h"

namespace kv {

namespace {

struct FilterEntry {
  QString description;
  QStringList patterns;  // "*" for every file
};

std::vector<FilterEntry> FilterEntries(const Text& filter) {
  const QStringList parts = QString::fromStdString(Lang_ToUtf8(filter)).split('|');
  std::vector<FilterEntry> out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    out.push_back({parts[i].trimmed(), patterns});
  }
  return out;
}

// The extension a name typed without one takes under an entry: its first
// pattern's, none for every file or a wildcard.
QString EntrySuffix(const FilterEntry& entry) {
  const QString first = entry.patterns.value(0);
  if (!first.startsWith(QStringLiteral("*."))) return QString();
  const QString suffix = first.mid(2);
  return suffix.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]"))) ? QString() : suffix;
}

}  // namespace

QString QtUi_FilterToQt(const Text& filter) {
  QStringList out;
  for (FilterEntry& entry : FilterEntries(filter)) {
    // Qt takes the patterns from the description's last parentheses: the
    // ones a description writes itself go, the real ones take their place.
    QString& description = entry.description;
    const qsizetype open = description.lastIndexOf(QStringLiteral("(*"));
    const bool named = open >= 0 && description.endsWith(')');
    if (named) description.truncate(open);
    out << description + (named ? "(" : " (") + entry.patterns.join(' ') + ")";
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
  // The extension of the chosen type, which a name typed without one takes.
  QStringList suffixes;
  for (const FilterEntry& entry : FilterEntries(filter)) suffixes << EntrySuffix(entry);
  const auto chosenSuffix = [&dialog, suffixes] { return suffixes.value(dialog.nameFilters().indexOf(dialog.selectedNameFilter())); };
  if (choice == FileChoice::kSave) {
    dialog.setDefaultSuffix(suffixes.value(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, chosenSuffix] { dialog.setDefaultSuffix(chosenSuffix()); });
  } else if (choice == FileChoice::kOpen) {
    // The list shows the chosen type's files only; a typed name of another
    // existing file (one saved without its extension) opens all the same,
    // and a name typed without its extension opens the chosen type's file
    // of that name. Qt would look for the bare name in the working folder,
    // so the extension is offered only while the typed name is no file.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (name && open) {
      const auto follow = [&dialog, name, open, chosenSuffix] {
        const QString typed = name->text();
        const bool bareFile = !typed.isEmpty() && QFileInfo(dialog.directory(), typed).isFile();
        dialog.setDefaultSuffix(bareFile ? QString() : chosenSuffix());
        if (bareFile) open->setEnabled(true);
      };
      QObject::connect(name, &QLineEdit::textChanged, &dialog, follow);
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
      dialog.setDefaultSuffix(suffixes.value(0));
    }
  }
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
