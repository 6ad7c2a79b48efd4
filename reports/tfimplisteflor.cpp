/*
 * Builds the selection form for a flowering list: family, genus and subgenus lookups, a type, a
 * date range or an "in progress" flag, a stock filter and a sort order. criteres() reads all these
 * widgets into one vd::flor::Criteres value. That value either runs the query in qResult and is
 * printed (Imprimer from bOk), or is handed to the calendar form that the shell opens. Each time
 * the genus or subgenus list gains focus, it is re-filtered from its parent lookup, through an
 * event filter installed on every widget in the group box. Checking the "in progress" box clears
 * the dates, and leaving a field with a date set unchecks the box, so only one kind of period
 * stays set.
 */
#include "tfimplisteflor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "checkededit.h"
#include "dateedit.h"
#include "handlers.h"
#include "listecommun.h"
#include "lookupcombo.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "tfcalflor.h"
#include "windowstyle.h"

TfImpListeFlor::TfImpListeFlor(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fImpListeFlor");
  setWindowTitle("Impression d'une liste des floraisons");
  // The genus and subgenus combos are bound to the second query of each pair. The first query of
  // each pair is passed alongside it to followParent when the combo gains focus.
  const vd::ClassQueries cq = vd::classQueries(ctx_.data->connection(), this);
  qFamille = cq.famille;
  qGenre = cq.genre;
  qGenre2 = cq.genre2;
  qSGenre = cq.sgenre;
  qSGenre2 = cq.sgenre2;
  // qResult starts with no statement: runSelection gives it one at print time, and bInitClick
  // empties it again.
  qResult = vd::listQuery(ctx_.data->connection(), this, QString());
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  resize(390, 520);
}

TfImpListeFlor::~TfImpListeFlor() = default;

void TfImpListeFlor::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* box = new QGroupBox(this);
  box->setObjectName("GroupBox1");
  auto* g = new QGridLayout(box);
  // Both helpers parent their widget to the group box, so that box->findChildren below finds it
  // and installs the event filter on it.
  auto lookup = [box](const char* name, vd::DataSet* list, const char* key, const char* shown) {
    return vd::lookupList(box, name, list, key, shown);
  };
  auto pick = [box](const char* name, const QStringList& items, int initial) {
    return vd::pickList(box, name, items, initial);
  };
  cFam = lookup("cFam", qFamille, "idfamille", "lib_fam");
  cGenre = lookup("cGenre", qGenre2, "idgenre", "lib_genr");
  cSGenre = lookup("cSGenre", qSGenre2, "idsgenre", "lib_sg");
  // An initial index of -1 leaves the type empty, which criteres() reads as no type filter. Stock
  // and sort start at their first entry.
  cType = pick("cType", {"Botanique", "Hybride primaire", "Hybride"}, -1);
  cFlor1 = new vd::DateEdit(box);
  cFlor1->setObjectName("cFlor1");
  cFlor2 = new vd::DateEdit(box);
  cFlor2->setObjectName("cFlor2");
  // A refused date names its field by these: the labels beside them say only half of it.
  cFlor1->setAccessibleName("Floraison, entre le");
  cFlor2->setAccessibleName("Floraison, et le");
  cFlorencours = new QCheckBox("ou Floraison en cours", box);
  cFlorencours->setObjectName("cFlorencours");
  cStk = pick("cStk", {"Plantes dans ma collection", "Plantes hors collection", "Toutes"}, 0);
  cTri = pick("cTri",
              {"Nom de la plante", "Date de floraison", "Durée de floraison (croissant)",
               "Durée de floraison (décroissant)"},
              0);
  // Row i of the grid holds the i-th pair. An empty caption leaves column 0 blank, so the check
  // box and the stock list sit under the other fields without a label.
  const QList<QPair<QString, QWidget*>> rows{{"Famille", cFam},      {"Genre", cGenre},       {"Sous-genre", cSGenre},
                                             {"Type", cType},        {"Floraison, entre le", cFlor1},
                                             {"et le", cFlor2},      {QString(), cFlorencours},
                                             {QString(), cStk},      {"Ordre d'édition", cTri}};
  for (int i = 0; i < rows.size(); ++i) {
    if (!rows[i].first.isEmpty()) g->addWidget(new QLabel(rows[i].first, box), i, 0);
    g->addWidget(rows[i].second, i, 1);
  }
  v->addWidget(box);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    buttons->addWidget(b);
    return b;
  };
  bOk = button("bOk", "Imprimer / Aperçu ", "Aperçu avant impression / Imprimer");
  bOk->setDefault(true);
  bInit = button("bInit", "Initialiser ", "Initialiser les critères de sélection");
  bAnnul = button("bAnnul", "Annuler", "Annuler la recherche");
  v->addLayout(buttons);
  bCalendrier = new QPushButton("Calendrier des floraisons", this);
  bCalendrier->setObjectName("bCalendrier");
  bCalendrier->setToolTip("Les mois de floraison de ces plantes, année après année");
  v->addWidget(bCalendrier, 0, Qt::AlignRight);
  v->addStretch();

  // Installed on every descendant of the box, not only the lookups, because focus leaving any
  // field is when eventFilter compares the dates with the "in progress" box.
  for (QWidget* w : box->findChildren<QWidget*>()) w->installEventFilter(this);
  vd::connectHandler(bOk, &QPushButton::clicked, this, &TfImpListeFlor::bOkClick);
  vd::connectHandler(bInit, &QPushButton::clicked, this, &TfImpListeFlor::bInitClick);
  vd::connectHandler(bAnnul, &QPushButton::clicked, this, &TfImpListeFlor::bAnnulClick);
  vd::connectHandler(bCalendrier, &QPushButton::clicked, this, &TfImpListeFlor::bCalendrierClick);
  vd::connectHandler(cFlorencours, &QCheckBox::clicked, this, &TfImpListeFlor::cFlorencoursClick);
}

