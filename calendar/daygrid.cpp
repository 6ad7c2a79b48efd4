#include "daygrid.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace vd::calendar {

namespace {

constexpr int kTitleHeight = 16;
const QColor kBorder(0xB0, 0xB0, 0xB0);

// The cell inside its one-pixel border, so that neighbouring days stay apart.
QRect insideOf(int cell) { return cellGeometry(cell).adjusted(1, 1, -1, -1); }

QRect titleRect(int cell) {
  const QRect inside = insideOf(cell);
  return QRect(inside.left(), inside.top(), inside.width(), kTitleHeight);
}

}  // namespace

DayGrid::DayGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(gridSize());
  // The days' scroll bars draw their arrows in the border's grey, as inside a bordered box; the
  // grid itself draws every text in its own colour.
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, kBorder);
  setPalette(pal);
  titleFont_ = font();
  titleFont_.setBold(true);
}

QRect DayGrid::boxRect(int cell) const { return insideOf(cell).adjusted(0, kTitleHeight, 0, 0); }

QRect DayGrid::linesRect(int cell) const {
  QRect r = boxRect(cell);
  if (const QScrollBar* bar = at(cell).bar; bar && !bar->isHidden()) r.setRight(bar->geometry().left() - 1);
  return r;
}

const LineFonts& DayGrid::lineFonts() const {
  if (!fonts_) fonts_.emplace(font());
  return *fonts_;
}

void DayGrid::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) {
    fonts_.reset();
    titleFont_ = font();
    titleFont_.setBold(true);
    for (int cell = 1; cell <= kCellCount; ++cell) updateScrollBar(cell);
  }
  QWidget::changeEvent(e);
}

void DayGrid::keepCells(int first, int last) {
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (cell >= first && cell <= last) continue;
    at(cell).shown = false;
    if (QScrollBar* bar = at(cell).bar) bar->hide();
  }
  update();
}

void DayGrid::showCell(int cell, const QDate& day, const QString& title, const QColor& background) {
  Cell& c = at(cell);
  c.shown = true;
  c.day = day;
  c.title = title;
  c.background = background;
  updateScrollBar(cell);
  update(cellRect(cell));
}

void DayGrid::setLines(int cell, const QList<EventLine>& lines) {
  Cell& c = at(cell);
  if (lines == c.lines) return;
  c.lines = lines;
  if (c.bar) c.bar->setValue(0);
  updateScrollBar(cell);
  update(boxRect(cell));
}

// The bar counts lines: its value is the first line in sight. It shows only when the day holds
// more lines than its box: a 100-pixel cell cannot spare it otherwise.
void DayGrid::updateScrollBar(int cell) {
  Cell& c = at(cell);
  const QRect box = boxRect(cell);
  const int inSight = linesInSight(lineFonts(), box.height());
  const bool needed = c.lines.size() > inSight;
  if (!c.bar && !needed) return;
  if (!c.bar) {
    c.bar = new QScrollBar(Qt::Vertical, this);
    c.bar->setSingleStep(1);
    connect(c.bar, &QScrollBar::valueChanged, this, [this, cell] { update(boxRect(cell)); });
  }
  const int width = c.bar->sizeHint().width();
  c.bar->setGeometry(box.right() + 1 - width, box.top(), width, box.height());
  c.bar->setPageStep(inSight);
  c.bar->setRange(0, std::max(0, int(c.lines.size()) - inSight));
  c.bar->setVisible(needed && c.shown);
}

void DayGrid::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  for (int cell = 1; cell <= kCellCount; ++cell)
    if (at(cell).shown && e->rect().intersects(cellRect(cell))) paintCell(painter, cell);
}

void DayGrid::paintCell(QPainter& painter, int cell) const {
  const Cell& c = at(cell);
  painter.setPen(kBorder);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(cellRect(cell).adjusted(0, 0, -1, -1));

  const QRect title = titleRect(cell);
  painter.fillRect(title, cellTitleBackground());
  painter.setPen(Qt::black);
  painter.setFont(titleFont_);
  painter.drawText(title, Qt::AlignCenter, c.title);

  const QRect box = boxRect(cell);
  painter.fillRect(box, c.background);
  const QRect lines = linesRect(cell);
  painter.setClipRect(lines);
  paintLines(painter, lineFonts(), c.lines, c.bar ? c.bar->value() : 0, lines);
  painter.setClipping(false);
}

