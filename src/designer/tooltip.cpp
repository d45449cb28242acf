/*
 * Shows tips for registered widgets by catching their tooltip events before the widgets handle
 * them. Create has to come first; AddTool then records a widget's text and area and installs this
 * object as its event filter. When the event arrives, eventFilter looks the widget up and shows
 * the text through QToolTip. Destroy removes the filters and empties the list, after which Create
 * may be called again.
 */
#include "designer/tooltip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace kv {

Tooltip::~Tooltip() { Destroy(); }

bool Tooltip::Create(bool maxWidth, bool balloon) {
  if (created_) return false;
  created_ = true;
  balloon_ = balloon;
  if (maxWidth) maxWidth_ = 1024;
  return true;
}

bool Tooltip::Destroy() {
  if (!created_) return false;
  Pop();
  for (Tool& t : tools_) {
    // The QPointer turns null once its widget has been deleted, so such entries are skipped.
    if (t.widget) t.widget->removeEventFilter(this);
  }
  tools_.clear();
  created_ = false;
  return true;
}

const Tooltip::Tool* Tooltip::Find(const QWidget* tool) const {
  for (const Tool& t : tools_) {
    if (t.widget == tool) return &t;
  }
  return nullptr;
}

bool Tooltip::AddTool(QWidget* tool, const QString& text, bool centred) {
  if (!created_ || !tool) return false;
  // Adding a widget again replaces its entry, with the new text and its present size, so a widget
  // has one entry at most.
  RemoveTool(tool);
  tools_.push_back({tool, text, tool->rect(), centred});
  tool->installEventFilter(this);
  return true;
}

void Tooltip::RemoveTool(QWidget* tool) {
  if (!created_) return;
  for (auto it = tools_.begin(); it != tools_.end(); ++it) {
    if (it->widget == tool) {
      if (tool) tool->removeEventFilter(this);
      tools_.erase(it);
      return;
    }
  }
}

void Tooltip::Pop() {
  if (created_) QToolTip::hideText();
}

QString Tooltip::Shown(const QString& text) const {
  // Multi-line tips wrap at the maximum width; a plain tip stays one line.
  if (maxWidth_ <= 0 && !balloon_) return text;
  // Escaped before the breaks go in, or the tags themselves would be escaped: "a<b\nc" becomes
  // "a&lt;b<br>c".
  QString html = text.toHtmlEscaped();
  html.replace('\n', QStringLiteral("<br>"));
  return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
      .arg(maxWidth_ > 0 ? QString::number(maxWidth_) : QStringLiteral("100%"), html);
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !created_) return QObject::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  const Tool* t = Find(widget);
  if (!t) return QObject::eventFilter(watched, event);
  auto* help = static_cast<QHelpEvent*>(event);
  // The tip covers the area the tool had when it was added.
  if (t->text.isEmpty() || !t->area.contains(help->pos())) {
    // Returning true also keeps Qt from showing the widget's own tooltip.
    QToolTip::hideText();
    return true;
  }
  QPoint at = help->globalPos();
  // A centred tip hangs from the middle of the area's bottom edge instead of the mouse: for an
  // area of 100 by 20 that is the point (49, 19).
  if (t->centred) at = widget->mapToGlobal(QPoint(t->area.center().x(), t->area.bottom()));
  QToolTip::showText(at, Shown(t->text), widget, t->area);
  return true;
}

}  // namespace kv
