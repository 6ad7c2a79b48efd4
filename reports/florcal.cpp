#include "florcal.h"

#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "fctdiv.h"

namespace vd::florcal {

namespace {

int monthIndex(const QDate& d) { return d.year() * 12 + d.month() - 1; }

quint16 monthBit(int month) { return quint16(1u << (month - 1)); }

// The months from `from` to `to` (both included), around the year end when need be.
quint16 monthsBetween(const QDate& from, const QDate& to) {
  const int span = monthIndex(to) - monthIndex(from);
  if (span >= 11) return 0x0FFF;
  quint16 bits = 0;
  for (int k = 0; k <= span; ++k) bits |= monthBit((from.month() - 1 + k) % 12 + 1);
  return bits;
}

}  // namespace

Periode periode(const Floraison& f, const QDate& today) {
  if (f.debut.isValid()) {
    QDate end = f.debut;
    if (f.fin.isValid()) end = std::max(f.fin, f.debut);  // an end typed before the start counts as the start
    else if (f.debut <= today && f.debut.daysTo(today) <= kJoursSansFin) end = today;
    return {f.debut.year(), monthsBetween(f.debut, end)};
  }
  // Without a start, the one date there is: the stem's, else the end's.
  const QDate only = f.hampe.isValid() ? f.hampe : f.fin;
  if (!only.isValid()) return {};
  return {only.year(), monthBit(only.month())};
}

double Cellules::part(int mois) const {
  if (annees.isEmpty() || mois < 1 || mois > 12) return 0;
  return double(parMois[mois - 1].size()) / double(annees.size());
}

int Cellules::premierMois() const {
  for (int m = 1; m <= 12; ++m)
    if (!parMois[m - 1].isEmpty()) return m;
  return 13;
}

// The months of each year first, then the lists in one pass: each list is made at its size, in
// order, rather than grown and kept sorted flowering by flowering.
Cellules cellules(const QList<Floraison>& floraisons, const QDate& today) {
  QVarLengthArray<Periode, 32> years;
  for (const Floraison& f : floraisons)
    if (const Periode p = periode(f, today); p.annee != 0) years.append(p);
  std::sort(years.begin(), years.end(), [](const Periode& a, const Periode& b) { return a.annee < b.annee; });
  qsizetype merged = 0;
  for (const Periode& p : years) {
    if (merged > 0 && years[merged - 1].annee == p.annee) years[merged - 1].mois |= p.mois;
    else years[merged++] = p;
  }
  years.resize(merged);
  Cellules c;
  c.annees.reserve(merged);
  std::array<int, 12> counts{};
  for (const Periode& p : years)
    for (int m = 1; m <= 12; ++m) counts[m - 1] += (p.mois & monthBit(m)) ? 1 : 0;
  for (int m = 1; m <= 12; ++m) c.parMois[m - 1].reserve(counts[m - 1]);
  for (const Periode& p : years) {
    c.annees.append(p.annee);
    for (int m = 1; m <= 12; ++m)
      if (p.mois & monthBit(m)) c.parMois[m - 1].append(p.annee);
  }
  return c;
}

int niveau(double part) {
  if (part <= 0) return 0;
  return std::clamp(int(std::ceil(part * kNiveaux - 1e-9)), 1, kNiveaux);
}

QColor teinte(int niveau) {
  if (niveau <= 0) return Qt::white;
  const double lightness = 0.86 - (std::min(niveau, kNiveaux) - 1) * 0.14;
  return QColor::fromHslF(130.0 / 360.0, 0.55, lightness);
}

QString libelleNiveau(int niveau) {
  const int step = 100 / kNiveaux;
  return QStringLiteral("%1 à %2 %").arg((niveau - 1) * step + 1).arg(niveau * step);
}

QString moisCourt(int mois) {
  static const char* const names[] = {"Janv", "Févr", "Mars", "Avr",  "Mai", "Juin",
                                      "Juil", "Août", "Sept", "Oct", "Nov", "Déc"};
  return mois >= 1 && mois <= 12 ? QString::fromUtf8(names[mois - 1]) : QString();
}

QString regle() {
  return QStringLiteral(
             "Chaque case montre la part des années notées où la plante était en fleur ce mois-là. "
             "Une floraison compte pour chaque mois de son début à sa fin, dans l'année de son début ; "
             "sans date de début, pour le mois de la hampe ; sans date de fin, jusqu'à aujourd'hui si "
             "elle a commencé il y a %1 jours au plus, sinon pour son seul mois de début.")
      .arg(kJoursSansFin);
}

QString detailCellule(const Cellules& c, int mois) {
  if (mois < 1 || mois > 12) return {};
  const QList<int>& years = c.parMois[mois - 1];
  const QString total = c.annees.size() == 1 ? QStringLiteral("1 année notée")
                                             : QStringLiteral("%1 années notées").arg(c.annees.size());
  if (years.isEmpty()) return NomMois(mois) + " : pas en fleur (" + total + ")";
  QStringList list;
  for (int y : years) list << QString::number(y);
  return QStringLiteral("%1 : %2 (%3 sur %4)")
      .arg(NomMois(mois), list.join(", "), years.size() == 1 ? QStringLiteral("1 année") : QStringLiteral("%1 années").arg(years.size()))
      .arg(c.annees.size());
}

}  // namespace vd::florcal