int DayGrid::cellAt(const QPoint& pos) const {
  const QPoint origin = cellGeometry(1).topLeft();
  const QSize size = cellGeometry(1).size();
  if (pos.x() < origin.x() || pos.y() < origin.y()) return 0;
  const int column = (pos.x() - origin.x()) / size.width(), row = (pos.y() - origin.y()) / size.height();
  if (column >= 7 || row >= kCellCount / 7) return 0;
  const int cell = row * 7 + column + 1;
  return at(cell).shown ? cell : 0;
}

void DayGrid::setCurrentCell(int cell) { current_ = cell; }

int DayGrid::nextShownCell(int from, int step) const {
  for (int cell = from + step; cell >= 1 && cell <= kCellCount; cell += step)
    if (at(cell).shown) return cell;
  return 0;
}

void DayGrid::mousePressEvent(QMouseEvent* e) {
  if (const int cell = cellAt(e->position().toPoint())) setCurrentCell(cell);
  QWidget::mousePressEvent(e);
}

void DayGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const int cell = cellAt(e->position().toPoint());
  if (cell && linesRect(cell).contains(e->position().toPoint())) {
    setCurrentCell(cell);
    emit cellOpened(cell);
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

// Enter opens the current day; the arrows and page keys scroll it, as in a text box.
void DayGrid::keyPressEvent(QKeyEvent* e) {
  if (!current_ || !at(current_).shown) return e->ignore();
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit cellOpened(current_);
    return;
  }
  QScrollBar* bar = at(current_).bar;
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  if (e->matches(QKeySequence::MoveToPreviousPage)) action = QAbstractSlider::SliderPageStepSub;
  else if (e->matches(QKeySequence::MoveToNextPage)) action = QAbstractSlider::SliderPageStepAdd;
  else if (e->key() == Qt::Key_Up) action = QAbstractSlider::SliderSingleStepSub;
  else if (e->key() == Qt::Key_Down) action = QAbstractSlider::SliderSingleStepAdd;
  if (!bar || action == QAbstractSlider::SliderNoAction) return e->ignore();
  bar->triggerAction(action);
}

void DayGrid::wheelEvent(QWheelEvent* e) {
  const int cell = cellAt(e->position().toPoint());
  QScrollBar* bar = cell ? at(cell).bar : nullptr;
  if (bar && bar->isVisible() && boxRect(cell).contains(e->position().toPoint())) {
    QCoreApplication::sendEvent(bar, e);
    return;
  }
  e->ignore();
}

// Tab walks the shown days before leaving the grid.
bool DayGrid::focusNextPrevChild(bool next) {
  if (const int cell = nextShownCell(current_, next ? 1 : -1)) {
    setCurrentCell(cell);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void DayGrid::focusInEvent(QFocusEvent* e) {
  if (e->reason() == Qt::TabFocusReason) setCurrentCell(nextShownCell(0, 1));
  else if (e->reason() == Qt::BacktabFocusReason) setCurrentCell(nextShownCell(kCellCount + 1, -1));
  QWidget::focusInEvent(e);
}

// Over a day's lines the hint is the day's date; elsewhere the grid's own.
bool DayGrid::showDayTip(QEvent* e) {
  auto* help = static_cast<QHelpEvent*>(e);
  const int cell = cellAt(help->pos());
  if (!cell || !boxRect(cell).contains(help->pos())) return false;
  QToolTip::showText(help->globalPos(), QLocale().toString(at(cell).day, QLocale::ShortFormat), this, boxRect(cell));
  return true;
}

bool DayGrid::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && showDayTip(e)) return true;
  return QWidget::event(e);
}

}  // namespace vd::calendar
