// Deletions with what depends on them, and the in-use checks that refuse some of them.
#include "nestedtransaction.h"
#include "tdata.h"

#include <functional>

namespace {

// The plant columns a cascade may select on; the statement is built from this list only.
bool isPlantSelector(const QString& column) {
  static const QStringList allowed{"idfamille", "idgenre", "idsgenre", "idplante"};
  return allowed.contains(column);
}

// Plant columns that refer to a label, by category.
QStringList labelColumns(int cat) {
  // Categories 1 to 7 each map to their plant columns, and every other number maps to empl; for
  // example category 2 gives tempr and tempa.
  switch (cat) {
    case 1: return {"lumr", "luma"};
    case 2: return {"tempr", "tempa"};
    case 3: return {"hygror", "hygroa"};
    case 4: return {"arrosr", "arrosa"};
    case 5: return {"airr", "aira"};
    case 6: return {"support"};
    case 7: return {"engr", "enga"};
    default: return {"empl"};  // the locations, and any category added later
  }
}

}  // namespace

// Table and column are pasted into the statement text, and only the id is bound; every call in
// this file passes literal names. Deleting no row still answers true.
bool TData::DeleteWhere(const QString& table, const QString& column, int id) {
  try {
    db().exec("delete from " + table + " where " + column + " = :id", {{"id", id}});
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}

bool TData::DeletePlantesWhere(const QString& column, int id) {
  // Any other column answers false before anything runs, since the name goes into the statement
  // text.
  if (!isPlantSelector(column)) return false;
  // One multi-table delete removes each selected plant together with its rows in synonyme,
  // rempotage, floraison, histo and image; the LEFT JOINs keep plants that have none of some of
  // them.
  const QString sql =
      "delete synonyme,rempotage,floraison,histo,image,plante from plante\n"
      " LEFT JOIN synonyme ON  plante.idplante = synonyme.idplante\n"
      " LEFT JOIN plantes.rempotage ON plante.idplante = rempotage.idplante\n"
      " LEFT JOIN plantes.floraison ON plante.idplante = floraison.idplante\n"
      " LEFT JOIN plantes.histo ON plante.idplante = histo.idplante\n"
      " LEFT JOIN plantes.image ON plante.idplante = image.idplante\n"
      " where plante." + column + " = :id";
  try {
    db().exec(sql, {{"id", id}});
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}

namespace {

// Runs the steps in order inside one transaction; the first that fails undoes them all.
bool inOneTransaction(vd::Connection& db, const std::function<bool()>& steps) {
  // A DbError from a step or from the commit answers false. In both failure paths the transaction
  // is destroyed without commit, which rolls it back, or rolls back to its savepoint when it
  // joined an outer one.
  try {
    vd::NestedTransaction tx(db);
    if (!steps()) return false;
    tx.commit();
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}

}  // namespace

bool TData::DeleteFamille(int IdFamille) {
  return inOneTransaction(db(), [&] {
    // Plants go first, then subgenera, genera and the family; && stops at the first false, and
    // inOneTransaction then undoes the earlier deletions.
    return DeletePlantesWhere("idfamille", IdFamille) && DeleteWhere("sousgenre", "idfamille", IdFamille) &&
           DeleteWhere("genre", "idfamille", IdFamille) && DeleteWhere("famille", "idfamille", IdFamille);
  });
}

bool TData::DeleteGenre(int IdGenre) {
  return inOneTransaction(db(), [&] {
    return DeletePlantesWhere("idgenre", IdGenre) && DeleteWhere("sousgenre", "idgenre", IdGenre) &&
           DeleteWhere("genre", "idgenre", IdGenre);
  });
}

bool TData::DeleteSGenre(int IdSGenre) {
  return inOneTransaction(db(), [&] {
    return DeletePlantesWhere("idsgenre", IdSGenre) && DeleteWhere("sousgenre", "idsgenre", IdSGenre);
  });
}

// One statement: the server applies it whole or not at all.
bool TData::DeletePlante(int IdPlante) { return DeletePlantesWhere("idplante", IdPlante); }

bool TData::DeleteProduct(int IdProd) {
  // The in-use check runs before the transaction and outside any try, so its DbError reaches the
  // caller.
  const bool used = !db().scalar("select 1 from plante where idprod = :id limit 1", {{"id", IdProd}}).isNull();
  if (used) {
    vd::infoBox(*services_.dialogs, "Provenance utilisée, suppression impossible");
    return false;
  }
  // Even one statement is wrapped, so that inside a caller's transaction it works on a savepoint.
  return inOneTransaction(db(), [&] { return DeleteWhere("product", "idprod", IdProd); });
}

bool TData::LibCultUtilise(int IdCat, int IdLibCult) {
  QStringList tests;
  for (const QString& c : labelColumns(IdCat)) tests << c + " = :id";
  // For category 4 this gives "select 1 from plante where arrosr = :id or arrosa = :id limit 1";
  // true when any plant uses the label. A DbError is not caught here.
  const QString sql = "select 1 from plante where " + tests.join(" or ") + " limit 1";
  return !db().scalar(sql, {{"id", IdLibCult}}).isNull();
}

// DeleteProduct refuses the same way: the box is shown and false answered before any deletion.
bool TData::DeleteLibCult(int IdCat, int IdLibCult) {
  if (LibCultUtilise(IdCat, IdLibCult)) {
    vd::infoBox(*services_.dialogs, "Libellé utilisé, suppression impossible");
    return false;
  }
  return inOneTransaction(db(), [&] { return DeleteWhere("libculture", "idlibcult", IdLibCult); });
}

bool TData::DeleteSynonyme(int IdSynonyme) {
  return inOneTransaction(db(), [&] { return DeleteWhere("synonyme", "idsynonyme", IdSynonyme); });
}

bool TData::DeleteImage(int IdImage) {
  return inOneTransaction(db(), [&] { return DeleteWhere("image", "idimage", IdImage); });
}

bool TData::DeleteCalendar(int idcalendrier) {
  return inOneTransaction(db(), [&] { return DeleteWhere("calendrier", "idcalendrier", idcalendrier); });
}

// Removes every calendar row made from one source and type, as one statement outside any
// transaction of its own.
bool TData::SuppCalendar(int idsource, int typ) {
  try {
    db().exec("delete from calendrier where idsource = :idsource and typ = :typ",
              {{"idsource", idsource}, {"typ", typ}});
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}
