/*
 * Translates a finished window in place: the title first, then each descendant widget by its kind.
 * Every text goes from Qt's string through GBK to Lang_Translate, and comes back by way of UTF-8.
 * Widgets of other kinds are left alone. A second run would feed the translated texts in again,
 * since no originals are kept.
 */
#include "qt_ui/lang_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include "model/translation.h"
#include "platform/text.h"

namespace kv {

namespace {

Text Translated(const QString& text) { return Lang_Translate(Text_Utf8ToGbk(text.toStdString())); }

// A widget text through the translation and back.
QString Tr(const QString& text) { return QString::fromStdString(Lang_ToUtf8(Translated(text))); }

void TranslateControl(QWidget* w) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Item texts only: item data and the selection stay as they are.
    for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, Tr(combo->itemText(i)));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(Tr(edit->text()));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if (!label->text().isEmpty()) label->setText(Tr(label->text()));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // A toolbar's buttons take their text from its actions, which the toolbar branch below
    // translates.
    if (!qobject_cast<QToolBar*>(button->parentWidget())) {
      button->setText(Tr(button->text()));
      if (!button->toolTip().isEmpty()) button->setToolTip(Tr(button->toolTip()));
    }
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(Tr(group->title()));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setTabText(i, Tr(tabs->tabText(i)));
      if (!tabs->tabToolTip(i).isEmpty()) tabs->setTabToolTip(i, Tr(tabs->tabToolTip(i)));
    }
  } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
    const QList<QAction*> actions = bar->actions();
    for (int i = 0; i < actions.size(); ++i) {
      // The tip first: Qt derives a missing tip from the text.
      const QString tip = actions[i]->toolTip();
      Toolbar_SetButtonText(bar, i, Translated(actions[i]->text()));
      // An action with no tip of its own, text "&Open...", reports "Open"; that is translated and
      // from then on fixed as its own tip.
      if (!tip.isEmpty()) actions[i]->setToolTip(Tr(tip));
    }
  } else if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
    chooser->setWindowTitle(Tr(chooser->windowTitle()));
    QStringList filters;
    // The whole filter goes through, patterns in parentheses included.
    for (const QString& f : chooser->nameFilters()) filters << Tr(f);
    chooser->setNameFilters(filters);
  }
}

}  // namespace

void Toolbar_SetButtonText(QToolBar* toolbar, int index, const Text& text) {
  if (!toolbar) return;
  const QList<QAction*> actions = toolbar->actions();
  // The index counts separators too, as they are actions; one out of range changes nothing.
  if (index < 0 || index >= actions.size()) return;
  actions[index]->setText(QString::fromStdString(Lang_ToUtf8(text)));
}

void Lang_TranslateWindow(QWidget* window) {
  if (!window) return;
  window->setWindowTitle(Tr(window->windowTitle()));
  // The search goes down through all levels but leaves out the window itself, hence the title
  // above.
  for (QWidget* child : window->findChildren<QWidget*>()) TranslateControl(child);
}

}  // namespace kv
