/*
 * Builds the flowering-calendar window from a criteria bar, a FlorChart and a legend of shades.
 * The criteria are read by filtre(), plants are loaded through charger(), and they go to the
 * chart. showLines() then reads the plants back from the chart and orders them into rows with
 * lignes(). A sort change therefore only reorders what the chart already holds and does not query
 * again. The genus and sub-genus lists narrow to their parent choice when they gain focus.
 * Printing turns the chart's plants and rows, with the criteria in words, into a report Document
 * shown in the preview.
 */
#include "tfcalflor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "florcalreport.h"
#include "formhelpers.h"
#include "handlers.h"
#include "listecommun.h"
#include "lookupcombo.h"
#include "pictures.h"
#include "plantnav.h"
#include "query.h"
#include "reportpreview.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

using namespace vd::florcal;

namespace {

// kTypes and kCodes are parallel: index i of the type combo stands for code i. For example,
// "Hybride" at index 2 maps to "H". setCriteres maps back with indexOf, so an unknown code gives
// -1 and leaves the combo empty.
const QStringList kTypes{"Botanique", "Hybride primaire", "Hybride"};
const QStringList kCodes{"B", "P", "H"};

QLabel* legendLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

// Draws an 18×12 pixmap in the level's shade. The border rect is shrunk by one pixel so its right
// and bottom edges fall inside the pixmap. Each swatch is named lNiveau plus its level.
QLabel* swatch(int level, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QStringLiteral("lNiveau%1").arg(level));
  QPixmap p(18, 12);
  p.fill(teinte(level));
  QPainter g(&p);
  g.setPen(Qt::gray);
  g.drawRect(p.rect().adjusted(0, 0, -1, -1));
  l->setPixmap(p);
  l->setProperty("vdKeepColour", true);
  return l;
}

}  // namespace

TfCalFlor::TfCalFlor(vd::AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName("fCalFlor");
  setWindowTitle("Calendrier des floraisons");
  setWindowIcon(icone());
  setAttribute(Qt::WA_DeleteOnClose);
  // cq_ must be filled before buildCriteria, whose lookup combos read cq_.famille, genre2 and
  // sgenre2.
  cq_ = vd::classQueries(ctx_.data->connection(), this);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(buildCriteria());
  grFlor = new FlorChart(this);
  v->addWidget(grFlor, 1);
  v->addWidget(buildLegend());
  vd::styleWindow(this, *ctx_.settings);

  // The handlers are connected only after buildCriteria and buildLegend, because those create the
  // widgets being connected.
  vd::connectHandler(bAfficher, &QPushButton::clicked, this, &TfCalFlor::bAfficherClick);
  vd::connectHandler(cTri, &QComboBox::currentIndexChanged, this, [this] { cTriChange(); });
  vd::connectHandler(bImp, &QToolButton::clicked, this, &TfCalFlor::bImpClick);
  vd::connectHandler(bexit, &QToolButton::clicked, this, &TfCalFlor::bexitClick);
  vd::connectHandler(grFlor, &FlorChart::plantDblClick, this, &TfCalFlor::grFlorDblClick);
  // The window opens already showing the calendar for the default criteria.
  bAfficherClick();
}

TfCalFlor::~TfCalFlor() = default;

