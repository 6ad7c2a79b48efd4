// The plant list window's controls and their places.
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dateedit.h"
#include "elidedlabel.h"
#include "listecommun.h"
#include "handlers.h"
#include "listegrid.h"
#include "lookupcombo.h"
#include "query.h"
#include "tfimpliste.h"

namespace {

// Result grid columns as field, width and title. A title click reports the field, which
// lResultTitleButtonClick turns into a sort key.
const QList<vd::ListeColumn> kResultColumns{
    {"lib_fam", 15, "Famille"}, {"lib_genr", 15, "Genre"}, {"lib_sg", 15, "Sous-genre"},
    {"esp", 25, "Espèce"},      {"var", 19, "Variété"},    {"numpl", 2, "N°"},
    {"typ", 5, "Type"},         {"dacq", 16, "Date acquisition"}};

// Sets the object name and returns the widget, so creating, naming and assigning fit on one line.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A combo that starts with nothing chosen (-1). An editable one also has its text cleared, so
// criteres reads an empty string until the user picks or types something.
QComboBox* pickList(QWidget* parent, const char* name, const QStringList& items, bool freeText) {
  auto* c = named(new QComboBox(parent), name);
  c->setEditable(freeText);
  c->addItems(items);
  c->setCurrentIndex(-1);
  if (freeText) c->setCurrentText(QString());
  return c;
}

// A lookup combo over list, keyed by key and showing the shown column, starting with no key.
// focusFilter is passed on; the culture combos give each one its own CAT condition on the
// libculture rows.
vd::LookupCombo* lookup(QWidget* parent, const char* name, vd::DataSet* list, const char* key, const char* shown,
                        const QString& focusFilter = QString()) {
  auto* c = named(new vd::LookupCombo(parent), name);
  c->setLookup(list, QString::fromLatin1(key), QString::fromLatin1(shown));
  c->setKeyValue(QVariant());
  c->setFocusFilter(focusFilter);
  c->setMinimumContentsLength(18);
  return c;
}

}  // namespace

QWidget* TfImpListe::buildCulture() {
  auto* box = named(new QGroupBox(this), "GroupBox1");
  auto* g = new QGridLayout(box);
  auto* label8 = named(new QLabel("Conditions de culture", box), "Label8");
  g->addWidget(label8, 0, 0, 1, 4);
  cTemp = lookup(box, "cTemp", qLibCult, "idlibcult", "libcult", "CAT = 2");
  cLum = lookup(box, "cLum", qLibCult, "idlibcult", "libcult", "CAT = 1");
  cAeration = lookup(box, "cAeration", qLibCult, "idlibcult", "libcult", "CAT = 5");
  cHygro = lookup(box, "cHygro", qLibCult, "idlibcult", "libcult", "CAT = 3");
  cArros = lookup(box, "cArros", qLibCult, "idlibcult", "libcult", "CAT = 4");
  cEng = lookup(box, "cEng", qLibCult, "idlibcult", "libcult", "CAT = 7");
  const QList<QPair<const char*, QWidget*>> rows{{"Température", cTemp}, {"Luminosité", cLum},
                                                 {"Aération", cAeration}, {"Hygrométrie", cHygro},
                                                 {"Arrosage", cArros},    {"Engrais", cEng}};
  // Six combos in two columns of three. Items 0 to 2 go in grid columns 0 and 1, items 3 to 5 in
  // columns 2 and 3; for example, Hygrométrie (i = 3) lands in row 1, columns 2 and 3.
  for (int i = 0; i < rows.size(); ++i) {
    g->addWidget(new QLabel(QString::fromUtf8(rows[i].first), box), 1 + i % 3, (i / 3) * 2);
    g->addWidget(rows[i].second, 1 + i % 3, (i / 3) * 2 + 1);
  }
  auto* periods = new QHBoxLayout;
  r1 = named(new QRadioButton("Repos ou Activité", box), "r1");
  r2 = named(new QRadioButton("Repos", box), "r2");
  r3 = named(new QRadioButton("Activité", box), "r3");
  // Either period is the default, which bInitClick restores.
  r1->setChecked(true);
  for (QRadioButton* r : {r1, r2, r3}) periods->addWidget(r);
  periods->addStretch();
  g->addLayout(periods, 4, 0, 1, 4);
  return box;
}

