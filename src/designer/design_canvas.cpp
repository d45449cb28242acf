#include "designer/design_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "designer/page_view.h"
#include "model/global_state.h"

namespace kv {

namespace {

constexpr double kPixelsPerUnit = 96.0 / 2540.0;  // canvas units are 0.01 mm of screen

QColor FromColour(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Qt::BrushStyle HatchBrush(int code) {
  switch (code) {
    case 2: return Qt::BDiagPattern;
    case 3: return Qt::CrossPattern;
    case 4: return Qt::DiagCrossPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::HorPattern;
    case 7: return Qt::VerPattern;
    case 10: case 37: case 46: return Qt::Dense6Pattern;
    case 39: case 40: case 41: case 42: return Qt::Dense5Pattern;
    case 43: case 45: case 53: return Qt::CrossPattern;
    default: return Qt::Dense4Pattern;
  }
}

void DrawShape(QPainter& p, int shape, const QRectF& box, double corner) {
  switch (shape) {
    case kShapeRectangle: p.drawRect(box); break;
    case kShapeEllipse: p.drawEllipse(box); break;
    case kShapeRoundedRectangle: p.drawRoundedRect(box, corner / 2, corner / 2); break;
    case kShapeDiamond: {
      QPolygonF diamond;
      diamond << QPointF(box.center().x(), box.top()) << QPointF(box.right(), box.center().y())
              << QPointF(box.center().x(), box.bottom()) << QPointF(box.left(), box.center().y());
      p.drawPolygon(diamond);
      break;
    }
    default: break;
  }
}

}  // namespace

void DesignCanvas_DrawLabel(QPainter& p) {
  const GlobalState& s = state();
  if (!s.labelOpen || s.viewZoom <= 0) return;
  LabelOutline o = Outline_Compute();
  auto px = [](float units) { return static_cast<int>(units) * kPixelsPerUnit; };
  QRectF box(QPointF(px(o.box[0]), px(o.box[1])), QPointF(px(o.box[2]), px(o.box[3])));
  double corner = o.corner * kPixelsPerUnit;
  const LabelPage& page = s.labelPage;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Shadow first, a fixed distance of screen at every zoom.
  QColor shadow = FromColour(s.pageView.shadowColour);
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  DrawShape(p, page.shape, box.translated(o.shadow[0] * kPixelsPerUnit, o.shadow[1] * kPixelsPerUnit), corner);
  // The page: plain fill, or the hatch in its colour over the background.
  QColor background = FromColour(page.backgroundColour);
  p.setPen(o.pageLines ? QPen(Qt::black) : QPen(background));
  p.setBrush(background);
  DrawShape(p, page.shape, box, corner);
  if (page.hatchStyle != 1 && page.hatchColour != kNoColour) {
    p.setBrush(QBrush(FromColour(page.hatchColour), HatchBrush(page.hatchStyle)));
    DrawShape(p, page.shape, box, corner);
  }
  p.restore();
}

DesignCanvas::DesignCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("主画板组件"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
  DesignCanvas_DrawLabel(p);
}

RulerWidget::RulerWidget(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
  setObjectName(orientation == Qt::Horizontal ? QStringLiteral("横尺子画板") : QStringLiteral("纵尺子画板"));
}

void RulerWidget::paintEvent(QPaintEvent*) {
  const GlobalState& s = state();
  // Drawn into a buffer and copied whole, so the ruler never flickers.
  QImage buffer(size(), QImage::Format_RGB32);
  buffer.fill(QColor(0xFF, 0xFF, 0xE8));
  QPainter p(&buffer);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(9);
  p.setFont(font);
  p.setPen(Qt::black);
  const bool across = orientation_ == Qt::Horizontal;
  const int thick = across ? height() : width();
  const int length = static_cast<int>((across ? width() : height()) / kPixelsPerUnit);
  const float start = across ? s.labelOrigin[0] + s.pageView.scrollOrigin[0]
                             : s.labelOrigin[1] + s.pageView.scrollOrigin[1];
  const int tops[3] = {static_cast<int>(0.3 * thick), static_cast<int>(0.6 * thick), static_cast<int>(0.8 * thick)};
  for (const RulerTick& tick : Ruler_Ticks(length, start)) {
    int at = static_cast<int>(tick.position * kPixelsPerUnit);
    int from = tops[tick.kind];
    if (across) {
      p.drawLine(at, from, at, thick);
      if (!tick.label.empty())
        p.drawText(at + static_cast<int>(0.2 * thick), static_cast<int>(0.1 * thick) + 9,
                   QString::fromStdString(tick.label));
    } else {
      p.drawLine(from, at, thick, at);
      if (!tick.label.empty()) {
        p.save();
        p.translate(static_cast<int>(0.6 * thick) - 9, at + static_cast<int>(0.2 * thick));
        p.rotate(90);
        p.drawText(0, 0, QString::fromStdString(tick.label));
        p.restore();
      }
    }
  }
  p.setPen(Qt::white);
  if (across) p.drawLine(0, thick / 40, width(), thick / 40); else p.drawLine(0, 0, 0, height());
  p.setPen(QColor(0x60, 0x60, 0x60));
  if (across) p.drawLine(0, thick - 1 - thick / 40, width(), thick - 1 - thick / 40);
  else p.drawLine(thick - 1 - thick / 40, 0, thick - 1 - thick / 40, height());
  p.end();
  QPainter out(this);
  out.drawImage(0, 0, buffer);
}

}  // namespace kv
