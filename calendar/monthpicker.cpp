/*
 * Paints a month of days under a bar of real tool buttons, around three pieces of state: the
 * selected day, the keyboard's cursor day, and the year and month shown. Clicks, keys, the wheel
 * and the bar move the cursor either through moveCursorTo, which turns the page only, or through
 * changeDate, which selects as well. Both go through showMonth, which rewrites the bar and emits
 * currentPageChanged, and then repaint the days through updateDays. The geometry of each cell
 * comes from sectionStart and sectionLength, so the grid always fills the area. The year field is
 * made on the first click and is closed by an application-wide event filter.
 */
#include "monthpicker.h"

#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStaticText>
#include <QtMath>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QToolButton>
#include <utility>

namespace vd::calendar {

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 7;  // the day names, then six weeks

// A button of the bar. The page-turning arrows draw no focus frame, as they never take the focus;
// the month and the year are in the highlighted text colour on the bar, as a usual button under
// the pointer or pressed.
class BarButton : public QToolButton {
 public:
  enum Look { Arrow, Text };
  BarButton(Look look, QWidget* parent) : QToolButton(parent), look_(look) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Arrows drop the focus state. Text buttons take the highlighted text colour unless they are
    // hovered or pressed, so they stand out on the bar's Highlight background.
    if (look_ == Arrow) option.state &= ~QStyle::State_HasFocus;
    else if (!(option.state & QStyle::State_MouseOver) && !isDown())
      option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
  }

 private:
  Look look_;
};

// Lengths of `count` sections sharing `length`, the first ones a pixel longer for what is left.
int sectionStart(int length, int count, int index) {
  // Worked example for 100 pixels in 7 sections: base 14, extra 2, so the starts are 0, 15, 30,
  // 44, …, 86. With sectionLength's 15, 15, 14, … the last section ends exactly at 100.
  const int base = length / count, extra = length % count;
  return index * base + std::min(index, extra);
}

// A day's number or name, laid out once in its font for every picker.
const QStaticText& dayText(const QString& text, const QFont& font, const QString& fontKey) {
  // The cache is shared by every picker and kept for the whole program. The key joins the font key
  // and the text, so each font lays out its own copy.
  static QHash<QString, QStaticText> laidOut;
  const QString key = fontKey + u'|' + text;
  auto found = laidOut.constFind(key);
  if (found == laidOut.cend()) {
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.prepare(QTransform(), font);
    found = laidOut.insert(key, t);
  }
  return *found;
}

int sectionLength(int length, int count, int index) {
  // Index 0 and index 1 of 100/7 get 15 pixels and the rest get 14, which matches the starts given
  // by sectionStart.
  return length / count + (index < length % count ? 1 : 0);
}

}  // namespace

MonthPicker::MonthPicker(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  setFocusPolicy(Qt::StrongFocus);
  // The year and month are set directly rather than through showMonth, so constructing a picker
  // emits no currentPageChanged.
  selected_ = cursor_ = QDate::currentDate();
  year_ = selected_.year();
  month_ = selected_.month();
  // Must come before updateNavigationBar, which writes into the buttons made here.
  buildNavigationBar();
  updateNavigationBar();
}

