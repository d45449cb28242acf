// LayoutForm over a window's widgets, found by their control names: the
// print settings window and the new label window register their controls
// here as they build them, and the page-layout routines read and write them
// through this one implementation.
#pragma once

#include <QHash>
#include <QLabel>
#include <QString>

#include "printjob/page_layout.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace kv {

// A page-layout canvas (画板1, 画板3): shows a page picture at its top-left corner.
class LayoutCanvas : public QLabel {
 public:
  // The canvas's size in pixels.
  static constexpr int kWidth = 240, kHeight = 200;
  explicit LayoutCanvas(QWidget* parent = nullptr);
  void SetPicture(const LayoutPicture* picture);
  // The picture last shown; empty when none.
  const LayoutPicture& Picture() const { return picture_; }
  bool HasPicture() const { return hasPicture_; }

 private:
  LayoutPicture picture_;
  bool hasPicture_ = false;
};

class WidgetLayoutForm : public LayoutForm {
 public:
  // window: where the spinner buttons ("<name>_up", "<name>_down") live;
  // textCanvas: the control whose font measures the cell numbers.
  WidgetLayoutForm(QWidget* window, const char* textCanvas) : window_(window), textCanvas_(textCanvas) {}

  bool IsChecked(const char* name) const override;
  void SetChecked(const char* name, bool on) override;
  Text GetText(const char* name) const override;
  void SetText(const char* name, const Text& text) override;
  bool IsEnabled(const char* name) const override;
  void SetEnabled(const char* name, bool on) override;
  void SetVisible(const char* name, bool on) override;
  int Selection(const char* name) const override;
  int ItemCount(const char* name) const override;
  void Select(const char* name, int index) override;
  void SetSpinMaximum(const char* name, int maximum) override;
  int CanvasWidth(const char* name) const override;
  int CanvasHeight(const char* name) const override;
  std::array<int, 2> TextExtent(const Text& text) const override;
  // A LayoutCanvas shows the picture.
  void ShowPicture(const char* name, const LayoutPicture* picture) override;

 protected:
  // Registers a widget under its control name (also its object name).
  template <class T>
  T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    controls_.insert(QString::fromUtf8(name), widget);
    return widget;
  }
  QWidget* Control(const char* name) const;
  QLineEdit* Edit(const char* name) const;
  QComboBox* Combo(const char* name) const;
  // An edit box registered under name with a spinner beside it: two small
  // buttons named after the box with "_up" and "_down".
  QWidget* SpinEdit(QWidget* parent, const char* name, const char* initial);
  // The 打印驱动 page of 高级选择夹2, which both windows show: the driver
  // buttons, the resolution list and the pixel driver's note.
  void AddDriverPage(QTabWidget* tabs);
  // The 纸张 page: the paper, its size and orientation, and with margins the
  // top and left margins under 有效区域.
  void AddPaperPage(QTabWidget* tabs, bool margins);
  // The box's number plus step written with two decimals, its change
  // handling suppressed.
  void ShowTwoDecimals(const char* name, double step);
  // A paper of 纸张组合框 chosen: the custom size enables the size boxes and
  // returns false (no fit until a size is typed); a preset disables them,
  // writes its size and returns true.
  bool ShowPaperChoice(int index);
  // The caption 纸张方向标签4 in black, or grey while the orientation is fixed.
  void ShowOrientationCaption(bool enabled);
  // The spinner maximum set for a control; fallback when none was.
  int SpinMaximum(const char* name, int fallback) const;

 private:
  QWidget* window_;
  const char* textCanvas_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, int> spinMaximum_;
};

}  // namespace kv
