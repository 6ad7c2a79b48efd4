#pragma once
// A new database in a temporary program directory with a picture folder, a context for the
// report windows, and short ways to put rows in.
#include <QtTest>
#include <QtWidgets>
#include <memory>

#include "shell.h"
#include "tdata.h"
#include "collectiondb.h"
#include "testservices.h"

namespace vd::test {

// The main window's logo: 40 x 40 pixels, so a PDF shows which picture it holds.
class LogoShell : public Shell {
 public:
  QMdiArea* mdiArea() override { return nullptr; }
  void setNavigationEnabled(bool) override {}
  void AffichBrowser() override {}
  QWidget* openForm(const QString&) override { return nullptr; }
  QPixmap logo() const override {
    QPixmap p(40, 40);
    p.fill(Qt::darkGreen);
    return p;
  }
};

class ReportsDb : public CollectionDb {
 public:
  LogoShell shell;

  void open() {
    settings.DirPhoto = dir.path() + "photos";
    QDir().mkpath(settings.DirPhoto);
    connect(&shell);
  }


  void reset() {
    emptyTables({"calendrier", "plante", "genre", "famille", "sousgenre", "synonyme", "image", "floraison", "rempotage",
                 "histo", "product", "libculture"});
    clearDialogs();
  }


  // A picture file of `w` x `h` pixels in the picture folder.
  void picture(const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(settings.DirPhoto + "/" + name));
  }
};

// Widths and heights of the pictures of a PDF, as pdfimages lists them ("40x40").
inline QStringList pdfImageSizes(const QString& path) {
  QProcess p;
  p.start("pdfimages", {"-list", path});
  p.waitForFinished(30000);
  QStringList out;
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList cols = lines[i].simplified().split(' ');
    if (cols.size() > 4 && cols[2] == "image") out << cols[3] + "x" + cols[4];
  }
  return out;
}

}  // namespace vd::test
