#pragma once
// The month's 42 day cells drawn by one control: each cell a bordered box with its day's title
// above the day's lines. A day holding more lines than its box gets a scroll bar of its own; the
// keyboard works on the cell last clicked or reached by Tab. One control rather than a hundred
// keeps opening and repainting the month cheap: a day's scroll bar is only a picture until the
// pointer, the wheel or the keyboard reaches it, and then a real one takes its place.
#include <QDate>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "calendarrules.h"
#include "eventbox.h"

class QScrollBar;

namespace vd::calendar {

class DayGrid : public QWidget {
  Q_OBJECT
 public:
  explicit DayGrid(QWidget* parent = nullptr);

  // Hides every cell outside first..last (1..42), those about to be shown again: the cells that
  // stay keep their scroll bars in place.
  void keepCells(int first, int last);
  // Shows cell `cell` (1..42) for `day` under `title`, on `background`.
  void showCell(int cell, const QDate& day, const QString& title, const QColor& background);
  // Replaces a cell's lines; the same lines again keep the cell where it was scrolled to.
  void setLines(int cell, const QList<EventLine>& lines);

  bool cellShown(int cell) const { return at(cell).shown; }
  QString cellTitle(int cell) const { return at(cell).title; }
  QDate cellDay(int cell) const { return at(cell).day; }
  QColor cellBackground(int cell) const { return at(cell).background; }
  const QList<EventLine>& cellLines(int cell) const { return at(cell).lines; }
  QRect cellRect(int cell) const { return cellGeometry(cell); }
  // Where a cell's lines and its scroll bar sit, below its title.
  QRect boxRect(int cell) const;
  // True when the day holds more lines than its box, and so shows a scroll bar.
  bool cellScrolls(int cell) const;
  // Where the day's scroll bar shows, an empty rectangle for none.
  QRect scrollBarRect(int cell) const;
  // The day's real scroll bar: none until the user reached it.
  QScrollBar* cellScrollBar(int cell) const { return at(cell).bar; }
  // The cell the keyboard works on, 0 for none.
  int currentCell() const { return current_; }
  void setCurrentCell(int cell);
  // The shown cell at `pos`, 0 for none.
  int cellAt(const QPoint& pos) const;

 signals:
  // Double click on a cell's lines, or Enter on the current cell.
  void cellOpened(int cell);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Cell {
    bool shown = false;
    QDate day;
    QString title;
    QColor background;
    QList<EventLine> lines;
    QScrollBar* bar = nullptr;
  };
  Cell& at(int cell) { return cells_[cell - 1]; }
  const Cell& at(int cell) const { return cells_[cell - 1]; }
  const LineFonts& lineFonts() const;
  QRect linesRect(int cell) const;
  int linesInBox(int cell) const;
  int scrollBarWidth() const;
  QScrollBar* realScrollBar(int cell);
  void updateScrollBar(int cell);
  void paintCell(QPainter& painter, int cell) const;
  void paintScrollBar(QPainter& painter, int cell) const;
  QPixmap scrollBarPicture(int cell) const;
  bool forwardToScrollBar(QMouseEvent* e);
  bool showDayTip(QEvent* e);
  int nextShownCell(int from, int step) const;

  std::array<Cell, kCellCount> cells_;
  int current_ = 0;
  mutable const LineFonts* fonts_ = nullptr;
  mutable int scrollBarWidth_ = 0;
  // Pictures of untouched scroll bars: most days of a full month share a handful of them.
  struct PictureKey {
    QSize size;
    int maximum, pageStep, state, colourGroup;
    qint64 palette;
    qreal ratio;
    bool operator==(const PictureKey&) const = default;
    friend size_t qHash(const PictureKey& k, size_t seed = 0) {
      return qHashMulti(seed, k.size.width(), k.size.height(), k.maximum, k.pageStep, k.state, k.colourGroup,
                        k.palette, k.ratio);
    }
  };
  mutable QHash<PictureKey, QPixmap> scrollBarPictures_;
  // The scroll bar a press on its picture went to, which gets the rest of that click.
  QScrollBar* pressedBar_ = nullptr;
  QFont titleFont_;
  QString titleKey_;
};

}  // namespace vd::calendar
