#pragma once
// The synonym list of the plant sheet (without the plant's own current name) and its menu.
#include <QWidget>
#include <functional>

class QMenu;
class QTableView;

namespace vd {

class DataSet;
struct AppContext;

// The four ids of the plant the new synonym belongs to.
struct PlantIds {
  int idfamille = 0, idgenre = 0, idsgenre = 0, idplante = 0;
};

class Synonymes : public QWidget {
  Q_OBJECT
 public:
  Synonymes(const AppContext& ctx, DataSet& qSynonyme, std::function<PlantIds()> plant, QWidget* parent = nullptr);

  QTableView* lSynonymes() const { return lSynonymes_; }
  // Set by the sheet: run before the dialog, and after it to refresh its own data sets
  // (a genus or subgenus may have been created). qSynonyme is refreshed in any case.
  std::function<void()> beforeDialog, afterDialog;

 public slots:
  void Nouveau1Click();
  void Supprimer1Click();

 private:
  void PopupSynonymePopup();

  const AppContext& ctx_;
  DataSet& qSynonyme_;
  std::function<PlantIds()> plant_;
  QTableView* lSynonymes_ = nullptr;
  QMenu* PopupSynonyme_ = nullptr;
};

}  // namespace vd
