/*
 * Turns the criteria into one SELECT on plants whose values all travel as named parameters.
 * selection() passes each criterion to the Builder or to a helper that adds nothing when the
 * criterion is empty. finish() then joins the collected conditions with AND after the fixed column
 * list and appends the chosen order. Column names, operators and orders come only from strings in
 * this code. Correlated subqueries supply the label columns and the last flowering and repotting
 * dates that the grid, the sort keys and the printed lists read.
 */
#include "listesql.h"

#include <QStringList>

#include "fctdiv.h"

namespace vd::liste {

namespace {

// Each subquery yields at most one value per plant: der_flo is the latest flowering start,
// der_rempot the latest repotting, and der_obs_rempot that repotting's remark.
const char* const kSelect =
    "SELECT plante.*,"
    "(select lib_fam from plantes.famille where plante.idfamille = famille.idfamille) as lib_fam,"
    "(select lib_genr from plantes.genre where plante.idgenre = genre.idgenre) as lib_genr,"
    "(select lib_sg from plantes.sousgenre where plante.idsgenre = sousgenre.idsgenre) as lib_sg,"
    "(select libcult from plantes.libculture where plante.empl = libculture.idlibcult) as lib_empl,"
    "(select nom from plantes.product where plante.idprod = product.idprod) as lib_prov,"
    "(select floraison.ddeb FROM plantes.floraison where floraison.idplante = plante.idplante order by ddeb desc "
    "limit 1) as der_flo,"
    "(select rempotage.drempot FROM plantes.rempotage where rempotage.idplante = plante.idplante order by drempot "
    "desc limit 1) as der_rempot,"
    "(select rempotage.obsrempot FROM plantes.rempotage where rempotage.idplante = plante.idplante order by "
    "drempot desc limit 1) as der_obs_rempot"
    " FROM plante";

// The next repotting date is the last repotting plus intrempot months; it is NULL for a plant with
// no repotting, so such plants match none of the date comparisons.
const char* const kDateRempot =
    "(select (max(rempotage.drempot)+interval plante.intrempot month) as dat_rempot FROM plantes.rempotage "
    "where rempotage.idplante=plante.idplante)";

const char* const kDernierRempot =
    "(select max(rempotage.drempot) FROM plantes.rempotage where rempotage.idplante=plante.idplante)";

// Collects the conditions and their parameters, each value under its own name.
class Builder {
 public:
  void add(const QString& condition) { conditions_ << condition; }
  void add(const QString& condition, const QString& name, const QVariant& value) {
    conditions_ << condition;
    param(name, value);
  }
  void param(const QString& name, const QVariant& value) { params_.insert(name, value); }
  void equals(const QString& column, const QString& name, const QVariant& value) {
    // A null key leaves the criterion out; the column and the parameter share one name.
    if (!value.isNull()) add("plante." + column + " = :" + name, name, value);
  }
  void equalsText(const QString& column, const QString& name, const QString& value) {
    if (!value.isEmpty()) add("plante." + column + " = :" + name, name, value);
  }
  void culture(const QString& repos, const QString& activite, Periode p, const QVariant& id) {
    if (id.isNull()) return;
    // Both conditions use the parameter named after the rest column, so one value serves both. For
    // example, culture("tempr", "tempa", ReposOuActivite, 5) gives "(plante.tempr = :tempr OR
    // plante.tempa = :tempr)" with tempr = 5.
    const QString r = "plante." + repos + " = :" + repos, a = "plante." + activite + " = :" + repos;
    if (p == Periode::Repos) add(r, repos, id);
    else if (p == Periode::Activite) add(a, repos, id);
    else add("(" + r + " OR " + a + ")", repos, id);
  }
  Selection finish(const QString& orderBy) const {
    Selection s{QString::fromLatin1(kSelect), params_};
    // With no condition there is no WHERE at all; stk defaults to DansCollection, so this needs
    // stk set to Aucun.
    if (!conditions_.isEmpty()) s.sql += " WHERE " + conditions_.join(" AND ");
    s.sql += orderBy;
    return s;
  }

