/*
 * A dialog for printing one week of the calendar. It holds an ISO week and a year in spin boxes
 * and shows that week's span under them. On OK it previews the week's report from Monday to Sunday
 * with printing allowed. printAgenda makes the dialog on the stack, and Affiche fills it from a
 * day and runs it through the dialogs service. Both spin boxes feed cSemaineChange, which rewrites
 * the span label when the pair names a real week.
 */
#include "tfagenda_imp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "agendaweek.h"
#include "handlers.h"
#include "reportengine.h"
#include "services.h"
#include "shell.h"
#include "tfimpagenda.h"
#include "windowstyle.h"

using namespace vd::calendar;

Tfagenda_imp::Tfagenda_imp(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fagenda_imp");
  setWindowTitle("Impression du calendrier");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  // The week and the year share one handler, since a week number only means something with its
  // year.
  vd::connectHandler(cSemaine, &QSpinBox::valueChanged, this, &Tfagenda_imp::cSemaineChange);
  vd::connectHandler(cAnnee, &QSpinBox::valueChanged, this, &Tfagenda_imp::cSemaineChange);
  vd::connectHandler(bOk, &QPushButton::clicked, this, &Tfagenda_imp::bOkClick);
  vd::connectHandler(bCancel, &QPushButton::clicked, this, &Tfagenda_imp::bCancelClick);
}

void Tfagenda_imp::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* g = new QHBoxLayout;
  auto spin = [&](const char* name, const char* caption, int min, int max) {
    auto* label = new QLabel(caption, this);
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(min, max);
    label->setBuddy(s);
    g->addWidget(label);
    g->addWidget(s);
    return s;
  };
  cSemaine = spin("cSemaine", "Semaine :", 1, 53);
  cAnnee = spin("cAnnee", "année :", 1980, 9999);
  g->addStretch();
  v->addLayout(g);
  lSemaine = new QLabel(this);
  lSemaine->setObjectName("lSemaine");
  v->addWidget(lSemaine);
  auto* buttons = new QHBoxLayout;
  bOk = new QPushButton("OK", this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  buttons->addStretch();
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  v->addLayout(buttons);
}

void Tfagenda_imp::Affiche(const QDate& day) {
  const IsoWeek w = weekOfDay(day);
  {
    // Blocked so that filling both fields does not run cSemaineChange on a half-set pair; the
    // label is written once below from the ISO week.
    const QSignalBlocker b1(cSemaine), b2(cAnnee);
    cSemaine->setValue(w.week);
    cAnnee->setValue(w.year);
  }
  lSemaine->setText(weekSpan(mondayOfWeek(w.week, w.year)));
  // Centred over the parent's window when there is one; with no parent the dialog's place is left
  // as it is.
  if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
    adjustSize();
    move(main->geometry().center() - rect().center());
  }
  ctx_.services->dialogs->execDialog(this);
}

QDate Tfagenda_imp::chosenMonday() {
  const QDate monday = mondayOfWeek(cSemaine->value(), cAnnee->value());
  // A week with no Monday, such as week 53 of a year with only 52 weeks, shows an error box and
  // returns an invalid date, which callers test.
  if (!monday.isValid())
    vd::errorBox(*ctx_.services->dialogs, QStringLiteral("L'année %1 n'a pas de semaine %2")
                                              .arg(cAnnee->value())
                                              .arg(cSemaine->value()));
  return monday;
}

void Tfagenda_imp::cSemaineChange() {
  if (cSemaine->value() <= 0 || cAnnee->value() <= 0) return;
  const QDate monday = chosenMonday();
  if (monday.isValid()) lSemaine->setText(weekSpan(monday));
}

void Tfagenda_imp::bOkClick() {
  if (cSemaine->value() == 0 || cAnnee->value() == 0) return;
  const QDate monday = chosenMonday();
  if (!monday.isValid()) return;
  {
    // The report is scoped so it is destroyed before accept(). The dialog hides while the preview
    // is shown, and the report covers Monday to the following Sunday.
    TfImpAgenda report(ctx_);
    report.title = "Calendrier Verdisca " + weekSpan(monday);
    report.QRLogo = ctx_.shell->logo().toImage();
    report.debut = monday;
    report.fin = monday.addDays(6);
    // A global switch of the report engine, set before the preview opens.
    vd::report::PreviewAllowPrint = true;
    hide();
    report.Preview(parentWidget());
  }
  accept();
}

void Tfagenda_imp::bCancelClick() { reject(); }

void printAgenda(vd::AppContext& ctx, const QDate& day, QWidget* parent) {
  Tfagenda_imp dialog(ctx, parent);
  dialog.Affiche(day);
}
