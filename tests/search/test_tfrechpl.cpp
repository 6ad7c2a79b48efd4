// The search by any name: what an empty search lists, the patterns, the collection choice, the
// count of sheets, the title sort and the plant handed back by a double-click.
#include <QtTest>
#include <QtWidgets>

#include "resultgrid.h"
#include "searchdb.h"
#include "searchdialogs.h"
#include "tfrechpl.h"

using namespace vd;
using namespace vd::test;

// Each test opens the dialog through search() on the rows that init() rebuilds before every test,
// and acts as the user from inside the callback while the dialog is shown. Every callback ends by
// closing the dialog, either with reject() or with a double-click that picks a row.
class TestTfRechPl : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db_.open(); }
  void init();

  void opensEmptyOnTheFamily();
  void emptySearchListsTheCollection();
  void search_data();
  void search();
  void doubleClickChoosesThePlant_data();
  void doubleClickChoosesThePlant();
  void titleClickSorts();
  void titleClickKeepsTheRowsAndReadsNothing();
  void searchAgainReadsTheNewCriteria();
  void initialiseClearsEverything();

 private:
  // Files a plant in the Orchidaceae family and also its current name (act 1), so that each plant
  // can be found by its own name. An empty variety is stored as null. Returns the new plante id.
  int plant(int genre, int sg, const QString& esp, const QString& var, int numpl, bool stk) {
    const int id = db_.insert("plante", {{"idfamille", fam_}, {"idgenre", genre}, {"idsgenre", sg}, {"esp", esp},
                                         {"var", var.isEmpty() ? QVariant() : QVariant(var)}, {"numpl", numpl},
                                         {"typ", "B"}, {"stk", stk ? 1 : 0}});
    synonym(id, genre, sg, esp, var, true);
    return id;
  }
  // A name row pointing at idplante. act 1 marks a current name and act 0 a former one. idplante
  // need not exist, as the 9999 row in init() shows.
  void synonym(int idplante, int genre, int sg, const QString& esp, const QString& var, bool act) {
    db_.insert("synonyme", {{"idfamille", fam_}, {"idgenre", genre}, {"idsgenre", sg}, {"idplante", idplante},
                            {"esp", esp}, {"var", var.isEmpty() ? QVariant() : QVariant(var)}, {"act", act ? 1 : 0}});
  }
  // Opens the search as the plant sheet does and acts as the user while it is shown.
  bool search(const std::function<void(TfRechPl&)>& user) {
    // The callback is registered before RechercherFiche opens the dialog, so it is in place once
    // the dialog shows. RechercherFiche's result is returned so the double-click test can check
    // whether a plant was chosen.
    db_.whileShown([&](QWidget* w) { user(*static_cast<TfRechPl*>(w)); });
    return RechercherFiche(db_.ctx, nullptr);
  }
  static void press(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  static void type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  // Builds each row as genus, a space, species and the untitled column, trimmed. In the
  // expectations below, the untitled column adds "*" to names filed with act 1 and nothing to the
  // former name. The row count is taken from the species column.
  static QStringList names(const TfRechPl& d) {
    QStringList out;
    const QStringList g = columnTexts(d.lResult, "Genre"), e = columnTexts(d.lResult, "Espèce"),
                      f = columnTexts(d.lResult, "");
    for (int i = 0; i < e.size(); ++i) out << (g[i] + " " + e[i] + f[i]).trimmed();
    return out;
  }

  // Every row as the grid shows it, all shown columns joined.
  static QStringList shownRows(const TfRechPl& d) {
    // Joins every shown column cell by cell, each cell followed by "|". Rows can then be compared
    // whole whatever the sort order. The first column's size fixes the number of rows.
    QStringList out;
    for (const QString& title : shownTitles(d.lResult)) {
      const QStringList column = columnTexts(d.lResult, title);
      out.resize(column.size());
      for (int i = 0; i < column.size(); ++i) out[i] += column[i] + "|";
    }
    return out;
  }
  // Takes a copy, so two row sets can be compared without regard to order.
  static QStringList sorted(QStringList rows) {
    rows.sort();
    return rows;
  }

  SearchDb db_;
  // Ids kept from init() so that tests can file more rows or check the chosen plant.
  int fam_ = 0, cattleya_ = 0, laelia_ = 0, bota_ = 0;
  int rubra_ = 0, rubrum_ = 0, labiata_ = 0;
};

