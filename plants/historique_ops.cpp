/*
 * Holds the rules for storing and deleting rows of the repotting, event and flowering data sets.
 * DatedRecords hooks into these data sets: before an edit it remembers the old date, and before a
 * post it checks the required fields. For repottings and events it then stores the row together
 * with its calendar entries in a nested transaction, and throws Abort so the outer post stops. The
 * innerPost_ flag lets that inner post pass through the same hook unchecked. Deletes remove the
 * row and its calendar entries in one transaction; flowerings have no entries.
 */
#include "historique_ops.h"

#include "dataset.h"
#include "nestedtransaction.h"
#include "services.h"
#include "tdata.h"

namespace vd {

namespace {

const QString kDateObligatoire = QStringLiteral("Date obligatoire");
const QString kSuppression = QStringLiteral("Confirmez-vous la suppression de cet enregistrement ?");

QDateTime atMidnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The calendar calls answer a refusal with 0 or false: the row they belong to must not be
// committed without its entries.
void required(bool done, const TData& data) {
  if (!done) throw DbError(data.lastError());
}

}  // namespace

// var is added only when non-empty, and the number only when it is not 1: ("G", "sp", "", 2) gives
// "G sp(2)".
QString plantTitle(const QString& genre, const QString& esp, const QString& var, int numpl) {
  QString t = genre + ' ' + esp;
  if (!var.isEmpty()) t += ' ' + var;
  if (numpl != 1) t += '(' + QString::number(numpl) + ')';
  return t;
}

// Counts months as one running index, so adding months crosses year ends; the day is ignored.
// 15/11/2023 plus 3 gives index 24289, which is year 2024, month 2.
std::pair<int, int> monthAfter(const QDate& d, int months) {
  const int index = d.year() * 12 + (d.month() - 1) + months;
  return {index / 12, index % 12 + 1};
}

QString reminderText(const QDate& drempot) {
  return QStringLiteral("Rempotage à effectuer ce mois (dernier rempotage le ") +
         drempot.toString(QStringLiteral("dd/MM/yyyy")) + ')';
}

// A NULL value, anything isZeroDate accepts, and any value that is not a valid date all count as
// empty.
bool emptyDate(const QVariant& v) { return v.isNull() || isZeroDate(v) || !v.toDate().isValid(); }

// Counts both ends: from 1 March to 3 March gives 3, and the same day gives 1. An invalid date on
// either side gives 0.
int daysBetween(const QDate& from, const QDate& to) {
  if (!from.isValid() || !to.isValid()) return 0;
  return int(from.daysTo(to)) + 1;
}

DatedRecords::DatedRecords(TData& data, Services& services, DataSet& qRempot, DataSet& qHisto,
                           DataSet& qFloraison, std::function<PlantInfo()> plant, QObject* parent)
    : QObject(parent), data_(data), services_(services), qRempot_(qRempot), qHisto_(qHisto),
      qFloraison_(qFloraison), plant_(std::move(plant)) {
  // The date from before the edit lets the calendar update find the entry filed under the old
  // date.
  qRempot_.beforeEdit = [this](DataSet& ds) { oldRempot_ = ds.value("drempot").toDate(); };
  qRempot_.beforePost = [this](DataSet& ds) { qRempotBeforePost(ds); };
  qHisto_.beforeEdit = [this](DataSet& ds) { oldHisto_ = ds.value("dhisto").toDate(); };
  qHisto_.beforePost = [this](DataSet& ds) { qHistoBeforePost(ds); };
  qFloraison_.beforePost = [this](DataSet& ds) { qFloraisonBeforePost(ds); };
  // The durations are computed by the server.
  qFloraison_.afterPost = [](DataSet& ds) { ds.refresh(); };
}

void DatedRecords::qRempotBeforePost(DataSet& ds) {
  // This flag is set while storeWithCalendar posts the row itself. Checking and storing again here
  // would start a second store from inside the first.
  if (innerPost_) return;
  if (emptyDate(ds.value("drempot"))) {
    errorBox(*services_.dialogs, kDateObligatoire);
    throw Abort();
  }
  // A new row takes the id of the current plant before it is stored.
  if (ds.state() == DataSetState::Insert) ds.setValue("idplante", plant_().idplante);
  EnregRempot(ds);
  // Stored by EnregRempot: the post ends there; after a failure the row keeps its state.
  if (ds.isEditing()) throw Abort();
}

void DatedRecords::qHistoBeforePost(DataSet& ds) {
  if (innerPost_) return;
  if (emptyDate(ds.value("dhisto"))) {
    errorBox(*services_.dialogs, kDateObligatoire);
    throw Abort();
  }
  if (ds.value("obshisto").toString().trimmed().isEmpty()) {
    errorBox(*services_.dialogs, QStringLiteral("Observation obligatoire"));
    throw Abort();
  }
  if (ds.state() == DataSetState::Insert) ds.setValue("idplante", plant_().idplante);
  EnregHisto(ds);
  if (ds.isEditing()) throw Abort();
}

void DatedRecords::qFloraisonBeforePost(DataSet& ds) {
  // The post is refused only when all three dates are empty.
  if (emptyDate(ds.value("dhampe")) && emptyDate(ds.value("ddeb")) && emptyDate(ds.value("dfin"))) {
    errorBox(*services_.dialogs, QStringLiteral("Au moins une date est obligatoire"));
    throw Abort();
  }
  if (ds.state() == DataSetState::Insert) ds.setValue("idplante", plant_().idplante);
  data_.SetNull(ds);
  // The date columns refuse NULL; a cleared date is stored as the zero date.
  for (const char* f : {"dhampe", "ddeb", "dfin"})
    if (ds.isNull(f)) ds.setValue(f, QVariant(QDate()));
}

// edited is read before post, which ends the Edit state. The calendar callback then reads the
// row's values after it is stored. The bool result is not used by EnregRempot or EnregHisto.
bool DatedRecords::storeWithCalendar(DataSet& ds, const std::function<void(bool edited)>& calendar) {
  Connection& db = data_.connection();
  try {
    NestedTransaction tr(db);
    innerPost_ = true;
    data_.SetNull(ds);
    const bool edited = ds.state() == DataSetState::Edit;
    ds.post();
    innerPost_ = false;
    calendar(edited);
    tr.commit();
    return true;
  } catch (const DbError& e) {
    // Posted before the failure, the row shows what the rollback took back: read it again.
    const bool posted = !innerPost_ && !ds.isEditing();
    innerPost_ = false;
    errorBox(*services_.dialogs, e.message());
    if (posted) {
      try {
        ds.refresh();
      } catch (const DbError&) {
      }
    }
    return false;
  }
}

void DatedRecords::EnregRempot(DataSet& ds) {
  const PlantInfo plant = plant_();
  const QDate oldDate = oldRempot_;
  // Calendar type 1 is used for repottings. An edited row updates its entry, looked up by the old
  // date; a new row adds one.
  storeWithCalendar(ds, [&](bool edited) {
    const QDate d = ds.value("drempot").toDate();
    const int id = ds.value("idrempot").toInt();
    const int idplante = ds.value("idplante").toInt();
    const QString rempotage = QStringLiteral("Rempotage");
    if (edited)
      required(data_.ModifCalendar(false, 1, atMidnight(d), 0, 0, 0, 0, id, idplante, plant.title, rempotage,
                                   atMidnight(oldDate)),
               data_);
    else
      required(data_.AjoutCalendar(false, 1, atMidnight(d), 0, 0, id, idplante, plant.title, rempotage), data_);
    // No reminder is filed when the interval is 0 or less. A repotting on 10/03/2022 with an
    // interval of 24 files its reminder in March 2024.
    if (plant.intrempot <= 0) return;
    const auto [year, month] = monthAfter(d, plant.intrempot);
    const QDateTime now = services_.clock->now();
    if (edited) {
      // The old reminder month is derived from the old date, so the existing reminder is the one
      // replaced.
      const auto [exyear, exmonth] = monthAfter(oldDate, plant.intrempot);
      required(data_.ModifCalendar(true, 1, now, year, month, exyear, exmonth, id, idplante, plant.title,
                                   reminderText(d), atMidnight(oldDate)),
               data_);
    } else {
      required(data_.AjoutCalendar(true, 1, now, year, month, id, idplante, plant.title, reminderText(d)), data_);
    }
  });
}

// Calendar type 2 is used for events, and the entry's text is the observation. Events get no
// reminder.
void DatedRecords::EnregHisto(DataSet& ds) {
  const PlantInfo plant = plant_();
  const QDate oldDate = oldHisto_;
  storeWithCalendar(ds, [&](bool edited) {
    const QDate d = ds.value("dhisto").toDate();
    const int id = ds.value("idhisto").toInt();
    const int idplante = ds.value("idplante").toInt();
    const QString obs = ds.value("obshisto").toString();
    if (edited)
      required(data_.ModifCalendar(false, 2, atMidnight(d), 0, 0, 0, 0, id, idplante, plant.title, obs,
                                   atMidnight(oldDate)),
               data_);
    else
      required(data_.AjoutCalendar(false, 2, atMidnight(d), 0, 0, id, idplante, plant.title, obs), data_);
  });
}

bool DatedRecords::deleteWithCalendar(DataSet& ds, const QString& idField, int typ) {
  // Nothing is deleted while the row is being edited, while the data set is empty, or when the
  // user declines.
  if (ds.isEmpty() || ds.isEditing()) return false;
  if (!confirm(*services_.dialogs, kSuppression)) return false;
  try {
    // The row and its calendar entries go together or not at all.
    NestedTransaction tr(data_.connection());
    // Type 0 (flowerings) skips the calendar. A refusal from SuppCalendar returns before the row
    // is removed, and without a commit.
    if (typ != 0 && !data_.SuppCalendar(ds.value(idField).toInt(), typ)) return false;
    ds.remove();
    tr.commit();
  } catch (const DbError& e) {
    errorBox(*services_.dialogs, e.message());
    ds.refresh();
    return false;
  }
  ds.refresh();
  return true;
}

// The types 1 and 2 passed here are the ones used when the entries were filed.
bool DatedRecords::SupprimeRempot() { return deleteWithCalendar(qRempot_, "idrempot", 1); }
bool DatedRecords::SupprimeHisto() { return deleteWithCalendar(qHisto_, "idhisto", 2); }
bool DatedRecords::SupprimeFloraison() { return deleteWithCalendar(qFloraison_, "idflor", 0); }

}  // namespace vd
