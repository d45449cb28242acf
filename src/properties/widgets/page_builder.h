// Lays out a property page or a part of one: rows of a label and a control,
// each control registered with the panel under its name.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "qt_ui/ui_text.h"
#include "properties/widgets/colour_picker.h"
#include "properties/widgets/panel_form.h"

namespace kv {

class PageBuilder {
 public:
  PageBuilder(PanelForm* panel, QWidget* page) : panel_(panel), grid_(new QGridLayout(page)) {
    grid_->setContentsMargins(6, 6, 6, 6);
    grid_->setVerticalSpacing(4);
    grid_->setColumnStretch(1, 1);
  }
  PageBuilder(PanelForm* panel, QGridLayout* grid) : panel_(panel), grid_(grid) {}

  template <typename W>
  W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    panel_->Register(w);
    return w;
  }
  void Row(const char* label, QWidget* control) {
    if (label) grid_->addWidget(new QLabel(Ui(label)), row_, 0);
    grid_->addWidget(control, row_, label ? 1 : 0, 1, label ? 1 : 2);
    ++row_;
  }
  QLineEdit* Edit(const char* name, const char* label) {
    auto* e = Named(new QLineEdit, name);
    Row(label, e);
    return e;
  }
  // An edit box with the two buttons of a handled spinner (name_上, name_下).
  QLineEdit* SpinEdit(const char* name, const char* label, const std::function<void(int)>& spin) {
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* e = Named(new QLineEdit, name);
    h->addWidget(e);
    for (int direction : {1, -1}) {
      auto* b = new QToolButton;
      b->setObjectName(QString::fromUtf8(name) + (direction == 1 ? QStringLiteral("_上") : QStringLiteral("_下")));
      b->setArrowType(direction == 1 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 20);
      b->setFocusPolicy(Qt::NoFocus);
      QObject::connect(b, &QToolButton::clicked, b, [spin, direction] { spin(direction); });
      h->addWidget(b);
    }
    Row(label, holder);
    return e;
  }
  QComboBox* Combo(const char* name, const char* label) {
    auto* c = Named(new QComboBox, name);
    // Long items (date samples, font names) do not widen the page beyond the panel.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    Row(label, c);
    return c;
  }
  ColourPicker* Picker(const char* name, const char* label, const std::function<void()>& changed) {
    auto* p = Named(new ColourPicker, name);
    p->changed = changed;
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(p);
    h->addStretch();
    Row(label, holder);
    return p;
  }
  QCheckBox* Check(const char* name, const char* text) {
    auto* c = Named(new QCheckBox(Ui(text)), name);
    Row(nullptr, c);
    return c;
  }
  // A check box with its "设置" button (disabled at first) on one row.
  QCheckBox* CheckWithButton(const char* name, const char* text, const char* button, QPushButton** made) {
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    auto* c = Named(new QCheckBox(Ui(text)), name);
    auto* push = Named(new QPushButton(Ui("设置")), button);
    push->setEnabled(false);
    h->addWidget(c);
    h->addStretch();
    h->addWidget(push);
    Row(nullptr, holder);
    *made = push;
    return c;
  }
  QRadioButton* Radio(const char* name, const char* text) {
    auto* r = Named(new QRadioButton(Ui(text)), name);
    Row(nullptr, r);
    return r;
  }
  // A focus sink: takes the focus only to hand it to the design canvas.
  void Sink(const char* name) {
    auto* e = Named(new QLineEdit, name);
    e->setFixedSize(1, 1);
    e->setFrame(false);
    e->installEventFilter(panel_->Widget());
    grid_->addWidget(e, row_++, 0);
  }
  // The segmentation check box and its group with the separator and rule boxes.
  void Segments(const char* check, const char* group, const char* separator, const char* rule) {
    Check(check, "是否分段效果");
    auto* box = Named(new QGroupBox(Ui("分段设置:")), group);
    PageBuilder g(panel_, box);
    g.Edit(separator, "分段符号:");
    g.Edit(rule, "分段规则:");
    Row(nullptr, box);
  }
  void End() { grid_->setRowStretch(row_, 1); }
  QGridLayout* grid() { return grid_; }

 private:
  PanelForm* panel_;
  QGridLayout* grid_;
  int row_ = 0;
};

}  // namespace kv
