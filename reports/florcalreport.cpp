/*
 * Builds the printed flowering calendar as a report: a page header with the title, the logo and
 * the criteria, a row of month names, a footer with the legend, then one band for each entry of
 * `lignes`. Plants get detail bands with twelve shaded boxes, and every other entry gets a group
 * header. Widths are in millimetres: the name column is 85 mm, and the twelve months share the
 * rest of the printable width. Page breaks are set here on each band, not left to the engine.
 */
#include "florcalreport.h"

namespace vd::florcal {

using namespace vd::report;

namespace {

constexpr double kNom = 85;       // width of the name column
constexpr double kLigne = 3.2;    // a plant's row
constexpr double kGroupe = 4.2;   // a heading's row
const QColor kGrey(0xE9, 0xE9, 0xE9);

// With 277 mm printable, each month cell is (277-85)/12 = 16 mm.
double cellWidth(const Report& r) { return (r.page.printableWidthMm() - kNom) / 12; }

Band pageHeader(const Report& r, const QString& criteres, const QImage& logo) {
  Band b;
  b.kind = BandKind::PageHeader;
  b.heightMm = 14;
  const double w = r.page.printableWidthMm();
  b.text({0, 0, w, 9}, QStringLiteral("Calendrier des floraisons"), {"Times New Roman", 16, true}, Qt::AlignCenter)
      .background = kGrey;
  if (!logo.isNull()) b.image({0, 0, 8.7, 8.7}, logo);
  b.text({0, 9.5, w, 4}, criteres, {"Arial", 8}, Qt::AlignCenter);
  return b;
}

Band monthHeader(const Report& r) {
  Band b;
  b.kind = BandKind::ColumnHeader;
  b.heightMm = 6;
  b.lineBottom = true;
  const TextStyle bold{"Arial", 9, true};
  b.text({0, 0.5, kNom, 5}, QStringLiteral("Plante"), bold);
  for (int m = 1; m <= 12; ++m)
    b.text({kNom + (m - 1) * cellWidth(r), 0.5, cellWidth(r), 5}, moisCourt(m), bold, Qt::AlignHCenter | Qt::AlignTop);
  return b;
}

// The shades with their shares, the rule, and the printing line with the page number.
Band legendFooter(const Report& r, const liste::PrintInfo& info) {
  Band b;
  b.kind = BandKind::PageFooter;
  b.heightMm = 16;
  b.lineTop = true;
  const double w = r.page.printableWidthMm();
  const TextStyle small{"Arial", 7};
  b.text({0, 1, 60, 3.5}, QStringLiteral("Part des années notées en fleur :"), small);
  for (int n = 1; n <= kNiveaux; ++n) {
    // The five sample boxes are 30 mm apart from x = 60, each followed by its share label.
    const double x = 60 + (n - 1) * 30;
    b.box({x, 1, 6, 3}, teinte(n), 0.1);
    b.text({x + 7, 1, 22, 3.5}, libelleNiveau(n), small);
  }
  Element& rule = b.text({0, 5, w, 6}, regle(), {"Arial", 6.5});
  rule.wrap = true;
  b.text({0, 11.5, 150, 4}, ImprimeLe(), {"Arial", 8});
  // The text keeps its "%1 / %2" placeholders and is flagged pageNumbers.
  b.text({w - 30, 11.5, 30, 4}, QStringLiteral("%1 / %2"), {"Arial", 9}, Qt::AlignRight | Qt::AlignTop).pageNumbers = true;
  return b;
}

void plantRow(Report& r, const Plante& p, int record) {
  Band& d = r.add(BandKind::Detail, kLigne);
  // Only plants are numbered, from 0, and the total becomes recordCount.
  d.recordNo = record;
  d.text({1, 0.2, kNom - 2, kLigne - 0.2}, p.nom, {"Arial", 7});
  for (int m = 1; m <= 12; ++m)
    d.box({kNom + (m - 1) * cellWidth(r), 0, cellWidth(r), kLigne}, teinte(niveau(p.cellules.part(m))), 0.1);
}

void heading(Report& r, const Ligne& l) {
  Band& g = r.add(BandKind::GroupHeader, kGroupe);
  // Genus headings are italic, not bold, and indented 4 mm; family and month headings are bold.
  TextStyle style{"Arial", 8, l.sorte != Ligne::Genre};
  style.italic = l.sorte == Ligne::Genre;
  g.text({l.sorte == Ligne::Genre ? 4.0 : 0.0, 0.5, kNom + 12 * cellWidth(r), kGroupe - 0.5}, l.texte, style);
}

}  // namespace

Report TfImp_CalFlor(const QList<Plante>& plantes, const QList<Ligne>& lignes, const QString& criteres,
                     const liste::PrintInfo& info) {
  Report r;
  r.title = QStringLiteral("Calendrier des floraisons");
  r.page.widthMm = 297;
  r.page.heightMm = 210;
  r.pageHeader = pageHeader(r, criteres, info.logo);
  r.columnHeader = monthHeader(r);
  r.pageFooter = legendFooter(r, info);
  // The pages are cut here rather than by the engine, so that a page holds at most forty plants
  // and a heading never ends a page.
  const double room = r.page.printableHeightMm() - r.pageHeader->heightMm - r.columnHeader->heightMm -
                      r.pageFooter->heightMm;
  double used = 0;
  int onPage = 0, record = 0;
  for (int i = 0; i < lignes.size(); ++i) {
    const Ligne& l = lignes[i];
    const bool plant = l.sorte == Ligne::Plante;
    // A heading keeps room for a second heading and a plant under it.
    const double need = plant ? kLigne : 2 * kGroupe + kLigne;
    // The first entry never starts a new page. Any later entry does when it would pass the free
    // height or when the page already holds kPlantesParPage plants.
    const bool newPage = i > 0 && (used + need > room + 1e-6 || onPage == kPlantesParPage);
    if (newPage) used = onPage = 0;
    if (plant) plantRow(r, plantes[l.plante], record++);
    else heading(r, l);
    // The break is set on the band just added, so a heading that opens a page carries it.
    r.body.last().newPage = newPage;
    // A heading needs 2*4.2+3.2 = 11.6 mm to be placed but uses only its own 4.2 mm.
    used += plant ? kLigne : kGroupe;
    if (plant) ++onPage;
  }
  r.recordCount = record;
  return r;
}

}  // namespace vd::florcal
