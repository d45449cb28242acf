// A tooltip over registered widgets ("tools"): each tool shows its text while
// the mouse rests inside the area the widget had when it was registered.
// The designer keeps two: the plain one of the status bar's palette strip and
// the balloon one (multi-line tips up to 1024 pixels wide) for explanatory texts.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace kv {

class Tooltip : public QObject {
 public:
  Tooltip() = default;
  ~Tooltip() override;

  // Makes the tooltip; false when it was made already (its settings stay).
  // maxWidth: tips wrap at 1024 pixels.
  bool Create(bool maxWidth, bool balloon);
  // Every other call does nothing (and gives 0 or false) until Create.
  bool Destroy();

  bool AddTool(QWidget* tool, const QString& text, bool centred = false);
  void RemoveTool(QWidget* tool);

  // Hides a tip that is showing.
  void Pop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Tool {
    QPointer<QWidget> widget;
    QString text;
    QRect area;
    bool centred = false;
  };
  const Tool* Find(const QWidget* tool) const;
  QString Shown(const QString& text) const;

  bool created_ = false;
  bool balloon_ = false;
  int maxWidth_ = 0;
  std::vector<Tool> tools_;
};

}  // namespace kv
