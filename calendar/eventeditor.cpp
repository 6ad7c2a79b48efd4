/*
 * Decides from the dataset's current row which editor controls are allowed and which required
 * field is missing, and fills in the row's bookkeeping fields just before it is stored.
 */
#include "eventeditor.h"

#include "calendarrules.h"
#include "dataset.h"

namespace vd::calendar {

RowControls rowControls(const vd::DataSet& q) {
  RowControls c;
  if (!q.isActive() || q.recNo() < 0) {
    c.sup = false;
    return c;
  }
  c.panel = true;
  // A row being inserted keeps its panel open and leaves both buttons as they are; only stored
  // rows are judged by their kind.
  if (q.state() == vd::DataSetState::Insert) return c;
  const bool task = kindOf(q.value("typ")) == KindTask;
  c.sup = task;
  c.save = false;
  c.panel = task;
  return c;
}

MissingField missingField(bool dayView, const QDate& dat, const QString& titre) {
  if (dayView && !dat.isValid()) return MissingField::Date;
  if (titre.isEmpty()) return MissingField::Title;
  return MissingField::None;
}

void completeEvent(vd::DataSet& q, bool dayView, int year, int month, const QDateTime& now) {
  q.setValue("Annul", false);
  q.setValue("dmodif", now);
  q.setValue("ev_mois", !dayView);
  if (dayView) {
    // Kept in step with the date, as every other writer of day events does.
    const QDate dat = q.value("dat").toDate();
    q.setValue("annee", dat.year());
    q.setValue("mois", dat.month());
  } else {
    q.setValue("dat", now);
    q.setValue("annee", year);
    q.setValue("mois", month);
  }
}

}  // namespace vd::calendar
