#pragma once
// Event lines (a day's, or the month's own) painted straight onto a read-only box, one line each
// in its colour and weight, cut with an ellipsis at the box's edge and scrolled a line at a time.
// No text document stands behind it: a month of thousands of events fills its boxes for the cost
// of its rows, and only the lines in sight are drawn.
#include <QAbstractScrollArea>
#include <QList>

#include "calendardata.h"

namespace vd::calendar {

class EventBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit EventBox(QWidget* parent = nullptr);

  // Replaces the lines; the same lines again keep the box where it was scrolled to.
  void setLines(const QList<EventLine>& lines);
  const QList<EventLine>& lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int lineHeight() const;
  int linesInSight() const;
  void updateScrollBar();

  QList<EventLine> lines_;
};

}  // namespace vd::calendar
