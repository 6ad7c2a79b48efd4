#pragma once
// A small banded report engine: a report declares its bands (title, page header and footer,
// column titles, group headers, details, children, summary) with their elements placed in
// millimetres; run() measures the bands that grow, cuts the body into pages and draws every
// page into a page store that the preview, the printer and the PDF writer replay.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;
class QTextDocument;

namespace vd::report {

// ---- declaration ----

struct TextStyle {
  QString family = QStringLiteral("Arial");
  double pt = 10;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  QColor color = Qt::black;
};

struct Element {
  enum Kind { Text, Rich, Image, Line, Box };
  Kind kind = Text;
  QRectF mm;  // inside the band; a line runs from the top-left to the bottom-right corner
  // Text: plain text; Rich: a column's text (RTF, or plain text read as such). In a page band
  // "%1" stands for the page number and "%2" for the page count when pageNumbers is set.
  QString text;
  TextStyle style;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  QColor background;   // invalid: transparent
  bool grow = false;   // the band grows so that the whole text shows (word-wrapped)
  bool wrap = false;   // word-wrap without growing
  bool pageNumbers = false;
  QImage image;        // Image: stretched into the frame
  double penMm = 0.2;  // Line and Box
};

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, Child, Summary, PageFooter };

struct Band {
  BandKind kind = BandKind::Detail;
  double heightMm = 5;
  QColor background;
  bool lineTop = false;
  bool lineBottom = false;
  bool newPage = false;  // a group header that starts a new page (not when the page is still empty)
  int recordNo = -1;     // detail bands: 0-based record number, odd ones take the alternate colour
  QList<Element> elements;

  Element& text(const QRectF& mm, const QString& text, const TextStyle& style = {},
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
  // Grows with its content; splits across pages between lines.
  Element& rich(const QRectF& mm, const QString& columnText, const TextStyle& style = {});
  Element& image(const QRectF& mm, const QImage& image);
  Element& line(const QPointF& fromMm, const QPointF& toMm, double penMm = 0.2);
  Element& box(const QRectF& mm, const QColor& background = QColor(), double penMm = 0.2);
};

struct PageSetup {
  double widthMm = 210;  // A4 portrait
  double heightMm = 297;
  double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
  double printableWidthMm() const { return widthMm - leftMm - rightMm; }
  double printableHeightMm() const { return heightMm - topMm - bottomMm; }
};

class Document;

class Report {
 public:
  QString title;
  PageSetup page;
  std::optional<Band> titleBand;     // first page only, under the page header
  std::optional<Band> pageHeader;
  std::optional<Band> columnHeader;  // every page, under the header (and the title)
  std::optional<Band> pageFooter;
  std::optional<Band> summary;       // after the body; leave empty not to print it
  bool firstPageHeader = true;       // page header on page 1
  bool lastPageFooter = true;        // page footer on the last page
  QColor alternateColor;             // background of odd detail records; invalid: none
  QList<Band> body;                  // group headers, details and children in printing order
  int recordCount = 0;               // shown by the preview as "N lignes"

  // Appends a body band and returns it.
  Band& add(BandKind kind, double heightMm);
  // Measures, lays out and draws every page.
  Document run() const;
};

// ---- layout: bands in, pages out (millimetres) ----

struct LayoutBand {
  double height = 0;
  QList<double> breaks;  // offsets inside the band where it may be cut, ascending
  bool newPage = false;
};

struct LayoutInput {
  double pageHeight = 0;  // printable height
  double title = -1, header = -1, columnHeader = -1, footer = -1, summary = -1;  // -1: none
  bool firstPageHeader = true;
  bool lastPageFooter = true;
  QList<LayoutBand> body;
};

// Band indexes of a slice: body bands by position, the others by these.
enum : int { kTitle = -1, kPageHeader = -2, kColumnHeader = -3, kSummary = -4, kPageFooter = -5 };

struct Slice {
  int band = 0;
  double y = 0;       // top on the printable area
  double from = 0;    // offset inside the band where this part starts
  double height = 0;  // height printed on this page
  bool operator==(const Slice&) const = default;
};
using PageLayout = QList<Slice>;

QList<PageLayout> paginate(const LayoutInput& in);

// ---- the page store ----

struct DrawOp;

class Document {
 public:
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  QString title;
  int recordCount = 0;
  PageSetup page;

  int pageCount() const;
  // Draws page `index` (0-based) with its top-left corner at the painter's origin, `scale`
  // device pixels for one point (1/72 in).
  void paint(QPainter& painter, int index, double scale) const;
  // The page as a picture of `widthPx` pixels.
  QImage render(int index, int widthPx) const;
  // Plain texts drawn on a page, top to bottom.
  QStringList texts(int index) const;
  bool writePdf(const QString& path) const;
  // Prints the printer's page range (all pages when none), full page.
  bool print(QPrinter& printer) const;

 private:
  friend class Report;
  QList<QList<std::shared_ptr<DrawOp>>> pages_;
};

// Process-wide: each report window sets it just before asking for a preview.
inline bool PreviewAllowPrint = false;

// When the program started, and the footer line of every report that says so:
// "Imprimé le <date> à <time> par Verdisca(R)".
QDateTime ProgramStart();
QString ImprimeLe();
// A page footer with ImprimeLe() (8 pt) at the left and the page number at the right.
Band printedOnFooter(double pageNumberPt, const QColor& background = QColor(), bool lineTop = false);

}  // namespace vd::report
