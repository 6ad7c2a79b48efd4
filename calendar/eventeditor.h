#pragma once
// The rules of the day and month event editor, without its window: which row may be changed,
// what a row needs before it is stored, and what storing adds to it.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace vd {
class DataSet;
}

namespace vd::calendar {

// Only tasks are the editor's own: the other kinds mirror records of the plant sheets.
struct RowControls {
  bool panel = false;         // record fields
  std::optional<bool> sup;    // delete button; unset = left as it is
  std::optional<bool> save;   // save button; unset = left as it is
};
RowControls rowControls(const vd::DataSet& q);

enum class MissingField { None, Date, Title };
MissingField missingField(bool dayView, const QDate& dat, const QString& titre);

// Completes the pending row before it is stored: not cancelled, time of the change, and the
// placing of a day event by its date or of a month event by the month shown.
void completeEvent(vd::DataSet& q, bool dayView, int year, int month, const QDateTime& now);

}  // namespace vd::calendar
