/*
 * Runs the plant search dialog. Its controls become a Criteres value, which vd::liste::selection
 * turns into SQL and parameters that reload qResult, the query behind the result grid. Rechercher
 * is the single path for the display, print and export buttons: it checks the fields, asks for the
 * export file first when exporting, runs the selection under a wait cursor, then prints or writes
 * the file. sortKey_ is shared by the constructor, the column-title clicks and each selection. A
 * double-click stores the plant in ctx.nav and closes the dialog with accept.
 */
#include "tfimpliste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "checkededit.h"
#include "dateedit.h"
#include "exportliste.h"
#include "fctdiv.h"
#include "listecommun.h"
#include "listegrid.h"
#include "lookupcombo.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

TfImpListe::TfImpListe(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fImpListe");
  setWindowTitle("Recherche de fiches - Impression et exportation de listes");
  // Queries come before the layout, which binds the lookup combos and the grid to them.
  openQueries();
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  sortKey_ = QString::fromLatin1(vd::liste::kCleTriNom);
  // Starts on vd::liste::selectionVide, sorted by the name key, until the first search.
  qResult->setSql(vd::liste::selectionVide());
  qResult->open();
  qResult->setIndexFieldNames(sortKey_);
  qte->clear();
}

TfImpListe::~TfImpListe() = default;

void TfImpListe::openQueries() {
  vd::Connection& db = ctx_.data->connection();
  const vd::ClassQueries cq = vd::classQueries(db, this);
  qFamille = cq.famille;
  qGenre = cq.genre;
  qGenre2 = cq.genre2;
  qSGenre = cq.sgenre;
  qSGenre2 = cq.sgenre2;
  qProduct = vd::listQuery(db, this, "select * from product order by nom");
  qLibCult = vd::listQuery(db, this, "select * from libculture order by libcult");
  qResult = vd::listQuery(db, this, QString());
}

QDate TfImpListe::today() const { return ctx_.services->clock->today(); }

// Runs on focus through eventFilter, passing vd::followParent the family combo and both genus
// queries.
void TfImpListe::cGenreEnter() { vd::followParent(cFam, cGenre, qGenre, qGenre2, "idfamille", "idgenre", "lib_genr"); }

void TfImpListe::cSGenreEnter() {
  vd::followParent(cGenre, cSGenre, qSGenre, qSGenre2, "idgenre", "idsgenre", "lib_sg");
}

// Focus on the genus or sub-genus combo refreshes its list from the parent's current choice. Every
// event then goes to clearListOnDelete, and to the default filter when that returns false.
bool TfImpListe::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == cGenre) cGenreEnter();
    else if (watched == cSGenre) cSGenreEnter();
  }
  return vd::clearListOnDelete(watched, event) || QDialog::eventFilter(watched, event);
}

namespace {
// A combo with nothing chosen gives a null QVariant, which leaves that criterion null.
QVariant keyOf(const vd::LookupCombo* c) { return c->currentIndex() >= 0 ? c->keyValue() : QVariant(); }
QDate dateOf(const vd::DateEdit* d) { return d->isNull() ? QDate() : d->date(); }
}  // namespace

vd::liste::Criteres TfImpListe::criteres() const {
  using namespace vd::liste;
  Criteres c;
  c.idfamille = keyOf(cFam);
  c.idgenre = keyOf(cGenre);
  c.idsgenre = keyOf(cSGenre);
  // Type index 0, 1 or 2 maps to the codes in that order; with no choice (-1), typ is left as it
  // is.
  static const QStringList codes{"B", "P", "H"};
  if (cType->currentIndex() >= 0) c.typ = codes.value(cType->currentIndex());
  c.idprod = keyOf(cProd);
  c.epflor = cEpFlor->currentText();
  c.parf = cParf->currentText();
  c.empl = keyOf(cEmpl);
  c.repos = cRepos->currentText();
  c.temp = keyOf(cTemp);
  c.lum = keyOf(cLum);
  c.aeration = keyOf(cAeration);
  c.hygro = keyOf(cHygro);
  c.arros = keyOf(cArros);
  c.eng = keyOf(cEng);
  // r2 gives the rest period and r3 the activity period; anything else, r1 included, gives either
  // period.
  c.periode = r2->isChecked() ? Periode::Repos : r3->isChecked() ? Periode::Activite : Periode::ReposOuActivite;
  c.tempMini = cTempMini->text();
  c.choixTemp = cChoixTemp->currentText();
  c.support = keyOf(cSupport);
  c.dacq1 = dateOf(cDacq1);
  c.dacq2 = dateOf(cDacq2);
  // These enums are cast straight from combo indexes, so the item order in buildCriteria has to
  // match their values.
  c.stk = Stock(cStk->currentIndex());
  c.rempot = Rempot(cRempot->currentIndex());
  c.rempot2deb = dateOf(cRempot2deb);
  c.rempot2fin = dateOf(cRempot2fin);
  // With no sort choice (-1), the first sort order is used.
  c.tri = Tri(std::max(0, cTri->currentIndex()));
  return c;
}

void TfImpListe::bAfficherClick() { Rechercher(Affichage); }
void TfImpListe::bImpClick() { Rechercher(Impression); }
void TfImpListe::bExportClick() { Rechercher(Exportation); }
void TfImpListe::bAnnulClick() { reject(); }

