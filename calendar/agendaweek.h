#pragma once
// ISO 8601 weeks of the printed agenda: weeks start on Monday, week 1 holds the first Thursday.
#include <QDate>
#include <QString>

namespace vd::calendar {

struct IsoWeek {
  int week = 0;
  int year = 0;
};

// The week (and the year that week belongs to) proposed for a day.
IsoWeek weekOfDay(const QDate& day);
// Monday of week `week` of `year`; invalid when that year has no such week.
QDate mondayOfWeek(int week, int year);
// " du  " + Monday + "  au  " + Sunday, dates in the short format.
QString weekSpan(const QDate& monday);

}  // namespace vd::calendar