void MonthPicker::buildNavigationBar() {
  navigationBar_ = new QWidget(this);
  navigationBar_->setObjectName("pNavigation");
  navigationBar_->setAutoFillBackground(true);
  navigationBar_->setBackgroundRole(QPalette::Highlight);
  // Keys that bubble up from the year field pass through the bar; eventFilter flags them for
  // keyPressEvent.
  navigationBar_->installEventFilter(this);

  const auto pageButton = [this](const char* name, QStyle::StandardPixmap arrow) {
    auto* b = new BarButton(BarButton::Arrow, navigationBar_);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setAutoRepeat(true);
    // Clicking an arrow leaves the focus, and so the keyboard's day frame, on the picker.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    b->setIcon(style()->standardIcon(arrow, nullptr, this));
    return b;
  };
  // The row layout mirrors in right-to-left, so the previous-month button sits on the right and
  // points right.
  const bool rtl = isRightToLeft();
  prevMonth_ = pageButton("bMoisPrecedent", rtl ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft);
  nextMonth_ = pageButton("bMoisSuivant", rtl ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight);

  QFont bold = font();
  bold.setBold(true);
  const auto barButton = [&](const char* name) {
    auto* b = new BarButton(BarButton::Text, navigationBar_);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    b->setFont(bold);
    return b;
  };
  monthButton_ = barButton("bMois");
  monthButton_->setPopupMode(QToolButton::InstantPopup);
  // The menu's months are written when it first opens.
  monthMenu_ = new QMenu(monthButton_);
  monthButton_->setMenu(monthMenu_);
  yearButton_ = barButton("bAnnee");

  // Zero-sized until the year field covers the hidden year button; then it takes that button's
  // width so the bar does not close the gap.
  yearSpace_ = new QSpacerItem(0, 0);
  auto* bar = new QHBoxLayout(navigationBar_);
  bar->setContentsMargins(QMargins());
  bar->setSpacing(0);
  bar->addWidget(prevMonth_);
  bar->addStretch();
  bar->addWidget(monthButton_);
  bar->addItem(yearSpace_);
  bar->addWidget(yearButton_);
  bar->addStretch();
  bar->addWidget(nextMonth_);

  // The arrows move the cursor by a month and leave the selected day as it is.
  connect(prevMonth_, &QToolButton::clicked, this, [this] { moveCursorTo(cursor_.addMonths(-1)); });
  connect(nextMonth_, &QToolButton::clicked, this, [this] { moveCursorTo(cursor_.addMonths(1)); });
  connect(monthMenu_, &QMenu::aboutToShow, this, &MonthPicker::fillMonthMenu);
  connect(monthMenu_, &QMenu::triggered, this,
          [this](QAction* month) { moveCursorTo(cursor_.addMonths(month->data().toInt() - cursor_.month())); });
  connect(yearButton_, &QToolButton::clicked, this, &MonthPicker::yearClicked);
}

void MonthPicker::fillMonthMenu() {
  // The menu is filled only once; a LocaleChange clears it so the next opening writes the names in
  // the new locale.
  if (!monthMenu_->isEmpty()) return;
  for (int m = 1; m <= 12; ++m) monthMenu_->addAction(locale().standaloneMonthName(m))->setData(m);
}

void MonthPicker::updateNavigationBar() {
  monthButton_->setText(locale().standaloneMonthName(month_));
  yearButton_->setText(QString::number(year_));
}

void MonthPicker::setSelectedDate(const QDate& date) {
  // Nothing happens only when both the selection and the cursor are already on `date`. If the
  // cursor is elsewhere, it is brought back and the signal is emitted.
  if (!date.isValid() || (date == selected_ && date == cursor_)) return;
  selected_ = cursor_ = date;
  updateDays();
  showMonth(date.year(), date.month());
  emit selectionChanged();
}

void MonthPicker::showMonth(int year, int month) {
  // Same page: no signal and no repaint.
  if (year == year_ && month == month_) return;
  year_ = year;
  month_ = month;
  updateNavigationBar();
  emit currentPageChanged(year, month);
  updateDays();
}

void MonthPicker::setCurrentPage(int year, int month) {
  const QDate first(year, month, 1);
  if (!first.isValid()) return;
  // Keeps the cursor's day number, clamped to the new month: from 31 March, paging to April gives
  // 30 April.
  const QDate day = first.addDays(std::min(cursor_.day(), first.daysInMonth()) - 1);
  showMonth(year, month);
  // The cursor is set after showMonth, so a currentPageChanged handler still sees the previous
  // cursor.
  cursor_ = day;
  updateDays();
}

void MonthPicker::moveCursorTo(const QDate& date) {
  if (!date.isValid()) return;
  setCurrentPage(date.year(), date.month());
}

void MonthPicker::changeDate(const QDate& date) {
  if (!date.isValid()) return;
  const QDate old = selected_;
  // Set before showMonth, so a currentPageChanged handler already sees the new selection.
  // selectionChanged follows only when the day differs.
  selected_ = date;
  showMonth(date.year(), date.month());
  cursor_ = date;
  updateDays();
  if (old != date) emit selectionChanged();
}

