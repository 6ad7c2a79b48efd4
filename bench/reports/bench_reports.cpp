// A list of N plants written to PDF by the report engine (page header with the title on grey,
// column titles over a line, a group header per genus, one detail line per plant with its
// observation as a rich text, every other line shaded, a footer with a line, the printing date
// and "page / pages"), against QPdfWriter drawing the same texts, lines, shading, footers and
// page numbers straight from the list, at the same places.
// Usage: bench_reports [plants ...] [runs]   (default: 1000 4000, 5 runs)
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "benchsupport.h"
#include "reportengine.h"

using namespace vd::bench;
using namespace vd::report;

namespace {

// One row of the list; the genus is the grouping key that both sides compare with the previous
// row.
struct Plant {
  QString genre, esp, var, dacq, obs;
};

// Genus changes every 25 plants (i / 25), so 1000 plants make 40 groups. Every third plant (i % 3
// == 0) has no variety and every fourth no observation, so empty texts are laid out too. The day
// is 1 + i % 28, zero-padded: i = 30 gives "03/03/2024".
QList<Plant> plants(int n) {
  QList<Plant> out;
  for (int i = 0; i < n; ++i)
    out.append({QStringLiteral("Genre%1").arg(i / 25), QStringLiteral("espece%1").arg(i),
                i % 3 ? QStringLiteral("var%1").arg(i) : QString(),
                QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QChar('0')),
                i % 4 ? QStringLiteral("Rempotée au printemps, plante %1.").arg(i) : QString()});
  return out;
}

// The bands' heights and places, in millimetres, shared by both sides.
constexpr double kHeader = 11, kColumns = 6, kGroup = 7, kDetail = 5, kFooter = 6;
// A4 (210 × 297 mm) less 10 mm on each side: every x and y below is measured from this frame's
// top-left corner.
constexpr double kLeft = 10, kTop = 10, kWidth = 190, kHeight = 277;
const QColor kGrey(0xE9, 0xE9, 0xE9);
// The x offset in mm of each column, shared by the column titles and the detail fields under them.
const QList<std::pair<double, QString>> kTitles = {{0, "Nom"}, {40, "Variété"}, {70, "Acquisition"}, {95, "Observations"}};

// The report is built and run inside the timing, so building its bands counts too. The list must
// be ordered by genus: a genus that comes back later opens a second group, on both sides alike.
double engine(const QList<Plant>& list, const QString& path) {
  return timeMs([&] {
    Report r;
    r.title = "Liste des plantes";
    r.alternateColor = kGrey;
    Band header;
    header.kind = BandKind::PageHeader;
    header.heightMm = kHeader;
    header.text({0, 0, kWidth, 9}, r.title, {"Times New Roman", 18, true}, Qt::AlignCenter).background = kGrey;
    r.pageHeader = header;
    Band columns;
    columns.kind = BandKind::ColumnHeader;
    columns.heightMm = kColumns;
    columns.lineBottom = true;
    for (const auto& [x, title] : kTitles) columns.text({x, 0.5, 0, 5}, title, {"Arial", 10, true});
    r.columnHeader = columns;
    Band footer;
    footer.kind = BandKind::PageFooter;
    footer.heightMm = kFooter;
    footer.lineTop = true;
    footer.text({0, 1, 150, 5}, ImprimeLe(), {"Arial", 8});
    // The engine fills in page and page count because pageNumbers is set; the bare side has to
    // count its pages first.
    footer.text({150, 1, 40, 5}, "%1 / %2", {"Arial", 9}, Qt::AlignRight).pageNumbers = true;
    r.pageFooter = footer;
    QString genre;
    int record = 0;
    for (const Plant& p : list) {
      if (p.genre != genre) {
        genre = p.genre;
        r.add(BandKind::GroupHeader, kGroup).text({0, 1, kWidth, 6}, genre, {"Arial", 11, true});
      }
      Band& d = r.add(BandKind::Detail, kDetail);
      // Numbered over detail bands only, not group headers, like the counter the bare side uses to
      // shade odd records.
      d.recordNo = record++;
      d.text({0, 0, 40, 5}, p.esp);
      d.text({40, 0, 30, 5}, p.var);
      d.text({70, 0, 25, 5}, p.dacq);
      d.rich({95, 0, 95, 5}, p.obs);
    }
    r.recordCount = record;
    r.run().writePdf(path);
  });
}

// Straight from the list: bands placed one under the other, a new page when the next does not fit.
class Bare {
 public:
  // No margins, so device coordinates start at the paper's corner and kLeft/kTop supply the
  // margin; 600 dpi must match the factor in px().
  Bare(const QList<Plant>& list, const QString& path) : list_(list), writer_(path) {
    writer_.setPageSize(QPageSize(QPageSize::A4));
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_.setResolution(600);
  }

  // Two walks with the same layout: the first only counts pages so the footer can print "n /
  // total". pagesTotal_ must be set before the drawing walk, whose startPage prints it.
  void run() {
    pages_ = 0;
    walk(false);  // the page count first, for "page / pages"
    const int pages = pages_;
    pages_ = 0;
    painter_.begin(&writer_);
    pagesTotal_ = pages;
    walk(true);
    painter_.end();
  }

