#include "genresave.h"

#include "dataset.h"
#include "tdata.h"

namespace vd {

namespace {

// The values typed into a row, to put back into a new row after a rollback.
QVariantMap pendingValues(const DataSet& ds) {
  QVariantMap values;
  for (const QString& name : ds.fieldNames()) values.insert(name, ds.value(name));
  return values;
}

// The server forgot the row, the data set did not: read it again and start the row anew.
void restoreInsert(DataSet& ds, const QVariantMap& values, const QString& keyField) {
  ds.refresh();
  ds.append();
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    if (it.key().compare(keyField, Qt::CaseInsensitive) != 0 && !it.value().isNull()) ds.setValue(it.key(), it.value());
}

}  // namespace

SaveOutcome saveGenre(TData& data, DataSet& qGenre, int idfamille, const QString& subgenus) {
  Connection& db = data.connection();
  const bool inserting = qGenre.state() == DataSetState::Insert;
  const QVariantMap typed = pendingValues(qGenre);
  db.startTransaction();
  SaveOutcome out;
  bool posted = false;
  try {
    if (!qGenre.post()) {
      db.rollback();
      return {SaveResult::Abandoned, {}};
    }
    posted = true;
    if (inserting && !subgenus.isEmpty()) {
      const int idgenre = qGenre.value("idgenre").toInt();
      if (data.AjoutSGenre(idfamille, idgenre, subgenus) == 0)
        throw DbError(QStringLiteral("Le sous-genre \"%1\" n'a pas pu être créé").arg(subgenus));
    }
    db.commit();
    return out;
  } catch (const DbError& e) {
    out = {SaveResult::Failed, e.message()};
  }
  try {
    db.rollback();
  } catch (const DbError&) {
    // Nothing of the transaction is left to undo.
  }
  if (posted && inserting) restoreInsert(qGenre, typed, QStringLiteral("idgenre"));
  else if (posted) qGenre.refresh();
  return out;
}

}  // namespace vd