QWidget* TfImpListe::buildCriteria() {
  auto* w = new QWidget(this);
  auto* g = new QGridLayout(w);
  int row = 0;
  // Each criterion takes two grid columns, label then field, so criterion column 2 means grid
  // columns 4 and 5. An empty label leaves its cell blank.
  auto place = [&](const QString& label, QWidget* field, int column) {
    if (!label.isEmpty()) g->addWidget(new QLabel(label, w), row, column * 2);
    g->addWidget(field, row, column * 2 + 1);
  };
  cFam = lookup(w, "cFam", qFamille, "idfamille", "lib_fam");
  // Genus and sub-genus are bound to the qGenre2 and qSGenre2 lists, which vd::followParent is
  // given on focus.
  cGenre = lookup(w, "cGenre", qGenre2, "idgenre", "lib_genr");
  cSGenre = lookup(w, "cSGenre", qSGenre2, "idsgenre", "lib_sg");
  place("Famille", cFam, 0);
  place("Genre", cGenre, 1);
  place("Sous-genre", cSGenre, 2);
  ++row;
  // The item order gives the index that criteres maps to the B, P and H codes.
  cType = pickList(w, "cType", {"Botanique", "Hybride primaire", "Hybride"}, false);
  cProd = lookup(w, "cProd", qProduct, "idprod", "nom");
  cEpFlor = pickList(w, "cEpFlor",
                     {"Printemps", "Eté", "Automne", "Hiver", "Printemps/Eté", "Eté/Automne", "Automne/hiver",
                      "Hiver/Printemps"},
                     true);
  place("Type", cType, 0);
  place("Provenance", cProd, 1);
  place("Ep. floraison", cEpFlor, 2);
  ++row;
  cParf = pickList(w, "cParf", {"Oui", "Non", "La nuit", "Le jour"}, true);
  cDacq1 = named(new vd::DateEdit(w), "cDacq1");
  cDacq2 = named(new vd::DateEdit(w), "cDacq2");
  // A refused date names its field by these: the labels beside them say only half of it.
  cDacq1->setAccessibleName("Acquisition, entre le");
  cDacq2->setAccessibleName("Acquisition, et le");
  place("Parfumée", cParf, 0);
  place("Acquisition, entre le", cDacq1, 1);
  place("et le", cDacq2, 2);
  ++row;
  cEmpl = lookup(w, "cEmpl", qLibCult, "idlibcult", "libcult", "CAT = 8");
  // The item order is the index that criteres casts to Stock; index 0 is preselected.
  cStk = pickList(w, "cStk",
                  {"Plantes dans ma collection", "Plantes hors collection", "Toutes", "Plantes perdues",
                   "Plantes vendues", "Plantes échangées", "Plantes données"},
                  false);
  cStk->setCurrentIndex(0);
  cRepos = pickList(w, "cRepos", {"Non", "Automne", "Hiver", "Printemps", "Eté", "Après la floraison"}, true);
  place("Emplacement", cEmpl, 0);
  place(QString(), cStk, 1);
  place("Repos", cRepos, 2);
  ++row;
  // The culture group spans all six grid columns.
  g->addWidget(buildCulture(), row++, 0, 1, 6);
  auto* temp = new QHBoxLayout;
  cTempMini = named(new QLineEdit(w), "cTempMini");
  cTempMini->setMaxLength(4);
  // Accepts an optional minus, digits and one point or comma; with the maximum length of 4, "-2,5"
  // fits.
  cTempMini->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*[.,]?[0-9]*"), cTempMini));
  cTempMini->setMaximumWidth(60);
  // The comparison for the minimum temperature; index 0 is preselected, and criteres reads its
  // text.
  cChoixTemp = pickList(w, "cChoixTemp", {"<=", ">=", "="}, false);
  cChoixTemp->setCurrentIndex(0);
  temp->addWidget(cTempMini);
  temp->addWidget(new QLabel("°", w));
  temp->addWidget(cChoixTemp);
  temp->addStretch();
  g->addWidget(new QLabel("Température minimum", w), row, 0);
  g->addLayout(temp, row, 1);
  cSupport = lookup(w, "cSupport", qLibCult, "idlibcult", "libcult", "CAT = 6");
  // Support shares the temperature row, placed in criterion column 1.
  place("Support", cSupport, 1);
  // The item order is the one criteres casts to Rempot; nothing is chosen at first.
  cRempot = pickList(w, "cRempot", {"Ce mois", "Cette année", "L'année prochaine"}, false);
  place("Plantes à rempoter", cRempot, 2);
  ++row;
  cRempot2deb = named(new vd::DateEdit(w), "cRempot2deb");
  cRempot2fin = named(new vd::DateEdit(w), "cRempot2fin");
  cRempot2deb->setAccessibleName("Plantes rempotées entre le");
  cRempot2fin->setAccessibleName("Plantes rempotées, et le");
  place("Plantes rempotées entre le ", cRempot2deb, 0);
  place("et le", cRempot2fin, 1);
  ++row;
  // The item order is the one criteres casts to Tri; index 0 is preselected.
  cTri = pickList(w, "cTri", {"Nom de la plante", "Provenance", "Date d'acquisition", "Date rempotage"}, false);
  cTri->setCurrentIndex(0);
  g->addWidget(new QLabel("Ordre d'édition pour impression ou exportation :", w), row, 0, 1, 3, Qt::AlignRight);
  g->addWidget(cTri, row, 3);
  // Every combo here, the lookup ones included, goes through this dialog's eventFilter, which
  // refreshes the genus lists on focus and passes events to clearListOnDelete.
  for (QComboBox* c : w->findChildren<QComboBox*>()) c->installEventFilter(this);
  return w;
}

