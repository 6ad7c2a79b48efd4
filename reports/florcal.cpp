/*
 * Turns dated flowering records into the twelve cells of a plant's calendar row, and gives the
 * shades and texts drawn from them. Dates travel as yyyymmdd integers. periode reduces one
 * flowering to the year it counts for and a 12-bit month mask. cellules sorts those masks by year,
 * ORs together the masks of the same year and counts each month's bit over the years. part divides
 * a month's count by the number of years, niveau maps that share to a level, and teinte turns the
 * level into a shade.
 */
#include "florcal.h"

#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "fctdiv.h"

namespace vd::florcal {

namespace {

int yearOf(Jour j) { return j / 10000; }
int monthOf(Jour j) { return j / 100 % 100; }
// Months counted from year 0, so that a difference spans the year end: 20231115 gives 2023*12+10.
int monthIndex(Jour j) { return yearOf(j) * 12 + monthOf(j) - 1; }

// Days since a fixed origin, for the proleptic Gregorian calendar.
int dayNumber(Jour j) {
  int y = yearOf(j), m = monthOf(j);
  const int d = j % 100;
  if (m <= 2) {
    --y;
    m += 12;
  }
  // January and February are counted as months 13 and 14 of the previous year, so the leap day
  // comes last; only differences of these numbers are used, against kJoursSansFin.
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + d;
}

quint16 monthBit(int month) { return quint16(1u << (month - 1)); }

// The months from `from` to `to` (both included), around the year end when need be.
quint16 monthsBetween(Jour from, Jour to) {
  const int span = monthIndex(to) - monthIndex(from);
  // A span of 11 or more covers twelve months or more, so every bit is set. From 20231105 to
  // 20240210 the span is 24289-24286 = 3, and k from 0 to 3 sets November, December, January and
  // February.
  if (span >= 11) return 0x0FFF;
  quint16 bits = 0;
  for (int k = 0; k <= span; ++k) bits |= monthBit((monthOf(from) - 1 + k) % 12 + 1);
  return bits;
}

}  // namespace

Jour jour(int annee, int mois, int quantieme) {
  // Impossible dates give 0: jour(2023, 2, 29) finds 28 days in that February and returns 0, while
  // jour(2024, 2, 29) returns 20240229.
  if (annee < 1 || mois < 1 || mois > 12 || quantieme < 1) return 0;
  static constexpr int kLongueurs[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
  const int longueur = kLongueurs[mois - 1] + (mois == 2 && bissextile ? 1 : 0);
  return quantieme <= longueur ? annee * 10000 + mois * 100 + quantieme : 0;
}

Jour jour(const QDate& d) { return d.isValid() ? jour(d.year(), d.month(), d.day()) : 0; }

Periode periode(const FloraisonJours& f, Jour today) {
  if (f.debut) {
    Jour end = f.debut;
    if (f.fin) end = std::max(f.fin, f.debut);  // an end typed before the start counts as the start
    else if (f.debut <= today && dayNumber(today) - dayNumber(f.debut) <= kJoursSansFin) end = today;
    return {yearOf(f.debut), monthsBetween(f.debut, end)};
  }
  // Without a start, the one date there is: the stem's, else the end's.
  const Jour only = f.hampe ? f.hampe : f.fin;
  // A flowering with no date at all gives annee 0, which cellules drops.
  if (!only) return {};
  return {yearOf(only), monthBit(monthOf(only))};
}

Periode periode(const Floraison& f, const QDate& today) {
  return periode(FloraisonJours{jour(f.hampe), jour(f.debut), jour(f.fin)}, jour(today));
}

QList<int> AnneesParMois::operator[](int index) const {
  QList<int> out;
  for (qsizetype i = 0; i < annees.size(); ++i)
    if (mois[i] & (1u << index)) out.append(annees[i]);
  return out;
}

double Cellules::part(int mois) const {
  if (annees.isEmpty() || mois < 1 || mois > 12) return 0;
  // Two years in flower out of three recorded gives 2/3, about 0.67.
  return double(nombres[mois - 1]) / double(annees.size());
}

int Cellules::premierMois() const {
  for (int m = 1; m <= 12; ++m)
    if (nombres[m - 1] > 0) return m;
  // 13 sorts after every real month when plants are ordered by their first month.
  return 13;
}

// The months of each year, merged; the per-month lists are left to be drawn on demand.
Cellules cellules(const FloraisonJours* floraisons, qsizetype n, Jour today) {
  QVarLengthArray<Periode, 32> years;
  for (qsizetype i = 0; i < n; ++i)
    if (const Periode p = periode(floraisons[i], today); p.annee != 0) years.append(p);
  std::sort(years.begin(), years.end(), [](const Periode& a, const Periode& b) { return a.annee < b.annee; });
  qsizetype merged = 0;
  for (const Periode& p : years) {
    // After the sort, flowerings of the same year are folded into one entry in place, so a year
    // counts at most once per month however many flowerings it has.
    if (merged > 0 && years[merged - 1].annee == p.annee) years[merged - 1].mois |= p.mois;
    else years[merged++] = p;
  }
  Cellules c;
  if (merged == 0) return c;
  c.annees.resize(merged);
  c.parMois.mois.resize(merged);
  for (qsizetype i = 0; i < merged; ++i) {
    c.annees[i] = years[i].annee;
    c.parMois.mois[i] = years[i].mois;
    // Adds bit m of the year's mask to that month's count.
    for (int m = 0; m < 12; ++m) c.nombres[m] += (years[i].mois >> m) & 1u;
  }
  c.parMois.annees = c.annees;
  return c;
}

Cellules cellules(const QList<Floraison>& floraisons, const QDate& today) {
  QVarLengthArray<FloraisonJours, 32> jours;
  for (const Floraison& f : floraisons) jours.append({jour(f.hampe), jour(f.debut), jour(f.fin)});
  return cellules(jours.constData(), jours.size(), jour(today));
}

int niveau(double part) {
  if (part <= 0) return 0;
  // The small subtraction keeps a share of exactly 3/5 at level 3 despite rounding in the product.
  // 2/3 gives ceil(3.33) = 4, and 0.01 gives 1.
  return std::clamp(int(std::ceil(part * kNiveaux - 1e-9)), 1, kNiveaux);
}

QColor teinte(int niveau) {
  if (niveau <= 0) return Qt::white;
  // Lightness runs from 0.86 at level 1 down to 0.30 at level 5.
  const double lightness = 0.86 - (std::min(niveau, kNiveaux) - 1) * 0.14;
  return QColor::fromHslF(130.0 / 360.0, 0.55, lightness);
}

QString libelleNiveau(int niveau) {
  // With five levels the step is 20, so level 3 reads "41 à 60 %".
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
  // parMois takes a 0-based month, so March is index 2.
  const QList<int> years = c.parMois[mois - 1];
  const QString total = c.annees.size() == 1 ? QStringLiteral("1 année notée")
                                             : QStringLiteral("%1 années notées").arg(c.annees.size());
  // A month with no year in flower still shows the number of recorded years.
  if (years.isEmpty()) return NomMois(mois) + " : pas en fleur (" + total + ")";
  QStringList list;
  for (int y : years) list << QString::number(y);
  return QStringLiteral("%1 : %2 (%3 sur %4)")
      .arg(NomMois(mois), list.join(", "), years.size() == 1 ? QStringLiteral("1 année") : QStringLiteral("%1 années").arg(years.size()))
      .arg(c.annees.size());
}

}  // namespace vd::florcal
