#pragma once
// The plant sheet's data sets: the classification levels, the plant and its detail rows.
#include <QString>
#include <memory>

#include "query.h"

namespace vd {

class Connection;

// Which plants the tree lists.
enum class ListeChoix { Toutes = 0, DansCollection = 1, Sorties = 2 };

enum class TreeLevel { Famille = 0, Genre = 1, SGenre = 2, Plante = 3 };

// SQL of one of the three upper levels, with its plant count and, unless empty rows are wanted,
// the same count required above 0.
QString treeLevelSql(TreeLevel level, ListeChoix choix, bool showEmpty);
// Client filter of the plant level for the list choice ("" for every plant).
QString plantFilter(ListeChoix choix);

struct PlantQueries {
  explicit PlantQueries(Connection& c);
  ~PlantQueries();

  Query qFamille, qGenre, qSGenre, qPlante;
  Query qProduct, qLibCult;
  Query qSynonyme, qImage, qRempot, qHisto, qFloraison;

  // Rebuilds the three upper levels for the list choice and the "show empty" boxes; closes them.
  void applyFilters(ListeChoix choix, bool famVides, bool genrVides, bool sgVides);
  // Opens every data set, masters first.
  void openAll();
  bool isOpen() const { return qFamille.isActive(); }
};

}  // namespace vd
