#include "daygrid.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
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

// A day's vertical scroll bar at its top, as the bar draws itself when neither pressed nor under
// the pointer (the real bar takes over there).
QStyleOptionSlider scrollBarOption(const QWidget* grid, const QSize& size, int maximum, int pageStep) {
  QStyleOptionSlider option;
  option.initFrom(grid);
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  option.rect = QRect(QPoint(), size);
  option.styleObject = nullptr;
  option.orientation = Qt::Vertical;
  option.minimum = 0;
  option.maximum = maximum;
  option.sliderPosition = option.sliderValue = 0;
  option.singleStep = 1;
  option.pageStep = pageStep;
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  return option;
}

}  // namespace

DayGrid::DayGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // to put a real scroll bar under the pointer before it presses
  setFixedSize(gridSize());
  // The days' scroll bars draw their arrows in the border's grey, as inside a bordered box; the
  // grid itself draws every text in its own colour.
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, kBorder);
  setPalette(pal);
  titleFont_ = font();
  titleFont_.setBold(true);
  titleKey_ = titleFont_.key();
}

QRect DayGrid::boxRect(int cell) const { return insideOf(cell).adjusted(0, kTitleHeight, 0, 0); }

QRect DayGrid::linesRect(int cell) const {
  QRect r = boxRect(cell);
  if (cellScrolls(cell)) r.setRight(r.right() - scrollBarWidth());
  return r;
}

int DayGrid::linesInBox(int cell) const { return linesInSight(lineFonts(), boxRect(cell).height()); }

bool DayGrid::cellScrolls(int cell) const { return at(cell).shown && at(cell).lines.size() > linesInBox(cell); }

QRect DayGrid::scrollBarRect(int cell) const {
  if (!cellScrolls(cell)) return {};
  const QRect box = boxRect(cell);
  return QRect(box.right() + 1 - scrollBarWidth(), box.top(), scrollBarWidth(), box.height());
}

// The width a vertical scroll bar asks for in this style.
int DayGrid::scrollBarWidth() const {
  if (!scrollBarWidth_) {
    const QStyleOptionSlider option = scrollBarOption(this, QSize(), 0, 1);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, this);
    const int sliderMin = style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, &option, this);
    const QSize least(extent, 2 * extent + sliderMin);
    scrollBarWidth_ = style()->sizeFromContents(QStyle::CT_ScrollBar, &option, least, this).width();
  }
  return scrollBarWidth_;
}

const LineFonts& DayGrid::lineFonts() const {
  if (!fonts_) fonts_ = &LineFonts::of(font());
  return *fonts_;
}

void DayGrid::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) {
    fonts_ = nullptr;
    titleFont_ = font();
    titleFont_.setBold(true);
    titleKey_ = titleFont_.key();
  }
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange) {
    scrollBarWidth_ = 0;
    scrollBarPictures_.clear();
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

// The day's real scroll bar, made when the user first reaches the day's scroll bar.
QScrollBar* DayGrid::realScrollBar(int cell) {
  Cell& c = at(cell);
  if (!c.bar) {
    c.bar = new QScrollBar(Qt::Vertical, this);
    c.bar->setSingleStep(1);
    connect(c.bar, &QScrollBar::valueChanged, this, [this, cell] { update(boxRect(cell)); });
    updateScrollBar(cell);
  }
  return c.bar;
}

// The bar counts lines: its value is the first line in sight. It shows only when the day holds
// more lines than its box: a 100-pixel cell cannot spare it otherwise. A day without a real bar
// is at its first line, and its bar's picture follows its lines by itself.
void DayGrid::updateScrollBar(int cell) {
  Cell& c = at(cell);
  if (!c.bar) return;
  const int inSight = linesInBox(cell);
  c.bar->setPageStep(inSight);
  c.bar->setRange(0, std::max(0, int(c.lines.size()) - inSight));
  const QRect place = scrollBarRect(cell);
  if (!place.isEmpty()) c.bar->setGeometry(place);
  c.bar->setVisible(!place.isEmpty());
}

void DayGrid::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  for (int cell = 1; cell <= kCellCount; ++cell)
    if (at(cell).shown && e->rect().intersects(cellRect(cell))) paintCell(painter, cell);
}

