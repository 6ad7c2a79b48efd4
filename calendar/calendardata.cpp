#include "calendardata.h"

#include "fctdiv.h"
#include "query.h"

namespace vd::calendar {

namespace {

// "- " and the title, in one allocation: a month may hold thousands of them.
QString lineText(const vd::DataSet& q, int row, int titre) {
  const QString title = q.rowValue(row, titre).toString();
  QString text;
  text.reserve(2 + title.size());
  return text.append(u"- ").append(title);
}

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

QList<QList<EventLine>> linesByDay(const vd::DataSet& q, const QDate& month, const QDate& today) {
  QList<QList<EventLine>> lines(month.daysInMonth());
  if (!q.isActive()) return lines;
  const int titre = q.fieldIndex("titre"), typ = q.fieldIndex("typ"), dat = q.fieldIndex("dat");
  // Each row's day once, each day's lines reserved at their number.
  QList<int> dayOf(q.recordCount(), -1);
  QList<int> counts(lines.size(), 0);
  for (int r = 0; r < q.recordCount(); ++r) {
    const QDate day = q.rowValue(r, dat).toDate();
    if (day.year() != month.year() || day.month() != month.month()) continue;
    dayOf[r] = day.day() - 1;
    ++counts[dayOf[r]];
  }
  for (int d = 0; d < lines.size(); ++d) lines[d].reserve(counts[d]);
  for (int r = 0; r < q.recordCount(); ++r) {
    if (dayOf[r] < 0) continue;
    const bool past = dayEventPast(QDate(month.year(), month.month(), dayOf[r] + 1), today);
    lines[dayOf[r]].append({lineText(q, r, titre), eventStyle(kindOf(q.rowValue(r, typ)), past)});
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
    const bool past = monthEventPast(q.rowValue(r, annee).toInt(), q.rowValue(r, mois).toInt(), today);
    lines.append({lineText(q, r, titre), eventStyle(kindOf(q.rowValue(r, typ)), past)});
  }
  return lines;
}

}  // namespace vd::calendar
