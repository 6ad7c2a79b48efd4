#pragma once
// The plant list's selection: the criteria a user filled in, turned into one statement whose
// values all travel as parameters.
#include <QDate>
#include <QString>
#include <QVariant>

#include "connection.h"

namespace vd::liste {

// Which period a culture condition looks at.
enum class Periode { ReposOuActivite, Repos, Activite };

// Entries of cStk, in their order on screen; Aucun when nothing is chosen.
enum class Stock { Aucun = -1, DansCollection, HorsCollection, Toutes, Perdues, Vendues, Echangees, Donnees };
// Entries of cRempot; Aucun when nothing is chosen.
enum class Rempot { Aucun = -1, CeMois, CetteAnnee, AnneeProchaine };
// Entries of cTri.
enum class Tri { Nom, Provenance, DateAcquisition, DateRempotage };

// Every criterion is optional: a null key, an empty text or an invalid date leaves it out.
struct Criteres {
  QVariant idfamille, idgenre, idsgenre, idprod, empl, support;
  QString typ, epflor, parf, repos;
  QVariant temp, lum, aeration, hygro, arros, eng;  // cultivation label ids
  Periode periode = Periode::ReposOuActivite;
  QString tempMini;          // as typed; ignored when it is not a number
  QString choixTemp = "<=";  // "<=", ">=" or "="
  QDate dacq1, dacq2;
  Stock stk = Stock::DansCollection;
  Rempot rempot = Rempot::Aucun;
  QDate rempot2deb, rempot2fin;
  Tri tri = Tri::Nom;
};

struct Selection {
  QString sql;
  Params params;
};

// The statement for the criteria; `today` closes open date ranges. A repotting range with only
// its start is closed at today, as the window shows it.
Selection selection(const Criteres& c, const QDate& today);

// The statement the window holds before any search: no row, but every column of the grid.
QString selectionVide();

// Client order of the result after a click on a column title.
QString cleTri(const QString& field);
// The order the window starts with.
inline constexpr const char* kCleTriNom = "lib_fam;lib_genr;lib_sg;esp;var";

}  // namespace vd::liste
