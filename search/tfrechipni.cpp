/*
 * Builds the dialog that searches the plant-name index: three name fields, four rank choices, a
 * result grid over the in-memory table vResult, a right-click menu and a link to the index site.
 * The constructor parses the column map once into map_, lays out the widgets, styles them, then
 * wires the handlers. A right-click first moves the grid to the clicked row; PopupMenu1Popup then
 * looks that row's names up in the user's data, so Open is enabled only for a sheet that exists
 * and Create only for one that does not. Both actions read the current row of vResult, and Create
 * opens TfCreerPl filled from it.
 */
#include "tfrechipni.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "handlers.h"
#include "resultgrid.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "tfcreerpl.h"
#include "windowstyle.h"

using namespace vd;

namespace {
const char* const kWildcardHint = "Vous pouvez utiliser un joker (*) pour remplacer une partie du nom";
const QString kDefaultSort = "Rang ASC;Nom ASC";

// Keeps a label's own colour (and underline) whatever the window colours.
QLabel* maroonLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setProperty("vdKeepColour", true);
  l->setStyleSheet("color: maroon;");
  return l;
}
}  // namespace

TfRechIpni::TfRechIpni(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fRechIpni");
  setWindowTitle("Rechercher dans la base de données IPNI (International Plant Names Index)");
  map_ = ipni::parseColumnMap(ipni::columnMap());
  buildLayout();
  styleWindow(this, *ctx_.settings);
  connectHandler(bRech, &QPushButton::clicked, this, &TfRechIpni::bRechClick);
  connectHandler(bInit, &QPushButton::clicked, this, &TfRechIpni::bInitClick);
  connectHandler(bCancel, &QPushButton::clicked, this, &TfRechIpni::bCancelClick);
  connectHandler(lResult, &ResultGrid::titleClicked, this, &TfRechIpni::lResultTitleButtonClick);
  connectHandler(Ouvrir1, &QAction::triggered, this, &TfRechIpni::Ouvrir1Click);
  connectHandler(Creer1, &QAction::triggered, this, &TfRechIpni::Creer1Click);
  // Positions from the request and from indexAt are in viewport coordinates; moving to the clicked
  // row comes before PopupMenu1Popup because it reads the current row, and a click below the rows
  // keeps the current one.
  connectHandler(lResult, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex i = lResult->indexAt(at);
    if (i.isValid()) lResult->goToRow(i.row());
    PopupMenu1Popup();
    PopupMenu1->popup(lResult->viewport()->mapToGlobal(at));
  });
}

void TfRechIpni::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const auto edit = [this](const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setToolTip(kWildcardHint);
    return e;
  };
  cGenre = edit("cGenre");
  cEsp = edit("cEsp");
  cVar = edit("cVar");
  g->addWidget(new QLabel("Genre", this), 0, 0);
  g->addWidget(cGenre, 0, 1);
  g->addWidget(new QLabel("Espèce", this), 0, 2);
  g->addWidget(cEsp, 0, 3);
  g->addWidget(new QLabel("Infra-espèce", this), 0, 4);
  g->addWidget(cVar, 0, 5);
  auto* ranks = new QHBoxLayout;
  int n = 0;
  // Each caption is read at n before ++n names the button, so captions 0 to 3 go to RadioButton1
  // to 4; the first pass gives "Tout" and RadioButton1.
  for (QRadioButton** r : {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4}) {
    static const char* const captions[] = {"Tout", "Espèces seules", "Variétés seules", "Hybrides seuls"};
    *r = new QRadioButton(QString::fromUtf8(captions[n]), this);
    (*r)->setObjectName(QStringLiteral("RadioButton%1").arg(++n));
    ranks->addWidget(*r);
  }
  // "Tout" is the default and asks for no rank and no filter.
  RadioButton1->setChecked(true);
  ranks->addStretch();
  g->addLayout(ranks, 1, 0, 1, 6);
  v->addLayout(g);

  auto* buttons = new QHBoxLayout;
  // The link's own target is ignored: linkActivated calls StaticText1Click, which opens the
  // configured index host. The colour is repeated inside the anchor for the link text.
  StaticText1 = maroonLabel("<a href=\"#\" style=\"color: maroon;\">The International Plant Names Index</a>", this);
  StaticText1->setObjectName("StaticText1");
  StaticText1->setToolTip("Accéder au site de l'IPNI");
  StaticText1->setCursor(Qt::PointingHandCursor);
  connectHandler(StaticText1, &QLabel::linkActivated, this, [this] { StaticText1Click(); });
  buttons->addWidget(StaticText1);
  buttons->addStretch();
  bRech = new QPushButton("Rechercher", this);
  bRech->setObjectName("bRech");
  bRech->setDefault(true);
  bInit = new QPushButton("Initialiser ", this);
  bInit->setObjectName("bInit");
  bInit->setToolTip("Initialiser les critères de recherche");
  buttons->addWidget(bRech);
  buttons->addWidget(bInit);
  v->addLayout(buttons);
  v->addWidget(buildSearchPanel());

  lResult = new ResultGrid(&vResult,
                           {{"Famille", 20, "Famille"},
                            {"Nom", 40, "Nom"},
                            {"Parents", 30, "Parents"},
                            {"Basionyme", 30, "Basionyme"},
                            {"Synonyme", 30, "Synonyme"},
                            {"Auteurs", 30, "Auteurs"},
                            {"Distribution", 30, "Distribution"},
                            {"Rang", 12, "Rang"}},
                           this);
  lResult->setObjectName("lResult");
  lResult->setToolTip(
      "Cliquez sur le titre d'une colonne pour trier par cette colonne,\r\nclic-droit pour accéder ou créer une fiche");
  // Lets the constructor's lambda place the menu at the click.
  lResult->setContextMenuPolicy(Qt::CustomContextMenu);
  v->addWidget(lResult, 1);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Ouvrir1 = PopupMenu1->addAction("Ouvrir la fiche de cette espèce");
  Ouvrir1->setObjectName("Ouvrir1");
  Creer1 = PopupMenu1->addAction("Créer une fiche pour cette espèce");
  Creer1->setObjectName("Creer1");
  qte = maroonLabel(QString(), this);
  qte->setObjectName("qte");
  v->addWidget(qte);
  resize(980, 560);
}

