/*
 * A dialog that chooses what a printed plant sheet contains: which picture, and whether the
 * flowering, repotting and other-event tables appear. SetId must run before Execute so the picture
 * spin box knows how many pictures the plant has. OK copies the choices into a TfImp_Plante report
 * and previews it.
 */
#include "tfimppl.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogbuttons.h"
#include "handlers.h"
#include "reportengine.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "tfimp_plante.h"
#include "windowstyle.h"

TfImpPl::TfImpPl(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fImpPl");
  setWindowTitle("Impression d'une fiche");
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  vd::connectHandler(bOk, &QPushButton::clicked, this, &TfImpPl::bOkClick);
  vd::connectHandler(bAnnul, &QPushButton::clicked, this, &TfImpPl::bAnnulClick);
}

void TfImpPl::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* h = new QHBoxLayout;
  auto* label = new QLabel("Choix de la photo ", this);
  cNbImage = new QSpinBox(this);
  cNbImage->setObjectName("cNbImage");
  label->setBuddy(cNbImage);
  h->addWidget(label);
  h->addWidget(cNbImage);
  h->addStretch();
  v->addLayout(h);
  auto check = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setChecked(true);
    v->addWidget(c);
    return c;
  };
  cFlor = check("cFlor", "Tableau floraisons");
  cRempot = check("cRempot", "Tableau rempotages");
  cHisto = check("cHisto", "Tableau autres évènements");
  vd::report::addOkCancel(v, this, bOk, bAnnul);
}

void TfImpPl::SetId(int idpl) {
  idplante_ = idpl;
  const int count = ctx_.data->GetNbImage(idpl);
  // With 3 pictures the range is 0 to 3 and starts at 1; with none, the box is disabled at 0.
  cNbImage->setRange(0, count);
  cNbImage->setEnabled(count > 0);
  cNbImage->setValue(count > 0 ? 1 : 0);
}

void TfImpPl::Execute() { ctx_.services->dialogs->execDialog(this); }

void TfImpPl::bOkClick() {
  // The report is a local: it exists only while Preview runs. The dialog is accepted before the
  // report is filled, so the preview appears with this dialog already closed.
  TfImp_Plante report(ctx_);
  accept();
  // A namespace-wide flag, set on every call so that this preview offers printing.
  vd::report::PreviewAllowPrint = true;
  report.idplante = idplante_;
  report.nbImage = cNbImage->value();
  report.cFlor = cFlor->isChecked();
  report.cRempot = cRempot->isChecked();
  report.cHisto = cHisto->isChecked();
  report.QRLogo = ctx_.shell->logo().toImage();
  // Parented to this dialog's parent, since the dialog itself has just been accepted.
  report.Preview(parentWidget());
}

void TfImpPl::bAnnulClick() { reject(); }
