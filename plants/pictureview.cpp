/*
 * Shows one pixmap scaled into the widget and emits clicked on a left release inside it. load and
 * clear both go through setPixmap, which repaints.
 */
#include "pictureview.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace vd {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

bool PictureView::load(const QString& path, QString* error) {
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = reader.errorString();
    // Emptied on failure so a previous picture does not stay shown.
    clear();
    return false;
  }
  setPixmap(QPixmap::fromImage(image));
  return true;
}

void PictureView::setPixmap(const QPixmap& p) {
  pixmap_ = p;
  update();
}

void PictureView::clear() { setPixmap({}); }

void PictureView::paintEvent(QPaintEvent*) {
  if (pixmap_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSize fit = pixmap_.size().scaled(size(), Qt::KeepAspectRatio);
  // Example: a 400x300 pixmap in a 200x200 view fits to 200x150, drawn at (0, 25).
  const QRect target(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
  p.drawPixmap(target, pixmap_);
}

void PictureView::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside the widget, after a press dragged away, is not a click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(e);
}

QCursor PictureView::magnifierCursor() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 5));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 2.5));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(QPointF(8, 12), QPointF(16, 12));
  p.drawLine(QPointF(12, 8), QPointF(12, 16));
  p.end();
  // The hotspot is the lens centre.
  return QCursor(pm, 12, 12);
}

}  // namespace vd
