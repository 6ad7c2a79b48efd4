#pragma once
// Label stocks (sheets of self-adhesive labels) and where each label lies on its page, in
// millimetres. Pure functions: the dialog, the printed sheet and the tests share them.
#include <QList>
#include <QRectF>
#include <QString>

namespace vd::labels {

struct Stock {
  QString name;
  double pageWidth = 210, pageHeight = 297;  // A4
  int columns = 1, rows = 1;
  double width = 0, height = 0;   // one label
  double left = 0, top = 0;       // page edge to the first label
  double hgap = 0, vgap = 0;      // between two labels
  int perPage() const { return columns * rows; }
};

// The stocks offered by name; the custom one comes after them.
QList<Stock> standardStocks();
// "Format personnalisé": 3 x 8 labels of 70 x 37 mm until the user sets it.
Stock defaultCustomStock();

// Why the labels cannot be laid out on the page (nothing when they can).
QString stockProblem(const Stock& s);

// Rectangle of the label at `position` (1-based, row by row from the top left).
QRectF labelRect(const Stock& s, int position);

// The rectangles, page by page, of `count` labels printed from position `first` on (the positions
// before it are already used on the first sheet).
QList<QList<QRectF>> labelPages(const Stock& s, int first, int count);

// A QR code, its quiet zone included, is never printed smaller than this.
constexpr double kMinQrMm = 12;
// The side of the QR code on a label: the label's height less a margin, at most 40 % of its width.
double qrSide(const Stock& s);

}  // namespace vd::labels
