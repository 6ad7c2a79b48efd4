#pragma once
// What the flowering calendar and the welcome panel read: the plants with their flowerings
// brought to month cells, and the plants in flower today or due this month.
#include <QDate>
#include <QList>
#include <QString>

#include "florcal.h"
#include "florsql.h"

namespace vd {
class Connection;
}

namespace vd::florcal {

// The chart's criteria: those of the flowering list on the plant, and a period of years (0: open).
struct Filtre {
  flor::Criteres plante;
  int an1 = 0, an2 = 0;
};
// The flowering list's criteria, its dates taken as the years they fall in.
Filtre depuisListe(const flor::Criteres& c);

struct Plante {
  int idplante = 0;
  QString famille, genre, nom;
  Cellules cellules;
};

// One row per plant with a flowering in the period, its flowerings' dates gathered in one column.
flor::Selection selectionPlantes(const Filtre& f);

// The plants with a counted flowering, by family, genus, species, variety and number.
QList<Plante> charger(Connection& db, const Filtre& f, const QDate& today);

enum class Ordre { FamilleGenre, PremierMois };

// One line of the chart: a plant, or the heading of a family, a genus or a first month.
struct Ligne {
  enum Sorte { Plante, Famille, Genre, Mois };
  Sorte sorte = Plante;
  QString texte;
  int plante = -1;  // index in the plant list, for a plant line
};
QList<Ligne> lignes(const QList<Plante>& plantes, Ordre ordre);

// The welcome panel's two lists, plants of the collection only, by name.
struct PlanteNommee {
  int idplante = 0;
  QString nom;
};
struct Accueil {
  QList<PlanteNommee> enFleur;    // a flowering started and not ended (the chart's rule for no end)
  QList<PlanteNommee> attendues;  // in flower this month in an earlier year, nothing noted this year
};
Accueil accueil(Connection& db, const QDate& today);
// The statements accueil() runs: the plants in flower, the flowerings of the plants without any
// this year, and the names of the plants found due.
flor::Selection selectionEnFleur(const QDate& today);
flor::Selection selectionSansFloraisonCetteAnnee(const QDate& today);
QString selectionNoms(const QList<int>& ids);

// True when the flowering counts for `mois` of a year before that of `today`.
bool fleuriAvant(const Floraison& f, int mois, const QDate& today);

}  // namespace vd::florcal
