/*
 * Builds and runs the dialog that adds a task to the calendar, either on one date or for a whole
 * month. The constructor lays out the controls, styles the window and wires the radio buttons and
 * the two buttons. It then primes both the month fields and the date from the clock. Nouv_Tache
 * takes its title from the plant id given earlier to SetId and runs the dialog modally. bOkClick
 * checks the title and, in date mode, the date, asks the data layer to add the row, and closes
 * only when it gets back a nonzero id.
 */
#include "tfajtache.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "calendarrules.h"
#include "dateedit.h"
#include "handlers.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

TfAjTache::TfAjTache(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fAjTache");
  setWindowTitle("Ajout d'une tâche dans le calendrier");
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  vd::connectHandler(rDate, &QRadioButton::clicked, this, &TfAjTache::rDateClick);
  vd::connectHandler(rMois, &QRadioButton::clicked, this, &TfAjTache::rMoisClick);
  vd::connectHandler(bOk, &QPushButton::clicked, this, &TfAjTache::bOkClick);
  vd::connectHandler(bAnnul, &QPushButton::clicked, this, &TfAjTache::bAnnulClick);
  // Opens on today, with the current month ready in the month fields.
  rDate->setChecked(true);
  // rMoisClick runs first so the month spin boxes also hold today's month and year; rDateClick
  // runs last, so the date panel ends up enabled and the month panel disabled, matching the
  // checked rDate.
  rMoisClick();
  rDateClick();
}

void TfAjTache::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* when = new QGridLayout;

  rDate = new QRadioButton(this);
  rDate->setObjectName("rDate");
  pDat = new QWidget(this);
  pDat->setObjectName("pDat");
  auto* hd = new QHBoxLayout(pDat);
  hd->setContentsMargins(0, 0, 0, 0);
  hd->addWidget(new QLabel("Date", pDat));
  cDat = new vd::DateEdit(pDat);
  cDat->setObjectName("cDat");
  cDat->setAccessibleName("Date");
  hd->addWidget(cDat);
  hd->addStretch();
  when->addWidget(rDate, 0, 0);
  when->addWidget(pDat, 0, 1);

  rMois = new QRadioButton(this);
  rMois->setObjectName("rMois");
  pMois = new QWidget(this);
  pMois->setObjectName("pMois");
  auto* hm = new QHBoxLayout(pMois);
  hm->setContentsMargins(0, 0, 0, 0);
  hm->addWidget(new QLabel("Mois", pMois));
  cMois = new QSpinBox(pMois);
  cMois->setObjectName("cMois");
  cMois->setRange(1, 12);
  hm->addWidget(cMois);
  hm->addWidget(new QLabel("Année", pMois));
  cAn = new QSpinBox(pMois);
  cAn->setObjectName("cAn");
  // QSpinBox clamps setValue to this range, so a clock year outside 2000..2999 lands on the
  // nearest bound.
  cAn->setRange(2000, 2999);
  hm->addWidget(cAn);
  hm->addStretch();
  when->addWidget(rMois, 1, 0);
  when->addWidget(pMois, 1, 1);
  v->addLayout(when);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Titre", this), 0, 0);
  cTitre = new QLineEdit(this);
  cTitre->setObjectName("cTitre");
  // What is typed is what the title column keeps: a longer name is cut here, in sight.
  cTitre->setMaxLength(30);
  cTitre->setToolTip("Titre de l'évènement");
  fields->addWidget(cTitre, 0, 1);
  fields->addWidget(new QLabel("Observations :", this), 1, 0, Qt::AlignTop);
  cObs = new QPlainTextEdit(this);
  cObs->setObjectName("cObs");
  cObs->setFixedHeight(100);
  fields->addWidget(cObs, 1, 1);
  v->addLayout(fields);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  bOk = new QPushButton("OK", this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bAnnul = new QPushButton("Annuler", this);
  bAnnul->setObjectName("bAnnul");
  buttons->addWidget(bOk);
  buttons->addWidget(bAnnul);
  v->addLayout(buttons);
  setMinimumWidth(420);
}

// Every "today" in the dialog comes from the clock service rather than the system date.
QDate TfAjTache::today() const { return ctx_.services->clock->today(); }

// Must be called before Nouv_Tache; the id only picks the initial title and is not passed to
// AjoutCalendar.
void TfAjTache::SetId(int idplante) { idplante_ = idplante; }

void TfAjTache::Nouv_Tache() {
  // Only the title and observations are reset here; the date or month choice keeps its current
  // state.
  cTitre->setText(ctx_.data->GetNomPlante(idplante_));
  cObs->clear();
  ctx_.services->dialogs->execDialog(this);
}

void TfAjTache::rDateClick() {
  pDat->setEnabled(true);
  pMois->setEnabled(false);
  // Each click on the date option puts the date back to today, dropping any date typed earlier.
  cDat->setDate(today());
}

void TfAjTache::rMoisClick() {
  pDat->setEnabled(false);
  pMois->setEnabled(true);
  // Likewise, choosing the month option resets month and year to today's.
  cMois->setValue(today().month());
  cAn->setValue(today().year());
}

vd::DialogService* TfAjTache::hostDialogs() const { return ctx_.services->dialogs; }

void TfAjTache::bOkClick() {
  if (cTitre->text().isEmpty()) {
    vd::errorBox(*ctx_.services->dialogs, "Titre obligatoire");
    cTitre->setFocus();
    return;
  }
  // Only date mode checks fields; in month mode the spin boxes cannot hold a value outside their
  // ranges.
  if (rDate->isChecked() && !vd::fieldsAcceptable(pDat)) return;
  if (rDate->isChecked() && cDat->isNull()) {
    vd::errorBox(*ctx_.services->dialogs, "Date obligatoire");
    cDat->setFocus();
    return;
  }
  // Both the date and the month/year are always passed, and the first argument says which one
  // counts. Narrowing to quint16 keeps the values exactly, since 1..12 and 2000..2999 both fit.
  const int id = ctx_.data->AjoutCalendar(rMois->isChecked(), vd::calendar::KindTask, cDat->date().startOfDay(),
                                         quint16(cAn->value()), quint16(cMois->value()), 0, 0, cTitre->text(),
                                         cObs->toPlainText());
  // A task the server refused is told, and stays in the dialog for a correction.
  if (id == 0) {
    vd::errorBox(*ctx_.services->dialogs, ctx_.data->lastError());
    cTitre->setFocus();
    return;
  }
  // The dialog is accepted only after a nonzero id, so an accepted result means a row was added.
  accept();
}

void TfAjTache::bAnnulClick() { reject(); }
