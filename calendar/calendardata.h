#pragma once
// The calendar's queries and what is read from them, without any window.
#include <QDate>
#include <QList>
#include <QString>
#include <future>
#include <memory>

#include "calendarrules.h"
#include "query.h"

namespace vd::calendar {

// A read-only query whose rows can be read on the database thread while its window is still
// being built: the open that asks for the same text and values takes them instead of reading.
// Not for a detail query, whose rows follow its master.
class ReadAheadQuery : public vd::Query {
 public:
  using vd::Query::Query;
  void readAhead(const QString& sql, const vd::Params& params);

 protected:
  vd::Rows fetchRows() override;

 private:
  bool asksForReadAhead(const vd::Params& params) const;

  QString aheadSql_;
  vd::Params aheadParams_;
  std::shared_ptr<vd::Rows> aheadRows_;
  std::future<void> ahead_;
};

// One line of a day box or of the month list. The title is kept as read, shared with the row: the
// text shown is made only for the lines in sight.
struct EventLine {
  QString title;
  EventStyle style;
  QString text() const { return "- " + title; }
  bool operator==(const EventLine& o) const = default;
};

// The period the month view's two queries were last opened for.
struct LoadedPeriod {
  QDate first, last;  // day query
  int year = 0, month = 0;  // month query
  void clear() { *this = LoadedPeriod(); }
};

// Values of the day query and of the month query for the month of `day`.
vd::Params dayEventsParams(const QDate& day);
vd::Params monthEventsParams(const QDate& day);

// Opens the day query on the month of `day` unless it already holds it; true when it read.
bool loadDayEvents(vd::Query& q, const QDate& day, LoadedPeriod& period);
// Opens the month query on the month of `day` unless it already holds it; true when it read.
bool loadMonthEvents(vd::Query& q, const QDate& day, LoadedPeriod& period);

// Lines of the loaded day query (rows of one month, by day) for each day of `month`'s month,
// the lines of day d at d - 1: one pass over the rows serves every cell of the month.
QList<QList<EventLine>> linesByDay(const vd::DataSet& q, const QDate& month, const QDate& today);
// Lines of every row of the month query.
QList<EventLine> monthLines(const vd::DataSet& q, const QDate& today);

}  // namespace vd::calendar
