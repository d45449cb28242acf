/*
 * Carries the page view's reads and writes to the main window's widgets. Sizes and scroll
 * positions come straight from the widgets, while new positions, the zoom text and redraws are
 * pushed out to them. While the bars are being set, SettingBars keeps the window's scroll handlers
 * from taking the change for scrolling.
 */
#include "designer/page_view_widgets.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

#include "designer/paragraph_box.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "model/design_view.h"

namespace kv {

int PageViewWidgets::CanvasWidth() const { return parts_.canvas->width(); }
int PageViewWidgets::CanvasHeight() const { return parts_.canvas->height(); }
int PageViewWidgets::HScrollPosition() const { return parts_.hBar->value(); }
int PageViewWidgets::VScrollPosition() const { return parts_.vBar->value(); }

void PageViewWidgets::SetScrollPositions(int h, int v) {
  // setValue sends valueChanged before it returns, so the flag has to stay up around both calls.
  settingBars_ = true;
  parts_.hBar->setValue(h);
  parts_.vBar->setValue(v);
  settingBars_ = false;
}

void PageViewWidgets::RulersChanged(const std::string& zoomText) {
  const Colour c = state().pageView.rulerColour;
  QPalette corner = parts_.rulerCorner->palette();
  // Red is the lowest byte: 0xC08040 gives red 64, green 128, blue 192.
  corner.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  parts_.rulerCorner->setPalette(corner);
  parts_.rulerCorner->setAutoFillBackground(true);
  const QString zoom = QString::fromStdString(zoomText);
  // Setting the text does not send activated, so no zoom command starts from here.
  parts_.zoomBox->setEditText(zoom);
  parts_.statusZoom->setText(zoom);
  parts_.hRuler->update();
  parts_.vRuler->update();
}

void PageViewWidgets::Redraw() {
  // The label is redrawn first, since the canvas update at the end only schedules a paint.
  if (doc_.labelOpen && doc_.viewZoom > 0) LabelEditor::Redraw(DesignView_Of(doc_));
  // A paragraph typed in place follows the zoom, the scrolling and the window's size.
  if (parts_.paragraphBox) parts_.paragraphBox->Reposition();
  parts_.canvas->update();
}

}  // namespace kv
