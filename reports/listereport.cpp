/*
 * Builds the two printed lists as report values from a result's rows, taken in the result's own
 * order. Both lists share a page header with an optional logo, a row of column titles and a
 * footer. For each row they add a group header when the family differs from the previous row's,
 * then a detail band filled through RowReader, which reads fields by name. Families therefore
 * group correctly only when the rows of each family are adjacent; a family that comes back later
 * gets a second header. The plant list also sums positive prices into a summary band.
 */
#include "listereport.h"

#include <QFontMetricsF>

#include "dataset.h"
#include "reportstore_p.h"

namespace vd::liste {

using namespace vd::report;

namespace {

const QColor kGrey(0xE9, 0xE9, 0xE9);
const TextStyle kTitles{"Arial", 10, true};
const TextStyle kText{"Arial", 10};
const TextStyle kDates{"Arial", 9};

// Reads the fields of a row by name.
class RowReader {
 public:
  // Holds a reference to the rows, so a reader must not outlive the DataSet; here each reader
  // lives for one loop pass.
  RowReader(const DataSet& rows, int row) : rows_(rows), row_(row) {}
  QVariant value(const char* field) const {
    const int f = rows_.fieldIndex(QString::fromLatin1(field));
    // A field the result lacks gives an invalid QVariant, which prints as empty text and reads as
    // price 0.
    return f < 0 ? QVariant() : rows_.rowValue(row_, f);
  }
  QString text(const char* field) const { return value(field).toString(); }
  // Short date; empty for NULL, the zero date and an empty text.
  QString date(const char* field) const {
    const QVariant v = value(field);
    // Accepts a QDate or an ISO date text; only its first ten characters are used, so a date-time
    // text keeps just its date. A zero date or empty text fails to parse, and the invalid date
    // prints nothing.
    QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  }
  // Parts are always joined with spaces, so a missing species or variety leaves extra spaces.
  QString nom() const { return text("lib_genr") + " " + text("esp") + " " + text("var"); }