// The bar across the top at its own height, the days below it.
void MonthPicker::placeNavigationBar() { navigationBar_->setGeometry(0, 0, width(), navigationBar_->sizeHint().height()); }

void MonthPicker::updateDays() {
  // Only the days are repainted; a hidden picker skips the request.
  if (isVisible()) update(daysArea());
}

// The first day of the grid: the month's first day starts the first week, unless it is a Monday,
// which leaves the week before it in sight.
QDate MonthPicker::firstShownDay() const {
  const QDate first(year_, month_, 1);
  // The grid always starts on a Monday. A month starting on Wednesday (day 3) goes back 2 days;
  // one starting on Monday goes back 7 days. The latest last day, at offset 37, still fits in the
  // 42 cells.
  return first.addDays(-(first.dayOfWeek() == 1 ? 7 : first.dayOfWeek() - 1));
}

QRect MonthPicker::daysArea() const {
  // Relies on placeNavigationBar having given the bar its height.
  const int top = navigationBar_->height();
  return QRect(0, top, width(), height() - top);
}

QRect MonthPicker::cellRect(int row, int column) const {
  const QRect area = daysArea();
  return QRect(area.left() + sectionStart(area.width(), kColumns, column),
               area.top() + sectionStart(area.height(), kRows, row), sectionLength(area.width(), kColumns, column),
               sectionLength(area.height(), kRows, row));
}

QDate MonthPicker::dateAt(const QPoint& pos) const {
  const QRect area = daysArea();
  if (!area.contains(pos)) return {};
  // Walks back from the last row and column to the first cell whose edge is at or before `pos`.
  // Row 0 is the day-name header, so it gives an invalid date.
  int row = kRows - 1, column = kColumns - 1;
  while (row > 0 && cellRect(row, 0).top() > pos.y()) --row;
  while (column > 0 && cellRect(0, column).left() > pos.x()) --column;
  if (row == 0) return {};
  return firstShownDay().addDays(7 * (row - 1) + column);
}

QRect MonthPicker::dateRect(const QDate& date) const {
  const qint64 offset = firstShownDay().daysTo(date);
  // 42 cells are six weeks of seven; the +1 skips the header row.
  if (offset < 0 || offset >= 42) return {};
  return cellRect(1 + int(offset / 7), int(offset % 7));
}

QSize MonthPicker::minimumSizeHint() const {
  // Cached until event() clears it on a locale, font or style change.
  if (sizeHint_.isValid()) return sizeHint_;
  ensurePolished();
  QStyleOption option;
  option.initFrom(this);
  // The margin is added on both sides of each text.
  const int margin = (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option) + 1) * 2;
  int w = 0, h = 0;
  const QFontMetrics fm(font());
  for (int d = 1; d <= 7; ++d) {
    w = std::max(w, fm.horizontalAdvance(locale().dayName(d, QLocale::ShortFormat)) + margin);
    h = std::max(h, fm.height());
  }
  // The numbers 1 to 53 are measured as well, and each cell is made wide enough for the widest.
  for (int d = 1; d <= 53; ++d) w = std::max(w, fm.horizontalAdvance(QString::number(d)) + margin);
  w += 1;
  const QSize bar = navigationBar_->sizeHint();
  // At least as wide as the bar; the height is seven text rows plus the bar.
  sizeHint_ = QSize(std::max(w * kColumns, bar.width()), h * kRows + bar.height());
  return sizeHint_;
}

QSize MonthPicker::sizeHint() const { return minimumSizeHint(); }

void MonthPicker::resizeEvent(QResizeEvent* e) {
  // The year field was placed from the year button's position, so a resize ends the typing before
  // the bar moves.
  if (yearEdit_ && yearEdit_->isVisible()) yearEditingFinished();
  placeNavigationBar();
  QWidget::resizeEvent(e);
}