// The Bromeliaceae family and its Tillandsia genus exist to show that families are listed in
// alphabetical order and that the genus list keeps only the chosen family's genera. rubra and
// Rubrum are in the collection (stk 1) and labiata is not. rubra also carries a former name under
// Laelia. The perdita name points at plant 9999, which has no plante row.
void TestTfRechPl::init() {
  db_.reset();
  fam_ = db_.insert("famille", {{"lib_fam", "Orchidaceae"}});
  const int other = db_.insert("famille", {{"lib_fam", "Bromeliaceae"}});
  cattleya_ = db_.insert("genre", {{"idfamille", fam_}, {"lib_genr", "Cattleya"}});
  laelia_ = db_.insert("genre", {{"idfamille", fam_}, {"lib_genr", "Laelia"}});
  db_.insert("genre", {{"idfamille", other}, {"lib_genr", "Tillandsia"}});
  bota_ = db_.insert("sousgenre", {{"idfamille", fam_}, {"idgenre", cattleya_}, {"lib_sg", "Botanique"}});
  rubra_ = plant(cattleya_, bota_, "rubra", "", 1, true);
  synonym(rubra_, laelia_, 0, "rubra", "", false);  // its former name
  rubrum_ = plant(cattleya_, bota_, "Rubrum", "album", 2, true);
  labiata_ = plant(cattleya_, bota_, "labiata", "", 1, false);
  synonym(9999, laelia_, 0, "perdita", "", true);  // a name whose plant is gone
}

// QTRY_COMPARE waits, because the focus reaches the family box only after the dialog is shown.
void TestTfRechPl::opensEmptyOnTheFamily() {
  search([&](TfRechPl& d) {
    QCOMPARE(d.windowTitle(), QString("Rechercher une fiche par synonyme"));
    QTRY_COMPARE(QApplication::focusWidget(), d.cFamille);
    QVERIFY(d.cFamille->currentText().isEmpty());
    QCOMPARE(d.cStk->currentText(), QString("Plantes dans ma collection"));
    QCOMPARE(d.cFamille->count(), 2);
    QCOMPARE(d.cFamille->itemText(0), QString("Bromeliaceae"));
    QCOMPARE(d.cGenre->count(), 0);  // no family chosen yet
    QCOMPARE(shownTitles(d.lResult), QStringList());
    d.reject();
  });
}

// With every criterion empty, the search puts "*" in the species field and uses the default
// choice, the plants in the collection.
void TestTfRechPl::emptySearchListsTheCollection() {
  search([&](TfRechPl& d) {
    press(d.bRech);
    QCOMPARE(d.cEsp->text(), QString("*"));
    QCOMPARE(shownTitles(d.lResult), QStringList({"Famille", "Genre", "Sous-genre", "Espèce", "Variété", "N°", "Type",
                                                  "Date acquisition", ""}));
    // Every title shows whole in its column, in the header's bold font.
    const QHeaderView* head = d.lResult->horizontalHeader();
    // The 8 pixels of margin make sure that a title is not merely as wide as its column but fits
    // inside it.
    for (int c = 0; c < head->count(); ++c) {
      const QString title = d.lResult->model()->headerData(c, Qt::Horizontal).toString();
      if (!head->isSectionHidden(c) && !title.isEmpty())
        QVERIFY2(head->sectionSize(c) > head->fontMetrics().horizontalAdvance(title) + 8, qPrintable(title));
    }
    // Sorted by family, genus, subgenus, species, variety; the former name sorts under Laelia.
    QCOMPARE(names(d), QStringList({"Cattleya rubra*", "Cattleya Rubrum*", "Laelia rubra"}));
    // Three rows but two sheets: "Cattleya rubra" and "Laelia rubra" both lead to rubra_, and
    // Rubrum is the other.
    QCOMPARE(d.qte->text(), QString("2 fiches"));
    d.reject();
  });
}

