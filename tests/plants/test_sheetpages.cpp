// The history tab, the picture strip and the synonym list inside the plant sheet.
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include "historique_grid.h"
#include "historyfixture.h"
#include "sheetfixture.h"

using vd::test::menuItem;
using vd::test::typeCell;

// The photo folder is set in the settings and created before open(), so the sheet reads pictures
// from the test's own temporary folder.
class TestSheetPages : public QObject {
  Q_OBJECT
  vd::test::SheetFixture f_;
  QString photos() const { return f_.dir.path() + "Photos"; }

 private slots:
  void initTestCase() {
    f_.settings.DirPhoto = photos();
    QDir().mkpath(photos());
    f_.open();
  }
  void init() { f_.reset(); }
  // The sheet is destroyed after each slot, and init() brings it back through reset().
  void cleanup() { f_.form.reset(); }

  // Picking a plant shows its pictures and former names, and enables its history grids.
  void pagesFollowThePlant() {
    // A 40 by 30 red picture is saved under the photo folder. The image row links it by file name
    // with ordre 1, which gives one tab, "Photo 1".
    QImage img(QSize(40, 30), QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(photos() + "/bicolor.jpg"));
    f_.insert("image", {{"idplante", f_.ids.bicolor}, {"lien", "bicolor.jpg"}, {"ordre", 1}});
    // Of the two synonyms, the active one (act 1) is the plant's own name. Only grossii is listed,
    // hence one row.
    f_.insert("synonyme", {{"idfamille", f_.ids.orchid}, {"idgenre", f_.ids.cattleya}, {"idsgenre", f_.ids.botanique},
                           {"idplante", f_.ids.bicolor}, {"esp", "bicolor"}, {"var", "rubra"}, {"act", 1}});
    f_.insert("synonyme", {{"idfamille", f_.ids.orchid}, {"idgenre", f_.ids.cattleya}, {"idsgenre", f_.ids.botanique},
                           {"idplante", f_.ids.bicolor}, {"esp", "grossii"}, {"act", 0}});
    QVERIFY(f_.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    // The sheet may load the plant later, so the test waits for it rather than checking once.
    QTRY_COMPARE(f_.form->qPlante().value("idplante").toInt(), f_.ids.bicolor);

    auto* strip = f_.find<QTabWidget>("pcImage");
    QTRY_COMPARE(strip->count(), 1);
    QCOMPARE(strip->tabText(0), QString("Photo 1"));
    auto* synonyms = f_.find<QTableView>("lSynonymes");
    QCOMPARE(synonyms->model()->rowCount(), 1);

    f_.openTab("TabSoins");
    // A loaded plant enables its history grids.
    QVERIFY(f_.find<vd::DatedGrid>("lRempot")->isEnabled());
  }
};

QTEST_MAIN(TestSheetPages)
#include "test_sheetpages.moc"