QWidget* TfCalFlor::buildCriteria() {
  auto* box = new QWidget(this);
  box->setObjectName("ToolBar1");
  auto* g = new QGridLayout(box);
  g->setContentsMargins(4, 2, 4, 2);
  auto lookup = [box](const char* name, vd::DataSet* list, const char* key, const char* shown) {
    vd::LookupCombo* c = vd::lookupList(box, name, list, key, shown);
    c->setMinimumWidth(140);
    return c;
  };
  auto pick = [box](const char* name, const QStringList& items, int initial) {
    return vd::pickList(box, name, items, initial);
  };
  auto year = [box](const char* name) {
    auto* e = new QLineEdit(box);
    e->setObjectName(name);
    // The validator still accepts empty text, which filtre() reads as year 0, meaning no bound.
    e->setValidator(new QIntValidator(1, 9999, e));
    e->setMaxLength(4);
    e->setFixedWidth(60);
    return e;
  };
  cFam = lookup("cFam", cq_.famille, "idfamille", "lib_fam");
  cGenre = lookup("cGenre", cq_.genre2, "idgenre", "lib_genr");
  cSGenre = lookup("cSGenre", cq_.sgenre2, "idsgenre", "lib_sg");
  // An initial index of -1 means no type is chosen, so filtre() leaves the type open.
  cType = pick("cType", kTypes, -1);
  cStk = pick("cStk", {"Plantes dans ma collection", "Plantes hors collection", "Toutes"}, 0);
  cAn1 = year("cAn1");
  cAn2 = year("cAn2");
  cTri = pick("cTri", {"Par famille et genre", "Par premier mois de floraison"}, 0);
  bAfficher = new QPushButton("Afficher", box);
  bAfficher->setObjectName("bAfficher");
  bAfficher->setToolTip("Afficher le calendrier selon ces critères");
  bAfficher->setDefault(true);
  bImp = vd::toolButton("bImp", vd::Picture::Print, "Aperçu avant impression / Imprimer", box);
  bexit = vd::toolButton("bexit", vd::Picture::Exit, "Fermer", box);

  // Each label goes in an even column and its widget in the next odd one. Column 8 stretches,
  // pushing bImp and bexit into columns 9 and 10, where they span both rows.
  const QList<QPair<QString, QWidget*>> top{{"Famille", cFam}, {"Genre", cGenre}, {"Sous-genre", cSGenre}, {"Type", cType}};
  for (int i = 0; i < top.size(); ++i) {
    g->addWidget(new QLabel(top[i].first, box), 0, 2 * i);
    g->addWidget(top[i].second, 0, 2 * i + 1);
  }
  auto* years = new QHBoxLayout;
  years->addWidget(cAn1);
  years->addWidget(new QLabel("à", box));
  years->addWidget(cAn2);
  years->addStretch();
  g->addWidget(cStk, 1, 0, 1, 2);
  g->addWidget(new QLabel("Années de", box), 1, 2);
  g->addLayout(years, 1, 3);
  g->addWidget(new QLabel("Ordre", box), 1, 4);
  g->addWidget(cTri, 1, 5);
  g->addWidget(bAfficher, 1, 7);
  g->setColumnStretch(8, 1);
  g->addWidget(bImp, 0, 9, 2, 1);
  g->addWidget(bexit, 0, 10, 2, 1);

  // The filter is installed on every child of the bar, so eventFilter sees focus changes on cGenre
  // and cSGenre and can pass each event to clearListOnDelete.
  for (QWidget* w : box->findChildren<QWidget*>()) w->installEventFilter(this);
  return box;
}

QWidget* TfCalFlor::buildLegend() {
  auto* legend = new QWidget(this);
  legend->setObjectName("pLegende");
  auto* v = new QVBoxLayout(legend);
  v->setContentsMargins(4, 2, 4, 2);
  auto* shades = new QHBoxLayout;
  lNb = new QLabel(legend);
  lNb->setObjectName("lNb");
  shades->addWidget(lNb);
  shades->addStretch();
  shades->addWidget(new QLabel("Part des années notées en fleur :", legend));
  // The legend shows levels 1 to kNiveaux. Level 0 has a shade (the icon uses it) but gets no
  // legend entry.
  for (int n = 1; n <= kNiveaux; ++n) {
    shades->addWidget(swatch(n, legend));
    shades->addWidget(new QLabel(libelleNiveau(n), legend));
    shades->addSpacing(8);
  }
  v->addLayout(shades);
  QLabel* rule = legendLabel(regle(), legend);
  rule->setObjectName("lRegle");
  v->addWidget(rule);
  return legend;
}

bool TfCalFlor::eventFilter(QObject* watched, QEvent* event) {
  // On focus, genus is narrowed to the chosen family and sub-genus to the chosen genus. The event
  // is consumed only when clearListOnDelete says so.
  if (event->type() == QEvent::FocusIn) {
    if (watched == cGenre) cGenreEnter();
    else if (watched == cSGenre) cSGenreEnter();
  }
  return vd::clearListOnDelete(watched, event) || QWidget::eventFilter(watched, event);
}

void TfCalFlor::cGenreEnter() { vd::followParent(cFam, cGenre, cq_.genre, cq_.genre2, "idfamille", "idgenre", "lib_genr"); }

void TfCalFlor::cSGenreEnter() {
  vd::followParent(cGenre, cSGenre, cq_.sgenre, cq_.sgenre2, "idgenre", "idsgenre", "lib_sg");
}

Filtre TfCalFlor::filtre() const {
  Filtre f;
  // A combo with no selection yields a null QVariant, which leaves that field of the filter open.
  auto key = [](const vd::LookupCombo* l) { return l->currentIndex() >= 0 ? l->keyValue() : QVariant(); };
  f.plante.idfamille = key(cFam);
  f.plante.idgenre = key(cGenre);
  f.plante.idsgenre = key(cSGenre);
  if (cType->currentIndex() >= 0) f.plante.typ = kCodes.value(cType->currentIndex());
  // An unset stock combo (-1) is clamped to the first stock value.
  f.plante.stk = vd::flor::Stock(std::max(0, cStk->currentIndex()));
  f.an1 = cAn1->text().toInt();
  f.an2 = cAn2->text().toInt();
  return f;
}

void TfCalFlor::setCriteres(const vd::flor::Criteres& c) {
  const Filtre f = depuisListe(c);
  cFam->setKeyValue(f.plante.idfamille);
  cGenre->setKeyValue(f.plante.idgenre);
  cSGenre->setKeyValue(f.plante.idsgenre);
  cType->setCurrentIndex(kCodes.indexOf(f.plante.typ));
  cStk->setCurrentIndex(int(f.plante.stk));
  // A year of zero or less is shown as an empty box, matching how filtre() reads empty text as 0.
  cAn1->setText(f.an1 > 0 ? QString::number(f.an1) : QString());
  cAn2->setText(f.an2 > 0 ? QString::number(f.an2) : QString());
  bAfficherClick();
}

