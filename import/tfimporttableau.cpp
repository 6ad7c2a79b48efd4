/*
 * Drives the import window. Choosing a file reads it with lireTableau into tableau_, maps its
 * title row to fields with correspondanceAuto into correspondance_, builds one field list per
 * column, then computes apercu_ from the table, the mapping and the database's referential. Each
 * change of mapping, saved mapping, separator, encoding or "Mettre à jour" recomputes the preview.
 * Import runs importer on apercu_ with a progress callback that pumps events and polls annuler_.
 * While it runs, enImport disables every other control and the shell's navigation, and closeEvent
 * turns a close into a cancel.
 */
#include "tfimporttableau.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "correspondance.h"
#include "formhelpers.h"
#include "handlers.h"
#include "importation.h"
#include "pictures.h"
#include "plantnav.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

using namespace vd::import;

namespace {

// Entry 0 of every column's field list; choosing it maps the column to Champ::Aucun.
const QString kNonImportee = QStringLiteral("(non importée)");
// Separators as the list shows them, and as the reader takes them.
const QStringList kSeparateurs{"Point-virgule ;", "Virgule ,", "Tabulation"};
// Parallel to kSeparateurs by index: entry i of the list is passed to the reader as
// kCaracteres[i].
const QList<QChar> kCaracteres{';', ',', '\t'};
// Both shown in the list and passed as OptionsLecture::encodage; montrerLecture also looks up the
// detected encoding here.
const QStringList kEncodages{"UTF-8", "Windows-1252"};

QPushButton* bouton(const QString& name, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

// A preview item the grower cannot edit.
QTableWidgetItem* cellule(const QString& text) {
  auto* i = new QTableWidgetItem(text);
  i->setFlags(i->flags() & ~Qt::ItemIsEditable);
  return i;
}

// The entry of a field in a column's list, the first being "(non importée)".
int indexDuChamp(Champ c) {
  // Entries follow champs() shifted by one for kNonImportee. A field at champs()[2] is entry 3,
  // and a field not found (Aucun) is entry 0.
  for (int i = 0; i < champs().size(); ++i)
    if (champs()[i].champ == c) return i + 1;
  return 0;
}

}  // namespace

// enImport(false) sets the initial states: progress bar and Annuler hidden, and Importer disabled
// since apercu_ has no rows yet.
TfImportTableau::TfImportTableau(vd::AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName("fImportTableau");
  setWindowTitle("Importer un tableau");
  setWindowIcon(vd::icon(vd::Picture::Export));
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  cCorrespondance->addItems(correspondancesEnregistrees(*ctx_.settings));
  enImport(false);
}

void TfImportTableau::buildLayout() {
  auto* v = new QVBoxLayout(this);
  v->addWidget(buildFichier(this));
  // The grower resizes the columns' list against the preview to the size of the file.
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName("splitTableau");
  split->setChildrenCollapsible(false);
  split->addWidget(buildCorrespondance(split));
  split->addWidget(buildApercu(split));
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  v->addWidget(split, 1);
  // bexit is in no layout; resizeEvent keeps it in the top-right corner.
  bexit = vd::toolButton("bexit", vd::Picture::Exit, "Fermer", this);
  bexit->setFixedSize(32, 32);
  vd::connectHandler(bexit, &QToolButton::clicked, this, &TfImportTableau::bexitClick);
}

QWidget* TfImportTableau::buildFichier(QWidget* parent) {
  auto* g = new QGroupBox("Fichier", parent);
  auto* h = new QHBoxLayout(g);
  bFichier = bouton("bFichier", "Choisir le fichier...", g);
  lFichier = new QLabel("Aucun fichier choisi", g);
  lFichier->setObjectName("lFichier");
  cSeparateur = new QComboBox(g);
  cSeparateur->setObjectName("cSeparateur");
  cSeparateur->addItems(kSeparateurs);
  cEncodage = new QComboBox(g);
  cEncodage->setObjectName("cEncodage");
  cEncodage->addItems(kEncodages);
  h->addWidget(bFichier);
  h->addWidget(lFichier, 1);
  h->addWidget(new QLabel("Séparateur", g));
  h->addWidget(cSeparateur);
  h->addWidget(new QLabel("Encodage", g));
  h->addWidget(cEncodage);
  h->addSpacing(40);
  vd::connectHandler(bFichier, &QPushButton::clicked, this, &TfImportTableau::bFichierClick);
  // Either list re-reads the file with both values as shown. activated fires only on the grower's
  // choice, so montrerLecture setting the indexes does not re-read.
  vd::connectHandler(cSeparateur, &QComboBox::activated, this, &TfImportTableau::cSeparateurChange);
  vd::connectHandler(cEncodage, &QComboBox::activated, this, &TfImportTableau::cSeparateurChange);
  return g;
}

QWidget* TfImportTableau::buildCorrespondance(QWidget* parent) {
  auto* g = new QGroupBox("Colonnes du tableau et champs des fiches", parent);
  auto* v = new QVBoxLayout(g);
  auto* h = new QHBoxLayout;
  cCorrespondance = new QComboBox(g);
  cCorrespondance->setObjectName("cCorrespondance");
  cCorrespondance->setPlaceholderText("Correspondance enregistrée");
  cCorrespondance->setMinimumWidth(200);
  cNomCorrespondance = new QLineEdit(g);
  cNomCorrespondance->setObjectName("cNomCorrespondance");
  cNomCorrespondance->setPlaceholderText("Nom de la correspondance");
  bEnregistrer = bouton("bEnregistrer", "Enregistrer la correspondance", g);
  h->addWidget(new QLabel("Reprendre", g));
  h->addWidget(cCorrespondance);
  h->addStretch();
  h->addWidget(cNomCorrespondance);
  h->addWidget(bEnregistrer);
  v->addLayout(h);
  gCorrespondance = new QTableWidget(0, 3, g);
  gCorrespondance->setObjectName("gCorrespondance");
  gCorrespondance->setHorizontalHeaderLabels({"Colonne du tableau", "Champ de la fiche", "Première valeur"});
  gCorrespondance->horizontalHeader()->setStretchLastSection(true);
  gCorrespondance->setColumnWidth(0, 220);
  gCorrespondance->setColumnWidth(1, 240);
  gCorrespondance->verticalHeader()->hide();
  v->addWidget(gCorrespondance);
  vd::connectHandler(cCorrespondance, &QComboBox::activated, this, &TfImportTableau::cCorrespondanceChange);
  vd::connectHandler(bEnregistrer, &QPushButton::clicked, this, &TfImportTableau::bEnregistrerClick);
  return g;
}

QWidget* TfImportTableau::buildApercu(QWidget* parent) {
  auto* g = new QGroupBox("Aperçu", parent);
  auto* v = new QVBoxLayout(g);
  cMettreAJour = new QCheckBox("Mettre à jour les plantes déjà dans la collection (sinon elles sont ignorées)", g);
  cMettreAJour->setObjectName("cMettreAJour");
  lManquants = new QLabel(g);
  lManquants->setObjectName("lManquants");
  lManquants->setWordWrap(true);
  gApercu = new QTableWidget(0, 7, g);
  gApercu->setObjectName("gApercu");
  gApercu->setHorizontalHeaderLabels({"Ligne", "Verdict", "Genre", "Espèce", "Variété", "N°", "Motif"});
  gApercu->horizontalHeader()->setStretchLastSection(true);
  gApercu->verticalHeader()->hide();
  gApercu->setColumnWidth(0, 60);
  gApercu->setColumnWidth(1, 170);
  gApercu->setColumnWidth(3, 160);
  auto* h = new QHBoxLayout;
  lResume = new QLabel(g);
  lResume->setObjectName("lResume");
  pbImport = new QProgressBar(g);
  pbImport->setObjectName("pbImport");
  bImporter = bouton("bImporter", "Importer", g);
  bAnnuler = bouton("bAnnuler", "Annuler", g);
  h->addWidget(lResume, 1);
  h->addWidget(pbImport, 1);
  h->addWidget(bAnnuler);
  h->addWidget(bImporter);
  v->addWidget(cMettreAJour);
  v->addWidget(lManquants);
  v->addWidget(gApercu, 1);
  v->addLayout(h);
  vd::connectHandler(cMettreAJour, &QCheckBox::clicked, this, &TfImportTableau::cMettreAJourClick);
  vd::connectHandler(bImporter, &QPushButton::clicked, this, &TfImportTableau::bImporterClick);
  vd::connectHandler(bAnnuler, &QPushButton::clicked, this, &TfImportTableau::bAnnulerClick);
  return g;
}

// ---- file ----

void TfImportTableau::bFichierClick() {
  const QString path = ctx_.services->dialogs->openFileName(
      "Importer un tableau", QFileInfo(chemin_).path(),
      "Tableaux (*.csv *.txt *.xlsx *.ods *.xls);;Tous les fichiers (*)");
  if (path.isEmpty()) return;
  chemin_ = path;
  // The first reading has no options, so the separator and encoding are detected.
  lireFichier({});
}

void TfImportTableau::cSeparateurChange() {
  // Before any file is chosen there is nothing to re-read.
  if (chemin_.isEmpty()) return;
  OptionsLecture o;
  // value falls back to ';' when the list has no current entry (index -1).
  o.separateur = kCaracteres.value(cSeparateur->currentIndex(), ';');
  o.encodage = cEncodage->currentText();
  lireFichier(o);
}

void TfImportTableau::lireFichier(const OptionsLecture& options) {
  QString erreur;
  // tableau_ is replaced even on failure. The branch below then empties the mapping and the
  // preview of the previous file instead of keeping them.
  tableau_ = lireTableau(chemin_, options, &erreur);
  if (!tableau_) {
    lFichier->setText(QFileInfo(chemin_).fileName());
    correspondance_.clear();
    remplirCorrespondance();
    rafraichirApercu();
    vd::errorBox(*ctx_.services->dialogs, erreur);
    return;
  }
  montrerLecture();
  // The automatic mapping replaces any earlier one, so changing the separator also drops a mapping
  // chosen by hand.
  correspondance_ = correspondanceAuto(titres());
  remplirCorrespondance();
  rafraichirApercu();
}

// What the reader found: the separator and the encoding of delimited text, shown and changeable.
void TfImportTableau::montrerLecture() {
  // For a workbook both lists are disabled but keep their previous values, since only csv readings
  // report them.
  const bool csv = tableau_->format == "csv";
  lFichier->setText(QFileInfo(chemin_).fileName() +
                    (tableau_->feuille.isEmpty() ? QString() : " — feuille « " + tableau_->feuille + " »"));
  cSeparateur->setEnabled(csv);
  cEncodage->setEnabled(csv);
  if (!csv) return;
  // indexOf gives -1 for a value not in the lists; std::max then shows entry 0.
  cSeparateur->setCurrentIndex(std::max(0, int(kCaracteres.indexOf(tableau_->separateur))));
  cEncodage->setCurrentIndex(std::max(0, int(kEncodages.indexOf(tableau_->encodage))));
}

// Trimmed texts of row 0. The result is empty with no table or no rows, since value(0) then yields
// an empty row.
QStringList TfImportTableau::titres() const {
  QStringList t;
  if (tableau_)
    for (const Cellule& c : tableau_->lignes.value(0)) t << c.texte.trimmed();
  return t;
}

// ---- columns to fields ----

void TfImportTableau::remplirCorrespondance() {
  const QStringList t = titres();
  gCorrespondance->setRowCount(int(t.size()));
  QStringList libelles{kNonImportee};
  for (const DefChamp& d : champs()) libelles << QString::fromUtf8(d.libelle);
  for (int i = 0; i < t.size(); ++i) {
    gCorrespondance->setItem(i, 0, cellule(t[i]));
    // value(i) yields an empty Cellule when the first data row is shorter than the titles. A date
    // is shown as dd/MM/yyyy; any other kind shows its texte, cut to 80 characters.
    const Cellule premiere = tableau_->lignes.size() > 1 ? tableau_->lignes[1].value(i) : Cellule();
    gCorrespondance->setItem(i, 2, cellule(premiere.sorte == Cellule::Sorte::Date
                                               ? premiere.date.toString("dd/MM/yyyy")
                                               : premiere.texte.left(80)));
    auto* combo = new QComboBox(gCorrespondance);
    combo->setObjectName(QStringLiteral("cChamp%1").arg(i));
    combo->addItems(libelles);
    // correspondance_ may have fewer entries than the titles; a missing one reads as Aucun and
    // shows entry 0.
    const Champ c = correspondance_.value(i, Champ::Aucun);
    combo->setCurrentIndex(indexDuChamp(c));
    // Each combo captures its column index. The rows are rebuilt, with new combos, on every call.
    vd::connectHandler(combo, &QComboBox::activated, this, [this, i](int index) { champChange(i, index); });
    gCorrespondance->setCellWidget(i, 1, combo);
  }
}

void TfImportTableau::champChange(int colonne, int index) {
  // The inverse of indexDuChamp: entry 0 is Aucun, and entry n is champs()[n - 1].
  const Champ c = index <= 0 ? Champ::Aucun : champs().at(index - 1).champ;
  // A field comes from one column: the one that had it gives it up.
  for (int i = 0; i < correspondance_.size(); ++i)
    if (i != colonne && c != Champ::Aucun && correspondance_[i] == c) {
      correspondance_[i] = Champ::Aucun;
      if (auto* other = qobject_cast<QComboBox*>(gCorrespondance->cellWidget(i, 1))) other->setCurrentIndex(0);
    }
  if (colonne < correspondance_.size()) correspondance_[colonne] = c;
  rafraichirApercu();
}

void TfImportTableau::cCorrespondanceChange() {
  if (!tableau_) return;
  // The saved mapping is applied to the current titles, whatever file it was saved from.
  correspondance_ = correspondanceEnregistree(*ctx_.settings, cCorrespondance->currentText(), titres());
  // The name is copied so that Enregistrer reuses it unless the grower edits it.
  cNomCorrespondance->setText(cCorrespondance->currentText());
  remplirCorrespondance();
  rafraichirApercu();
}

void TfImportTableau::bEnregistrerClick() {
  const QString nom = cNomCorrespondance->text().trimmed();
  if (nom.isEmpty()) {
    vd::errorBox(*ctx_.services->dialogs, "Nom de la correspondance obligatoire");
    cNomCorrespondance->setFocus();
    return;
  }
  if (!enregistrerCorrespondance(*ctx_.settings, nom, titres(), correspondance_)) {
    vd::errorBox(*ctx_.services->dialogs, "La correspondance n'a pas pu être enregistrée.");
    return;
  }
  // The list is rebuilt from the settings, so a new name appears, then the saved name is selected.
  cCorrespondance->clear();
  cCorrespondance->addItems(correspondancesEnregistrees(*ctx_.settings));
  cCorrespondance->setCurrentText(nom);
}

// ---- preview ----

void TfImportTableau::cMettreAJourClick() { rafraichirApercu(); }

void TfImportTableau::rafraichirApercu() {
  // Emptied first, so an unusable table leaves no rows and keeps Importer disabled.
  apercu_ = {};
  // Without a table this holds an empty reason, so the preview is skipped and lResume is blanked.
  // With one, tableauInutilisable gives a reason only when the mapping cannot be used.
  const std::optional<QString> inutilisable =
      tableau_ ? tableauInutilisable(*tableau_, correspondance_) : std::optional<QString>(QString());
  if (!inutilisable) {
    OptionsApercu o;
    o.mettreAJour = cMettreAJour->isChecked();
    // The referential is read from the database again on every refresh.
    apercu_ = apercu(*tableau_, correspondance_, Referentiel::lire(ctx_.data->connection()), o);
  }
  remplirApercu();
  // Set after remplirApercu so the reason replaces the counts it wrote.
  if (inutilisable) lResume->setText(*inutilisable);
  // Importing needs at least one row that is not refused; with 10 rows all refused the button
  // stays off.
  bImporter->setEnabled(!inutilisable && apercu_.nombre(Verdict::Refusee) < apercu_.lignes.size());
}

void TfImportTableau::remplirApercu() {
  // Repaints are held off while every row is filled, then done once.
  gApercu->setUpdatesEnabled(false);
  gApercu->setRowCount(int(apercu_.lignes.size()));
  for (int r = 0; r < apercu_.lignes.size(); ++r) {
    const LigneImport& l = apercu_.lignes[r];
    // A plant number of 0 is shown as blank.
    const QStringList textes{QString::number(l.ligne), texteVerdict(l, apercu_.options), l.genre, l.espece,
                             l.variete, l.numpl ? QString::number(l.numpl) : QString(), l.raison};
    for (int c = 0; c < textes.size(); ++c) {
      QTableWidgetItem* item = cellule(textes[c]);
      if (l.verdict == Verdict::Refusee) item->setForeground(Qt::darkRed);
      gApercu->setItem(r, c, item);
    }
  }
  gApercu->setUpdatesEnabled(true);
  const Manquants& m = apercu_.manquants;
  // The names come one per line and are shown here on a single line, joined by " ; ".
  lManquants->setText(m.vide() ? QString()
                               : "Absents de la collection, créés par l'import : " +
                                     m.texte().replace('\n', QStringLiteral(" ; ")));
  lResume->setText(QStringLiteral("Nouvelles plantes : %1 ; déjà là : %2 ; lignes refusées : %3")
                       .arg(apercu_.nombre(Verdict::Nouvelle))
                       .arg(apercu_.nombre(Verdict::Existante))
                       .arg(apercu_.nombre(Verdict::Refusee)));
}

// ---- import ----

void TfImportTableau::bImporterClick() {
  if (!tableau_ || apercu_.lignes.isEmpty()) return;
  vd::DialogService& dialogs = *ctx_.services->dialogs;
  // The confirmation defaults to Yes. On No, the preview is recomputed with the same referential
  // and creerManquants off, so rows needing those names become refused, and the import goes on
  // with that preview.
  if (!apercu_.manquants.vide() &&
      !vd::confirm(dialogs, "Ces noms n'existent pas dans la collection :\n" + apercu_.manquants.texte() +
                                "\n\nLes créer ? Sinon, les lignes qui en ont besoin sont refusées.",
                   vd::mbYes)) {
    OptionsApercu o = apercu_.options;
    o.creerManquants = false;
    apercu_ = apercu(*tableau_, correspondance_, apercu_.referentiel, o);
    remplirApercu();
  }
  enImport(true);
  // The callback moves the bar and processes events so that Annuler and a close are handled. It
  // returns false, stopping the import, once annuler_ is set.
  const Bilan bilan = importer(*ctx_.data, apercu_, [this](int faites, int total) {
    pbImport->setMaximum(total);
    pbImport->setValue(faites);
    QApplication::processEvents();
    return !annuler_;
  });
  enImport(false);
  // A cancel is shown as information and any other failure as an error. The preview is then left
  // as it was.
  if (!bilan.reussi()) {
    (bilan.annule ? vd::infoBox(dialogs, bilan.texte()) : vd::errorBox(dialogs, bilan.texte()));
    return;
  }
  vd::infoBox(dialogs, bilan.texte());
  // After success, the preview is recomputed against the database as it now stands.
  rafraichirApercu();
  // The sheet opens on the first new plant; its tree is read again as it comes forward.
  if (!bilan.nouvelles.isEmpty()) vd::AfficherFiche(ctx_, bilan.nouvelles.first());
}

void TfImportTableau::bAnnulerClick() { annuler_ = true; }

// While the import runs only Annuler answers, and no other window may open.
void TfImportTableau::enImport(bool oui) {
  // annuler_ is cleared both when an import starts and when it ends, so an earlier cancel never
  // stops the next one.
  importEnCours_ = oui;
  annuler_ = false;
  pbImport->setValue(0);
  pbImport->setVisible(oui);
  bAnnuler->setVisible(oui);
  for (QWidget* w : QList<QWidget*>{bFichier, bEnregistrer, bImporter, cSeparateur, cEncodage, cCorrespondance,
                                    cNomCorrespondance, cMettreAJour, gCorrespondance, bexit})
    w->setEnabled(!oui && (w != bImporter || !apercu_.lignes.isEmpty()));
  // Overrides the loop: the separator and encoding lists stay enabled only for csv.
  if (!oui && tableau_) {
    cSeparateur->setEnabled(tableau_->format == "csv");
    cEncodage->setEnabled(tableau_->format == "csv");
  }
  if (oui) bAnnuler->setFocus();
  // The shell may be absent; when present, its navigation is locked for the whole import.
  if (ctx_.shell) ctx_.shell->setNavigationEnabled(!oui);
}

void TfImportTableau::bexitClick() { vd::closeForm(this); }

void TfImportTableau::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Top-right corner, 8 px from the right edge and 4 px from the top, raised above the group boxes
  // it overlaps.
  bexit->move(width() - bexit->width() - 8, 4);
  bexit->raise();
}

void TfImportTableau::closeEvent(QCloseEvent* e) {
  // During an import the window stays open; the close only asks for a cancel, which the callback
  // acts on at its next step.
  if (importEnCours_) {
    annuler_ = true;
    e->ignore();
    return;
  }
  // Navigation is given back and the shell shows its browser before the window goes.
  if (ctx_.shell) {
    ctx_.shell->setNavigationEnabled(true);
    ctx_.shell->AffichBrowser();
  }
  e->accept();
}
