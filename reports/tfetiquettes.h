#pragma once
// "Étiquettes": pot labels for a list of plants on a label stock, shown in the report preview.
//
//   TfEtiquettes dialog(ctx, this);
//   dialog.SetPlants(ids);
//   dialog.Execute();   // modal; OK shows the sheets in the preview and returns when it closes
#include <QDialog>

#include "labelsheet.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vd {
struct AppContext;
}

class TfEtiquettes : public QDialog {
  Q_OBJECT
 public:
  explicit TfEtiquettes(vd::AppContext& ctx, QWidget* parent = nullptr);

  void SetPlants(const QList<int>& ids);
  void Execute();
  void cFormatChange();
  void bOkClick();
  void bAnnulClick();

  // What the controls ask for.
  vd::labels::Options options() const;

  QComboBox* cFormat = nullptr;
  QSpinBox *cColonnes = nullptr, *cLignes = nullptr;
  QDoubleSpinBox *cLargeur = nullptr, *cHauteur = nullptr, *cMargeG = nullptr, *cMargeH = nullptr,
                 *cEcartH = nullptr, *cEcartV = nullptr;
  QSpinBox *cPremiere = nullptr, *cNombre = nullptr;
  QCheckBox *cNom = nullptr, *cFamille = nullptr, *cNumpl = nullptr, *cDacq = nullptr, *cProv = nullptr,
            *cQR = nullptr, *cContour = nullptr;
  QLabel* lPlantes = nullptr;
  QPushButton *bOk = nullptr, *bAnnul = nullptr;

 private:
  void buildLayout();
  QWidget* buildStock();
  QWidget* buildContent();
  void showStock(const vd::labels::Stock& s);
  vd::labels::Stock customStock() const;
  void readSettings();
  void writeSettings() const;

  vd::AppContext& ctx_;
  QList<vd::labels::Plant> plants_;
  vd::labels::Stock custom_;
  bool showingCustom_ = false;
};
