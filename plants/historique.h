#pragma once
// The "Historique" tab of the plant sheet: repottings, events and flowerings of the current plant.
#include <QWidget>
#include <functional>

#include "historique_ops.h"

class QMenu;
class QGroupBox;

namespace vd {

class DataSet;
class DatedGrid;
struct AppContext;

class Historique : public QWidget {
  Q_OBJECT
 public:
  Historique(const AppContext& ctx, DataSet& qRempot, DataSet& qHisto, DataSet& qFloraison,
             std::function<PlantInfo()> plant, QWidget* parent = nullptr);

  DatedGrid* lRempot() const { return lRempot_; }
  DatedGrid* lHisto() const { return lHisto_; }
  DatedGrid* lFloraison() const { return lFloraison_; }
  DatedRecords& records() { return *records_; }

 private:
  QMenu* makePopup(DatedGrid* grid, const QString& name, std::function<bool()> supprime);
  QWidget* panel(const QString& name, const QString& boxName, const QString& title, DatedGrid* grid);
  static void updatePopup(QMenu* menu, DataSet& ds, const QString& idField);

  const AppContext& ctx_;
  DatedRecords* records_ = nullptr;
  DatedGrid* lRempot_ = nullptr;
  DatedGrid* lHisto_ = nullptr;
  DatedGrid* lFloraison_ = nullptr;
};

// The plant as the sheet shows it: genus name as cGenre shows it, and the row of qPlante.
PlantInfo plantInfo(const DataSet& qPlante, const QString& genre);

}  // namespace vd
