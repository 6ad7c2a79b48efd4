// A list of N plants (group header per genus, one detail line per plant with its observations
// as rich text) written to PDF by the report engine, against QPdfWriter drawing the same texts
// one line after another without any layout.
// Usage: bench_reports [plants] [runs]   (default: 1000 plants, 5 runs)
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "reportengine.h"

using namespace vd::report;

namespace {

struct Plant {
  QString genre, esp, var, dacq, obs;
};

QList<Plant> plants(int n) {
  QList<Plant> out;
  for (int i = 0; i < n; ++i)
    out.append({QStringLiteral("Genre%1").arg(i / 25), QStringLiteral("espece%1").arg(i),
                i % 3 ? QStringLiteral("var%1").arg(i) : QString(), QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QChar('0')),
                i % 4 ? QStringLiteral("Observation de la plante %1, rempotée au printemps.").arg(i) : QString()});
  return out;
}

double median(QList<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double engine(const QList<Plant>& list, const QString& path) {
  QElapsedTimer t;
  t.start();
  Report r;
  r.title = "Liste des plantes";
  r.alternateColor = QColor(0xF0, 0xF0, 0xF0);
  Band footer;
  footer.kind = BandKind::PageFooter;
  footer.heightMm = 6;
  footer.text({0, 1, 150, 5}, ImprimeLe(), {"Arial", 8});
  footer.text({150, 1, 40, 5}, "%1 / %2", {"Arial", 9}, Qt::AlignRight).pageNumbers = true;
  r.pageFooter = footer;
  QString genre;
  int record = 0;
  for (const Plant& p : list) {
    if (p.genre != genre) {
      genre = p.genre;
      r.add(BandKind::GroupHeader, 7).text({0, 1, 190, 6}, genre, {"Arial", 11, true});
    }
    Band& d = r.add(BandKind::Detail, 5);
    d.recordNo = record++;
    d.text({0, 0, 40, 5}, p.esp);
    d.text({40, 0, 30, 5}, p.var);
    d.text({70, 0, 25, 5}, p.dacq);
    d.rich({95, 0, 95, 5}, p.obs);
  }
  r.recordCount = record;
  const Document doc = r.run();
  doc.writePdf(path);
  return t.nsecsElapsed() / 1e6;
}

double bare(const QList<Plant>& list, const QString& path) {
  QElapsedTimer t;
  t.start();
  QPdfWriter w(path);
  w.setPageSize(QPageSize(QPageSize::A4));
  w.setResolution(600);
  QPainter p(&w);
  const double k = 600 / 25.4;
  QFont f("Arial");
  f.setPointSizeF(10);
  p.setFont(f);
  double y = 10;
  QString genre;
  auto line = [&](double h) {
    y += h;
    if (y > 280) {
      w.newPage();
      y = 10 + h;
    }
  };
  for (const Plant& pl : list) {
    if (pl.genre != genre) {
      genre = pl.genre;
      line(7);
      p.drawText(QPointF(10 * k, y * k), genre);
    }
    line(5);
    p.drawText(QPointF(10 * k, y * k), pl.esp);
    p.drawText(QPointF(50 * k, y * k), pl.var);
    p.drawText(QPointF(80 * k, y * k), pl.dacq);
    p.drawText(QPointF(105 * k, y * k), pl.obs);
  }
  p.end();
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int n = argc > 1 ? QString(argv[1]).toInt() : 1000;
  const int runs = argc > 2 ? QString(argv[2]).toInt() : 5;
  QTemporaryDir dir;
  const QList<Plant> list = plants(n);
  QList<double> e, b;
  for (int i = 0; i < runs; ++i) {
    e << engine(list, dir.filePath("engine.pdf"));
    b << bare(list, dir.filePath("bare.pdf"));
  }
  QTextStream out(stdout);
  out << n << " plants, median of " << runs << " runs\n"
      << "  report engine to PDF: " << median(e) << " ms (" << QFileInfo(dir.filePath("engine.pdf")).size() / 1024
      << " KB)\n"
      << "  bare QPdfWriter:      " << median(b) << " ms (" << QFileInfo(dir.filePath("bare.pdf")).size() / 1024
      << " KB)\n"
      << "  ratio: " << median(e) / median(b) << "\n";
  out.flush();
  return 0;
}