QWidget* TfRechIpni::buildSearchPanel() {
  pRech = new QWidget(this);
  pRech->setObjectName("pRech");
  auto* h = new QHBoxLayout(pRech);
  lEnCours = maroonLabel("Recherche en cours, veuillez patienter...", pRech);
  lEnCours->setObjectName("lEnCours");
  bCancel = new QPushButton("Annuler", pRech);
  bCancel->setObjectName("bCancel");
  bCancel->setFlat(true);
  h->addWidget(lEnCours);
  h->addWidget(bCancel);
  h->addStretch();
  // Hidden until a search starts; its Annuler button cancels the download.
  pRech->hide();
  return pRech;
}

void TfRechIpni::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first showing clears the criteria; a dialog shown again keeps the last search.
  if (shown_) return;
  shown_ = true;
  for (QLineEdit* l : {cGenre, cEsp, cVar}) l->clear();
  cGenre->setFocus();
}

void TfRechIpni::bInitClick() {
  for (QLineEdit* l : {cGenre, cEsp, cVar}) l->clear();
  RadioButton1->setChecked(true);
  qte->clear();
  // A closed table makes the title click do nothing and hides the menu's actions, as both check
  // isActive.
  vResult.close();
}

void TfRechIpni::lResultTitleButtonClick(const QString& field) {
  if (!vResult.isActive()) return;
  // Any ASC in the current order flips to descending, otherwise to ascending. Rang sorts with Nom
  // as a second key: from the default it goes to "Rang DESC;Nom DESC", then back. Another column
  // sorts alone, and its first click after the default gives descending, e.g. "Famille DESC".
  const bool ascending = vResult.indexFieldNames().contains("ASC");
  if (field.compare("Rang", Qt::CaseInsensitive) == 0)
    vResult.setIndexFieldNames(ascending ? "Rang DESC;Nom DESC" : kDefaultSort);
  else
    vResult.setIndexFieldNames(field + (ascending ? " DESC" : " ASC"));
  vResult.first();
  lResult->goToRow(0);
}

QString TfRechIpni::rowText(const QString& field) const {
  // Fields come from the column map, so a field it lacks reads as empty text.
  return vResult.hasField(field) ? vResult.value(field).toString() : QString();
}

void TfRechIpni::PopupMenu1Popup() {
  // Reset first so a failed lookup, after its message, leaves Create enabled and Open disabled;
  // with no rows both actions are hidden.
  matchedPlant_ = 0;
  const bool rows = vResult.isActive() && !vResult.isEmpty();
  Ouvrir1->setVisible(rows);
  Creer1->setVisible(rows);
  if (!rows) return;
  try {
    matchedPlant_ = ctx_.data->GetIdPl(rowText("Famille").trimmed(), rowText("Genre").trimmed(),
                                       rowText("Espèce").trimmed(), rowText("Sous-espèce").trimmed());
  } catch (const DbError& e) {
    ctx_.services->dialogs->defaultErrorBox(e.message());
  }
  // An id of 1 or more means the sheet already exists.
  Ouvrir1->setEnabled(matchedPlant_ >= 1);
  Creer1->setEnabled(matchedPlant_ < 1);
}

void TfRechIpni::Ouvrir1Click() {
  ctx_.nav->IdPlanteCible = matchedPlant_;
  accept();
}

void TfRechIpni::Creer1Click() {
  // The creation dialog runs modally on the stack; Hybride is passed untrimmed, the other names
  // trimmed.
  TfCreerPl dialog(ctx_, this);
  dialog.SetId(rowText("Famille").trimmed(), rowText("Genre").trimmed(), rowText("Espèce").trimmed(),
               rowText("Sous-espèce").trimmed(), rowText("Hybride"), rowText("Parents").trimmed());
  ctx_.services->dialogs->execDialog(&dialog);
}

void TfRechIpni::StaticText1Click() { ctx_.services->desktop->openUrl(ipni::baseAddress(ctx_.settings->ipniHost)); }
