/*
 * Draws the text cut at the right with "…" to fit the contents width, and shows the full text as a
 * tooltip only while it is cut.
 */
#include "elidedlabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace vd {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // With the width policy ignored, the label takes whatever width the layout leaves and never asks
  // for the width of its whole text.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setTextFormat(Qt::PlainText);
}

// Never narrower than four ellipses, so some of the text always shows.
QSize ElidedLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, QLabel::minimumSizeHint().height()}; }

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ElidedLabel::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) setToolTip(shownText() != text() ? text() : QString());
  return QLabel::event(e);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace vd
