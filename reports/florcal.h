#pragma once
// The flowering calendar's rule: in which months, and in which years, a plant was in flower.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <array>

namespace vd::florcal {

// A flowering without end counts up to today while it began no longer ago than this.
constexpr int kJoursSansFin = 120;

// One row of `floraison`; an invalid date stands for the zero date.
struct Floraison {
  QDate hampe, debut, fin;
};

// The year a flowering counts for (its start's) and its months, bit 0 for January; annee is 0
// when the flowering has no date at all.
struct Periode {
  int annee = 0;
  quint16 mois = 0;
};
Periode periode(const Floraison& f, const QDate& today);

// A date as the number yyyymmdd, 0 for the zero date or an impossible one: the chart reads tens of
// thousands of dates at opening, and makes no calendar date of any.
using Jour = int;
Jour jour(int annee, int mois, int quantieme);
Jour jour(const QDate& d);
struct FloraisonJours {
  Jour hampe = 0, debut = 0, fin = 0;
};
Periode periode(const FloraisonJours& f, Jour today);

// For each month, the years in flower, ascending: drawn from each year's months only when asked
// (a hint, a test), since the chart paints from the counts.
struct AnneesParMois {
  QList<int> annees;     // the plant's years, ascending
  // The months of each of those years, bit 0 for January; held in place up to sixteen years.
  QVarLengthArray<quint16, 16> mois;
  QList<int> operator[](int index) const;  // index 0 for January
};

// One plant's flowerings brought to the twelve cells of its row.
struct Cellules {
  QList<int> annees;                 // years with a counted flowering, ascending
  AnneesParMois parMois;             // for each month, the years in flower
  std::array<quint16, 12> nombres{};  // for each month, how many years in flower

  bool isEmpty() const { return annees.isEmpty(); }
  // Share of the recorded years in flower during `mois` (1..12).
  double part(int mois) const;
  // The first month of the calendar year in flower, 1..12; 13 when none.
  int premierMois() const;
};
Cellules cellules(const QList<Floraison>& floraisons, const QDate& today);
Cellules cellules(const FloraisonJours* floraisons, qsizetype n, Jour today);

// Five shades, from "now and then" to "every recorded year"; 0 is no flowering.
constexpr int kNiveaux = 5;
int niveau(double part);
// Lightness falls with the level, so that the shades also read in grey.
QColor teinte(int niveau);
// "1 à 20 %" … "81 à 100 %".
QString libelleNiveau(int niveau);

// "Janv" … "Déc".
QString moisCourt(int mois);
// The rule as the legend states it.
QString regle();
// "Mars : 2023, 2025 (2 années sur 3)".
QString detailCellule(const Cellules& c, int mois);

}  // namespace vd::florcal