void MonthPicker::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  // The whole days area gets the base colour, but only the cells in the exposed rectangle are
  // drawn again.
  painter.fillRect(daysArea(), palette().brush(QPalette::Base));
  const DayPaint common = dayPaint();
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      if (e->rect().intersects(cellRect(row, column))) paintCell(painter, row, column, common);
}

// What every cell's drawing shares, the cell's option as an item view prepares it for its items.
MonthPicker::DayPaint MonthPicker::dayPaint() const {
  DayPaint paint;
  QStyleOptionViewItem& option = paint.option;
  option.initFrom(this);
  // Hover and focus are cleared for all cells; paintCell adds the focus back to the cursor's cell
  // only.
  option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
  // Without the focus, the selected day is drawn in the style's inactive state.
  if (!hasFocus()) option.state &= ~QStyle::State_Active;
  option.font = font();
  option.fontMetrics = QFontMetrics(option.font);
  option.locale = locale();
  option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
  option.widget = this;
  const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  option.decorationSize = QSize(icon, icon);
  option.showDecorationSelected = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
  option.displayAlignment = Qt::AlignCenter;
  option.textElideMode = Qt::ElideRight;
  option.features = QStyleOptionViewItem::HasDisplay;
  option.palette.setCurrentColorGroup(QPalette::Normal);
  // The cell colours follow the window's activation, while the selected text colour follows the
  // picker's own active state computed just above.
  paint.group = !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
  paint.textGroup = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                    : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                            : QPalette::Inactive;
  paint.fontKey = option.font.key();
  const QFontMetricsF metrics(option.font);
  // A single text height, rounded up, centres every cell's text vertically.
  paint.textHeight = qCeil(metrics.ascent() + metrics.descent());
  paint.textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return paint;
}

// A day, or a day's name, drawn as an item of a view: its background, its text in the middle,
// the selected day highlighted and the keyboard's day framed while the picker has the focus.
void MonthPicker::paintCell(QPainter& painter, int row, int column, const DayPaint& common) const {
  QStyleOptionViewItem option = common.option;
  option.rect = cellRect(row, column);
  // The grid starts on Monday, so columns 5 and 6 are Saturday and Sunday.
  const bool weekend = column >= 5;
  QColor text = weekend ? QColor(Qt::red) : palette().color(common.group, QPalette::Text);
  if (row == 0) {
    option.text = locale().dayName(column + 1, QLocale::ShortFormat);
    option.backgroundBrush = palette().brush(common.group, QPalette::AlternateBase).color();
  } else {
    const QDate date = firstShownDay().addDays(7 * (row - 1) + column);
    option.text = option.locale.toString(date.day());
    option.backgroundBrush = palette().brush(common.group, QPalette::Base).color();
    // Days of the neighbouring months take the disabled text colour, even on a weekend.
    if (date.month() != month_) text = palette().color(QPalette::Disabled, QPalette::Text);
    if (date == selected_) option.state |= QStyle::State_Selected;
    // The cursor's day is framed only while the picker has the focus.
    if (date == cursor_ && hasFocus()) option.state |= QStyle::State_HasFocus;
  }
  style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
  // The keyboard's day gets its frame from the style; the others are drawn as the style would,
  // their text laid out once for the program.
  if (option.state & QStyle::State_HasFocus) {
    option.palette.setBrush(QPalette::Text, text);
    // The full item control draws the background, the text in the colour put into the palette, and
    // the focus frame.
    return style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
  }
  style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, this);
  // The selected day's text takes the highlighted text colour of the text colour group.
  if (option.state & QStyle::State_Selected) text = option.palette.color(common.textGroup, QPalette::HighlightedText);
  painter.setPen(text);
  const QRect area = option.rect.adjusted(common.textMargin, 0, -common.textMargin, 0);
  const QStaticText& shown = dayText(option.text, option.font, common.fontKey);
  if (painter.font() != option.font) painter.setFont(option.font);
  // Centred horizontally by the laid-out width and vertically by the shared text height, inside
  // the margins.
  painter.drawStaticText(QPointF(area.x() + (area.width() - shown.size().width()) / 2,
                                 area.y() + (area.height() - common.textHeight) / 2),
                         shown);
}

