#pragma once
// Checks, numbers and stores the plant row with its own-name synonym, in one transaction.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "dataset.h"

class TData;

namespace vd {

class DialogService;

// A plant row as the sheet's save checks and stores it, whoever writes the row itself.
struct PlantRow {
  int idplante = 0;  // 0 for a plant not stored yet
  int idfamille = 0, idgenre = 0, idsgenre = 0;
  QString typ, esp;
  QVariant var;
  int numpl = 0;
};

struct PlantRefusal {
  QString message;  // as the sheet shows it
  QString control;  // the sheet's field it concerns
};

// The checks before a plant is stored: a type and a species are required, and the species is
// written as the type wants it (row.esp is set so).
std::optional<PlantRefusal> checkPlantRow(PlantRow& row);

// Stores a checked, numbered row with its own name among its synonyms as one step: inside a
// caller's transaction it works on a savepoint, so that a failure leaves nothing of the plant
// and the caller's earlier work stands. writeRow stores the plant row and gives its key.
// Throws vd::DbError.
int storePlant(TData& data, PlantRow& row, const std::function<int(const PlantRow&)>& writeRow);

class PlantPoster {
 public:
  PlantPoster(DataSet& qPlante, TData& data, DialogService& dialogs);

  // The before-post handler of the plant row: stores the row itself and then ends the post
  // silently (vd::Abort), so the caller's post() returns false even when the row was saved.
  void qPlanteBeforePost();
  // Remembers the stored collection status when an edit starts.
  void noteEditStart();
  // True while the row is being stored by EnregPlante.
  bool innerPost() const { return innerPost_; }
  // The last save stored the row (the outer post always reports an abandon).
  bool lastSaveDone() const { return lastSaveDone_; }

  std::function<void()> commitFocus;                 // hand the typed value to the row
  std::function<void(const QString&)> focusControl;  // the field a check refused
  std::function<void()> refreshLevels;               // after the collection status changed

 private:
  bool EnregPlante(PlantRow& row);

  DataSet& q_;
  TData& data_;
  DialogService& dialogs_;
  QVariant storedStk_;
  bool innerPost_ = false;
  bool lastSaveDone_ = false;
};

}  // namespace vd
