/*
 * Drives the month calendar window. The constructor starts two read-ahead queries for today's
 * month, one for day events and one for month events, then builds and styles the controls. It
 * leaves the first layout to showEvent through firstMonthPending_. AffichCalendrier loads the day
 * rows for the picked date, fills each day cell of the grid and refreshes the month list when
 * loadMonthEvents reports new rows. A double-click or Enter on a cell or on the month list opens
 * TfCalendar_jour modally, and the view is redrawn only if that editor reports a change. The
 * agenda printer is a single function slot shared by every calendar window.
 */
#include "tfcalendar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSpinBox>
#include <QToolButton>

#include "fctdiv.h"
#include "formhelpers.h"
#include "handlers.h"
#include "pictures.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "tfagenda_imp.h"
#include "tfcalendar_jour.h"
#include "windowstyle.h"

using namespace vd::calendar;

namespace {

// A function-local static, so all windows share one printer, which starts as printAgenda;
// setAgendaPrinter replaces it, an empty function included.
TfCalendar::AgendaPrinter& agendaPrinter() {
  static TfCalendar::AgendaPrinter printer = printAgenda;
  return printer;
}

// Restores the cursor when the scope ends, even if an exception leaves it.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Return and keypad Enter both count, so the keyboard opens the editors like a double-click.
bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

void TfCalendar::setAgendaPrinter(AgendaPrinter printer) { agendaPrinter() = std::move(printer); }

TfCalendar::TfCalendar(vd::AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName("fCalendar");
  setWindowTitle("Calendrier");
  setWindowIcon(vd::icon(vd::Picture::Calendrier));
  setAttribute(Qt::WA_DeleteOnClose);

  // Today's month is read on the database thread while the window is built.
  auto* days = new ReadAheadQuery(ctx_.data->connection(), this);
  // Both queries read for today(), the date selected below, so the first AffichCalendrier finds
  // its rows already on the way.
  days->readAhead(monthViewDaysSql(), dayEventsParams(today()));
  auto* months = new ReadAheadQuery(ctx_.data->connection(), this);
  months->readAhead(monthViewMonthSql(), monthEventsParams(today()));
  qCalendrier = days;
  qCalendrier->setObjectName("qCalendrier");
  qCalendrier->setReadOnly(true);
  qCalendrier_mois = months;
  qCalendrier_mois->setObjectName("qCalendrier_mois");
  qCalendrier_mois->setReadOnly(true);

  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  styleDayGrid();
  // The print button's state is read once here; a printer registered later does not enable a
  // window that is already open.
  bImp->setEnabled(bool(agendaPrinter()));

  cMois->installEventFilter(this);
  // Mouse events reach the box's viewport and key presses the box itself, so both need the filter.
  cMois->viewport()->installEventFilter(this);
  connect(pAgMois, &DayGrid::cellOpened, this, &TfCalendar::j1DblClick);
  vd::connectHandler(bImp, &QToolButton::clicked, this, &TfCalendar::bImpClick);
  vd::connectHandler(bexit, &QToolButton::clicked, this, &TfCalendar::bexitClick);
  connect(Calendar1, &MonthPicker::yearEditCreated, this,
          [this](QSpinBox* year) { vd::installFieldFocusColour(year, *ctx_.settings); });

  period_.clear();
  // This runs before selectionChanged is connected, so selecting today does not lay the month out
  // yet.
  Calendar1->setSelectedDate(today());
  // The month is laid out when the window shows: placing and sizing the window in the main
  // window's area goes on while the month's rows are still being read.
  firstMonthPending_ = true;
  vd::connectHandler(Calendar1, &MonthPicker::selectionChanged, this, &TfCalendar::Calendar1Click);
  vd::connectHandler(Calendar1, &MonthPicker::currentPageChanged, this, &TfCalendar::followPage);
}

TfCalendar::~TfCalendar() = default;

QDate TfCalendar::today() const { return ctx_.services->clock->today(); }

void TfCalendar::AffichCalendrier() {
  // Cleared first, so a later showEvent, for example after a hide, does not lay the month out
  // again.
  firstMonthPending_ = false;
  const QDate picked = Calendar1->selectedDate();
  WaitCursor wait;
  loadDayEvents(*qCalendrier, picked, period_);
  // Each cell takes its lines from the rows already loaded: one pass serves the whole month.
  // The month's own events, read after the day events, may still be on their way meanwhile.
  const QList<QList<EventLine>> lines = linesByDay(*qCalendrier, picked, today());
  const MonthCells cells = monthCells(picked);
  // Only the cells from the month's first to its last day are kept; the loop below fills each of
  // them.
  pAgMois->keepCells(cells.first, cells.last);
  for (int d = 1; d <= picked.daysInMonth(); ++d)
    showCell(cellOfDay(picked, d), QDate(picked.year(), picked.month(), d), picked, lines[d - 1]);
  // The month list is redrawn only when loadMonthEvents returns true; otherwise it keeps its
  // lines.
  if (loadMonthEvents(*qCalendrier_mois, picked, period_)) AffichMois();
}

void TfCalendar::showCell(int cell, const QDate& day, const QDate& picked, const QList<EventLine>& lines) {
  const QColor background =
      day == picked ? pickedDayBackground() : QApplication::palette().color(QPalette::Base);
  pAgMois->showCell(cell, day, vd::NomJour(day.dayOfWeek()) + " " + QString::number(day.day()), background);
  AffichJournee(cell, lines);
}

void TfCalendar::AffichJournee(int cell, const QList<EventLine>& lines) { pAgMois->setLines(cell, lines); }

void TfCalendar::AffichMois() { cMois->setLines(monthLines(*qCalendrier_mois, today())); }

void TfCalendar::Calendar1Click() { AffichCalendrier(); }

// Turning the calendar's page shows that month, on the same day number where it exists.
void TfCalendar::followPage(int year, int month) {
  const QDate picked = Calendar1->selectedDate();
  // Returning on the same month stops the loop between setSelectedDate and the page change it
  // causes.
  if (picked.year() == year && picked.month() == month) return;
  const QDate first(year, month, 1);
  // The day is clamped to the new month's length: 31 January turned to February 2024 gives min(31,
  // 29) = 29, so first.addDays(28) is 29 February.
  Calendar1->setSelectedDate(first.addDays(std::min(picked.day(), first.daysInMonth()) - 1));
}

void TfCalendar::j1DblClick(int cell) {
  const QDate day = pAgMois->cellDay(cell);
  // A cell outside the month has no valid day and opens nothing.
  if (!day.isValid()) return;
  TfCalendar_jour editor(ctx_, this);
  if (editor.ShowJournee(day)) {
    // The query is refreshed before the redraw so the cells read the edited rows.
    qCalendrier->refresh();
    AffichCalendrier();
  }
}

void TfCalendar::cMoisDblClick() {
  TfCalendar_jour editor(ctx_, this);
  // The month editor opens on the month recorded in period_ by the last load.
  if (editor.ShowMois(period_.year, period_.month)) {
    qCalendrier_mois->refresh();
    AffichMois();
  }
}

void TfCalendar::bImpClick() {
  // Checked again because the slot may have been emptied after the button was enabled.
  if (agendaPrinter()) agendaPrinter()(ctx_, Calendar1->selectedDate(), this);
}

void TfCalendar::bexitClick() { vd::closeForm(this); }

bool TfCalendar::eventFilter(QObject* o, QEvent* e) {
  const bool open = e->type() == QEvent::MouseButtonDblClick || isEnter(e);
  if (open) {
    // The comma runs the month editor, then consumes the event so it goes no further.
    if (o == cMois || o == cMois->viewport()) return cMoisDblClick(), true;
  }
  return QWidget::eventFilter(o, e);
}

void TfCalendar::showEvent(QShowEvent* e) {
  if (firstMonthPending_) AffichCalendrier();
  QWidget::showEvent(e);
}

void TfCalendar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // bexit is not in the header's layout, so it is placed by hand 15 px from the right edge and
  // centred vertically: a 40 px header and a 32 px button give y = 4; raise keeps it above the
  // header.
  bexit->move(width() - bexit->width() - 15, (header_->height() - bexit->height()) / 2);
  bexit->raise();
}

void TfCalendar::closeEvent(QCloseEvent* e) {
  // ctx_.shell may be null; when it is not, closing gives navigation back and shows the browser.
  if (ctx_.shell) {
    ctx_.shell->setNavigationEnabled(true);
    ctx_.shell->AffichBrowser();
  }
  e->accept();
}
