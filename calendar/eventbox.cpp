#include "eventbox.h"

#include <QPainter>
#include <QScrollBar>

namespace vd::calendar {

namespace {

QFont boldOf(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

LineFonts::LineFonts(const QFont& font)
    : normal(font),
      bold(boldOf(font)),
      normalMetrics(normal),
      boldMetrics(bold),
      step(std::max(normalMetrics.lineSpacing(), boldMetrics.lineSpacing())) {}

int linesInSight(const LineFonts& fonts, int height) { return std::max(1, (height - 2 * kLineMargin) / fonts.step); }

void paintLines(QPainter& painter, const LineFonts& fonts, const QList<EventLine>& lines, qsizetype first,
                const QRect& area) {
  const int width = area.width() - 2 * kLineMargin;
  int y = area.top() + kLineMargin;
  for (qsizetype i = first; i < lines.size() && y < area.bottom() + 1; ++i, y += fonts.step) {
    const EventLine& line = lines[i];
    painter.setFont(line.style.bold ? fonts.bold : fonts.normal);
    painter.setPen(line.style.colour);
    const QFontMetrics& metrics = line.style.bold ? fonts.boldMetrics : fonts.normalMetrics;
    painter.drawText(QRect(area.left() + kLineMargin, y, width, fonts.step), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line.text(), Qt::ElideRight, width));
  }
}

EventBox::EventBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(1);
}

void EventBox::setLines(const QList<EventLine>& lines) {
  if (lines == lines_) return;
  lines_ = lines;
  verticalScrollBar()->setValue(0);
  updateScrollBar();
  viewport()->update();
}

// The bar counts lines: its value is the first line in sight.
void EventBox::updateScrollBar() {
  const int inSight = linesInSight(LineFonts(font()), viewport()->height());
  verticalScrollBar()->setPageStep(inSight);
  verticalScrollBar()->setRange(0, std::max(0, int(lines_.size()) - inSight));
}

void EventBox::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollBar();
}

void EventBox::scrollContentsBy(int, int) { viewport()->update(); }

void EventBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  paintLines(painter, LineFonts(font()), lines_, verticalScrollBar()->value(), viewport()->rect());
}

}  // namespace vd::calendar
