#include "eventbox.h"

#include <QPainter>
#include <QScrollBar>

namespace vd::calendar {

namespace {

constexpr int kMargin = 4;  // as a text box leaves around its text

}  // namespace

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

int EventBox::lineHeight() const {
  QFont bold = font();
  bold.setBold(true);
  return std::max(fontMetrics().lineSpacing(), QFontMetrics(bold).lineSpacing());
}

int EventBox::linesInSight() const { return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight()); }

// The bar counts lines: its value is the first line in sight.
void EventBox::updateScrollBar() {
  const int inSight = linesInSight();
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
  QFont normal = font(), bold = font();
  bold.setBold(true);
  const QFontMetrics normalMetrics(normal), boldMetrics(bold);
  const int step = lineHeight(), width = viewport()->width() - 2 * kMargin;
  int y = kMargin;
  for (qsizetype i = verticalScrollBar()->value(); i < lines_.size() && y < viewport()->height(); ++i, y += step) {
    const EventLine& line = lines_[i];
    painter.setFont(line.style.bold ? bold : normal);
    painter.setPen(line.style.colour);
    const QFontMetrics& metrics = line.style.bold ? boldMetrics : normalMetrics;
    painter.drawText(QRect(kMargin, y, width, step), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line.text, Qt::ElideRight, width));
  }
}

}  // namespace vd::calendar
