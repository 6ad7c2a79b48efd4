#include "florcalsql.h"

#include <QSet>
#include <algorithm>
#include <numeric>

#include "connection.h"
#include "fctdiv.h"

namespace vd::florcal {

namespace {

// One row per plant: its names and the dates of its flowerings, three by three ("hampe ddeb dfin"),
// so that the rows crossing over are as many as the plants. The dates come as bytes: they are
// read in place, never made into a text first.
const char* const kPlantes =
    "SELECT plante.idplante, famille.lib_fam, genre.lib_genr, plante.esp, plante.var, plante.numpl,"
    " CAST(GROUP_CONCAT(floraison.dhampe, ' ', floraison.ddeb, ' ', floraison.dfin SEPARATOR ' ') AS BINARY) AS dates"
    " FROM plante JOIN floraison ON floraison.idplante = plante.idplante"
    " LEFT JOIN famille ON famille.idfamille = plante.idfamille"
    " LEFT JOIN genre ON genre.idgenre = plante.idgenre WHERE 1 = 1";
const char* const kGroupeNoms =
    " GROUP BY plante.idplante ORDER BY famille.lib_fam, genre.lib_genr, plante.esp, plante.var, plante.numpl,"
    " plante.idplante";

// The date a flowering's year is read from: its start, else its stem's, else its end.
const char* const kDateRef =
    "(CASE WHEN floraison.ddeb <> 0 THEN floraison.ddeb WHEN floraison.dhampe <> 0 THEN floraison.dhampe"
    " ELSE floraison.dfin END)";

const char* const kNoms =
    "SELECT plante.idplante, genre.lib_genr, plante.esp, plante.var, plante.numpl"
    " FROM plante LEFT JOIN genre ON genre.idgenre = plante.idgenre";
const char* const kOrdreNomsCourts = " ORDER BY genre.lib_genr, plante.esp, plante.var, plante.numpl, plante.idplante";

const char* const kEnFleur =
    " WHERE plante.stk = 1 AND EXISTS (SELECT 1 FROM floraison WHERE floraison.idplante = plante.idplante"
    " AND floraison.ddeb <> 0 AND floraison.ddeb <= :today"
    " AND (floraison.dfin >= :today OR (floraison.dfin = 0 AND floraison.ddeb >= :limite)))";

// Flowerings of the plants of the collection that have nothing noted in the current year, and that
// may count for the month :mois: those from start to end that reach it, those without end, and
// those with one date in it. fleuriAvant() decides on these few rows.
const char* const kSansFloraisonCetteAnnee =
    "SELECT floraison.idplante, floraison.dhampe, floraison.ddeb, floraison.dfin"
    " FROM floraison, plante WHERE floraison.idplante = plante.idplante AND plante.stk = 1"
    " AND floraison.idplante NOT IN (SELECT idplante FROM floraison WHERE ddeb BETWEEN :an1 AND :an2"
    " OR dhampe BETWEEN :an1 AND :an2 OR dfin BETWEEN :an1 AND :an2)"
    " AND ((floraison.ddeb <> 0 AND (floraison.dfin = 0 OR MOD(:mois - MONTH(floraison.ddeb) + 12, 12) <="
    " GREATEST(0, PERIOD_DIFF(EXTRACT(YEAR_MONTH FROM floraison.dfin), EXTRACT(YEAR_MONTH FROM floraison.ddeb)))))"
    " OR (floraison.ddeb = 0 AND MONTH(CASE WHEN floraison.dhampe <> 0 THEN floraison.dhampe"
    " ELSE floraison.dfin END) = :mois))";

QString nomPlante(const QString& genre, const QString& esp, const QString& var, int numpl) {
  // One buffer for the whole name, simplified in place: thousands of names are made at opening.
  QString nom;
  nom.reserve(genre.size() + esp.size() + var.size() + 12);
  nom.append(genre).append(u' ').append(esp).append(u' ').append(var);
  nom = std::move(nom).simplified();
  if (numpl > 1) nom.append(u" n°").append(QString::number(numpl));
  return nom;
}

// "yyyy-mm-dd" at p; the zero date is 0.
Jour jourAt(const char* p) {
  auto num = [p](int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) v = v * 10 + (p[i] - '0');
    return v;
  };
  return jour(num(0, 4), num(5, 2), num(8, 2));
}

// Into `out`, emptied first, so that one buffer serves every plant.
void floraisonsDe(const QVariant& dates, QList<FloraisonJours>& out) {
  const QByteArray raw = dates.typeId() == QMetaType::QByteArray ? dates.toByteArray() : dates.toString().toLatin1();
  constexpr int kDate = 10, kTriple = 3 * kDate + 3;  // three dates and their separators
  out.clear();
  for (qsizetype at = 0; at + 3 * kDate + 2 <= raw.size(); at += kTriple) {
    const char* p = raw.constData() + at;
    out.append({jourAt(p), jourAt(p + kDate + 1), jourAt(p + 2 * kDate + 2)});
  }
}

Floraison floraisonDe(const Row& r) { return {r[1].toDate(), r[2].toDate(), r[3].toDate()}; }

QList<PlanteNommee> nommees(const Rows& rows) {
  QList<PlanteNommee> out;
  out.reserve(rows.rows.size());
  for (const Row& r : rows.rows)
    out.append({r[0].toInt(), nomPlante(r[1].toString(), r[2].toString(), r[3].toString(), r[4].toInt())});
  return out;
}

}  // namespace

