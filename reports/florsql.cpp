/*
 * Builds the SQL text and the named parameters of the flowering list. A fixed join of plant and
 * flowering brings the day count and the classification names from subqueries. `Selection::add`
 * appends each condition after " AND ", and the ORDER BY is added last. `selection` composes the
 * plant conditions, either the current-flowering or the period conditions, and the sort.
 */
#include "florsql.h"

#include <QStringList>

#include "fctdiv.h"

namespace vd::flor {

namespace {

// `nbjour` counts both ends, so a flowering that starts and ends on the same day lasts 1 day.
const char* const kSelect =
    "SELECT plante.*,floraison.*,DATEDIFF(floraison.dfin,floraison.ddeb)+1 as nbjour,"
    "(select lib_fam from plantes.famille where plante.idfamille = famille.idfamille) as lib_fam,"
    "(select lib_genr from plantes.genre where plante.idgenre = genre.idgenre) as lib_genr,"
    "(select lib_sg from plantes.sousgenre where plante.idsgenre = sousgenre.idsgenre) as lib_sg,"
    "(select nom from plantes.product where plante.idprod = product.idprod) as lib_prov"
    " FROM plante, floraison"
    " where floraison.idplante = plante.idplante";

// Every order ends with genus, species, variety and number, so rows with equal keys come by name.
// `Tri::Nom` puts the start date last.
QString orderBy(Tri t) {
  switch (t) {
    case Tri::DateFloraison: return " order by ddeb,lib_genr,esp,var,numpl";
    case Tri::DureeCroissant: return " order by nbjour,lib_genr,esp,var,numpl";
    case Tri::DureeDecroissant: return " order by nbjour DESC,lib_genr,esp,var,numpl";
    case Tri::Nom: break;
  }
  return " order by lib_genr,esp,var,numpl,ddeb";
}

QString shortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Conditions that have no parameter pass an empty name, so nothing is bound for them.
void Selection::add(const QString& condition, const QString& name, const QVariant& value) {
  sql += " AND " + condition;
  if (!name.isEmpty()) params.insert(name, value);
}

void conditionsPlante(const Criteres& c, Selection& s) {
  if (!c.idfamille.isNull()) s.add("plante.idfamille = :idfamille", "idfamille", c.idfamille);
  if (!c.idgenre.isNull()) s.add("plante.idgenre = :idgenre", "idgenre", c.idgenre);
  if (!c.idsgenre.isNull()) s.add("plante.idsgenre = :idsgenre", "idsgenre", c.idsgenre);
  if (!c.typ.isEmpty()) s.add("plante.typ = :typ", "typ", c.typ);
  switch (c.stk) {
    case Stock::DansCollection: s.add("plante.stk = 1"); break;
    case Stock::HorsCollection: s.add("plante.stk = 0"); break;
    // `Toutes` still requires `stk` to be 0 or 1, so rows with any other value stay out.
    case Stock::Toutes: s.add("(plante.stk = 0 OR plante.stk = 1)"); break;
  }
}

Selection selection(const Criteres& c, const QDate& today) {
  Selection s{QString::fromLatin1(kSelect), {}};
  conditionsPlante(c, s);
  // A current flowering has started by today, its start not being the zero date, and it ends today
  // or later or has no end.
  if (c.enCours) {
    s.add("(floraison.ddeb <= :today AND floraison.ddeb <> 0) AND (floraison.dfin >= :today OR floraison.dfin = 0)",
        "today", DateSQL(today));
  } else {
    // An empty start lists every flowering that has begun by the end, except those still without
    // an end date (the zero date), which never overlap a period.
    const QDate debut = c.debut.isValid() ? c.debut : QDate(1, 1, 1);
    // This is an overlap test: a flowering counts when it starts by the period's end and ends on
    // or after its start. With the period 1/3 to 31/3, a flowering from 20/2 to 5/3 passes both
    // conditions. An empty end picker means today.
    s.add("floraison.ddeb <= :fin", "fin", DateSQL(c.fin.isValid() ? c.fin : today));
    s.add("floraison.dfin >= :debut", "debut", DateSQL(debut));
  }
  s.sql += orderBy(c.tri);
  return s;
}

// An empty start date shows as an ellipsis in the title.
QString titre(const Criteres& c) {
  if (c.enCours) return QStringLiteral("Liste des floraisons en cours");
  if (c.debut.isValid()) return "Liste des floraisons du " + shortDate(c.debut) + " au " + shortDate(c.fin);
  return "Liste des floraisons du ...    au " + shortDate(c.fin);
}

}  // namespace vd::flor