void DayGrid::paintCell(QPainter& painter, int cell) const {
  const Cell& c = at(cell);
  // The one-pixel border, as four filled lines: cheaper than a drawn outline.
  const QRect r = cellRect(cell);
  painter.fillRect(r.left(), r.top(), r.width(), 1, kBorder);
  painter.fillRect(r.left(), r.bottom(), r.width(), 1, kBorder);
  painter.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, kBorder);
  painter.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, kBorder);

  const QRect title = titleRect(cell);
  painter.fillRect(title, cellTitleBackground());
  painter.setPen(Qt::black);
  painter.setFont(titleFont_);
  paintCentredText(painter, title, c.title, titleKey_);

  const QRect box = boxRect(cell);
  painter.fillRect(box, c.background);
  const QRect lines = linesRect(cell);
  painter.setClipRect(lines);
  paintLines(painter, lineFonts(), c.lines, c.bar ? c.bar->value() : 0, lines);
  painter.setClipping(false);
  paintScrollBar(painter, cell);
}

void DayGrid::paintScrollBar(QPainter& painter, int cell) const {
  const QScrollBar* bar = at(cell).bar;
  if ((bar && !bar->isHidden()) || !cellScrolls(cell)) return;
  painter.drawPixmap(scrollBarRect(cell).topLeft(), scrollBarPicture(cell));
}

QPixmap DayGrid::scrollBarPicture(int cell) const {
  const QSize size = scrollBarRect(cell).size();
  const int inSight = linesInBox(cell);
  const QStyleOptionSlider option = scrollBarOption(this, size, int(at(cell).lines.size()) - inSight, inSight);
  const qreal ratio = devicePixelRatioF();
  const PictureKey key{size, option.maximum, option.pageStep, int(option.state),
                       int(option.palette.currentColorGroup()), option.palette.cacheKey(), ratio};
  if (const auto found = scrollBarPictures_.constFind(key); found != scrollBarPictures_.cend()) return *found;
  QPixmap picture(size * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // The pen and font a widget starts its painting with.
  painter.setPen(option.palette.color(QPalette::WindowText));
  painter.setFont(font());
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  painter.end();
  if (scrollBarPictures_.size() >= 64) scrollBarPictures_.clear();
  scrollBarPictures_.insert(key, picture);
  return picture;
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

// A press on a day's scroll bar picture goes to the real bar made in its place, and so does the
// rest of that click, as the bar would have had them all.
void DayGrid::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const int cell = cellAt(pos);
  if (cell && !pressedBar_ && scrollBarRect(cell).contains(pos)) pressedBar_ = realScrollBar(cell);
  if (forwardToScrollBar(e)) return;
  if (cell) setCurrentCell(cell);
  QWidget::mousePressEvent(e);
}

void DayGrid::mouseMoveEvent(QMouseEvent* e) {
  if (forwardToScrollBar(e)) return;
  const QPoint pos = e->position().toPoint();
  const int cell = cellAt(pos);
  if (cell && !e->buttons() && scrollBarRect(cell).contains(pos)) realScrollBar(cell);
  QWidget::mouseMoveEvent(e);
}

void DayGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (forwardToScrollBar(e)) return;
  QWidget::mouseReleaseEvent(e);
}

bool DayGrid::forwardToScrollBar(QMouseEvent* e) {
  if (!pressedBar_) return false;
  QMouseEvent copy(e->type(), pressedBar_->mapFrom(this, e->position()), e->scenePosition(), e->globalPosition(),
                   e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
  QScrollBar* bar = pressedBar_;
  if (e->type() == QEvent::MouseButtonRelease && !e->buttons()) pressedBar_ = nullptr;
  QCoreApplication::sendEvent(bar, &copy);
  e->setAccepted(copy.isAccepted());
  return true;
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
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  if (e->matches(QKeySequence::MoveToPreviousPage)) action = QAbstractSlider::SliderPageStepSub;
  else if (e->matches(QKeySequence::MoveToNextPage)) action = QAbstractSlider::SliderPageStepAdd;
  else if (e->key() == Qt::Key_Up) action = QAbstractSlider::SliderSingleStepSub;
  else if (e->key() == Qt::Key_Down) action = QAbstractSlider::SliderSingleStepAdd;
  if (action == QAbstractSlider::SliderNoAction || !cellScrolls(current_)) return e->ignore();
  realScrollBar(current_)->triggerAction(action);
}

void DayGrid::wheelEvent(QWheelEvent* e) {
  const int cell = cellAt(e->position().toPoint());
  if (cell && cellScrolls(cell) && boxRect(cell).contains(e->position().toPoint())) {
    QCoreApplication::sendEvent(realScrollBar(cell), e);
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