Filtre depuisListe(const flor::Criteres& c) {
  Filtre f;
  f.plante = c;
  f.plante.debut = f.plante.fin = QDate();
  f.plante.enCours = false;
  if (!c.enCours) {
    f.an1 = c.debut.isValid() ? c.debut.year() : 0;
    f.an2 = c.fin.isValid() ? c.fin.year() : 0;
  }
  return f;
}

flor::Selection selectionPlantes(const Filtre& f) {
  flor::Selection s{QString::fromLatin1(kPlantes), {}};
  flor::conditionsPlante(f.plante, s);
  const QString ref = QString::fromLatin1(kDateRef);
  if (f.an1 > 0) s.add(ref + " >= :debut", "debut", DateSQL(QDate(f.an1, 1, 1)));
  if (f.an2 > 0) s.add(ref + " <= :fin", "fin", DateSQL(QDate(f.an2, 12, 31)));
  s.sql += QString::fromLatin1(kGroupeNoms);
  return s;
}

QList<Plante> charger(Connection& db, const Filtre& f, const QDate& today) {
  const flor::Selection sp = selectionPlantes(f);
  const Rows plantes = db.query(sp.sql, sp.params);
  QList<Plante> out;
  out.reserve(plantes.rows.size());
  const Jour aujourdhui = jour(today);
  QList<FloraisonJours> floraisons;
  for (const Row& r : plantes.rows) {
    Plante p;
    p.idplante = r[0].toInt();
    floraisonsDe(r[6], floraisons);
    p.cellules = cellules(floraisons.constData(), floraisons.size(), aujourdhui);
    if (p.cellules.isEmpty()) continue;  // flowerings without any date
    p.famille = r[1].toString();
    p.genre = r[2].toString();
    p.nom = nomPlante(p.genre, r[3].toString(), r[4].toString(), r[5].toInt());
    out.append(std::move(p));
  }
  return out;
}

QList<Ligne> lignes(const QList<Plante>& plantes, Ordre ordre) {
  QList<int> order(plantes.size());
  std::iota(order.begin(), order.end(), 0);
  if (ordre == Ordre::PremierMois)
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return plantes[a].cellules.premierMois() < plantes[b].cellules.premierMois();
    });
  QList<Ligne> out;
  QString famille, genre;
  int mois = 0;
  for (int i : order) {
    const Plante& p = plantes[i];
    if (ordre == Ordre::FamilleGenre) {
      const bool newFamily = out.isEmpty() || p.famille != famille;
      if (newFamily) out.append({Ligne::Famille, p.famille.isEmpty() ? QStringLiteral("(sans famille)") : p.famille});
      if (newFamily || p.genre != genre) out.append({Ligne::Genre, p.genre});
      famille = p.famille;
      genre = p.genre;
    } else if (const int m = p.cellules.premierMois(); m != mois) {
      out.append({Ligne::Mois, NomMois(m)});
      mois = m;
    }
    out.append({Ligne::Plante, p.nom, i});
  }
  return out;
}

bool fleuriAvant(const Floraison& f, int mois, const QDate& today) {
  const Periode p = periode(f, today);
  return p.annee > 0 && p.annee < today.year() && (p.mois & (1u << (mois - 1)));
}

flor::Selection selectionEnFleur(const QDate& today) {
  return {QString::fromLatin1(kNoms) + QString::fromLatin1(kEnFleur) + QString::fromLatin1(kOrdreNomsCourts),
          {{"today", DateSQL(today)}, {"limite", DateSQL(today.addDays(-kJoursSansFin))}}};
}

flor::Selection selectionSansFloraisonCetteAnnee(const QDate& today) {
  return {QString::fromLatin1(kSansFloraisonCetteAnnee),
          {{"an1", DateSQL(QDate(today.year(), 1, 1))}, {"an2", DateSQL(QDate(today.year(), 12, 31))},
           {"mois", today.month()}}};
}

// The ids come from the database, never from the user.
QString selectionNoms(const QList<int>& ids) {
  QStringList list;
  for (int id : ids) list << QString::number(id);
  return QString::fromLatin1(kNoms) + " WHERE plante.idplante IN (" + list.join(',') + ")" +
         QString::fromLatin1(kOrdreNomsCourts);
}

Accueil accueil(Connection& db, const QDate& today) {
  Accueil a;
  const flor::Selection enFleur = selectionEnFleur(today);
  a.enFleur = nommees(db.query(enFleur.sql, enFleur.params));
  QSet<int> now;
  for (const PlanteNommee& p : a.enFleur) now.insert(p.idplante);
  const flor::Selection sans = selectionSansFloraisonCetteAnnee(today);
  const Rows rows = db.query(sans.sql, sans.params);
  QSet<int> dues;
  for (const Row& r : rows.rows) {
    const int id = r[0].toInt();
    if (!dues.contains(id) && !now.contains(id) && fleuriAvant(floraisonDe(r), today.month(), today)) dues.insert(id);
  }
  if (!dues.isEmpty()) a.attendues = nommees(db.query(selectionNoms(dues.values())));
  return a;
}

}  // namespace vd::florcal