// stk is the number of Down presses from the collection box's first entry. 0 keeps "in my
// collection", 1 gives the plants out of it and 2 gives all. qte is the count label; it is empty
// when nothing is found.
void TestTfRechPl::search_data() {
  QTest::addColumn<QString>("famille");
  QTest::addColumn<QString>("genre");
  QTest::addColumn<QString>("esp");
  QTest::addColumn<QString>("var");
  QTest::addColumn<int>("stk");
  QTest::addColumn<QStringList>("found");
  QTest::addColumn<QString>("qte");
  const QStringList both{"Cattleya rubra*", "Cattleya Rubrum*", "Laelia rubra"};
  QTest::newRow("joker, either case") << "" << "" << "rub*" << "" << 0 << both << "2 fiches";
  // Without "*" the name must match whole, so "rub" finds neither rubra nor Rubrum.
  QTest::newRow("without joker, the whole name") << "" << "" << "rub" << "" << 0 << QStringList() << "";
  // Case is ignored, but the whole name must match, so Rubrum is left out. Two rows give one
  // sheet, since both rows lead to rubra_.
  QTest::newRow("whole name, any case") << "" << "" << "RUBRA" << "" << 0
                                        << QStringList({"Cattleya rubra*", "Laelia rubra"}) << "1 fiche";
  QTest::newRow("variety pattern") << "" << "" << "" << "*bu*" << 0 << QStringList({"Cattleya Rubrum*"}) << "1 fiche";
  QTest::newRow("out of the collection") << "" << "" << "" << "" << 1 << QStringList({"Cattleya labiata*"})
                                         << "1 fiche";
  // Five rows count as 4 sheets, counted by plant: labiata, rubra (two rows), Rubrum and 9999. The
  // name whose plant is gone still counts.
  QTest::newRow("all, with the name without plant")
      << "" << "" << "" << "" << 2
      << QStringList({"Cattleya labiata*", "Cattleya rubra*", "Cattleya Rubrum*", "Laelia perdita*", "Laelia rubra"})
      << "4 fiches";
  QTest::newRow("genus of the chosen family") << "Orchidaceae" << "Laelia" << "" << "" << 0
                                              << QStringList({"Laelia rubra"}) << "";
  // A family that is not in the list is ignored, so the result is the same as an empty search.
  QTest::newRow("unknown names are no criterion") << "Inconnue" << "" << "" << "" << 0 << both << "2 fiches";
}

void TestTfRechPl::search() {
  QFETCH(QString, famille);
  QFETCH(QString, genre);
  QFETCH(QString, esp);
  QFETCH(QString, var);
  QFETCH(int, stk);
  QFETCH(QStringList, found);
  QFETCH(QString, qte);
  search([&](TfRechPl& d) {
    // Orchidaceae is picked from the list, which fills the genus box. Other families are typed.
    if (famille == "Orchidaceae") pickFromList(d.cFamille, famille);
    else type(d.cFamille, famille);
    if (!genre.isEmpty()) {
      // The genus list holds the chosen family's two genera and leaves out Tillandsia.
      QCOMPARE(d.cGenre->count(), 2);  // Cattleya and Laelia, not the Bromeliaceae's genus
      type(d.cGenre, genre);
    }
    type(d.cEsp, esp);
    type(d.cVar, var);
    d.cStk->setFocus();
    for (int i = 0; i < stk; ++i) QTest::keyClick(d.cStk, Qt::Key_Down);
    press(d.bRech);
    QCOMPARE(names(d), found);
    QCOMPARE(d.qte->text(), qte);
    d.reject();
  });
}

// In the "all" result sorted by name, the rows are labiata, Cattleya rubra, Rubrum, Laelia perdita
// and Laelia rubra. Rows 1 and 4 both lead to rubra_. Row 3's plant 9999 does not exist, so
// nothing is chosen.
void TestTfRechPl::doubleClickChoosesThePlant_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("chosen");
  QTest::newRow("current name") << 1 << true;  // "Cattleya rubra*" among all
  QTest::newRow("former name") << 4 << true;   // "Laelia rubra"
  QTest::newRow("name without plant") << 3 << false;
}

// The single click first makes the cell current, then the double-click acts on it. The dialog
// closes in every case; the result and nav.IdPlanteCible are rubra_ and true, or 0 and false.
void TestTfRechPl::doubleClickChoosesThePlant() {
  QFETCH(int, row);
  QFETCH(bool, chosen);
  bool closed = false;
  const bool result = search([&](TfRechPl& d) {
    d.cStk->setFocus();
    QTest::keyClick(d.cStk, Qt::Key_Down);
    QTest::keyClick(d.cStk, Qt::Key_Down);
    press(d.bRech);
    QTableView* g = d.lResult;
    const QModelIndex cell = g->model()->index(row, g->horizontalHeader()->logicalIndex(3));
    const QPoint at = g->visualRect(cell).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    closed = !d.isVisible();
  });
  QVERIFY(closed);
  QCOMPARE(result, chosen);
  QCOMPARE(db_.nav.IdPlanteCible, chosen ? rubra_ : 0);
}

