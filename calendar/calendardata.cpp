#include "calendardata.h"

#include "fctdiv.h"
#include "query.h"

namespace vd::calendar {

namespace {

QString lineText(const vd::DataSet& q, int row, int titre) { return "- " + q.rowValue(row, titre).toString(); }

}  // namespace

bool loadDayEvents(vd::Query& q, const QDate& day, LoadedPeriod& period) {
  const QDate first = vd::DebutMois(day), last = vd::FinMois(day);
  if (q.isActive() && first == period.first && last == period.last) return false;
  q.close();
  q.setSql(dayEventsSql());
  q.setParam("debut", first);
  q.setParam("fin", last);
  q.open();
  period.first = first;
  period.last = last;
  return true;
}

bool loadMonthEvents(vd::Query& q, const QDate& day, LoadedPeriod& period) {
  if (q.isActive() && day.year() == period.year && day.month() == period.month) return false;
  q.close();
  q.setSql(monthEventsSql());
  q.setParam("annee", day.year());
  q.setParam("mois", day.month());
  q.open();
  period.year = day.year();
  period.month = day.month();
  return true;
}

QHash<QDate, QList<EventLine>> linesByDay(const vd::DataSet& q, const QDate& today) {
  QHash<QDate, QList<EventLine>> lines;
  if (!q.isActive()) return lines;
  const int titre = q.fieldIndex("titre"), typ = q.fieldIndex("typ"), dat = q.fieldIndex("dat");
  for (int r = 0; r < q.recordCount(); ++r) {
    const QDate day = q.rowValue(r, dat).toDate();
    lines[day].append({lineText(q, r, titre), eventStyle(kindOf(q.rowValue(r, typ)), dayEventPast(day, today))});
  }
  return lines;
}

QList<EventLine> monthLines(const vd::DataSet& q, const QDate& today) {
  QList<EventLine> lines;
  if (!q.isActive()) return lines;
  const int titre = q.fieldIndex("titre"), typ = q.fieldIndex("typ");
  const int annee = q.fieldIndex("annee"), mois = q.fieldIndex("mois");
  for (int r = 0; r < q.recordCount(); ++r) {
    const bool past = monthEventPast(q.rowValue(r, annee).toInt(), q.rowValue(r, mois).toInt(), today);
    lines.append({lineText(q, r, titre), eventStyle(kindOf(q.rowValue(r, typ)), past)});
  }
  return lines;
}

}  // namespace vd::calendar
