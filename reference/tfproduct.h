#pragma once
// The sources editor: the sources in a tree, the current one in the record panel with the plants
// that came from it. The plant sheet opens it in a creation mode to add a source for its plant.
#include "query.h"
#include "recordeditor.h"

class QLineEdit;

namespace vd {

class DataTree;
class PlantProdGrid;
class RichMemo;

class TfProduct : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfProduct(AppContext& ctx, QWidget* parent = nullptr);

  bool creationMode() const { return creation_; }

  Query qProduct;
  Query qPlantProd;
  DataTree* DBTreeView1;
  QWidget* pProduct;
  QLineEdit* cNom;
  QLineEdit* cAD;
  QLineEdit* cAD2;
  QLineEdit* cCP;
  QLineEdit* cVille;
  QLineEdit* cPays;
  QLineEdit* cmail;
  QLineEdit* cwww;
  RichMemo* cObs;
  PlantProdGrid* lPlantProd;

 public slots:
  // Starts a new source; saving it hands its key to the plant sheet through IdProdNouveau.
  void CreerProduct();

 protected:
  void onActivate() override;
  void bNewClick() override;
  void bCancelClick() override;
  void bSaveClick() override;
  void bSupClick() override;
  void FormClose() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate();
  QWidget* createRecordPanel();
  QLineEdit* addEdit(const QString& name, const QString& field, const QString& hint);
  void qProductAfterScroll();
  void qProductBeforePost();
  void qProductAfterPost();
  void cmailDblClick();
  void cwwwDblClick();
  void lPlantProdDblClick(int idplante);

  bool creation_ = false;
  bool closeAfterSave_ = false;
};

}  // namespace vd
