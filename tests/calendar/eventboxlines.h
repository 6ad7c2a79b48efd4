#pragma once
// The lines a calendar box or day cell draws, with their colour and weight, as the user sees
// them, and the day cells of the month grid reached as the user reaches them.
#include <QScrollBar>
#include <QtTest>

#include "calendardb.h"
#include "daygrid.h"
#include "eventbox.h"

namespace vd::test {

// One day of the month grid: its box, the lines it shows, and the mouse and keys on it.
struct DayCell {
  calendar::DayGrid* grid = nullptr;
  int cell = 0;

  QColor background() const { return grid->cellBackground(cell); }
  QDate day() const { return grid->cellDay(cell); }
  const QList<calendar::EventLine>& lines() const { return grid->cellLines(cell); }
  // The day's scroll bar as the pointer finds it on the box's right edge; none when its lines fit.
  QScrollBar* verticalScrollBar() const {
    const QRect bar = grid->scrollBarRect(cell);
    if (bar.isEmpty()) return nullptr;
    QMouseEvent move(QEvent::MouseMove, bar.center(), grid->mapToGlobal(bar.center()), Qt::NoButton, {}, {});
    QApplication::sendEvent(grid, &move);
    return grid->cellScrollBar(cell);
  }
  QPoint centre() const { return grid->boxRect(cell).center(); }
  // Clicking the day makes it the one the keyboard works on.
  void focus() const {
    grid->setFocus();
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre());
  }
  void keyClick(Qt::Key key) const { QTest::keyClick(grid, key); }
  void doubleClick() const { QTest::mouseDClick(grid, Qt::LeftButton, {}, centre()); }
};

inline DayCell dayCell(calendar::DayGrid* grid, const QDate& day) {
  return {grid, calendar::cellOfDay(day, day.day())};
}

inline QList<ShownLine> shownLines(const QList<calendar::EventLine>& lines) {
  QList<ShownLine> out;
  for (const calendar::EventLine& l : lines) out.append({l.text(), l.style.colour, l.style.bold});
  return out;
}
inline QList<ShownLine> shownLines(const calendar::EventBox* box) { return shownLines(box->lines()); }
inline QList<ShownLine> shownLines(const DayCell& day) { return shownLines(day.lines()); }

template <typename Box>
QStringList shownTexts(const Box& box) {
  QStringList out;
  for (const ShownLine& l : shownLines(box)) out << l.text;
  return out;
}

}  // namespace vd::test
