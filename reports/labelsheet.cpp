/*
 * Reads the plants to label and turns them into a report. `readPlants` fetches them by key with
 * bound parameters and puts them back in the requested order. `optionsProblem` checks the stock
 * and the QR size. `labelReport` repeats each plant by the number of copies, lays the labels out
 * with `labelPages` and draws each page into one band as high as the page. `drawLabel` puts the QR
 * code at the right, then a vertically centred block of lines: the bold name first, then the
 * chosen details, with the line height derived from the label height.
 */
#include "labelsheet.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>

#include "connection.h"
#include "labelcode.h"
#include "qrcode.h"
#include "reportstore_p.h"

namespace vd::labels {

namespace {

constexpr double kPad = 1.5;       // mm between a label's edge and its text
constexpr double kMaxLine = 4.5;   // mm, one line of about 10 pt
constexpr double kMmPerPt = 25.4 / 72;

// A null or zero date reads as an invalid date, so no acquisition line is printed.
QDate dateOf(const QVariant& v) { return v.isNull() || isZeroDate(v) ? QDate() : v.toDate(); }

// Measured with the report's measuring device and turned from points into millimetres, so that
// widths match the printed text.
double widthMm(const QString& text, const report::TextStyle& style) {
  return QFontMetricsF(report::fontOf(style), report::measureDevice()).horizontalAdvance(text) / report::kPointsPerMm;
}

// The other lines under the name, as chosen.
QStringList detailLines(const Plant& p, const Content& c) {
  QStringList lines;
  if (c.family && !p.famille.isEmpty()) lines << p.famille;
  if (c.number && p.numpl > 0) lines << "Exemplaire n° " + QString::number(p.numpl);
  if (c.date && p.dacq.isValid()) lines << "Acquise le " + p.dacq.toString("dd/MM/yyyy");
  if (c.source && !p.source.isEmpty()) lines << "Provenance : " + p.source;
  return lines;
}

// Genus and species in italics, the variety upright after them; a long name takes a smaller
// type (down to 60 %) before it is cut at the label's edge.
void drawName(report::Band& b, const QRectF& line, const Plant& p, report::TextStyle style) {
  report::TextStyle italic = style;
  italic.italic = true;
  const QString latin = (p.genre + " " + p.esp).simplified();
  // Shrinking example: a 50 mm latin name and a 20 mm variety on a 56 mm line scale the type by
  // 0.8. Below 0.6 the type stays at 60 % and the text is cut.
  const double needed = widthMm(latin + " ", italic) + widthMm(p.var.simplified(), style);
  if (needed > line.width()) {
    style.pt *= std::max(0.6, line.width() / needed);
    italic.pt = style.pt;
  }
  b.text(line, latin, italic);
  const QString var = p.var.simplified();
  if (var.isEmpty()) return;
  // The variety starts after the italic name and a space, and it is dropped when half a millimetre
  // or less is left.
  const double x = line.left() + widthMm(latin + " ", italic);
  if (line.right() - x > 0.5) b.text({x, line.top(), line.right() - x, line.height()}, var, style);
}

void drawLabel(report::Band& b, const QRectF& r, const Plant& p, const Options& o) {
  // Drawn just inside the label, so that a label on the page's edge keeps its whole frame.
  if (o.content.outline) b.box(r.adjusted(0.1, 0.1, -0.1, -0.1), QColor(), 0.2);
  // The QR square ends 1 mm inside the right edge and is centred vertically. The text stops at its
  // left only when encoding succeeds.
  double textRight = r.right() - kPad;
  if (o.content.qr) {
    const double side = qrSide(o.stock);
    const QRectF square(r.right() - side - 1, r.center().y() - side / 2, side, side);
    if (const auto qr = report::encodeQr(labelCodeText(p.idplante, labelPlantName(p.genre, p.esp, p.var)))) {
      report::drawQr(b, *qr, square);
      textRight = square.left();
    }
  }
  const QStringList details = detailLines(p, o.content);
  const int lines = int(details.size()) + (o.content.name ? 1 : 0);
  if (lines == 0) return;
  // Lines share the height less the padding, up to 4.5 mm. A 37 mm label with 4 lines gives
  // min(4.5, 8.5) = 4.5 mm, so 4.5 / 0.3528 / 1.2 ≈ 10.6 pt.
  const double lineH = std::min(kMaxLine, (r.height() - 2 * kPad) / lines);
  const report::TextStyle style{"Arial", lineH / kMmPerPt / 1.2};
  const double width = textRight - r.left() - kPad;
  if (width <= 0.5) return;
  // The block of lines is centred on the label's middle.
  double y = r.center().y() - lines * lineH / 2;
  if (o.content.name) {
    report::TextStyle bold = style;
    bold.bold = true;
    drawName(b, {r.left() + kPad, y, width, lineH}, p, bold);
    y += lineH;
  }
  for (const QString& t : details) {
    b.text({r.left() + kPad, y, width, lineH}, t, style);
    y += lineH;
  }
}

}  // namespace

// Each key gets its own marker `:p0`, `:p1` and so on. Rows are indexed by key and the output
// follows `ids`, so the query's order does not matter, and a key given twice yields the plant
// twice.
QList<Plant> readPlants(Connection& db, const QList<int>& ids) {
  if (ids.isEmpty()) return {};
  QStringList markers;
  Params params;
  for (int i = 0; i < ids.size(); ++i) {
    markers << ":p" + QString::number(i);
    params.insert("p" + QString::number(i), ids[i]);
  }
  const Rows rows = db.query(
      "select plante.idplante, genre.lib_genr, plante.esp, plante.var, famille.lib_fam, product.nom, plante.numpl, "
      "plante.dacq from plante left join genre on genre.idgenre = plante.idgenre "
      "left join famille on famille.idfamille = plante.idfamille "
      "left join product on product.idprod = plante.idprod where plante.idplante in (" + markers.join(",") + ")",
      params);
  QHash<int, Plant> byId;
  for (int i = 0; i < rows.rows.size(); ++i) {
    Plant p;
    p.idplante = rows.value(i, "idplante").toInt();
    p.genre = rows.value(i, "lib_genr").toString();
    p.esp = rows.value(i, "esp").toString();
    p.var = rows.value(i, "var").toString();
    p.famille = rows.value(i, "lib_fam").toString();
    p.source = rows.value(i, "nom").toString();
    p.numpl = rows.value(i, "numpl").toInt();
    p.dacq = dateOf(rows.value(i, "dacq"));
    byId.insert(p.idplante, p);
  }
  QList<Plant> out;
  for (int id : ids)
    if (byId.contains(id)) out << byId[id];
  return out;
}

QString optionsProblem(const Options& o) {
  if (const QString s = stockProblem(o.stock); !s.isEmpty()) return s;
  // The small tolerance keeps a QR side equal to the minimum from being refused through rounding.
  if (o.content.qr && qrSide(o.stock) < kMinQrMm - 1e-6)
    return QString("Ces étiquettes sont trop petites pour un code QR lisible (%1 mm au moins) : choisissez des "
                   "étiquettes plus grandes ou décochez le code QR.")
        .arg(kMinQrMm);
  return {};
}

report::Report labelReport(const QList<Plant>& plants, const Options& o) {
  report::Report r;
  r.title = "Étiquettes";
  r.page.widthMm = o.stock.pageWidth;
  r.page.heightMm = o.stock.pageHeight;
  // Page margins are zero because the stock's coordinates are measured from the page edge.
  r.page.leftMm = r.page.topMm = r.page.rightMm = r.page.bottomMm = 0;
  QList<const Plant*> labels;
  // A copy count below 1 counts as one. The list holds pointers into `plants`, which outlives this
  // function.
  for (const Plant& p : plants)
    for (int i = 0; i < std::max(1, o.copies); ++i) labels << &p;
  r.recordCount = int(labels.size());
  int n = 0;
  // `n` runs across all pages, and `labelPages` returns exactly as many rectangles as there are
  // labels, so every label is drawn once.
  for (const QList<QRectF>& page : labelPages(o.stock, o.first, int(labels.size()))) {
    // One band fills a whole sheet, so each band is a page of its own.
    report::Band& b = r.add(report::BandKind::Detail, o.stock.pageHeight);
    for (const QRectF& rect : page) drawLabel(b, rect, *labels[n++], o);
  }
  return r;
}

}  // namespace vd::labels