void TfImpListe::buildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 6);
  // The criteria and the grid scroll; the buttons below them always show.
  Panel1 = named(new QScrollArea(this), "Panel1");
  Panel1->setWidgetResizable(true);
  Panel1->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(Panel1);
  auto* v = new QVBoxLayout(content);
  v->addWidget(buildCriteria());
  // The grid reads qResult directly, so each new selection shows up in it.
  lResult = named(new vd::ListeGrid(qResult, kResultColumns, content), "lResult");
  lResult->setToolTip(
      "Cliquez sur le titre d'une colonne pour trier par cette colonne, double cliquez sur une ligne pour "
      "sélectionner la fiche");
  lResult->setMinimumHeight(200);
  lResult->setSelectionMode(QAbstractItemView::ExtendedSelection);  // several plants for their labels
  v->addWidget(lResult, 1);
  Panel1->setWidget(content);
  outer->addWidget(Panel1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(9, 0, 9, 0);
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = named(new QPushButton(text, this), name);
    b->setToolTip(hint);
    // No button takes Enter on focus, and bAfficher is made the default below, so Enter in a
    // criterion runs a display search.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  bAfficher = button("bAfficher", "Afficher", "Afficher dans le tableau");
  bAfficher->setDefault(true);
  bImp = button("bImp", "Imprimer / Aperçu ", "Aperçu avant impression / Imprimer");
  bExport = button("bExport", "Exporter", "Générer un fichier Excel");
  bEtiquettes = button("bEtiquettes", "Étiquettes",
                       "Imprimer les étiquettes des plantes sélectionnées dans le tableau (de toutes quand aucune "
                       "n'est sélectionnée)");
  bInit = button("bInit", "Initialiser ", "Initialiser les critères de sélection");
  bAnnul = button("bAnnul", "Annuler", "Annuler la recherche");
  qte = named(new QLabel(this), "qte");
  buttons->addSpacing(20);
  buttons->addWidget(qte);
  // After an export: where the file went, and its folder a click away.
  lFichier = named(new vd::ElidedLabel(this), "lFichier");
  // Both stay hidden until exporterListe shows them after a successful export.
  lFichier->hide();
  buttons->addWidget(lFichier, 1);
  bDossier = button("bDossier", "Ouvrir le dossier", "Ouvrir le dossier du fichier exporté");
  bDossier->hide();
  outer->addLayout(buttons);

  // Buttons and grid signals are wired to this dialog's handlers through vd::connectHandler.
  vd::connectHandler(bAfficher, &QPushButton::clicked, this, &TfImpListe::bAfficherClick);
  vd::connectHandler(bImp, &QPushButton::clicked, this, &TfImpListe::bImpClick);
  vd::connectHandler(bExport, &QPushButton::clicked, this, &TfImpListe::bExportClick);
  vd::connectHandler(bEtiquettes, &QPushButton::clicked, this, &TfImpListe::bEtiquettesClick);
  vd::connectHandler(bInit, &QPushButton::clicked, this, &TfImpListe::bInitClick);
  vd::connectHandler(bAnnul, &QPushButton::clicked, this, &TfImpListe::bAnnulClick);
  vd::connectHandler(bDossier, &QPushButton::clicked, this, &TfImpListe::bDossierClick);
  vd::connectHandler(lResult, &vd::ListeGrid::titleClicked, this, &TfImpListe::lResultTitleButtonClick);
  vd::connectHandler(lResult, &vd::ListeGrid::rowDoubleClicked, this, &TfImpListe::lResultDblClick);
  // Asks vd::fitIntoScreen for a 1100 × 720 size.
  vd::fitIntoScreen(this, QSize(1100, 720));
}