 private:
  // 600 dots per 25.4 mm: 10 mm gives about 236.2 px.
  static double px(double mm) { return mm * 600 / 25.4; }
  QRectF rect(double x, double y, double w, double h) const { return {px(kLeft + x), px(kTop + y), px(w), px(h)}; }
  void font(const QString& family, double pt, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(pt);
    f.setBold(bold);
    painter_.setFont(f);
  }
  void text(double x, double y, const QString& t, Qt::Alignment flags = Qt::AlignLeft | Qt::AlignTop, double w = 0,
            double h = 5) {
    // Left/top text is drawn at a baseline point (top plus ascent) with no layout rectangle; any
    // other alignment needs the w × h mm box.
    if (flags == (Qt::AlignLeft | Qt::AlignTop))
      painter_.drawText(QPointF(px(kLeft + x), px(kTop + y) + painter_.fontMetrics().ascent()), t);
    else
      painter_.drawText(rect(x, y, w, h), int(flags), t);
  }
  void line(double y) { painter_.drawLine(QPointF(px(kLeft), px(kTop + y)), QPointF(px(kLeft + kWidth), px(kTop + y))); }

  // When drawing, the writer already holds an open first page, so only later pages call newPage.
  // Header, column titles, column line and footer are repeated on each page; either pass leaves y_
  // at 17 mm, under the column titles.
  void startPage(bool draw) {
    ++pages_;
    y_ = 0;
    if (draw) {
      if (pages_ > 1) writer_.newPage();
      painter_.setPen(QPen(Qt::black, px(0.2)));
      painter_.fillRect(rect(0, 0, kWidth, 9), kGrey);
      font("Times New Roman", 18, true);
      text(0, 0, "Liste des plantes", Qt::AlignCenter, kWidth, 9);
      font("Arial", 10, true);
      for (const auto& [x, title] : kTitles) text(x, kHeader + 0.5, title);
      line(kHeader + kColumns);
      // Footer top at 277 − 6 = 271 mm: line there, texts 1 mm below.
      const double f = kHeight - kFooter;
      line(f);
      font("Arial", 8);
      text(0, f + 1, ImprimeLe());
      font("Arial", 9);
      text(150, f + 1, QString("%1 / %2").arg(pages_).arg(pagesTotal_), Qt::AlignRight | Qt::AlignTop, 40, 5);
    }
    y_ = kHeader + kColumns;
  }
  // A band fits when its bottom is at or above the footer top; 1e-6 absorbs rounding from adding
  // 5s and 7s, so y_ = 266 with a 5 mm detail (271 ≤ 271) still fits.
  bool fits(double h) const { return y_ + h <= kHeight - kFooter + 1e-6; }

  // A group header checks only its own height, so it may close a page alone, with its first detail
  // on the next.
  void walk(bool draw) {
    startPage(draw);
    QString genre;
    int record = 0;
    for (const Plant& p : list_) {
      if (p.genre != genre) {
        genre = p.genre;
        if (!fits(kGroup)) startPage(draw);
        if (draw) {
          font("Arial", 11, true);
          text(0, y_ + 1, genre);
        }
        y_ += kGroup;
      }
      if (!fits(kDetail)) startPage(draw);
      if (draw) {
        // Odd records are shaded, counted across groups and pages.
        if (record % 2 == 1) painter_.fillRect(rect(0, y_, kWidth, kDetail), kGrey);
        font("Arial", 10);
        text(0, y_, p.esp);
        text(40, y_, p.var);
        text(70, y_, p.dacq);
        text(95, y_, p.obs);
      }
      ++record;
      y_ += kDetail;
    }
  }

  // Held by reference: the list must outlive this object.
  const QList<Plant>& list_;
  QPdfWriter writer_;
  QPainter painter_;
  int pages_ = 0, pagesTotal_ = 0;
  double y_ = 0;
};

// Construction and drawing sit in one timed call, so opening and closing the PDF file count on
// this side too.
double bare(const QList<Plant>& list, const QString& path) {
  return timeMs([&] { Bare(list, path).run(); });
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless the environment already names a platform, so no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto [sizes, runs] = sizesFrom(argc, argv, {1000, 4000});
  QTemporaryDir dir;
  // Engine and bare alternate within each run and overwrite their files, so the sizes printed are
  // those of the last run.
  for (int n : sizes) {
    const QList<Plant> list = plants(n);
    QList<double> e, b;
    for (int i = 0; i < runs; ++i) {
      e << engine(list, dir.filePath("engine.pdf"));
      b << bare(list, dir.filePath("bare.pdf"));
    }
    printLine(QString("plant list to PDF, %1 plants").arg(n), e, b);
    // Integer division by 1024 rounds sizes down to whole KB.
    QTextStream(stdout) << QString("  (PDF sizes: engine %1 KB, bare %2 KB)\n")
                               .arg(QFileInfo(dir.filePath("engine.pdf")).size() / 1024)
                               .arg(QFileInfo(dir.filePath("bare.pdf")).size() / 1024);
  }
  return 0;
}
