// Plant copy and move. Each runs as one transaction (joined when the caller holds one): a copy
// that fails half-way would otherwise leave a new sheet behind while reporting failure, and a
// move would leave the plant apart from its names.
#include "nestedtransaction.h"
#include "tdata.h"

namespace {

QString quoted(const QString& name) { return '`' + QString(name).replace('`', "``") + '`'; }

// The plant's own name and place: the copy takes them from the caller, not from the source row.
const QStringList placeColumns{"idfamille", "idgenre", "idsgenre", "esp", "var", "numpl"};

}  // namespace

int TData::CopiePlante(int IdPlanteSource, int IdFamille, int IDGenre, int IdSgenre, const QString& Esp,
                       const QString& Variete, bool histo) {
  try {
    vd::NestedTransaction tx(db());
    const QVariant v = Variete.trimmed().isEmpty() ? QVariant() : QVariant(Variete);
    const int numpl = GetNumPl(IdFamille, IDGenre, IdSgenre, Esp, v) + 1;

    // The column list comes from the table itself, so a column added later is copied too; the
    // server copies each value, so no type is converted on the way.
    const vd::Rows source = db().query("select * from plante where idplante = :src", {{"src", IdPlanteSource}});
    if (source.rows.isEmpty()) return 0;
    QStringList names, values;
    for (const vd::Column& c : source.columns) {
      if (c.isAutoIncrement() || c.name.compare("idplante", Qt::CaseInsensitive) == 0) continue;
      names << quoted(c.name);
      const QString lower = c.name.toLower();
      values << (placeColumns.contains(lower) ? ":" + lower : quoted(c.name));
    }
    db().exec("insert into plante (" + names.join(", ") + ") select " + values.join(", ") +
                  " from plante where idplante = :src",
              {{"src", IdPlanteSource}, {"idfamille", IdFamille}, {"idgenre", IDGenre}, {"idsgenre", IdSgenre},
               {"esp", Esp.isNull() ? QStringLiteral("") : Esp},
               {"var", v}, {"numpl", numpl}});
    const int id = int(db().lastInsertId());
    if (id == 0) return 0;
    // The copy is found by its name at once, as a plant the sheet stored is.
    if (!MajSynonyme(id, IdFamille, IDGenre, IdSgenre, Esp, v.toString(), true)) return 0;

    if (histo) {
      const vd::Params p{{"id", id}, {"src", IdPlanteSource}};
      db().exec("insert into floraison (idplante, ddeb, dfin, obsflor)"
                " select :id, ddeb, dfin, obsflor from floraison where idplante = :src order by idflor", p);
      db().exec("insert into rempotage (idplante, drempot, obsrempot)"
                " select :id, drempot, obsrempot from rempotage where idplante = :src order by idrempot", p);
      db().exec("insert into histo (idplante, dhisto, obshisto)"
                " select :id, dhisto, obshisto from histo where idplante = :src order by idhisto", p);
    }
    tx.commit();
    return id;
  } catch (const vd::DbError&) {
    return 0;
  }
}

bool TData::DeplacePlante(int IdPlante, int IdFamille, int IdGenre, int IdSGenre, const QString& esp,
                          const QString& variete) {
  try {
    vd::NestedTransaction tx(db());
    const vd::Params place{{"idfamille", IdFamille}, {"idgenre", IdGenre}, {"idsgenre", IdSGenre}, {"id", IdPlante}};
    db().exec("update plante set idfamille = :idfamille, idgenre = :idgenre, idsgenre = :idsgenre"
              " where idplante = :id",
              place);
    if (!MajSynonyme(IdPlante, IdFamille, IdGenre, IdSGenre, esp, variete, true)) return false;
    // Former names move with the plant and keep their own species and variety.
    db().exec("update synonyme set idfamille = :idfamille, idgenre = :idgenre, idsgenre = :idsgenre"
              " where idplante = :id and act = 0",
              place);
    tx.commit();
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}
