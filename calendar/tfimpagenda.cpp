/*
 * Builds the printed agenda as a report document for the period debut..fin. build() first opens
 * both queries through fImp_agendaBeforePrint, then lays out a grey title band with the logo and
 * title, a spacer, an optional band for the month's event, and one band for each row of
 * qCalendrier in query order. previousDate_ holds the date of the last heading printed, so a row
 * with a new date opens a detail band with a French date heading. Each following row of the same
 * date goes under it as a child band, so the grouping only holds when rows of one date come one
 * after another. Preview hands the built document to the preview service.
 */
#include "tfimpagenda.h"

#include <QLocale>

#include "calendarrules.h"
#include "fctdiv.h"
#include "query.h"
#include "reportquery.h"
#include "reportpreview.h"
#include "rtf.h"
#include "shell.h"
#include "tdata.h"

using namespace vd::report;

namespace {

const QColor kGrey(0xE9, 0xE9, 0xE9);
const TextStyle kTitle{"Arial", 10, true};
const TextStyle kText{"Arial", 10};
// Height in mm of one text line; band heights below are counted in these lines.
constexpr double kLine = 5;
// Printable width in mm that every text box is sized against.
constexpr double kWidth = 190;


// Title and observations of an event, from `top` down.
void titleAndObs(Band& b, double top, const QString& titre, const QString& obs) {
  b.text({0, top, kWidth, kLine}, titre, kTitle);
  // The observations sit one line below the title, indented 5 mm and narrowed by 5 mm, so their
  // right edge still ends at kWidth.
  b.rich({5, top + kLine, kWidth - 5, kLine}, obs, kText);
}

}  // namespace

TfImpAgenda::TfImpAgenda(vd::AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {
  vd::Connection& c = ctx.data->connection();
  qCalendrier = reportQuery(c, this, "qCalendrier", vd::calendar::dayEventsSql());
  qCalendrier_mois = reportQuery(c, this, "qCalendrier_mois", vd::calendar::monthEventsSql());
}

void TfImpAgenda::fImp_agendaBeforePrint() {
  // Reset so that the first row always opens a date heading, even when build() runs again on the
  // same object.
  previousDate_ = QDate();
  // The month query is keyed only by debut's year and month, so a period running into the next
  // month still shows the event of debut's month.
  qCalendrier_mois->setParam("annee", debut.year());
  qCalendrier_mois->setParam("mois", debut.month());
  qCalendrier_mois->open();
  qCalendrier->setParam("debut", vd::DateSQL(debut));
  qCalendrier->setParam("fin", vd::DateSQL(fin));
  qCalendrier->open();
}

void TfImpAgenda::ChildBand3BeforePrint(Report& r) {
  // No band at all when the month has no event; only the first row is used if there are several.
  if (qCalendrier_mois->isEmpty()) return;
  qCalendrier_mois->first();
  const QString obs = qCalendrier_mois->value("obs").toString();
  // obs is RTF, which is not empty even with no visible text, so emptiness is tested on its
  // plain-text form.
  if (vd::rtfToPlainText(obs).trimmed().isEmpty()) return;
  // Three lines: the heading, the event title and its observations.
  Band& b = r.add(BandKind::Child, 3 * kLine);
  b.text({0, 0, kWidth, kLine}, "Evènement du mois (" + vd::NomMois(debut.month()) + ")", {"Arial", 10, true, true});
  titleAndObs(b, kLine, qCalendrier_mois->value("titre").toString(), obs);
}

void TfImpAgenda::QRBand1BeforePrint(Report& r, int row) {
  qCalendrier->moveTo(row);
  const QDate dat = qCalendrier->value("dat").toDate();
  const QString titre = qCalendrier->value("titre").toString();
  const QString obs = qCalendrier->value("obs").toString();
  // previousDate_ starts as a null QDate, which no real date equals, so the first row always takes
  // this branch.
  if (dat != previousDate_) {
    // The extra 2 mm leave a gap above each date heading.
    Band& d = r.add(BandKind::Detail, 3 * kLine + 2);
    const QString heading = QLocale(QLocale::French).toString(dat, "dddd d MMMM yyyy");
    d.text({0, 2, kWidth, kLine}, heading, {"Arial", 10, true, true});
    titleAndObs(d, 2 + kLine, titre, obs);
    previousDate_ = dat;
  } else {
    // Same date as the previous row: only title and observations, two lines, starting at the top
    // of a child band.
    titleAndObs(r.add(BandKind::Child, 2 * kLine), 0, titre, obs);
  }
}

Document TfImpAgenda::build() {
  fImp_agendaBeforePrint();
  Report r;
  r.title = title;
  r.recordCount = qCalendrier->recordCount();
  r.firstPageHeader = true;
  r.lastPageFooter = true;

  Band QRBand2;
  QRBand2.kind = BandKind::Title;
  QRBand2.heightMm = 18;
  QRBand2.background = kGrey;
  QRBand2.image({1, 1, 16, 16}, QRLogo);
  QRBand2.text({20, 0, kWidth - 40, 18}, title, {"Arial", 12, true}, Qt::AlignCenter);
  r.titleBand = QRBand2;

  // The 4 mm spacer comes before the month band, so the title and the first band never touch.
  r.add(BandKind::Child, 4);  // ChildBand2: spacer under the title
  ChildBand3BeforePrint(r);
  for (int row = 0; row < qCalendrier->recordCount(); ++row) QRBand1BeforePrint(r, row);

  r.pageFooter = printedOnFooter(8, kGrey);  // QRBand3
  return r.run();
}

void TfImpAgenda::Preview(QWidget* parent) { vd::report::Preview(build(), *ctx_.services, parent); }
