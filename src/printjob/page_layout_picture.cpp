/*
 * Paints a prepared LayoutPicture cell by cell: the outline first, then the number over it, so the
 * white fill cannot hide the text. All cells share one size and one shape, and their positions
 * arrive already in pixels. A page without area, or an image that cannot be allocated, gives a
 * null QImage.
 */
#include "printjob/page_layout_picture.h"

#include <QPainter>
#include <QPolygon>

#include "label_draw/label_redraw.h"

namespace kv {

namespace {

// Red sits in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor FromColour(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

QImage PageLayout_RenderPicture(const LayoutPicture& picture, const QFont& font) {
  if (picture.width <= 0 || picture.height <= 0) return QImage();
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  if (image.isNull()) return QImage();  // allocation refused
  image.fill(FromColour(picture.background));
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  const int w = picture.labelWidth;
  const int h = picture.labelHeight;
  for (const LayoutPicture::Cell& cell : picture.cells) {
    const QRect box(cell.x, cell.y, w, h);
    switch (picture.shape) {
      case kShapeEllipse: painter.drawEllipse(box); break;
      case kShapeRoundedRectangle:
        // The corner size is the ellipse of the corner; Qt takes its radii.
        painter.drawRoundedRect(box, picture.cornerRadius / 2, picture.cornerRadius / 2);
        break;
      case kShapeDiamond: {
        const auto v = LabelEditor::DiamondVertices(float(cell.x), float(cell.y), float(cell.x + w),
                                                    float(cell.y + h));
        QPolygon polygon;
        // The vertices come as a flat run of x, y pairs, hence the step of two.
        for (std::size_t i = 0; i < v.size(); i += 2) polygon << QPoint(v[i], v[i + 1]);
        painter.drawPolygon(polygon);
        break;
      }
      default: painter.drawRect(box); break;
    }
    // Qt places text by its baseline; adding the ascent makes textY the top edge.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(cell.textX, cell.textY + ascent, QString::number(cell.number));
  }
  return image;
}

}  // namespace kv
