/*
 * Builds and previews the printed sheet of one plant. The constructor only creates six named
 * report queries. QuickRepBeforePrint, which build runs first, binds idplante and opens the plant
 * and synonym queries, the picture query when nbImage is set, and each history query only when its
 * flag asks for it; it then fills the QR texts. build lays out a page header and detail bands into
 * a Report from those queries and texts, and adds a history table only for a query that is open
 * and has rows. Preview builds the document and opens it under a title taken from QRTitre, so the
 * public fields must be set before it is called.
 */
#include "tfimp_plante.h"

#include <QFileInfo>

#include "query.h"
#include "reportquery.h"
#include "reportpreview.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"

using namespace vd::report;

namespace {

const QColor kGrey(0xE9, 0xE9, 0xE9);
const TextStyle kText{"Arial", 10};
const TextStyle kCaption{"Arial", 10, true};
const TextStyle kHeading{"Arial", 10, true, true};
constexpr double kLine = 5;   // mm, one line of 10 pt text
// Printable width in mm, taken by the full-width bands: an observations value, for example, gets
// 190 - 32 = 158 mm beside its caption.
constexpr double kWidth = 190;


// Text of a field as printed. Null values and the values vd::isZeroDate flags give an empty
// string, dates come out as dd/MM/yyyy, and doubles print with up to 15 significant digits, so
// 12.5 prints as 12.5. Anything else goes through QVariant's string conversion.
QString shown(const QVariant& v) {
  if (v.isNull() || vd::isZeroDate(v)) return QString();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

// "Caption :" in bold, its value after it.
void field(Band& b, double x, double y, double captionWidth, const QString& caption, const QString& value,
           double valueWidth) {
  b.text({x, y, captionWidth, kLine}, caption, kCaption);
  b.text({x + captionWidth, y, valueWidth, kLine}, value, kText);
}

}  // namespace

// Queries are only created here, parented to this object; none is opened until QuickRepBeforePrint
// binds :idplante.
TfImp_Plante::TfImp_Plante(vd::AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {
  vd::Connection& c = ctx.data->connection();
  qPlante = reportQuery(c, this, "qPlante", plantSheetSql());
  // Only rows with act <> 1 are kept. addSynonyms prints each row as one line, read from column 0.
  qSynonyme = reportQuery(c, this, "qSynonyme",
                        "select concat_ws(' ', lib_genr, esp, var, '(', lib_sg, ')') as nom from synonyme "
                        "LEFT JOIN genre ON synonyme.idgenre = genre.idgenre "
                        "LEFT JOIN sousgenre ON synonyme.idsgenre = sousgenre.idsgenre "
                        "where idplante = :idplante and act <> 1");
  // Picks the picture by its order number; QuickRepBeforePrint uses the result only when exactly
  // one row matches.
  qImage = reportQuery(c, this, "qImage", "select lien from image where idplante = :idplante and ordre = :ordre");
  // nbjour counts both ends: a flowering from the 1st to the 3rd gives DATEDIFF 2 + 1 = 3 days.
  // Rows come newest first, as in the repotting and history queries.
  qFlorais = reportQuery(c, this, "qFlorais",
                       "select *,DATEDIFF(dfin,ddeb)+1 as nbjour from floraison where idplante = :idplante "
                       "order by ddeb DESC");
  qRempot = reportQuery(c, this, "qRempot", "select * from rempotage where idplante = :idplante order by drempot DESC");
  qHisto = reportQuery(c, this, "qHisto", "select * from histo where idplante = :idplante order by dhisto DESC");
}

// Every plain field of the sheet goes through shown, so null values print as empty text.
QString TfImp_Plante::text(const QString& field) const { return shown(qPlante->value(field)); }

void TfImp_Plante::QuickRepBeforePrint() {
  // The plant and synonym queries are opened with the current idplante on every call; the header
  // and bands below depend on both.
  qPlante->setParam("idplante", idplante);
  qPlante->open();
  qSynonyme->setParam("idplante", idplante);
  qSynonyme->open();

  // The title is genus, species and variety, then "/numpl" for any plant number other than 1, then
  // the family in brackets. For example, numpl 2 gives "Genre esp var/2 (Famille)".
  QRTitre = text("lib_genr") + " " + text("esp") + " " + text("var");
  if (qPlante->value("numpl").toInt() != 1) QRTitre += "/" + text("numpl");
  QRTitre += " (" + text("lib_fam") + ")";
  const QString repos = text("repos");
  // A rest value of "non", in any case, gives the no-rest sentence. Any other value, empty
  // included, is put after "Période de repos en".
  QRRepos = repos.toLower() == "non" ? QStringLiteral("Pas de période de repos") : "Période de repos en " + repos;

  // When nbImage is 0, QRLogo keeps whatever it holds. Otherwise the picture file under the photo
  // folder from the settings replaces it, but only when the query finds exactly one row.
  if (nbImage > 0) {
    qImage->setParam("idplante", idplante);
    qImage->setParam("ordre", nbImage);
    qImage->open();
    if (qImage->recordCount() == 1) QRLogo = QImage(ctx_.settings->DirPhoto + "/" + qImage->value("lien").toString());
  }
  // Each history query is opened only when its flag is set. addTable later skips any query that is
  // not active, which drops that table from the sheet.
  auto openIf = [&](bool wanted, vd::Query* q) {
    if (!wanted) return;
    q->setParam("idplante", idplante);
    q->open();
  };
  openIf(cFlor, qFlorais);
  openIf(cRempot, qRempot);
  openIf(cHisto, qHisto);
  // Called last because it reads qPlante, which has to be open by now.
  QRBand2BeforePrint();
}

void TfImp_Plante::QRBand2BeforePrint() {
  const int intrempot = qPlante->value("intrempot").toInt();
  // The repotting interval is in months: 6 gives "Tous les 6 mois", while zero or a negative value
  // gives empty text.
  QRRempot = intrempot >= 1 ? "Tous les " + QString::number(intrempot) + " mois" : QString();
  const double prix = qPlante->value("prix").toDouble();
  // A zero price prints nothing; otherwise the sheet shows the number followed by the currency
  // from the settings.
  QRPrix = prix != 0 ? QString::number(prix, 'g', 15) + " " + ctx_.settings->devise : QString();
  // Joins a size to its unit: tplante "30" and unit_plante "cm" give "30 cm". A blank size also
  // drops the unit.
  auto size = [&](const char* value, const char* unit) {
    const QString v = text(value);
    return v.trimmed().isEmpty() ? QString() : v + " " + text(unit);
  };
  QRTPlante = size("tplante", "unit_plante");
  QRTFleur = size("tfleur", "unit_fleur");
}

// Four lines of captioned fields under a top rule. Positions and widths are in mm, and each row's
// spans stay within 190, e.g. 117 + 26 + 47 = 190.
void TfImp_Plante::addDetail(Report& r) const {
  Band& b = r.add(BandKind::Detail, 4 * kLine + 2);
  b.lineTop = true;
  const double y0 = 1;
  field(b, 0, y0, 25, "Sous genre :", text("lib_sg"), 25);
  field(b, 50, y0, 13, "Type :", text("typ"), 7);
  field(b, 70, y0, 26, "Acquisition :", text("dacq"), 21);
  field(b, 117, y0, 26, "Provenance :", text("nom"), 47);
  field(b, 0, y0 + kLine, 25, "Parents :", text("parents"), 110);
  // The price is right-aligned in its own box rather than going through field, so it ends at 154 +
  // 36 = 190, the right edge.
  b.text({140, y0 + kLine, 14, kLine}, "Prix :", kCaption);
  b.text({154, y0 + kLine, 36, kLine}, QRPrix, kText, Qt::AlignRight | Qt::AlignTop);
  field(b, 0, y0 + 2 * kLine, 32, "Taille, plante :", QRTPlante, 16);
  field(b, 48, y0 + 2 * kLine, 13, "fleur :", QRTFleur, 16);
  field(b, 77, y0 + 2 * kLine, 18, "Parfum :", text("parf"), 27);
  field(b, 122, y0 + 2 * kLine, 23, "Floraison :", text("epflor"), 45);
  field(b, 0, y0 + 3 * kLine, 32, "Emplacement :", text("empl"), 100);
}

// Prints a heading with the rest-period sentence, then a two-column grid of activity and rest
// values for six culture needs, then the minimum temperature, support and repotting interval.
void TfImp_Plante::addCulture(Report& r) const {
  Band& b = r.add(BandKind::Detail, 10 * kLine + 4);
  b.lineTop = true;
  b.text({0, 1, 20, kLine}, "Culture :", kHeading);
  b.text({24, 1, 120, kLine}, QRRepos, kText);
  // The grid starts after the 32 mm caption column, and its two 70 mm columns end at 32 + 140 =
  // 172.
  const double x0 = 32, col = 70, top = 1 + kLine;
  b.text({x0, top, col, kLine}, "Activité", kCaption, Qt::AlignCenter);
  b.text({x0 + col, top, col, kLine}, "Repos", kCaption, Qt::AlignCenter);
  static const std::tuple<const char*, const char*, const char*> rows[] = {
      {"Température :", "temp_activ", "temp_repos"}, {"Luminosité :", "lum_activ", "lum_repos"},
      {"Aération :", "air_activ", "air_repos"},      {"Hygrométrie :", "hygro_activ", "hygro_repos"},
      {"Arrosage :", "arros_activ", "arros_repos"},  {"Engrais :", "eng_activ", "eng_repos"}};
  double y = top + kLine;
  // Each row draws its rule above itself, and its values are inset 1 mm inside each column.
  for (const auto& [caption, active, rest] : rows) {
    b.text({0, y, x0, kLine}, caption, kCaption);
    b.text({x0 + 1, y, col - 2, kLine}, text(active), kText);
    b.text({x0 + col + 1, y, col - 2, kLine}, text(rest), kText);
    b.line({x0, y}, {x0 + 2 * col, y});
    y += kLine;
  }
  // Draws the closing rule under the last row, then three vertical rules from the first row down:
  // the left edge, the middle and the right edge.
  b.line({x0, y}, {x0 + 2 * col, y});
  for (double x : {x0, x0 + col, x0 + 2 * col}) b.line({x, top + kLine}, {x, y});
  y += 0.5;
  // The degree sign is added only when a minimum temperature is given.
  field(b, 0, y, 48, "Température minimum :", text("temp_mini").isEmpty() ? QString() : text("temp_mini") + "°", 30);
  field(b, 0, y + kLine, 20, "Support :", text("support"), 80);
  field(b, 100, y + kLine, 25, "Rempotage :", QRRempot, 65);
}

// One heading band, then one child band per synonym row; when qSynonyme has no rows, only the
// heading prints.
void TfImp_Plante::addSynonyms(Report& r) const {
  r.add(BandKind::Detail, kLine + 1).text({0, 1, 40, kLine}, "Synonymes :", kHeading);
  for (int i = 0; i < qSynonyme->recordCount(); ++i)
    r.add(BandKind::Child, kLine).text({10, 0, 180, kLine}, shown(qSynonyme->rowValue(i, 0)), kText);
}

// Prints nothing for a query that was not opened (its flag was off) or that has no rows. Otherwise
// it adds a grey heading and a line of column titles as a group header, then one detail band per
// row. widths needs at least as many entries as titles and fields.
void TfImp_Plante::addTable(Report& r, vd::Query* q, const QString& heading, const QStringList& titles,
                            const QStringList& fields, const QList<double>& widths) const {
  if (!q->isActive() || q->isEmpty()) return;
  Band& h = r.add(BandKind::GroupHeader, 2 * kLine + 2);
  h.text({0, 1, kWidth, kLine}, heading, kCaption).background = kGrey;
  double x = 0;
  for (int i = 0; i < titles.size(); ++i) {
    h.text({x, 1 + kLine, widths[i], kLine}, titles[i], kCaption);
    x += widths[i];
  }
  for (int row = 0; row < q->recordCount(); ++row) {
    // Moves the query to the row, so that value reads that row's fields.
    q->moveTo(row);
    Band& d = r.add(BandKind::Detail, kLine);
    x = 0;
    for (int i = 0; i < fields.size(); ++i) {
      // The last field, the observations, goes to rich as the raw string rather than through
      // shown; the other columns go through shown.
      if (i == fields.size() - 1) d.rich({x, 0, widths[i], kLine}, q->value(fields[i]).toString(), kText);
      else d.text({x, 0, widths[i], kLine}, shown(q->value(fields[i])), kText);
      x += widths[i];
    }
  }
}

Document TfImp_Plante::build() {
  // Has to run first: the header and bands read the open queries and the QR texts that it fills.
  QuickRepBeforePrint();
  Report r;
  r.title = "Fiche plante";
  r.recordCount = qPlante->recordCount();

  Band header;
  header.kind = BandKind::PageHeader;
  header.heightMm = 27.5;
  header.lineBottom = true;
  // The logo box sits at the top left, 25.9 mm square. The title box ends at the right edge: 31.5
  // + 158.5 = 190.
  header.image({0, 0, 25.9, 25.9}, QRLogo);
  header.text({31.5, 8, 158.5, 10}, QRTitre, {"Times New Roman", 18, true}, Qt::AlignCenter).background = kGrey;
  r.pageHeader = header;

  addDetail(r);
  // Observations are passed as rich text from the raw column value, not through shown.
  Band& obs = r.add(BandKind::Detail, kLine + 1);
  obs.text({0, 1, 32, kLine}, "Observations :", kCaption);
  obs.rich({32, 1, kWidth - 32, kLine}, qPlante->value("obspl").toString(), kText);
  addCulture(r);
  Band& obsCult = r.add(BandKind::Detail, kLine + 1);
  obsCult.text({0, 1, 32, kLine}, "Observations :", kCaption);
  obsCult.rich({32, 1, kWidth - 32, kLine}, qPlante->value("obscult").toString(), kText);
  addSynonyms(r);
  addTable(r, qFlorais, "Floraison :", {"Début", "Fin", "Durée/jour", "Observations"},
           {"ddeb", "dfin", "nbjour", "obsflor"}, {25, 25, 25, 115});
  addTable(r, qRempot, "Rempotage :", {"Date", "Observations"}, {"drempot", "obsrempot"}, {25, 165});
  addTable(r, qHisto, "Autres évènements :", {"Date", "Observations"}, {"dhisto", "obshisto"}, {25, 165});

  r.pageFooter = printedOnFooter(9, QColor(), true);
  return r.run();
}

void TfImp_Plante::Preview(QWidget* parent) {
  const vd::report::Document doc = build();  // names the plant in QRTitre
  // The window title is "Fiche " followed by the title with its whitespace runs collapsed, so an
  // empty variety does not leave doubled spaces.
  vd::report::Preview(doc, *ctx_.services, parent, "Fiche " + QRTitre.simplified());
}