bool TfImpListeFlor::eventFilter(QObject* watched, QEvent* event) {
  // Refreshing the child list on focus-in means it follows whatever parent is chosen at the moment
  // the user enters it.
  if (event->type() == QEvent::FocusIn) {
    if (watched == cGenre) cGenreEnter();
    else if (watched == cSGenre) cSGenreEnter();
  } else if (event->type() == QEvent::FocusOut) {
    // A date chosen after the box was checked wins over "in progress".
    if (!cFlor1->isNull() || !cFlor2->isNull()) cFlorencours->setChecked(false);
  }
  // clearListOnDelete sees every event of every watched widget. When it reports the event handled,
  // QDialog's own filter is not called.
  return vd::clearListOnDelete(watched, event) || QDialog::eventFilter(watched, event);
}

void TfImpListeFlor::cGenreEnter() {
  // Filters the genus list by the chosen family, matched on idfamille, before the user picks in
  // it.
  vd::followParent(cFam, cGenre, qGenre, qGenre2, "idfamille", "idgenre", "lib_genr");
}

void TfImpListeFlor::cSGenreEnter() {
  vd::followParent(cGenre, cSGenre, qSGenre, qSGenre2, "idgenre", "idsgenre", "lib_sg");
}

void TfImpListeFlor::cFlorencoursClick() {
  // Unchecking leaves the dates as they are; only checking clears them.
  if (!cFlorencours->isChecked()) return;
  cFlor1->setNull();
  cFlor2->setNull();
}