void MonthPicker::mousePressEvent(QMouseEvent* e) {
  setAttribute(Qt::WA_NoMouseReplay);
  setFocus(Qt::MouseFocusReason);
  // Cleared first, so that a press off the days or with another button makes the move and release
  // handlers do nothing.
  pressedOnDay_ = false;
  if (e->button() != Qt::LeftButton) return;
  const QDate date = dateAt(e->position().toPoint());
  if (!date.isValid()) return;
  pressedOnDay_ = true;
  // A press moves only the cursor; the selection waits for the release.
  cursor_ = date;
  updateDays();
}

void MonthPicker::mouseMoveEvent(QMouseEvent* e) {
  if (!pressedOnDay_) return;
  const QDate date = dateAt(e->position().toPoint());
  if (!date.isValid() || date == cursor_) return;
  cursor_ = date;
  updateDays();
}

void MonthPicker::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressedOnDay_) return;
  pressedOnDay_ = false;
  const QDate date = dateAt(e->position().toPoint());
  if (!date.isValid()) return;
  // Selects the day under the pointer at the release, which may differ from the pressed one.
  // clicked is always emitted; activated is emitted only when the style activates on a single
  // click.
  changeDate(date);
  emit clicked(date);
  if (style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this)) emit activated(selected_);
}

void MonthPicker::mouseDoubleClickEvent(QMouseEvent* e) {
  const QDate date = dateAt(e->position().toPoint());
  pressedOnDay_ = false;
  // Activates only the already selected day, and only when a single click did not already do so on
  // the release.
  if (date.isValid() && date == selected_ &&
      !style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this))
    emit activated(selected_);
}

void MonthPicker::keyPressEvent(QKeyEvent* e) {
  // The cancel key restores the shown year and closes the field.
  if (yearEdit_ && yearEdit_->isVisible() && e->matches(QKeySequence::Cancel)) {
    yearEdit_->setValue(year_);
    yearEditingFinished();
    return;
  }
  // What the year field lets through is not for the days.
  if (std::exchange(keyFromBar_, false)) return QWidget::keyPressEvent(e);
  // Left and right swap in right-to-left layouts.
  const int forward = isRightToLeft() ? -1 : 1;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Enter activates the current selection without moving it.
    case Qt::Key_Select: emit activated(selected_); return;
    // Arrow, Home, End and page keys go through changeDate, so they select as well as move. The
    // page keys clamp the day to the target month.
    case Qt::Key_Up: changeDate(cursor_.addDays(-7)); return;
    case Qt::Key_Down: changeDate(cursor_.addDays(7)); return;
    case Qt::Key_Left: changeDate(cursor_.addDays(-forward)); return;
    case Qt::Key_Right: changeDate(cursor_.addDays(forward)); return;
    case Qt::Key_Home: changeDate(QDate(cursor_.year(), cursor_.month(), 1)); return;
    case Qt::Key_End: changeDate(QDate(cursor_.year(), cursor_.month(), cursor_.daysInMonth())); return;
    case Qt::Key_PageUp: changeDate(cursor_.addMonths(-1)); return;
    case Qt::Key_PageDown: changeDate(cursor_.addMonths(1)); return;
    default: QWidget::keyPressEvent(e);
  }
}

// A notch of the wheel turns a page.
void MonthPicker::wheelEvent(QWheelEvent* e) {
  // angleDelta is in eighths of a degree, so one 15-degree notch (120) is one step. Turning the
  // wheel forward goes back a month; deltas below a notch give 0 and are dropped.
  const int steps = e->angleDelta().y() / 8 / 15;
  if (steps) moveCursorTo(cursor_.addMonths(-steps));
}

void MonthPicker::focusInEvent(QFocusEvent* e) {
  // The focus frame and the selected day's colours depend on the focus.
  updateDays();
  QWidget::focusInEvent(e);
}

void MonthPicker::focusOutEvent(QFocusEvent* e) {
  updateDays();
  QWidget::focusOutEvent(e);
}

