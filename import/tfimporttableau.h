/*
 * Declares the import window. Its handlers and widgets are public, and each handler is connected
 * to its widget in the build methods. The private state runs from the file's path to its table,
 * the column mapping and the preview; annuler_ and importEnCours_ carry the progress of a running
 * import between the callback, Annuler and closeEvent.
 */
#pragma once
// "Importer un tableau": a spreadsheet chosen, its columns matched to the sheet's fields, every
// row previewed with its verdict, then imported all or nothing with a progress bar.
#include <QWidget>

#include "apercu.h"
#include "tableau.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {
struct AppContext;
}

class TfImportTableau : public QWidget {
  Q_OBJECT
 public:
  explicit TfImportTableau(vd::AppContext& ctx, QWidget* parent = nullptr);

  void bFichierClick();
  void cSeparateurChange();
  void cCorrespondanceChange();
  void bEnregistrerClick();
  void cMettreAJourClick();
  void bImporterClick();
  void bAnnulerClick();
  void bexitClick();

  QPushButton *bFichier, *bEnregistrer, *bImporter, *bAnnuler;
  QToolButton* bexit;
  QLabel *lFichier, *lManquants, *lResume;
  QComboBox *cSeparateur, *cEncodage, *cCorrespondance;
  QLineEdit* cNomCorrespondance;
  QCheckBox* cMettreAJour;
  QTableWidget *gCorrespondance, *gApercu;
  QProgressBar* pbImport;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildLayout();
  QWidget* buildFichier(QWidget* parent);
  QWidget* buildCorrespondance(QWidget* parent);
  QWidget* buildApercu(QWidget* parent);
  void lireFichier(const vd::import::OptionsLecture& options);
  void montrerLecture();
  void remplirCorrespondance();
  void champChange(int colonne, int index);
  void rafraichirApercu();
  void remplirApercu();
  QStringList titres() const;
  void enImport(bool oui);

  vd::AppContext& ctx_;
  QString chemin_;
  std::optional<vd::import::Tableau> tableau_;
  // One field per column of the title row, by index; Champ::Aucun for a column not imported.
  QList<vd::import::Champ> correspondance_;
  vd::import::Apercu apercu_;
  // Set by Annuler or by a close during the import; read by the importer's progress callback.
  bool annuler_ = false;
  // True between enImport(true) and enImport(false).
  bool importEnCours_ = false;
};