 private:
  QStringList conditions_;
  Params params_;
};

void addStock(Builder& b, Stock stk) {
  switch (stk) {
    case Stock::Aucun: return;
    case Stock::DansCollection: b.add("plante.stk = 1"); return;
    case Stock::HorsCollection: b.add("plante.stk = 0"); return;
    case Stock::Toutes: b.add("(plante.stk = 0 OR plante.stk = 1)"); return;
    default:
      // Choices after Toutes map to raisonsep 1 to 4: Perdues (3) minus Toutes (2) gives 1, and
      // Donnees gives 4.
      b.add("(plante.stk = 0 AND plante.raisonsep = :raisonsep)", "raisonsep", int(stk) - int(Stock::Toutes));
  }
}

void addTempMini(Builder& b, const Criteres& c) {
  bool ok = false;
  // Trims the text and turns a comma into a dot, so " 12,5" becomes 12.5. An empty or non-numeric
  // text sets ok to false and adds no condition.
  const double t = c.tempMini.trimmed().replace(',', '.').toDouble(&ok);
  if (!ok) return;
  // The comparison comes from a fixed list, never from typed text.
  static const QStringList comparisons{"<=", ">=", "="};
  // Any choixTemp outside the list falls back to "<=".
  const QString op = comparisons.contains(c.choixTemp) ? c.choixTemp : comparisons.first();
  b.add("plante.temp_mini " + op + " :temp_mini", "temp_mini", t);
}

void addAcquisition(Builder& b, const Criteres& c, const QDate& today) {
  if (c.dacq1.isValid()) {
    // With only a start, the range closes at today. With only an end, plants with no acquisition
    // date also match. If the end is before the start, BETWEEN matches no row.
    b.add("plante.dacq between :dacq1 and :dacq2", "dacq1", DateSQL(c.dacq1));
    b.param("dacq2", DateSQL(c.dacq2.isValid() ? c.dacq2 : today));
  } else if (c.dacq2.isValid()) {
    b.add("(plante.dacq <= :dacq2 OR plante.dacq IS NULL)", "dacq2", DateSQL(c.dacq2));
  }
}

void addRempot(Builder& b, Rempot r, const QDate& today) {
  const QString d = QString::fromLatin1(kDateRempot);
  switch (r) {
    case Rempot::Aucun: return;
    // CeMois and CetteAnnee compare with "<=", so overdue plants are included; AnneeProchaine uses
    // a closed range on next year and leaves them out.
    case Rempot::CeMois: b.add(d + " <= :rempot_fin", "rempot_fin", DateSQL(FinMois(today))); break;
    case Rempot::CetteAnnee: b.add(d + " <= :rempot_fin", "rempot_fin", DateSQL(FinAnnee(today))); break;
    case Rempot::AnneeProchaine:
      b.add(d + " between :rempot_deb and :rempot_fin", "rempot_deb", DateSQL(DebutAnneeSuivante(today)));
      b.param("rempot_fin", DateSQL(FinAnneeSuivante(today)));
      break;
  }
  // Reached by every choice except Aucun, which returns early, so plants without a repotting
  // interval are excluded.
  b.add("plante.intrempot > 0");
}

void addRempotes(Builder& b, const Criteres& c, const QDate& today) {
  const QString d = QString::fromLatin1(kDernierRempot);
  // Same rules as the acquisition range, applied to the date of the last repotting.
  if (c.rempot2deb.isValid()) {
    b.add(d + " between :rempot2deb and :rempot2fin", "rempot2deb", DateSQL(c.rempot2deb));
    b.param("rempot2fin", DateSQL(c.rempot2fin.isValid() ? c.rempot2fin : today));
  } else if (c.rempot2fin.isValid()) {
    b.add(d + " <= :rempot2fin", "rempot2fin", DateSQL(c.rempot2fin));
  }
}

// Every order ends with genus, species, variety and copy number to break ties; Nom and any value
// outside the switch use that order alone.
QString orderBy(Tri t) {
  switch (t) {
    case Tri::Provenance: return " order by lib_prov,lib_genr,esp,var,numpl";
    case Tri::DateAcquisition: return " order by dacq,lib_genr,esp,var,numpl";
    case Tri::DateRempotage: return " order by der_rempot,lib_genr,esp,var,numpl";
    case Tri::Nom: break;
  }
  return " order by lib_genr,esp,var,numpl";
}

}  // namespace

Selection selection(const Criteres& c, const QDate& today) {
  Builder b;
  b.equals("idfamille", "idfamille", c.idfamille);
  b.equals("idgenre", "idgenre", c.idgenre);
  b.equals("idsgenre", "idsgenre", c.idsgenre);
  b.equalsText("typ", "typ", c.typ);
  b.equals("idprod", "idprod", c.idprod);
  b.equalsText("epflor", "epflor", c.epflor);
  b.equalsText("parf", "parf", c.parf);
  b.equals("empl", "empl", c.empl);
  b.equalsText("repos", "repos", c.repos);
  b.culture("tempr", "tempa", c.periode, c.temp);
  b.culture("lumr", "luma", c.periode, c.lum);
  b.culture("airr", "aira", c.periode, c.aeration);
  b.culture("hygror", "hygroa", c.periode, c.hygro);
  b.culture("arrosr", "arrosa", c.periode, c.arros);
  b.culture("engr", "enga", c.periode, c.eng);
  addTempMini(b, c);
  b.equals("support", "support", c.support);
  addAcquisition(b, c, today);
  addStock(b, c.stk);
  addRempot(b, c.rempot, today);
  addRempotes(b, c, today);
  return b.finish(orderBy(c.tri));
}

// Lists fewer columns than kSelect: no lib_empl, der_flo or der_obs_rempot.
QString selectionVide() {
  return "SELECT plante.*,"
         "(select lib_fam from plantes.famille where plante.idfamille = famille.idfamille) as lib_fam,"
         "(select lib_genr from plantes.genre where plante.idgenre = genre.idgenre) as lib_genr,"
         "(select lib_sg from plantes.sousgenre where plante.idsgenre = sousgenre.idsgenre) as lib_sg,"
         "(select nom from plantes.product where plante.idprod = product.idprod) as lib_prov,"
         " (select max(rempotage.drempot) FROM rempotage where plante.idplante = rempotage.idplante) as der_rempot"
         " FROM plante where idplante=0";
}

QString cleTri(const QString& field) {
  // The match ignores case, and a click on any part of the name sorts by the full name key; any
  // other field is returned exactly as given.
  static const QStringList nameParts{"lib_fam", "lib_genr", "lib_sg", "esp", "var"};
  return nameParts.contains(field.toLower()) ? QString::fromLatin1(kCleTriNom) : field;
}

}  // namespace vd::liste
