#include "agendaweek.h"

namespace vd::calendar {

IsoWeek weekOfDay(const QDate& day) {
  IsoWeek w{day.weekNumber(), day.year()};
  // A late-December day may open week 1 of the next year, an early-January day close the last
  // week of the year before.
  if (w.week == 1 && day.dayOfYear() >= 8) ++w.year;
  if (w.week > 51 && day.dayOfYear() <= 6) --w.year;
  return w;
}

QDate mondayOfWeek(int week, int year) {
  if (week < 1 || week > 53) return {};
  const QDate jan4(year, 1, 4);
  if (!jan4.isValid()) return {};
  const QDate monday = jan4.addDays(1 - jan4.dayOfWeek() + 7 * (week - 1));
  int weekYear = 0;
  return monday.weekNumber(&weekYear) == week && weekYear == year ? monday : QDate();
}

QString weekSpan(const QDate& monday) {
  return " du  " + monday.toString("dd/MM/yyyy") + "  au  " + monday.addDays(6).toString("dd/MM/yyyy");
}

}  // namespace vd::calendar
