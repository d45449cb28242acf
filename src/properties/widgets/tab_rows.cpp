#include "properties/widgets/tab_rows.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Tabs and tab buttons alike: a framed title on a grey ground, the chosen one light.
const char kTabLook[] =
    "QTabBar::tab, QToolButton#tabTitle { padding: 3px 3px; border: 1px solid #b4b4b4; border-bottom: none;"
    " margin-right: 1px; border-top-left-radius: 3px; border-top-right-radius: 3px; background: #e4e4e4; }"
    "QTabBar::tab:selected, QToolButton#tabTitle:checked { background: #fafafa; }";

// The rows of tab buttons over a tab control whose tab bar is hidden; the
// rows show and hide with the control.
class TitleRows : public QWidget {
 public:
  TitleRows(QTabWidget* tabs, int width) : tabs_(tabs) {
    setObjectName(tabs->objectName() + QStringLiteral("_标题"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    QHBoxLayout* row = nullptr;
    int used = 0;
    for (int i = 0; i < tabs->count(); ++i) {
      auto* title = new QToolButton(this);
      title->setObjectName(QStringLiteral("tabTitle"));
      title->setText(tabs->tabText(i));
      title->setCheckable(true);
      title->setFocusPolicy(Qt::NoFocus);
      title->setStyleSheet(QString::fromLatin1(kTabLook));
      group->addButton(title, i);
      const int w = title->sizeHint().width() + 1;
      if (!row || used + w > width) {
        if (row) row->addStretch(1);
        row = new QHBoxLayout;
        row->setSpacing(0);
        rows->addLayout(row);
        used = 0;
      }
      row->addWidget(title);
      used += w;
    }
    if (row) row->addStretch(1);
    if (QAbstractButton* current = group->button(tabs->currentIndex())) current->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, tabs, &QTabWidget::setCurrentIndex);
    QObject::connect(tabs, &QTabWidget::currentChanged, this, [group](int i) {
      if (QAbstractButton* b = group->button(i)) b->setChecked(true);
    });
    tabs->tabBar()->hide();
    tabs->installEventFilter(this);
    setVisible(!tabs->isHidden());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tabs_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
      setVisible(event->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(watched, event);
  }

 private:
  QTabWidget* tabs_;
};

}  // namespace

void TabRows_FitTitles(QWidget* pages, int width) {
  for (QTabWidget* tabs : pages->findChildren<QTabWidget*>()) {
    tabs->setUsesScrollButtons(false);
    QTabBar* bar = tabs->tabBar();
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
    // On the bar alone: a sheet on the control would restyle every control
    // of its pages, which made this the costliest step of the start.
    bar->setStyleSheet(QString::fromLatin1(kTabLook));
    bar->ensurePolished();
    if (bar->sizeHint().width() <= width) continue;
    // The titles need more than one row: rows of tab buttons above the
    // control, whose hidden bar then asks for no more room than arrows take
    // (a tab control counts its bar's width, shown or not).
    tabs->setUsesScrollButtons(true);
    bar->setElideMode(Qt::ElideRight);
    QWidget* holder = tabs->parentWidget();
    if (!holder || !holder->layout()) continue;
    auto* rows = new TitleRows(tabs, width);
    rows->setParent(holder);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(rows);
    auto* box = new QWidget(holder);
    box->setLayout(column);
    delete holder->layout()->replaceWidget(tabs, box);
    column->addWidget(tabs);
  }
}

}  // namespace kv