void TfCalFlor::bAfficherClick() {
  const Filtre f = filtre();
  // The check runs only when both years are given. For example, 2020 to 2018 is refused, while
  // 2018 with an empty end year passes.
  if (f.an1 > 0 && f.an2 > 0 && f.an1 > f.an2) {
    vd::infoBox(*ctx_.services->dialogs, "L'année de fin doit être supérieure ou égale à l'année de début.");
    return;
  }
  QList<Plante> plantes;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor when the block ends, even if charger throws.
    struct Restore {
      ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    plantes = charger(ctx_.data->connection(), f, ctx_.services->clock->today());
  }
  const int n = int(plantes.size());
  lNb->setText(n == 0   ? QStringLiteral("Aucune plante ne correspond à votre sélection.")
               : n == 1 ? QStringLiteral("1 plante")
                        : QStringLiteral("%1 plantes").arg(n));
  // The plants are stored first with no rows. showLines then computes the rows from what the chart
  // holds, which is why a sort change can reuse them.
  grFlor->setContents(std::move(plantes), {});
  showLines();
}

void TfCalFlor::showLines() {
  // Index 1 sorts by first flowering month; any other index groups by family and genus.
  const Ordre ordre = cTri->currentIndex() == 1 ? Ordre::PremierMois : Ordre::FamilleGenre;
  QList<Plante> plantes = grFlor->plantes();
  QList<Ligne> l = lignes(plantes, ordre);
  grFlor->setContents(std::move(plantes), std::move(l));
}

void TfCalFlor::cTriChange() { showLines(); }

void TfCalFlor::grFlorDblClick(int idplante) { vd::AfficherFiche(ctx_, idplante); }

// For example, this yields "Famille : Orchidaceae — Plantes dans ma collection — années 2018 à
// 2020 — par famille et genre". Type, family, genus and sub-genus appear only when chosen.
QString TfCalFlor::criteresEnMots() const {
  QStringList parts;
  const QList<QPair<QString, QComboBox*>> named{{"Famille", cFam}, {"Genre", cGenre}, {"Sous-genre", cSGenre}, {"Type", cType}};
  for (const auto& [label, combo] : named)
    if (combo->currentIndex() >= 0) parts << label + " : " + combo->currentText();
  parts << cStk->currentText();
  const Filtre f = filtre();
  if (f.an1 > 0 && f.an2 > 0) parts << QStringLiteral("années %1 à %2").arg(f.an1).arg(f.an2);
  else if (f.an1 > 0) parts << QStringLiteral("depuis %1").arg(f.an1);
  else if (f.an2 > 0) parts << QStringLiteral("jusqu'à %1").arg(f.an2);
  parts << cTri->currentText().toLower();
  return parts.join(" — ");
}

void TfCalFlor::bImpClick() {
  // Stops here with a message instead of opening an empty report.
  if (grFlor->plantes().isEmpty()) {
    vd::infoBox(*ctx_.services->dialogs, "Aucune plante ne correspond à votre sélection.");
    return;
  }
  vd::liste::PrintInfo info;
  if (ctx_.shell) info.logo = ctx_.shell->logo().toImage();
  // The report is built while the wait cursor shows; the cursor is restored before the preview
  // opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const vd::report::Document doc = TfImp_CalFlor(grFlor->plantes(), grFlor->lignes(), criteresEnMots(), info).run();
  QApplication::restoreOverrideCursor();
  // PreviewAllowPrint is a shared flag, so it is set right before each Preview call. Preview
  // returns only when its window is closed.
  vd::report::PreviewAllowPrint = true;
  vd::report::Preview(doc, *ctx_.services, this);
}

void TfCalFlor::bexitClick() { vd::closeForm(this); }

// Before accepting the close, the shell's AffichBrowser is called when a shell exists.
void TfCalFlor::closeEvent(QCloseEvent* e) {
  if (ctx_.shell) ctx_.shell->AffichBrowser();
  e->accept();
}

// Draws a 4×4 grid of 7-pixel cells starting at (2,3) in shades from a fixed table of levels 0 to
// 5. The last cell ends at x 30 and y 31, inside the 32-pixel icon.
QIcon TfCalFlor::icone() {
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  const int levels[4][4] = {{0, 2, 5, 3}, {1, 4, 5, 2}, {0, 0, 3, 5}, {2, 1, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const QRect cell(2 + c * 7, 3 + r * 7, 7, 7);
      g.fillRect(cell, teinte(levels[r][c]));
      g.setPen(QColor(0x60, 0x60, 0x60));
      g.drawRect(cell);
    }
  return QIcon(p);
}
