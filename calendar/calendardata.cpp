/*
 * Loads a month's events either as dated rows over the month's date range or as rows keyed by year
 * and month, and turns them into styled lines. ReadAheadQuery can start its statement on the
 * DbThread ahead of time; the next fetchRows hands those rows over only if the query's SQL and
 * parameters still match what was read ahead, and otherwise reads as usual. loadDayEvents and
 * loadMonthEvents reopen a query only when the period changes and record the new period in the
 * caller's LoadedPeriod. linesByDay and monthLines then read the open query into one list per day
 * or one flat list.
 */
#include "calendardata.h"

#include "dbthread.h"
#include "fctdiv.h"

namespace vd::calendar {

// Rows are shared by pointer between the posted job and this query, so the job can fill them while
// the query keeps the future. The connection pointer is captured, so the connection must outlive
// the job.
void ReadAheadQuery::readAhead(const QString& sql, const vd::Params& params) {
  aheadSql_ = sql;
  aheadParams_ = params;
  auto rows = std::make_shared<vd::Rows>();
  aheadRows_ = rows;
  vd::Connection* db = &connection();
  ahead_ = vd::DbThread::instance().post([db, sql, params, rows] { *rows = db->query(sql, params); });
}

// Only the parameters the query itself declares are compared; extra entries in params are ignored.
bool ReadAheadQuery::asksForReadAhead(const vd::Params& params) const {
  if (sql() != aheadSql_) return false;
  for (const QString& name : paramNames())
    if (param(name) != params.value(name)) return false;
  return true;
}

// The rows read ahead serve once; what their reading threw is thrown here.
vd::Rows ReadAheadQuery::fetchRows() {
  if (!ahead_.valid()) return vd::Query::fetchRows();
  // Moved out before the match check, so a read-ahead serves at most once; an unmatched one is
  // dropped without waiting for its job.
  std::future<void> ahead = std::move(ahead_);
  const std::shared_ptr<vd::Rows> rows = std::move(aheadRows_);
  if (!asksForReadAhead(aheadParams_)) return vd::Query::fetchRows();
  // Waits for the job and rethrows anything its query threw.
  ahead.get();
  return std::move(*rows);
}

vd::Params dayEventsParams(const QDate& day) { return {{"debut", vd::DebutMois(day)}, {"fin", vd::FinMois(day)}}; }

vd::Params monthEventsParams(const QDate& day) { return {{"annee", day.year()}, {"mois", day.month()}}; }

namespace {

void openOn(vd::Query& q, const QString& sql, const vd::Params& params) {
  q.close();
  q.setSql(sql);
  for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
  q.open();
}

}  // namespace

bool loadDayEvents(vd::Query& q, const QDate& day, LoadedPeriod& period) {
  const QDate first = vd::DebutMois(day), last = vd::FinMois(day);
  // Moving to another day of the same month keeps the open rows. The period is recorded only after
  // open returns, so an open that throws leaves it unchanged.
  if (q.isActive() && first == period.first && last == period.last) return false;
  openOn(q, monthViewDaysSql(), dayEventsParams(day));
  period.first = first;
  period.last = last;
  return true;
}

bool loadMonthEvents(vd::Query& q, const QDate& day, LoadedPeriod& period) {
  // Same rule as loadDayEvents, keyed on year and month instead of the date range.
  if (q.isActive() && day.year() == period.year && day.month() == period.month) return false;
  openOn(q, monthViewMonthSql(), monthEventsParams(day));
  period.year = day.year();
  period.month = day.month();
  return true;
}

// First pass maps each row to its day offset and counts rows per day, so each day's list is
// reserved once; rows with an invalid date or one outside the month are skipped. A row dated 5
// March in March has offset 4 and goes to lines[4].
QList<QList<EventLine>> linesByDay(const vd::DataSet& q, const QDate& month, const QDate& today) {
  QList<QList<EventLine>> lines(month.daysInMonth());
  if (!q.isActive()) return lines;
  const int titre = q.fieldIndex("titre"), typ = q.fieldIndex("typ"), dat = q.fieldIndex("dat");
  // Days as offsets from the first of the month: no calendar arithmetic per row.
  const qint64 first = QDate(month.year(), month.month(), 1).toJulianDay();
  QList<int> dayOf(q.recordCount(), -1);
  QList<int> counts(lines.size(), 0);
  for (int r = 0; r < q.recordCount(); ++r) {
    const QDate day = q.rowValue(r, dat).toDate();
    const qint64 offset = day.isValid() ? day.toJulianDay() - first : -1;
    if (offset < 0 || offset >= lines.size()) continue;
    dayOf[r] = int(offset);
    ++counts[dayOf[r]];
  }
  for (int d = 0; d < lines.size(); ++d) lines[d].reserve(counts[d]);
  for (int r = 0; r < q.recordCount(); ++r) {
    if (dayOf[r] < 0) continue;
    const bool past = dayEventPast(QDate::fromJulianDay(first + dayOf[r]), today);
    lines[dayOf[r]].append({q.rowValue(r, titre).toString(), eventStyle(kindOf(q.rowValue(r, typ)), past)});
  }
  return lines;
}

QList<EventLine> monthLines(const vd::DataSet& q, const QDate& today) {
  QList<EventLine> lines;
  if (!q.isActive()) return lines;
  lines.reserve(q.recordCount());
  const int titre = q.fieldIndex("titre"), typ = q.fieldIndex("typ");
  const int annee = q.fieldIndex("annee"), mois = q.fieldIndex("mois");
  for (int r = 0; r < q.recordCount(); ++r) {
    // Past is decided by the row's year and month alone; lines keep the query's order.
    const bool past = monthEventPast(q.rowValue(r, annee).toInt(), q.rowValue(r, mois).toInt(), today);
    lines.append({q.rowValue(r, titre).toString(), eventStyle(kindOf(q.rowValue(r, typ)), past)});
  }
  return lines;
}

}  // namespace vd::calendar
