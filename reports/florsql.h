#pragma once
// The flowering list's selection: one row per flowering record with its plant.
#include <QDate>
#include <QString>
#include <QVariant>

#include "connection.h"

namespace vd::flor {

// Entries of cStk and cTri in their order on screen.
enum class Stock { DansCollection, HorsCollection, Toutes };
enum class Tri { Nom, DateFloraison, DureeCroissant, DureeDecroissant };

struct Criteres {
  QVariant idfamille, idgenre, idsgenre;
  QString typ;
  QDate debut, fin;  // an invalid date is the empty picker
  bool enCours = false;
  Stock stk = Stock::DansCollection;
  Tri tri = Tri::Nom;
};

struct Selection {
  QString sql;
  Params params;
  // Appends " AND condition", with its parameter when it has one.
  void add(const QString& condition, const QString& name = {}, const QVariant& value = {});
};

// The conditions of the criteria on the plant: classification, type, collection state.
void conditionsPlante(const Criteres& c, Selection& s);

Selection selection(const Criteres& c, const QDate& today);

// The report's title for the criteria (dates already settled by the window).
QString titre(const Criteres& c);

}  // namespace vd::flor