QString TfImpListe::chooseExportFile() {
  // A name, not a folder: the list and the day, in the user's documents folder.
  const QString proposed =
      QDir(vd::RepSpecial()).filePath("Liste des plantes " + today().toString(QStringLiteral("yyyy-MM-dd")) + ".xlsx");
  QString path = ctx_.services->dialogs->saveFileName(
      "Enregistrer le fichier Excel", proposed,
      "Classeur Excel (*.xlsx);;Fichier Excel 97-2003 (*.xls);;Texte CSV UTF-8, séparateur point-virgule (*.csv)");
  // Cancelling gives an empty path, which Rechercher takes as a signal to stop.
  if (path.isEmpty()) return {};
  const QString suffix = QFileInfo(path).suffix().toLower();
  // A name without one of the three known extensions gets ".xls" added, so "plantes" becomes
  // "plantes.xls". An existing file is replaced only after the user agrees.
  if (suffix != "xls" && suffix != "xlsx" && suffix != "csv") path += ".xls";
  if (QFileInfo::exists(path) &&
      !vd::confirm(*ctx_.services->dialogs, "Fichier existant (" + path + "), souhaitez-vous le remplacer ?"))
    return {};
  return path;
}

bool TfImpListe::runSelection() {
  // A repotting range given by its start alone ends today, which the end picker shows.
  if (!cRempot2deb->isNull() && cRempot2fin->isNull()) cRempot2fin->setValue(today());
  // The selection is given the service clock's date, the same one used for the repotting end
  // above.
  const vd::liste::Selection s = vd::liste::selection(criteres(), today());
  return vd::openSelection(*qResult, s.sql, s.params, sortKey_, *ctx_.services->dialogs);
}

void TfImpListe::Rechercher(int mode) {
  // A date typed that does not exist would drop its condition and list too many plants.
  if (!vd::fieldsAcceptable(this)) return;
  QString path;
  // The file is chosen before the search, so a cancelled file dialog runs no query.
  if (mode == Exportation && (path = chooseExportFile()).isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = runSelection();
  // The cursor is restored before any message box can appear.
  QApplication::restoreOverrideCursor();
  if (!ok) return;
  const int n = qResult->recordCount();
  // An empty result clears the count and says so; nothing is printed or exported.
  if (n == 0) {
    qte->clear();
    vd::infoBox(*ctx_.services->dialogs, "Aucune plante ne correspond à votre sélection.");
    return;
  }
  qte->setText(n == 1 ? QStringLiteral("1 fiche") : QString::number(n) + " fiches");
  if (mode == Impression) imprimerListe();
  else if (mode == Exportation) exporterListe(path);
}

void TfImpListe::exporterListe(const QString& path) {
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok =
      vd::exportliste::ecrire(path, vd::exportliste::tableau(*qResult, vd::exportliste::libelles(*qLibCult)), &error);
  QApplication::restoreOverrideCursor();
  if (!ok) {
    vd::errorBox(*ctx_.services->dialogs, error);
    return;
  }
  // Remembered only on success, for bDossierClick.
  exportedFile_ = path;
  lFichier->setText("Fichier enregistré : " + QDir::toNativeSeparators(path));
  lFichier->setToolTip(QDir::toNativeSeparators(path));
  lFichier->show();
  bDossier->show();
}

void TfImpListe::bDossierClick() {
  // Opens the folder that holds the file, not the file itself.
  if (!exportedFile_.isEmpty()) ctx_.services->desktop->openFile(QFileInfo(exportedFile_).absolutePath());
}

void TfImpListe::lResultTitleButtonClick(const QString& field) {
  sortKey_ = vd::liste::cleTri(field);
  // The new key is applied now only when results are open; otherwise it waits in sortKey_ for the
  // next selection.
  if (qResult->isActive()) qResult->setIndexFieldNames(sortKey_);
}

void TfImpListe::lResultDblClick(int row) {
  if (qResult->isActive()) {
    // A row with no plant id (0) leaves IdPlanteCible untouched, but the dialog still closes with
    // accept.
    if (const int id = lResult->plantOfRow(row)) ctx_.nav->IdPlanteCible = id;
  }
  accept();
}

void TfImpListe::bInitClick() {
  // Every LookupCombo child, the culture ones included, is emptied.
  for (vd::LookupCombo* c : findChildren<vd::LookupCombo*>()) c->setKeyValue(QVariant());
  for (QComboBox* c : {cType, cRempot}) c->setCurrentIndex(-1);
  for (QComboBox* c : {cEpFlor, cParf, cRepos}) c->setCurrentText(QString());
  for (vd::DateEdit* d : {cDacq1, cDacq2, cRempot2deb, cRempot2fin}) d->setNull();
  cTempMini->clear();
  cChoixTemp->setCurrentIndex(0);
  // Back to the defaults that buildCriteria sets: both periods, the first stock choice and the
  // first sort order.
  r1->setChecked(true);
  cStk->setCurrentIndex(0);
  cTri->setCurrentIndex(0);
  qte->clear();
  // The grid is reloaded on the empty selection rather than left on the last result.
  qResult->close();
  qResult->setSql(vd::liste::selectionVide());
  qResult->open();
}
