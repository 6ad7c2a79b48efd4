#include "plantsave.h"

#include "plantrules.h"

#include "nestedtransaction.h"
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
  const bool inserting = q_.state() == DataSetState::Insert;
  const bool statusChanged = inserting || q_.value("stk").toBool() != storedStk_.toBool();
  PlantRow row{inserting ? 0 : q_.value("idplante").toInt(), q_.value("idfamille").toInt(),
               q_.value("idgenre").toInt(), q_.value("idsgenre").toInt(),
               q_.isNull("TYP") ? QString() : q_.value("TYP").toString(),
               q_.isNull("ESP") ? QString() : q_.value("ESP").toString(), q_.value("VAR"), 0};
  const QString typed = row.esp;
  if (const auto refusal = checkPlantRow(row)) {
    errorBox(dialogs_, refusal->message);
    if (focusControl) focusControl(refusal->control);
    throw Abort();
  }
  // The species is written as the type wants it even when the row is saved from the species
  // field, before that field was left.
  if (row.esp != typed) q_.setValue("ESP", row.esp);
  if (q_.isNull("NUMPL") || inserting)
    q_.setValue("NUMPL", data_.GetNumPl(row.idfamille, row.idgenre, row.idsgenre, row.esp, row.var) + 1);
  row.numpl = q_.value("NUMPL").toInt();
  if (EnregPlante(row)) {
    lastSaveDone_ = true;
    storedStk_ = q_.value("stk");
    if (statusChanged && refreshLevels) refreshLevels();
  }
  throw Abort();
}

bool PlantPoster::EnregPlante(PlantRow& row) {
  try {
    storePlant(data_, row, [this](const PlantRow&) {
      innerPost_ = true;
      data_.SetNull(q_);
      q_.post();
      innerPost_ = false;
      return q_.value("idplante").toInt();
    });
    return true;
  } catch (const DbError& e) {
    errorBox(dialogs_, e.message());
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

std::optional<PlantRefusal> checkPlantRow(PlantRow& row) {
  if (row.typ.isEmpty()) return PlantRefusal{"Type obligatoire", "cType"};
  if (row.esp.isEmpty()) return PlantRefusal{"Espèce obligatoire", "cEsp"};
  row.esp = speciesForType(row.typ, row.esp);
  return std::nullopt;
}

int storePlant(TData& data, PlantRow& row, const std::function<int(const PlantRow&)>& writeRow) {
  NestedTransaction unit(data.connection());
  // A plant not stored yet has no synonym to bring up to date.
  const bool stored = row.idplante != 0;
  row.idplante = writeRow(row);
  // The plant without its own name among its synonyms would be half saved.
  const QString var = row.var.toString();
  const bool named = stored ? data.MajSynonyme(row.idplante, row.idfamille, row.idgenre, row.idsgenre, row.esp, var, true)
                            : data.AjoutSynonyme(row.idfamille, row.idgenre, row.idsgenre, row.idplante, row.esp, var,
                                                 true) != 0;
  if (!named) throw DbError(data.lastError());
  unit.commit();
  return row.idplante;
}

}  // namespace vd
