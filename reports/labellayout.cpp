/*
 * Places labels on a stock sheet, in millimetres. The standard stocks get their margins by
 * centring, and `stockProblem` checks that a stock fits its page. `labelRect` places a 1-based
 * position row by row, and `labelPages` splits a run of labels into pages starting from a given
 * free position.
 */
#include "labellayout.h"

#include <algorithm>

namespace vd::labels {

namespace {

Stock stock(const QString& name, int columns, int rows, double w, double h, double hgap = 0, double vgap = 0) {
  Stock s;
  s.name = name;
  s.columns = columns;
  s.rows = rows;
  s.width = w;
  s.height = h;
  s.hgap = hgap;
  s.vgap = vgap;
  // Sheets sold for these sizes centre their labels on the page.
  s.left = (s.pageWidth - columns * w - (columns - 1) * hgap) / 2;
  // For 3 × 8 labels of 70 × 37 mm: left = (210 - 210) / 2 = 0, top = (297 - 296) / 2 = 0.5.
  s.top = (s.pageHeight - rows * h - (rows - 1) * vgap) / 2;
  return s;
}

// This tolerance keeps rounding with decimal sizes such as 99.1 mm from rejecting a stock that
// exactly fills its page.
constexpr double kEps = 1e-6;

}  // namespace

QList<Stock> standardStocks() {
  return {stock("A4, 3 × 8 étiquettes de 70 × 37 mm", 3, 8, 70, 37),
          stock("A4, 2 × 7 étiquettes de 99,1 × 38,1 mm", 2, 7, 99.1, 38.1, 2.5),
          stock("A4, 4 × 10 étiquettes de 48,5 × 25,4 mm", 4, 10, 48.5, 25.4)};
}

Stock defaultCustomStock() {
  Stock s = standardStocks().first();
  s.name = "Format personnalisé";
  return s;
}

QString stockProblem(const Stock& s) {
  if (s.columns < 1 || s.rows < 1) return "Il faut au moins une colonne et une ligne d'étiquettes.";
  if (s.width <= 0 || s.height <= 0) return "La largeur et la hauteur d'une étiquette doivent être positives.";
  if (s.left < 0 || s.top < 0 || s.hgap < 0 || s.vgap < 0) return "Les marges et les écarts ne peuvent être négatifs.";
  if (s.left + s.columns * s.width + (s.columns - 1) * s.hgap > s.pageWidth + kEps)
    return "Les étiquettes dépassent la largeur de la page.";
  if (s.top + s.rows * s.height + (s.rows - 1) * s.vgap > s.pageHeight + kEps)
    return "Les étiquettes dépassent la hauteur de la page.";
  return {};
}

// Position 5 on three columns gives i = 4, row 1, column 1. Positions are not bounded here.
QRectF labelRect(const Stock& s, int position) {
  const int i = position - 1;
  const int row = i / s.columns, col = i % s.columns;
  return {s.left + col * (s.width + s.hgap), s.top + row * (s.height + s.vgap), s.width, s.height};
}

QList<QList<QRectF>> labelPages(const Stock& s, int first, int count) {
  QList<QList<QRectF>> pages;
  if (s.perPage() < 1 || count < 1) return pages;
  // A first position below 1 becomes 1, and one past the page becomes the last position. With 24
  // labels a page, first = 23 and count = 4, page one gets positions 23 and 24 and page two gets 1
  // and 2.
  int position = std::clamp(first, 1, s.perPage());
  QList<QRectF> page;
  for (int n = 0; n < count; ++n) {
    page << labelRect(s, position);
    if (++position > s.perPage()) {
      pages << page;
      page.clear();
      position = 1;
    }
  }
  if (!page.isEmpty()) pages << page;
  return pages;
}

// A 70 × 37 mm label gives min(35, 28) = 28 mm.
double qrSide(const Stock& s) { return std::min(s.height - 2, s.width * 0.4); }

}  // namespace vd::labels