// N° holds 1, 1 and 2, so Rubrum (numpl 2) moves to the last row. The current index and the only
// selected row must follow it there. Clicking Espèce then brings back the name order.
void TestTfRechPl::titleClickSorts() {
  search([&](TfRechPl& d) {
    type(d.cEsp, "*");
    press(d.bRech);
    // The row the grower chose stays the one marked, wherever the new order puts it.
    const QModelIndex rubrum = d.lResult->model()->index(names(d).indexOf("Cattleya Rubrum*"),
                                                         d.lResult->horizontalHeader()->logicalIndex(0));
    QTest::mouseClick(d.lResult->viewport(), Qt::LeftButton, {}, d.lResult->visualRect(rubrum).center());
    clickTitle(d.lResult, "N°");
    QCOMPARE(columnTexts(d.lResult, "N°"), QStringList({"1", "1", "2"}));
    QCOMPARE(columnTexts(d.lResult, "Espèce").last(), QString("Rubrum"));
    QCOMPARE(names(d).value(d.lResult->currentIndex().row()), QString("Cattleya Rubrum*"));
    QCOMPARE(d.lResult->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(d.lResult->selectionModel()->selectedRows().first().row(), d.lResult->currentIndex().row());
    clickTitle(d.lResult, "Espèce");
    QCOMPARE(names(d), QStringList({"Cattleya rubra*", "Cattleya Rubrum*", "Laelia rubra"}));
    d.reject();
  });
}

// "Toutes" gives 5 rows. Sorting by N°, acquisition date or type only reorders the same rows.
// Clicking Variété restores the exact name order. The statement count taken before the clicks
// proves that sorting sends no query.
void TestTfRechPl::titleClickKeepsTheRowsAndReadsNothing() {
  search([&](TfRechPl& d) {
    d.cStk->setFocus();
    QTest::keyClick(d.cStk, Qt::Key_Down);
    QTest::keyClick(d.cStk, Qt::Key_Down);  // "Toutes"
    press(d.bRech);
    const QStringList byName = shownRows(d);
    QCOMPARE(byName.size(), 5);
    const quint64 sent = db_.db().statementCount();
    for (const QString& title : {QString("N°"), QString("Date acquisition"), QString("Type")}) {
      clickTitle(d.lResult, title);
      QCOMPARE(sorted(shownRows(d)), sorted(byName));
    }
    clickTitle(d.lResult, "N°");
    QVERIFY(shownRows(d) != byName);
    clickTitle(d.lResult, "Variété");
    QCOMPARE(shownRows(d), byName);
    QCOMPARE(d.qte->text(), QString("4 fiches"));
    QCOMPARE(db_.db().statementCount(), sent);
    d.reject();
  });
}

// Ctrl+A selects the species text so that the typed text replaces "rub*" rather than adding to it.
void TestTfRechPl::searchAgainReadsTheNewCriteria() {
  search([&](TfRechPl& d) {
    type(d.cEsp, "rub*");
    press(d.bRech);
    QCOMPARE(names(d), QStringList({"Cattleya rubra*", "Cattleya Rubrum*", "Laelia rubra"}));
    QTest::keyClick(d.cEsp, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.cEsp, "RUBRA");
    press(d.bRech);
    QCOMPARE(names(d), QStringList({"Cattleya rubra*", "Laelia rubra"}));
    QCOMPARE(d.qte->text(), QString("1 fiche"));
    // The same criteria read again: a plant filed meanwhile shows.
    plant(cattleya_, bota_, "rubra", "flamma", 3, true);
    press(d.bRech);
    QCOMPARE(names(d), QStringList({"Cattleya rubra*", "Cattleya rubra*", "Laelia rubra"}));
    d.reject();
  });
}

// After a search with family, variety and collection choice set, bInit must empty the fields, put
// the collection box back on its first entry, clear the count and remove every row.
void TestTfRechPl::initialiseClearsEverything() {
  search([&](TfRechPl& d) {
    pickFromList(d.cFamille, "Orchidaceae");
    type(d.cVar, "album");
    d.cStk->setFocus();
    QTest::keyClick(d.cStk, Qt::Key_Down);
    press(d.bRech);
    press(d.bInit);
    QVERIFY(d.cFamille->currentText().isEmpty());
    QVERIFY(d.cVar->text().isEmpty());
    QCOMPARE(d.cStk->currentIndex(), 0);
    QVERIFY(d.qte->text().isEmpty());
    QCOMPARE(d.lResult->model()->rowCount(), 0);
    d.reject();
  });
}

QTEST_MAIN(TestTfRechPl)
#include "test_tfrechpl.moc"
