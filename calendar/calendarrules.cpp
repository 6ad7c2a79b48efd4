/*
 * Holds the calendar rules that need neither a window nor the database. It maps days to the 42
 * cells of a Monday-first grid and cells to pixel rectangles. It picks an event's colour and
 * weight from its kind and whether it is past. It builds the calendar's SQL texts, each ending
 * with plantCondition() before its ordering. monthCells builds on cellOfDay, and gridSize on
 * cellGeometry.
 */
#include "calendarrules.h"

#include "settings.h"

namespace vd::calendar {

int cellOfDay(const QDate& anyDay, int day) {
  const QDate first(anyDay.year(), anyDay.month(), 1);
  // The weekday of the month's first day shifts every day: a month starting on Wednesday (3) puts
  // day 1 in cell 3 and day 31 in cell 33.
  return first.dayOfWeek() + day - 1;  // dayOfWeek: 1 = Monday … 7 = Sunday
}

MonthCells monthCells(const QDate& anyDay) {
  return {cellOfDay(anyDay, 1), cellOfDay(anyDay, anyDay.daysInMonth())};
}

QRect cellGeometry(int cell) {
  const int i = cell - 1;
  // Cell 8 gives i = 7, so column 0 and row 1: QRect(10, 125, 100, 105).
  return QRect(10 + 100 * (i % 7), 20 + 105 * (i / 7), 100, 105);
}

QSize gridSize() {
  const QRect last = cellGeometry(kCellCount);
  // Cell 42 spans 610..709 by 545..649, so the grid is 720 by 660, with a 10-pixel margin past the
  // last cell.
  return QSize(last.right() + 1 + 10, last.bottom() + 1 + 10);
}

// A null kind becomes KindNone, which kindWord and eventStyle treat like a repotting.
int kindOf(const QVariant& typ) { return typ.isNull() ? KindNone : typ.toInt(); }

QString kindWord(int kind) {
  switch (kind) {
    case KindNone:
    case KindRepotting: return QStringLiteral("Rempotage");
    case KindHistory: return QStringLiteral("Autres évènements");
    case KindTask: return QStringLiteral("Tâches");
    default: return QString();
  }
}

EventStyle eventStyle(int kind, bool past) {
  qint32 value;
  switch (kind) {
    case KindNone:
    case KindRepotting: value = past ? 0x0000AE : 0x408000; break;
    case KindHistory: value = past ? 0x0080FF : 0xFF8000; break;
    case KindTask: value = past ? 0xFF09FF : 0xA33A98; break;
    // A kind nobody writes keeps the text colour; the bold rule still tells past from coming.
    default: return {QColor(Qt::black), !past};
  }
  return {winColor(value), !past};
}

bool dayEventPast(const QDate& dat, const QDate& today) { return dat < today; }

bool monthEventPast(int year, int month, const QDate& today) {
  // A December event counts as past once today is in January of the next year.
  return year < today.year() || (year == today.year() && month < today.month());
}

QColor cellTitleBackground() { return winColor(0xB7EBFF); }
QColor pickedDayBackground() { return winColor(0xFFDFDF); }
QColor monthListColour() { return winColor(0x804000); }
QColor calendarBackground() { return winColor(0xF0CAA6); }
QColor cancelledRowColour() { return winColor(0x0000FF); }

QString plantCondition() {
  // The subquery counts the event's plant rows with stk = 0, and the event stays only when that
  // count is zero.
  return QStringLiteral(
      " and ((select count(idplante) from plante where plante.idplante=calendrier.idplante and plante.stk=0)=0)");
}

QString dayEventsSql() {
  return "select * from calendrier where ev_mois = 0 and dat between :debut and :fin" + plantCondition() +
         " order by dat, heure";
}

QString monthEventsSql() {
  return "select * from calendrier where ev_mois = 1 and annee = :annee and mois = :mois" + plantCondition() +
         " order by dat, heure";
}

namespace {

// What the month view shows of an event, and what orders it.
constexpr auto kShownColumns = "select idcalendrier, dat, heure, annee, mois, typ, titre from calendrier";

}  // namespace

QString monthViewDaysSql() {
  return QString(kShownColumns) + " where ev_mois = 0 and dat between :debut and :fin" + plantCondition() +
         " order by dat, heure";
}

QString monthViewMonthSql() {
  return QString(kShownColumns) + " where ev_mois = 1 and annee = :annee and mois = :mois" + plantCondition() +
         " order by dat, heure";
}

QString dayOfEventsSql() {
  return "select * from calendrier where ev_mois = 0 and dat = :dat" + plantCondition() + " order by heure";
}

}  // namespace vd::calendar
