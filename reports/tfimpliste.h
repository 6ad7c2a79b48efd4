#pragma once
// Plants chosen by criteria: shown in a grid, printed as a list or written to a spreadsheet.
// The plant sheet shows it modally and then opens the plant double-clicked here.
//
//   TfImpListe dialog(ctx, this);
//   ctx.services->dialogs->execDialog(&dialog);   // then ctx.nav->IdPlanteCible, 0 = none
#include <QDialog>

#include "listesql.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace vd {
struct AppContext;
class DateEdit;
class ListeGrid;
class LookupCombo;
class Query;
}  // namespace vd

class TfImpListe : public QDialog {
  Q_OBJECT
 public:
  explicit TfImpListe(vd::AppContext& ctx, QWidget* parent = nullptr);
  ~TfImpListe() override;

  void bAfficherClick();
  void bImpClick();
  void bExportClick();
  // Pot labels of the plants selected in the grid, of every plant listed when none is.
  void bEtiquettesClick();
  void bInitClick();
  void bAnnulClick();
  void cGenreEnter();
  void cSGenreEnter();
  void lResultTitleButtonClick(const QString& field);
  void lResultDblClick(int row);
  // Opens the folder of the file just exported.
  void bDossierClick();

  // What the controls ask for.
  vd::liste::Criteres criteres() const;

  vd::Query *qResult = nullptr, *qFamille = nullptr, *qGenre = nullptr, *qGenre2 = nullptr, *qSGenre = nullptr,
            *qSGenre2 = nullptr, *qProduct = nullptr, *qLibCult = nullptr;

  QScrollArea* Panel1 = nullptr;
  vd::LookupCombo *cFam = nullptr, *cGenre = nullptr, *cSGenre = nullptr, *cProd = nullptr, *cEmpl = nullptr;
  vd::LookupCombo *cTemp = nullptr, *cLum = nullptr, *cAeration = nullptr, *cHygro = nullptr, *cArros = nullptr,
                  *cEng = nullptr, *cSupport = nullptr;
  QComboBox *cType = nullptr, *cEpFlor = nullptr, *cParf = nullptr, *cStk = nullptr, *cRepos = nullptr,
            *cChoixTemp = nullptr, *cRempot = nullptr, *cTri = nullptr;
  vd::DateEdit *cDacq1 = nullptr, *cDacq2 = nullptr, *cRempot2deb = nullptr, *cRempot2fin = nullptr;
  QRadioButton *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
  QLineEdit* cTempMini = nullptr;
  QPushButton *bAfficher = nullptr, *bImp = nullptr, *bExport = nullptr, *bInit = nullptr, *bAnnul = nullptr;
  QPushButton* bEtiquettes = nullptr;
  QLabel* qte = nullptr;
  QLabel* lFichier = nullptr;  // where the last export went
  QPushButton* bDossier = nullptr;
  vd::ListeGrid* lResult = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Mode { Affichage = 0, Impression = 1, Exportation = 2 };
  void buildLayout();
  QWidget* buildCriteria();
  QWidget* buildCulture();
  void openQueries();
  void Rechercher(int mode);
  bool runSelection();
  QString chooseExportFile();
  void imprimerListe();
  void exporterListe(const QString& path);
  QDate today() const;

  vd::AppContext& ctx_;
  QString sortKey_;
  QString exportedFile_;
};
