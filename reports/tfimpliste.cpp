#include "tfimpliste.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "dateedit.h"
#include "exportliste.h"
#include "fctdiv.h"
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
  openQueries();
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  sortKey_ = QString::fromLatin1(vd::liste::kCleTriNom);
  qResult->setSql(vd::liste::selectionVide());
  qResult->open();
  qResult->setIndexFieldNames(sortKey_);
  qte->clear();
}

TfImpListe::~TfImpListe() = default;

void TfImpListe::openQueries() {
  auto query = [this](const QString& sql) {
    auto* q = new vd::Query(ctx_.data->connection(), this);
    q->setReadOnly(true);
    if (!sql.isEmpty()) {
      q->setSql(sql);
      q->open();
    }
    return q;
  };
  qFamille = query("select * from famille order by lib_fam");
  qGenre = query("select * from genre where idfamille = :idfamille order by lib_genr");
  qGenre2 = query("select * from genre order by lib_genr");
  qSGenre = query("select * from sousgenre where idgenre = :idgenre order by lib_sg");
  qSGenre2 = query("select * from sousgenre order by lib_sg");
  qProduct = query("select * from product order by nom");
  qLibCult = query("select * from libculture order by libcult");
  qResult = query(QString());
}

QDate TfImpListe::today() const { return ctx_.services->clock->today(); }

void TfImpListe::cGenreEnter() {
  if (cFam->currentIndex() >= 0) {
    qGenre->setParam("idfamille", cFam->keyValue());
    qGenre->close();
    qGenre->open();
    if (cGenre->list() != qGenre) cGenre->setLookup(qGenre, "idgenre", "lib_genr");
  } else if (cGenre->list() != qGenre2) {
    cGenre->setLookup(qGenre2, "idgenre", "lib_genr");
  }
}

void TfImpListe::cSGenreEnter() {
  if (cGenre->currentIndex() >= 0) {
    qSGenre->setParam("idgenre", cGenre->keyValue());
    qSGenre->close();
    qSGenre->open();
    if (cSGenre->list() != qSGenre) cSGenre->setLookup(qSGenre, "idsgenre", "lib_sg");
  } else if (cSGenre->list() != qSGenre2) {
    cSGenre->setLookup(qSGenre2, "idsgenre", "lib_sg");
  }
}

bool TfImpListe::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == cGenre) cGenreEnter();
    else if (watched == cSGenre) cSGenreEnter();
  } else if (event->type() == QEvent::KeyPress) {
    // Delete empties a list that offers no empty entry of its own.
    auto* combo = qobject_cast<QComboBox*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (combo && !combo->isEditable() && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
      if (auto* lookup = qobject_cast<vd::LookupCombo*>(combo)) lookup->setKeyValue(QVariant());
      else combo->setCurrentIndex(-1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {
QVariant keyOf(const vd::LookupCombo* c) { return c->currentIndex() >= 0 ? c->keyValue() : QVariant(); }
QDate dateOf(const vd::DateEdit* d) { return d->isNull() ? QDate() : d->date(); }
}  // namespace

vd::liste::Criteres TfImpListe::criteres() const {
  using namespace vd::liste;
  Criteres c;
  c.idfamille = keyOf(cFam);
  c.idgenre = keyOf(cGenre);
  c.idsgenre = keyOf(cSGenre);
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
  c.periode = r2->isChecked() ? Periode::Repos : r3->isChecked() ? Periode::Activite : Periode::ReposOuActivite;
  c.tempMini = cTempMini->text();
  c.choixTemp = cChoixTemp->currentText();
  c.support = keyOf(cSupport);
  c.dacq1 = dateOf(cDacq1);
  c.dacq2 = dateOf(cDacq2);
  c.stk = Stock(cStk->currentIndex());
  c.rempot = Rempot(cRempot->currentIndex());
  c.rempot2deb = dateOf(cRempot2deb);
  c.rempot2fin = dateOf(cRempot2fin);
  c.tri = Tri(std::max(0, cTri->currentIndex()));
  return c;
}

void TfImpListe::bAfficherClick() { Rechercher(Affichage); }
void TfImpListe::bImpClick() { Rechercher(Impression); }
void TfImpListe::bExportClick() { Rechercher(Exportation); }
void TfImpListe::bAnnulClick() { reject(); }

QString TfImpListe::chooseExportFile() {
  QString path = ctx_.services->dialogs->saveFileName(
      "Enregistrer le fichier Excel", vd::RepSpecial(),
      "Fichier Excel 97-2003 (*.xls);;Classeur Excel (*.xlsx);;Texte CSV UTF-8, séparateur point-virgule (*.csv)");
  if (path.isEmpty()) return {};
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != "xls" && suffix != "xlsx" && suffix != "csv") path += ".xls";
  if (QFileInfo::exists(path) &&
      !vd::confirm(*ctx_.services->dialogs, "Fichier existant (" + path + "), souhaitez-vous le remplacer ?"))
    return {};
  return path;
}

bool TfImpListe::runSelection() {
  // A repotting range given by its start alone ends today, which the end picker shows.
  if (!cRempot2deb->isNull() && cRempot2fin->isNull()) cRempot2fin->setValue(today());
  const vd::liste::Selection s = vd::liste::selection(criteres(), today());
  try {
    qResult->close();
    qResult->setSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) qResult->setParam(it.key(), it.value());
    qResult->setIndexFieldNames(sortKey_);
    qResult->open();
  } catch (const vd::DbError& e) {
    vd::errorBox(*ctx_.services->dialogs, e.message());
    return false;
  }
  return true;
}

void TfImpListe::Rechercher(int mode) {
  QString path;
  if (mode == Exportation && (path = chooseExportFile()).isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = runSelection();
  QApplication::restoreOverrideCursor();
  if (!ok) return;
  const int n = qResult->recordCount();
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
  if (!vd::exportliste::ecrire(path, vd::exportliste::tableau(*qResult, vd::exportliste::libelles(*qLibCult)), &error))
    vd::errorBox(*ctx_.services->dialogs, error);
}

void TfImpListe::lResultTitleButtonClick(const QString& field) {
  sortKey_ = vd::liste::cleTri(field);
  if (qResult->isActive()) qResult->setIndexFieldNames(sortKey_);
}

void TfImpListe::lResultDblClick(int row) {
  if (qResult->isActive()) {
    if (const int id = lResult->plantOfRow(row)) ctx_.nav->IdPlanteCible = id;
  }
  accept();
}

void TfImpListe::bInitClick() {
  for (vd::LookupCombo* c : findChildren<vd::LookupCombo*>()) c->setKeyValue(QVariant());
  for (QComboBox* c : {cType, cRempot}) c->setCurrentIndex(-1);
  for (QComboBox* c : {cEpFlor, cParf, cRepos}) c->setCurrentText(QString());
  for (vd::DateEdit* d : {cDacq1, cDacq2, cRempot2deb, cRempot2fin}) d->setNull();
  cTempMini->clear();
  cChoixTemp->setCurrentIndex(0);
  r1->setChecked(true);
  cStk->setCurrentIndex(0);
  cTri->setCurrentIndex(0);
  qte->clear();
  qResult->close();
  qResult->setSql(vd::liste::selectionVide());
  qResult->open();
}