vd::flor::Criteres TfImpListeFlor::criteres() const {
  vd::flor::Criteres c;
  // A lookup with no current row gives a null QVariant, which means no filter on that level.
  auto key = [](const vd::LookupCombo* l) { return l->currentIndex() >= 0 ? l->keyValue() : QVariant(); };
  c.idfamille = key(cFam);
  c.idgenre = key(cGenre);
  c.idsgenre = key(cSGenre);
  // Codes follow cType's item order: index 0 "Botanique" gives B, 1 gives P and 2 gives H. With no
  // type chosen, c.typ keeps its default.
  static const QStringList codes{"B", "P", "H"};
  if (cType->currentIndex() >= 0) c.typ = codes.value(cType->currentIndex());
  c.debut = cFlor1->isNull() ? QDate() : cFlor1->date();
  c.fin = cFlor2->isNull() ? QDate() : cFlor2->date();
  c.enCours = cFlorencours->isChecked();
  // An index of -1 is clamped to 0, so stock and sort always have a value; each enum value is the
  // item's index.
  c.stk = vd::flor::Stock(std::max(0, cStk->currentIndex()));
  c.tri = vd::flor::Tri(std::max(0, cTri->currentIndex()));
  return c;
}

void TfImpListeFlor::bOkClick() { Imprimer(1); }
void TfImpListeFlor::bAnnulClick() { reject(); }

void TfImpListeFlor::bCalendrierClick() {
  if (!vd::fieldsAcceptable(this)) return;
  // The criteria are copied out before accept(). They are then given to the calendar form only if
  // a shell exists and opens a TfCalFlor; otherwise the dialog just closes.
  const vd::flor::Criteres c = criteres();
  accept();
  if (auto* chart = ctx_.shell ? qobject_cast<TfCalFlor*>(ctx_.shell->openForm("fCalFlor")) : nullptr)
    chart->setCriteres(c);
}

void TfImpListeFlor::bInitClick() {
  // Null keys empty the three lookups. Only the result query is closed and has its statement
  // cleared; the lookup queries stay open.
  for (vd::LookupCombo* c : {cFam, cGenre, cSGenre}) c->setKeyValue(QVariant());
  cType->setCurrentIndex(-1);
  cFlor1->setNull();
  cFlor2->setNull();
  cStk->setCurrentIndex(0);
  cTri->setCurrentIndex(0);
  qResult->close();
  qResult->setSql(QString());
}

bool TfImpListeFlor::runSelection(const vd::flor::Criteres& c) {
  // Today's date from the clock service goes with the criteria into the statement builder.
  const vd::flor::Selection s = vd::flor::selection(c, ctx_.services->clock->today());
  // The list is grouped by family: the chosen order holds inside each family.
  return vd::openSelection(*qResult, s.sql, s.params, "lib_fam", *ctx_.services->dialogs);
}

void TfImpListeFlor::Imprimer(int /*mode*/) {
  if (!vd::fieldsAcceptable(this)) return;
  const QDateTime now = ctx_.services->clock->now();
  // With no end date and no "in progress", the end becomes today and is written back into cFlor2,
  // so both the field and c read after it carry it. For example, a start of 1 March alone selects
  // 1 March up to today.
  if (cFlor2->isNull() && !cFlorencours->isChecked()) cFlor2->setValue(now.date());
  const vd::flor::Criteres c = criteres();
  // An empty picker counts as the earliest date.
  if (c.debut.isValid() && c.fin.isValid() && c.debut > c.fin) {
    // For example, a start of 10 May with an end of 2 May stops here with the message, before any
    // query runs.
    vd::infoBox(*ctx_.services->dialogs, "La date de fin doit être supérieure à la date de début.");
    return;
  }
  // The wait cursor is restored before the outcome is looked at, whether the selection ran or not.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = runSelection(c);
  QApplication::restoreOverrideCursor();
  if (!ok) return;
  // An open but empty result shows a message instead of an empty printout.
  if (qResult->isEmpty()) {
    vd::infoBox(*ctx_.services->dialogs, "Aucune plante ne correspond à votre sélection.");
    return;
  }
  // The title is built from the same criteria the query used.
  imprimerListe(vd::flor::titre(c));
}
