#pragma once
// The list windows' small collection, filled out with the fields an import brings back, and the
// export of it that the import tests read again.
#include <QtTest>

#include "apercu.h"
#include "exportliste.h"
#include "importation.h"
#include "listesdb.h"
#include "listesql.h"
#include "query.h"

namespace vd::test {

class ImportDb : public ListesDb {
 public:
  void open() {
    ListesDb::open();
    completer();
  }

  void remplir() {
    fill();
    completer();
  }

  void completer() {
    // A hybrid's name as the sheet saves it.
    db().exec("update plante set esp = 'Bicolor' where idplante = :id", {{"id", ids.bicolor}});
    db().exec("update plante set obspl = :o, habit = :h, obscult = :c, parents = :p where idplante = :id",
              {{"o", "Fleurit bien\r\nen mai"}, {"h", "Forêt humide"}, {"c", "Arroser « peu »"},
               {"p", "C. x C."}, {"id", ids.bicolor}});
    db().exec("update plante set prixsep = 30.25, datsep = '2025-09-01', causesep = 'Salon' where idplante = :id",
              {{"id", ids.elongata}});
    // A second copy of a name, and a variety.
    plant(ids.botanique, ids.cattleya, ids.orchid, "alba",
          {{"typ", "B"}, {"stk", 1}, {"numpl", 2}, {"var", "semi-alba"}, {"dacq", QDate(1999, 12, 31)}});
    plant(ids.botanique, ids.cattleya, ids.orchid, "alba", {{"typ", "B"}, {"stk", 1}, {"numpl", 2}, {"prix", 0.5}});
  }

  // The whole collection as the list export writes it.
  exportliste::Table exporter() {
    liste::Criteres c;
    c.stk = liste::Stock::Toutes;
    const liste::Selection s = liste::selection(c, today());
    Query result(db());
    result.setSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) result.setParam(it.key(), it.value());
    result.open();
    Query libs(db());
    libs.setSql("select * from libculture");
    libs.open();
    return exportliste::tableau(result, exportliste::libelles(libs));
  }

  // Everything a plant sheet holds that the export carries, one line per plant, in name order.
  QStringList plantes() {
    const auto rows = db().query(
        "select f.lib_fam, g.lib_genr, s.lib_sg, p.esp, ifnull(p.var, ''), p.numpl, p.parents, p.dacq,"
        " pr.nom, p.habit, p.epflor, p.parf, p.prix, e.libcult, p.stk, p.datsep, p.raisonsep, p.prixsep,"
        " p.causesep, p.obspl, p.repos, su.libcult, ifnull(p.intrempot, 0), tr.libcult, ta.libcult,"
        " la.libcult, p.temp_mini, p.obscult,"
        " (select concat(r.drempot, ' ', ifnull(r.obsrempot, '')) from rempotage r"
        "   where r.idplante = p.idplante order by r.drempot desc limit 1)"
        " from plante p join famille f on f.idfamille = p.idfamille join genre g on g.idgenre = p.idgenre"
        " join sousgenre s on s.idsgenre = p.idsgenre left join product pr on pr.idprod = p.idprod"
        " left join libculture e on e.idlibcult = p.empl left join libculture su on su.idlibcult = p.support"
        " left join libculture tr on tr.idlibcult = p.tempr left join libculture ta on ta.idlibcult = p.tempa"
        " left join libculture la on la.idlibcult = p.luma order by 1, 2, 3, 4, 5, 6");
    QStringList out;
    for (const auto& r : rows.rows) {
      QStringList cells;
      for (int i = 0; i < r.size(); ++i) {
        const QVariant& v = r[i];
        // Observations come back as the export flattened them; no stock flag is no stock.
        if (i == 9 || i == 19 || i == 27) cells << exportliste::aplatir(v.toString()).trimmed();
        else if (i == 14) cells << QString::number(v.toBool() ? 1 : 0);
        else cells << v.toString();
      }
      out << cells.join(" | ");
    }
    return out;
  }

  int count(const QString& table) { return db().scalar("select count(*) from " + table).toInt(); }

  // An empty collection, the seed labels and sources gone as well, so that the import has to
  // make every name again.
  void vider() {
    for (const char* t : {"famille", "genre", "sousgenre", "plante", "synonyme", "rempotage", "calendrier",
                          "libculture", "product", "floraison", "histo"})
      db().execText(QStringLiteral("delete from %1").arg(t));
  }
};

// A table as a reader gives it, from texts: "" is an empty cell.
inline import::Tableau tableauDeTextes(const QList<QStringList>& lignes) {
  import::Tableau t;
  t.format = "csv";
  for (const QStringList& l : lignes) {
    import::Ligne ligne;
    for (const QString& s : l) {
      import::Cellule c;
      if (!s.isEmpty()) {
        c.sorte = import::Cellule::Sorte::Texte;
        c.texte = s;
      }
      ligne << c;
    }
    t.lignes << ligne;
  }
  return t;
}

// The export's table as a reader would give it back, without a file between them.
inline import::Tableau tableauDeLExport(const exportliste::Table& table) {
  import::Tableau t;
  t.format = "xlsx";
  for (const exportliste::Row& row : table) {
    import::Ligne ligne;
    for (const exportliste::Cell& cell : row) {
      import::Cellule c;
      switch (cell.kind) {
        case exportliste::Cell::Empty: break;
        case exportliste::Cell::Text: c.sorte = import::Cellule::Sorte::Texte; c.texte = cell.text; break;
        case exportliste::Cell::Number: c.sorte = import::Cellule::Sorte::Nombre; c.nombre = cell.number; break;
        case exportliste::Cell::Date: c.sorte = import::Cellule::Sorte::Date; c.date = cell.date(); break;
      }
      ligne << c;
    }
    t.lignes << ligne;
  }
  return t;
}

inline QStringList titresDe(const import::Tableau& t) {
  QStringList titres;
  for (const import::Cellule& c : t.lignes.value(0)) titres << c.texte;
  return titres;
}

}  // namespace vd::test