 private:
  const DataSet& rows_;
  int row_;
};

Band pageHeader(const Report& r, const QString& titre, double pt, const QImage& logo) {
  Band b;
  b.kind = BandKind::PageHeader;
  b.heightMm = 11;
  // The grey title box is 9 mm high inside the 11 mm band and spans the whole printable width; the
  // 8.7 mm logo sits at its left corner.
  auto& t = b.text({0, 0, r.page.printableWidthMm(), 9}, titre, {"Times New Roman", pt, true}, Qt::AlignCenter);
  t.background = kGrey;
  if (!logo.isNull()) b.image({0, 0, 8.7, 8.7}, logo);
  return b;
}

Band columnTitles(const QList<QPair<double, QString>>& titles) {
  Band b;
  b.kind = BandKind::ColumnHeader;
  b.heightMm = 6;
  b.lineBottom = true;
  for (const auto& [x, title] : titles) b.text({x, 0.5, 0, 5}, title, kTitles);
  return b;
}

Band pageFooter(const Report& r) {
  Band b;
  b.kind = BandKind::PageFooter;
  b.heightMm = 5;
  b.text({0, 0.5, 150, 4.5}, ImprimeLe(), {"Arial", 8});
  const double w = r.page.printableWidthMm();
  // The page number is right-aligned in the last 30 mm of the printable width.
  b.text({w - 30, 0.5, 30, 4.5}, QStringLiteral("%1"), {"Arial", 9}, Qt::AlignRight | Qt::AlignTop).pageNumbers = true;
  return b;
}

// A group header whenever the family changes, starting a new page.
void familyHeader(Report& r, const RowReader& row, QString& current, double pt, double height) {
  const QString famille = row.text("lib_fam");
  // The body-empty test forces a header on the first row, even when its family is empty and so
  // equals the initial empty `current`.
  if (famille == current && !r.body.isEmpty()) return;
  current = famille;
  Band& g = r.add(BandKind::GroupHeader, height);
  g.newPage = true;
  g.text({0, 0.5, 0, height - 1}, famille, {"Arial", pt, true});
}

// The detail band of row `i` with the name and the copy number, under its family's heading.
// Record numbers count from 1: odd records are grey.
Band& detail(Report& r, const RowReader& row, int i, QString& famille, double familyPt, double familyHeight,
             double nameLeft) {
  familyHeader(r, row, famille, familyPt, familyHeight);
  Band& d = r.add(BandKind::Detail, 5);
  d.recordNo = i;
  // Row 0 (record 1) is grey, row 1 white, and so on alternately.
  d.background = i % 2 == 0 ? kGrey : QColor(Qt::white);
  d.text({nameLeft, 0.5, 74.3, 4.5}, row.nom(), kText);
  d.text({76.2, 0.5, 8, 4.5}, row.text("numpl"), kText);
  return d;
}

// The style at the largest size, down to 6 pt, at which `text` fits `widthMm`: a three-letter
// currency stays out of the next column.
TextStyle fitted(const QString& text, TextStyle style, double widthMm) {
  constexpr double kMmPerPt = 25.4 / 72;
  // Shrinks in steps of 0.5 pt and stops at 6 pt even if still too wide. Roughly, a text measuring
  // 8 mm at 10 pt must fit the 5.9 mm currency slot, so it ends at 7 pt: 7.5 pt would give 6.0 mm.
  while (style.pt > 6 && QFontMetricsF(fontOf(style), measureDevice()).horizontalAdvance(text) * kMmPerPt > widthMm)
    style.pt -= 0.5;
  return style;
}

}  // namespace

Report TfImp_ListPlante(const DataSet& rows, const PrintInfo& info) {
  Report r;
  r.title = QStringLiteral("Fiche plante");
  // Sets 297 × 210 mm, i.e. landscape; the flowering list keeps the report's default page.
  r.page.widthMm = 297;
  r.page.heightMm = 210;
  r.recordCount = rows.recordCount();
  r.pageHeader = pageHeader(r, QStringLiteral("Liste des plantes"), 18, info.logo);
  r.columnHeader = columnTitles({{0, "Nom"}, {76.2, "N°"}, {84.7, "Type"}, {94.7, "Parents"}, {134.7, "Acquisition"},
                                 {158.2, "Provenance"}, {205.6, "Parfum"}, {220.4, "Achat"}, {237.1, "Floraison"},
                                 {259.3, "Rempot."}});
  r.pageFooter = pageFooter(r);

  double total = 0;
  QString famille;
  // From the currency's place to 1 mm before the next column.
  constexpr double kDeviseLeft = 229.9, kDeviseWidth = 236.8 - 229.9 - 1;
  // Computed once because the currency text is the same on every row.
  const TextStyle devise = fitted(info.devise, kText, kDeviseWidth);
  for (int i = 0; i < rows.recordCount(); ++i) {
    const RowReader row(rows, i);
    Band& d = detail(r, row, i, famille, 14, 8, 0);
    d.text({86.8, 0.5, 7, 4.5}, row.text("typ"), kText);
    d.text({94.7, 0.5, 38.4, 4.5}, row.text("parents"), kText);
    d.text({134.7, 0.5, 23, 4.5}, row.date("dacq"), kDates);
    d.text({158.8, 0.5, 44.5, 4.5}, row.text("lib_prov"), kText);
    d.text({205.6, 0.5, 14, 4.5}, row.text("parf"), kText);
    const double prix = row.value("prix").toDouble();
    if (prix > 0) {
      // The amount is right-aligned to end at 228.9 mm, 1 mm before the currency starts.
      d.text({210.4, 0.5, 18.5, 4.5}, QString::number(prix, 'f', 2), kText, Qt::AlignRight | Qt::AlignTop);
      d.text({kDeviseLeft, 0.5, kDeviseWidth, 4.5}, info.devise, devise);
      total += prix;
    }
    d.text({236.8, 0.5, 22, 4.5}, row.date("der_flo"), kDates);
    d.text({259.3, 0.5, 0, 4.5}, row.date("der_rempot"), kDates);
  }
  // With no positive price there is no summary band at all.
  if (total > 0) {
    Band s;
    s.kind = BandKind::Summary;
    s.heightMm = 7;
    s.lineTop = true;
    s.text({180, 1, 30, 5}, QStringLiteral("Montant total :"), kTitles);
    s.text({210.4, 1, 18.5, 5}, QString::number(total, 'f', 2), kText, Qt::AlignRight | Qt::AlignTop);
    s.text({kDeviseLeft, 1, kDeviseWidth, 5}, info.devise, devise);
    r.summary = s;
  }
  return r;
}

Report TfImp_ListeFlor(const DataSet& rows, const QString& titre, const PrintInfo& info) {
  Report r;
  r.title = QStringLiteral("Fiche plante");
  r.recordCount = rows.recordCount();
  r.pageHeader = pageHeader(r, titre, 16, info.logo);
  r.columnHeader =
      columnTitles({{0, "Nom"}, {76.2, "N°"}, {84.7, "Type"}, {128.3, "Floraison"}, {167.2, "Durée (jour)"}});
  r.pageFooter = pageFooter(r);
  QString famille;
  for (int i = 0; i < rows.recordCount(); ++i) {
    const RowReader row(rows, i);
    // Family headings at 13 pt in 7 mm bands, and the name shifted 0.3 mm right.
    Band& d = detail(r, row, i, famille, 13, 7, 0.3);
    d.text({86.8, 0.5, 20, 4.5}, row.text("typ"), kText);
    d.text({111.9, 0.5, 21, 4.5}, row.date("ddeb"), kText);
    d.text({133.9, 0.5, 6, 4.5}, QStringLiteral("au"), kText);
    d.text({141.0, 0.5, 24, 4.5}, row.date("dfin"), kText);
    d.text({171.5, 0.5, 0, 4.5}, row.text("nbjour"), kText);
  }
  return r;
}

}  // namespace vd::liste