bool MonthPicker::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::LocaleChange:
      // Clearing the menu makes its next opening write the month names in the new locale.
      if (monthMenu_) monthMenu_->clear();
      updateNavigationBar();
      break;
    case QEvent::FontChange: {
      QFont bold = font();
      bold.setBold(true);
      // The month and year buttons keep a bold copy of the new font.
      monthButton_->setFont(bold);
      yearButton_->setFont(bold);
      break;
    }
    // The cells' colour group follows the window's activation.
    case QEvent::ActivationChange: updateDays(); break;
    default: break;
  }
  const QEvent::Type t = e->type();
  // These events change the measured sizes, so the cached hint is dropped, the bar is placed again
  // and the layout is told.
  if (t == QEvent::LocaleChange || t == QEvent::FontChange || t == QEvent::StyleChange) {
    sizeHint_ = QSize();
    placeNavigationBar();
    updateGeometry();
  }
  return QWidget::event(e);
}

// The year is typed over its button, in a field made the first time.
void MonthPicker::yearClicked() {
  if (!yearEdit_) {
    yearEdit_ = new QSpinBox(navigationBar_);
    yearEdit_->setObjectName("cAnnee");
    yearEdit_->setFrame(false);
    yearEdit_->setRange(QDate::fromJulianDay(0).year(), 9999);
    yearEdit_->setFocusPolicy(Qt::StrongFocus);
    connect(yearEdit_, &QSpinBox::editingFinished, this, &MonthPicker::yearEditingFinished);
    // Emitted once, when the field is made.
    emit yearEditCreated(yearEdit_);
  }
  yearEdit_->setValue(year_);
  // The field is laid over the year button, at the button's height and the field's own width.
  yearEdit_->setGeometry(yearButton_->x(), yearButton_->y(), yearEdit_->sizeHint().width(), yearButton_->height());
  // Holds the hidden button's width so the month button and the arrows stay where they were.
  yearSpace_->changeSize(yearButton_->width(), 0);
  yearButton_->hide();
  setFocusPolicy(Qt::NoFocus);
  yearEdit_->show();
  // An application-wide filter lets eventFilter see presses anywhere; it is removed when the
  // typing ends.
  qApp->installEventFilter(this);
  yearEdit_->raise();
  yearEdit_->selectAll();
  yearEdit_->setFocus(Qt::MouseFocusReason);
}

void MonthPicker::yearEditingFinished() {
  // hide() below can make the field emit editingFinished again; this guard stops that second call.
  if (!yearEdit_->isVisible()) return;
  yearEdit_->hide();
  setFocusPolicy(Qt::StrongFocus);
  qApp->removeEventFilter(this);
  yearSpace_->changeSize(0, 0);
  yearButton_->show();
  // The year is read from the field's text through the locale. addYears keeps the cursor's month
  // and day, clamping 29 February.
  const int year = locale().toInt(yearEdit_->text());
  moveCursorTo(cursor_.addYears(year - cursor_.year()));
}

// A click anywhere else in the window ends the typing of the year. The keys the year field leaves
// reach the picker through the bar, which tells them from the picker's own.
bool MonthPicker::eventFilter(QObject* o, QEvent* e) {
  if (o == navigationBar_) {
    // Keys the year field does not take bubble up through the bar to the picker; the flag makes
    // keyPressEvent pass them on.
    if (e->type() == QEvent::KeyPress) keyFromBar_ = true;
    return false;
  }
  // Only presses while the year field has the focus, and only those in the picker's window.
  if (e->type() == QEvent::MouseButtonPress && yearEdit_ && yearEdit_->hasFocus()) {
    auto* widget = qobject_cast<QWidget*>(o);
    if (widget && widget->window() == window()) {
      const QPoint at = widget->mapTo(window(), static_cast<QMouseEvent*>(e)->position().toPoint());
      // A press outside the field is consumed, closes the typing and gives the focus back to the
      // picker. A press inside the field passes through.
      if (!QRect(yearEdit_->mapTo(window(), QPoint(0, 0)), yearEdit_->size()).contains(at)) {
        e->accept();
        yearEditingFinished();
        setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vd::calendar
