#include "plantsave.h"

#include "plantrules.h"

#include "services.h"
#include "tdata.h"

namespace vd {

PlantPoster::PlantPoster(DataSet& qPlante, TData& data, DialogService& dialogs)
    : q_(qPlante), data_(data), dialogs_(dialogs) {}

void PlantPoster::noteEditStart() { storedStk_ = q_.value("stk"); }

void PlantPoster::qPlanteBeforePost() {
  if (commitFocus) commitFocus();
  if (innerPost_) return;
  lastSaveDone_ = false;
  const bool statusChanged =
      q_.state() == DataSetState::Insert || q_.value("stk").toBool() != storedStk_.toBool();
  if (q_.isNull("TYP") || q_.value("TYP").toString().isEmpty()) {
    errorBox(dialogs_, "Type obligatoire");
    if (focusControl) focusControl("cType");
    throw Abort();
  }
  if (q_.isNull("ESP") || q_.value("ESP").toString().isEmpty()) {
    errorBox(dialogs_, "Espèce obligatoire");
    if (focusControl) focusControl("cEsp");
    throw Abort();
  }
  // The species is written as the type wants it even when the row is saved from the species
  // field, before that field was left.
  const QString esp = q_.value("ESP").toString();
  const QString wanted = speciesForType(q_.value("TYP").toString(), esp);
  if (wanted != esp) q_.setValue("ESP", wanted);
  if (q_.isNull("NUMPL") || q_.state() == DataSetState::Insert) {
    const int n = data_.GetNumPl(q_.value("idfamille").toInt(), q_.value("idgenre").toInt(),
                                 q_.value("idsgenre").toInt(), q_.value("ESP").toString(), q_.value("VAR"));
    q_.setValue("NUMPL", n + 1);
  }
  if (EnregPlante()) {
    lastSaveDone_ = true;
    storedStk_ = q_.value("stk");
    if (statusChanged && refreshLevels) refreshLevels();
  }
  throw Abort();
}

bool PlantPoster::EnregPlante() {
  Connection& db = data_.connection();
  try {
    db.startTransaction();
    innerPost_ = true;
    data_.SetNull(q_);
    q_.post();
    innerPost_ = false;
    // The plant without its own name among its synonyms would be half saved.
    if (!data_.MajSynonyme(q_.value("idplante").toInt(), q_.value("idfamille").toInt(), q_.value("idgenre").toInt(),
                           q_.value("idsgenre").toInt(), q_.value("ESP").toString(), q_.value("VAR").toString(),
                           true))
      throw DbError(data_.lastError());
    db.commit();
    return true;
  } catch (const DbError& e) {
    errorBox(dialogs_, e.message());
    if (db.inTransaction()) db.rollback();
    // Posted before the failure, the row shows what the rollback took back: read it again.
    if (!innerPost_ && q_.state() == DataSetState::Browse) {
      try {
        q_.refresh();
      } catch (const DbError&) {
      }
    }
    innerPost_ = false;
    return false;
  }
}

}  // namespace vd
