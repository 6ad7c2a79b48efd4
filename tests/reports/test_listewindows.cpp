// The plant list and the flowering list, opened from the plant sheet's buttons and used as a
// user does: criteria typed, buttons pressed, the grid, the files and the printed pages read back.
#include <QtTest>
#include <QtWidgets>

#include "dateedit.h"
#include "exportliste.h"
#include "listegrid.h"
#include "lookupcombo.h"
#include "query.h"
#include "readback.h"
#include "reportpreview.h"
#include "sheetfixture.h"
#include "tfimpliste.h"
#include "tfimplisteflor.h"

using namespace vd;
using namespace vd::test;

// Drives TfImpListe and TfImpListeFlor through the plant sheet, with dialogs, file choices and
// previews answered through the fixture's hooks.
class TestListeWindows : public QObject {
  Q_OBJECT
  SheetFixture f;
  // Holds every exported file and printed PDF of the run; QTemporaryDir removes it when the test
  // object is destroyed.
  QTemporaryDir out;
  // Id of the Tillandsia plant that init() adds before each test.
  int usneoides = 0;
  // Set by catchPreview's timer callback and read only after the window has closed.
  QString previewTitle;

  // Opens the window from the sheet's button and lets `drive` use it before it closes.
  template <class W>
  void openFromSheet(const QString& button, std::function<void(W*)> drive) {
    // Stands in for the dialog's modal exec: the dialog is shown so QTest events reach it, drive
    // runs, and the dialog's result is returned as exec would; any other widget type gets 0 and
    // drive is not called.
    f.ts.dialogs.onExec = [drive](QWidget* w) {
      auto* dialog = qobject_cast<W*>(w);
      if (!dialog) return 0;
      dialog->show();
      // Clicks sent before the window is exposed could miss it, so a window that never shows is
      // answered with 0 instead.
      if (!QTest::qWaitForWindowExposed(dialog)) return 0;
      drive(dialog);
      return dialog->result();
    };
    QTest::mouseClick(f.widget(button), Qt::LeftButton);
    // drive usually captures the test's locals by reference, so the hook is cleared before those
    // locals go out of scope.
    f.ts.dialogs.onExec = nullptr;
  }

  // Saves the next preview as a PDF and closes it, as the user would with its buttons.
  void catchPreview(const QString& pdf, int tries = 100) {
    // Polls every 30 ms, at most tries + 1 times, for a visible preview, saves it as a PDF and
    // closes it; it must be armed before the click that opens the preview, since the check runs
    // later from the event loop.
    QTimer::singleShot(30, this, [this, pdf, tries] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::TEPreviewQR*>(w); p && p->isVisible()) {
          previewTitle = p->windowTitle();
          p->savePdf(pdf);
          p->close();
          return;
        }
      // If no preview turns up, nothing is saved, and the later reading of the PDF shows it.
      if (tries > 0) catchPreview(pdf, tries - 1);
    });
  }

  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  static void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClicks(w, text);
  }
  // Takes the column index from the DataSet behind the proxy but reads rows through the proxy, so
  // the values come in the grid's current sort order; this assumes the proxy keeps the source's
  // column positions.
  static QStringList gridColumn(ListeGrid* grid, const QString& field) {
    QStringList out;
    auto* rows = qobject_cast<DataSet*>(qobject_cast<QAbstractProxyModel*>(grid->model())->sourceModel());
    const int c = rows->fieldIndex(field);
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, c).data().toString();
    return out;
  }
  // Clicks the first visible section whose header text equals the title and fails the test when
  // there is none.
  static void clickTitle(ListeGrid* grid, const QString& title) {
    QHeaderView* h = grid->horizontalHeader();
    for (int s = 0; s < h->count(); ++s)
      if (!h->isSectionHidden(s) && grid->model()->headerData(s, Qt::Horizontal).toString() == title) {
        // The point lies 4 px inside the section's left edge at mid-height, in viewport
        // coordinates, so the click lands on the section and not on the border with its neighbour.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(s) + 4, h->height() / 2));
        return;
      }
    QFAIL(qPrintable("no column " + title));
  }
  // Walks visual positions and maps each one to its logical section, so titles come in on-screen
  // order even when columns were moved, skipping hidden ones.
  static QStringList visibleTitles(ListeGrid* grid) {
    QStringList out;
    QHeaderView* h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
      if (const int s = h->logicalIndex(v); !h->isSectionHidden(s)) out << grid->model()->headerData(s, Qt::Horizontal).toString();
    return out;
  }

 private slots:
  void initTestCase() { f.open(); }

  // Each test starts from the reset fixture plus usneoides, alba acquired 2024-03-10 at 12.5, and
  // bicolor acquired 2020-01-01; the sort, total and print checks below rely on these values.
  void init() {
    f.reset();
    const Ids& i = f.ids;
    usneoides = f.plant(i.brom, i.tillandsia, i.especes, "usneoides", QVariant(), 1, true);
    f.db().exec("update plante set dacq = '2024-03-10', prix = 12.5 where idplante = :p", {{"p", i.alba}});
    f.db().exec("update plante set dacq = '2020-01-01' where idplante = :p", {{"p", i.bicolor}});
  }

  // The genus list holds every genus until a family is chosen, then that family's only.
  void genusListFollowsTheChosenFamily() {
    QStringList all, orchids;
    const auto items = [](QComboBox* c) {
      QStringList out;
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
      return out;
    };
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      // The genus combo is given focus before each read, as a user moving to it would, so its list
      // reflects the family typed just before.
      d->cGenre->setFocus();
      all = items(d->cGenre);
      typeInto(d->cFam, "Orch");
      d->cGenre->setFocus();
      orchids = items(d->cGenre);
      // Rejecting closes the window without choosing a plant.
      d->reject();
    });
    QCOMPARE(all, (QStringList{"Cattleya", "Mammillaria", "Tillandsia"}));
    QCOMPARE(orchids, QStringList{"Cattleya"});
  }

  // Orchids give two plants; sorting by acquisition puts bicolor (2020) before alba (2024);
  // clicking Variété falls back to the name order; a double-click on row 1, then bicolor, closes
  // the window and moves the sheet to that plant.
  void listShowsChosenPlantsSortsAndOpensTheDoubleClickedOne() {
    QStringList shown, byDate, byName, titles;
    QString count;
    bool closed = false;
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      titles = visibleTitles(d->lResult);
      typeInto(d->cFam, "Orch");
      click(d->bAfficher);
      count = d->qte->text();
      shown = gridColumn(d->lResult, "esp");
      clickTitle(d->lResult, "Date acquisition");
      byDate = gridColumn(d->lResult, "esp");
      clickTitle(d->lResult, "Variété");
      byName = gridColumn(d->lResult, "esp");
      // The row index is taken after the name sort, so row 1 is bicolor.
      const QModelIndex cell = d->lResult->model()->index(1, d->qResult->fieldIndex("esp"));
      QTest::mouseDClick(d->lResult->viewport(), Qt::LeftButton, {}, d->lResult->visualRect(cell).center());
      closed = !d->isVisible();
    });
    QCOMPARE(titles, (QStringList{"Famille", "Genre", "Sous-genre", "Espèce", "Variété", "N°", "Type", "Date acquisition"}));
    QCOMPARE(count, QString("2 fiches"));
    QCOMPARE(shown, (QStringList{"alba", "bicolor"}));
    QCOMPARE(byDate, (QStringList{"bicolor", "alba"}));
    QCOMPARE(byName, (QStringList{"alba", "bicolor"}));
    QVERIFY(closed);
    // QTRY_COMPARE waits, because the sheet may move to the plant only after the window has
    // closed.
    QTRY_COMPARE(f.qPlante().value("idplante").toInt(), f.ids.bicolor);
  }

  // Both cactus-family plants are out of the collection, so the default stock finds nothing; the
  // test then checks that a repotting start date alone gets today filled in as its end, and that
  // Initialiser clears fields, grid and count.
  void noMatchSaysSoAndInitialiseStartsAgain() {
    QString countAfter, endShown;
    int rowsAfterInit = -1;
    bool familyCleared = false, stockReset = false;
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      typeInto(d->cFam, "Cact");
      click(d->bAfficher);
      countAfter = d->qte->text();
      // The digits fill the date editor's dd/mm/yyyy mask, giving 01/01/2025.
      typeInto(d->cRempot2deb, "01012025");
      d->cStk->setFocus();
      QTest::keyClicks(d->cStk, "Toutes");
      click(d->bAfficher);
      endShown = d->cRempot2fin->text();
      click(d->bInit);
      rowsAfterInit = d->lResult->model()->rowCount();
      familyCleared = d->cFam->currentText().isEmpty() && d->cRempot2deb->isNull();
      stockReset = d->cStk->currentIndex() == 0 && d->qte->text().isEmpty();
      QTest::keyClick(d, Qt::Key_Escape);
    });
    // Only the first message is checked: the no-match notice from the first Afficher.
    QCOMPARE(f.ts.dialogs.texts("message").first(), QString("Aucune plante ne correspond à votre sélection."));
    QCOMPARE(countAfter, QString());
    QCOMPARE(endShown, QString("15/05/2026"));
    QCOMPARE(rowsAfterInit, 0);
    QVERIFY(familyCleared);
    QVERIFY(stockReset);
    // An IdPlanteCible of 0 shows that closing with Escape chose no plant.
    QCOMPARE(f.nav.IdPlanteCible, 0);
  }

  // Each export click uses one queued file answer, so the three clicks write .xls, .xlsx and .csv
  // in turn.
  void exportWritesEveryPlantOfTheGridInItsOrder() {
    const Ids& i = f.ids;
    const int chaud = f.insert("libculture", {{"cat", 2}, {"libcult", "Chaud"}});
    const int gone = f.insert("libculture", {{"cat", 2}, {"libcult", "Supprimé"}});
    f.db().exec("update plante set habit = :h, obspl = :o, obscult = :c, tempr = :t, idprod = :p where idplante = :id",
                {{"h", "Forêts humides\r\ndu Brésil \r\naltitude 800 m"},
                 {"o", QString(300, 'x')},
                 {"c", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Arroser \\b peu\\b0\\par "
                       "l'hiver\\par}"},
                 {"t", chaud},
                 {"p", f.insert("product", {{"nom", "Pépinière Noël"}})},
                 {"id", i.alba}});
    f.db().exec("update plante set tempr = :t, raisonsep = 2 where idplante = :id", {{"t", gone}, {"id", i.bicolor}});
    // Deleting the label after bicolor points at it leaves a reference with no label, which
    // exports as an empty cell.
    f.db().exec("delete from libculture where idlibcult = :t", {{"t", gone}});
    f.db().exec("insert into rempotage (idplante, drempot, obsrempot) values (:p, '2025-04-02', 'Terreau neuf')",
                {{"p", i.alba}});
    const QStringList files{out.filePath("liste.xls"), out.filePath("liste.xlsx"), out.filePath("liste.csv")};
    QStringList gridOrder;
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      click(d->bAfficher);
      clickTitle(d->lResult, "Date acquisition");
      gridOrder = gridColumn(d->lResult, "esp");
      for (const QString& file : files) {
        f.ts.dialogs.fileAnswers.enqueue(file);
        click(d->bExport);
      }
    });
    // Sorting by acquisition date puts undated usneoides first, then bicolor (2020) and alba
    // (2024); the exported rows must follow this same order.
    QCOMPARE(gridOrder, (QStringList{"usneoides", "bicolor", "alba"}));
    const QList<QStringList> xls = readSheet(files[0]);
    // One title row plus three plants; the titles must be exportliste::titres(), 43 columns.
    QCOMPARE(xls.size(), 4);
    QCOMPARE(xls[0], exportliste::titres());
    QCOMPARE(xls[0].size(), 43);
    QCOMPARE(xls[0][4], QString("Varitété"));
    QCOMPARE(xls[0][33], QString("Aération.Activité"));
    QCOMPARE(xls[0][42], QString("Observations dernier rempotage"));
    QStringList order;
    for (int r = 1; r < xls.size(); ++r) order << xls[r][3];
    QCOMPARE(order, gridOrder);
    const QStringList& alba = xls[3];
    QCOMPARE(alba[0], QString("Orchidaceae"));
    QCOMPARE(alba[7], QString("10/03/2024"));
    QCOMPARE(alba[8], QString("Pépinière Noël"));
    // Line breaks and trailing spaces collapse into single spaces: "humides\r\ndu Brésil
    // \r\naltitude" becomes "humides du Brésil altitude".
    QCOMPARE(alba[9], QString("Forêts humides du Brésil altitude 800 m"));
    QCOMPARE(alba[16], QString("12.5"));
    QCOMPARE(alba[20], QString());
    // The 300-character observation is cut to its first 250 characters.
    QCOMPARE(alba[23], QString(250, 'x'));
    QCOMPARE(alba[27], QString("02/04/2025"));
    QCOMPARE(alba[28], QString("Chaud"));
    // The RTF notes come out as plain text: control words are dropped and each \par becomes a
    // space.
    QCOMPARE(alba[41], QString("Arroser peu l'hiver"));
    QCOMPARE(alba[42], QString("Terreau neuf"));
    const QStringList& bicolor = xls[2];
    QCOMPARE(bicolor[4], QString("rubra"));
    QCOMPARE(bicolor[20], QString("Vendue"));
    QCOMPARE(bicolor[28], QString());  // its label was deleted
    // The .xlsx and .csv keep numbers and dates as such: LibreOffice reads them below.
    QCOMPARE(readSheet(files[1]).value(3).value(3), QString("alba"));
    // The .csv writes the price 12.5 with a French decimal comma.
    QCOMPARE(readSheet(files[2]).value(3).value(16), QString("12,5"));
  }

  void exportedFilesOpenInACalcProgram() {
    // Converting needs LibreOffice's soffice, so the test is skipped where it is missing.
    if (!calcInstalled()) QSKIP("LibreOffice Calc (soffice) is not installed: scripts/deps.sh installs it");
    const Ids& i = f.ids;
    // Species "1e" and variety "0012" are texts a spreadsheet might take for numbers; the checks
    // below require them to stay strings.
    const int odd = f.plant(i.brom, i.tillandsia, i.especes, "1e", "0012", 1, true);
    f.db().exec("update plante set prix = 7.25, dacq = '2025-11-30' where idplante = :p", {{"p", odd}});
    // Prices now total 12.5 + 7.25 + 3 = 22.75, the sum checked for both readings.
    f.db().exec("update plante set prix = 3 where idplante = :p", {{"p", i.bicolor}});
    const QString dir = out.filePath("calc");
    QDir().mkpath(dir);
    const QStringList files{dir + "/liste97.xls", dir + "/liste.xlsx", dir + "/tableur.csv"};
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      click(d->bAfficher);
      for (const QString& file : files) {
        f.ts.dialogs.fileAnswers.enqueue(file);
        click(d->bExport);
      }
    });
    QVERIFY(convertWithCalc({files[0], files[1]}, dir + "/lu"));
    // A French spreadsheet's reading of the .csv: ";" between cells, UTF-8, French numbers and dates.
    QVERIFY(convertWithCalc({files[2]}, dir + "/lu", "CSV:59,34,76,1,,1036,false,true"));
    const auto xls = readFods(dir + "/lu/liste97.fods");
    const auto xlsx = readFods(dir + "/lu/liste.fods");
    const auto csv = readFods(dir + "/lu/tableur.fods");
    // The .xlsx and .csv must give the same reading: title row plus four plants, prices as floats
    // except usneoides, which has none, and acquisition dates as dates with ISO values.
    for (const auto* rows : {&xlsx, &csv}) {
      QCOMPARE(rows->size(), 5);
      QCOMPARE(rows->at(0).value(0).text, QString("Famille"));
      double total = 0;
      QStringList prices, species, dates;
      for (int r = 1; r < rows->size(); ++r) {
        const QList<CalcCell>& row = rows->at(r);
        prices << row.value(16).type;
        if (row.value(16).type == "float") total += row.value(16).value.toDouble();
        species << row.value(3).type + ":" + row.value(3).text;
        dates << row.value(7).type + ":" + row.value(7).value;
      }
      QCOMPARE(prices, (QStringList{"float", "", "float", "float"}));
      QCOMPARE(total, 22.75);
      QCOMPARE(species, (QStringList{"string:1e", "string:usneoides", "string:alba", "string:bicolor"}));
      // usneoides has no acquisition date, so its cell has neither type nor value.
      QCOMPARE(dates, (QStringList{"date:2025-11-30", ":", "date:2024-03-10", "date:2020-01-01"}));
    }
    // The .xlsx keeps the variety "0012" as text and shows dates dd/mm/yyyy; the .xls holds the
    // same titles and texts, every one of them text.
    QCOMPARE(xlsx[1].value(4).type + ":" + xlsx[1].value(4).text, QString("string:0012"));
    QCOMPARE(xlsx[3].value(7).text, QString("10/03/2024"));
    // The .xls must show the same texts as the .xlsx cell by cell, but every non-empty cell is a
    // string.
    QCOMPARE(xls.size(), xlsx.size());
    for (int r = 0; r < xls.size(); ++r) {
      QStringList shownXls, shownXlsx;
      for (const CalcCell& c : xls[r]) {
        QVERIFY(c.type.isEmpty() || c.type == "string");
        shownXls << c.text;
      }
      for (const CalcCell& c : xlsx[r]) shownXlsx << c.text;
      QCOMPARE(shownXls, shownXlsx);
    }
  }

  void exportAsksBeforeReplacingAFile() {
    const QString file = out.filePath("existe.xls");
    {
      // The scope closes the file before the window tries to export over it.
      QFile old(file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("ancien");
    }
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      f.ts.dialogs.fileAnswers.enqueue(file);  // answered No, the default
      click(d->bExport);
      f.ts.dialogs.fileAnswers.enqueue(QString());  // cancelled
      click(d->bExport);
    });
    // Exactly one message: the cancelled second export asks nothing and writes nothing.
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{"Fichier existant (" + file + "), souhaitez-vous le remplacer ?"});
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("ancien"));
  }

  // With every plant listed, the print has one page per family, and a total only where prices
  // exist: Bromeliaceae's usneoides has none, Orchidaceae's alba has 12.50; a second print with
  // all prices cleared must show no total anywhere.
  void printedListStartsEachFamilyOnANewPageWithItsTotal() {
    const QString withPrice = out.filePath("prix.pdf"), withoutPrice = out.filePath("sansprix.pdf");
    // A three-letter currency keeps to its column, before the flowering date.
    f.settings.devise = "CHF";
    // This flowering of alba is the date expected right after the currency on the Orchidaceae
    // page.
    f.db().exec("insert into floraison (idplante, ddeb) values (:p, '2026-04-10')", {{"p", f.ids.alba}});
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      d->cStk->setFocus();
      QTest::keyClicks(d->cStk, "Toutes");
      catchPreview(withPrice);
      click(d->bImp);
    });
    QCOMPARE(previewTitle, QString("Fiche plante - 3 pages"));
    f.db().execText("update plante set prix = null");
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      catchPreview(withoutPrice);
      click(d->bImp);
    });
    const QStringList pages = pdfPages(withPrice);
    QCOMPARE(pages.size(), 3);
    const QStringList families{"Bromeliaceae", "Cactaceae", "Orchidaceae"};
    for (int p = 0; p < 3; ++p) {
      QVERIFY2(pages[p].contains("Liste des plantes"), qPrintable(pages[p]));
      QVERIFY2(pages[p].contains(families[p]), qPrintable(pages[p]));
      for (int other = 0; other < 3; ++other)
        if (other != p) QVERIFY(!pages[p].contains(families[other]));
    }
    QVERIFY(pages[2].contains("Cattleya alba"));
    QVERIFY(pages[2].contains("Montant total :"));
    // The price is printed with two decimals, followed by the currency and then the flowering
    // date, each separated by spaces.
    QVERIFY2(QRegularExpression("12\\.50 +CHF +10/04/2026").match(pages[2]).hasMatch(), qPrintable(pages[2]));
    QVERIFY2(QRegularExpression("Montant total : +12\\.50 +CHF").match(pages[2]).hasMatch(), qPrintable(pages[2]));
    // Sets the currency back to € for the tests that follow.
    f.settings.devise = "€";
    // The footer says when the program started, not when the page was printed.
    QVERIFY(pages[2].contains(report::ImprimeLe()));
    QVERIFY(!pages[0].contains("Montant total"));
    const QStringList unpriced = pdfPages(withoutPrice);
    QVERIFY(!unpriced.isEmpty());
    QVERIFY(!unpriced.join("").contains("Montant total"));
  }

  // A date typed that does not exist is refused by name, not dropped from the conditions.
  void aDateThatDoesNotExistIsRefused() {
    // Starts at -1 so the check proves the grid was actually read.
    int rows = -1;
    openFromSheet<TfImpListe>("bListe", [&](TfImpListe* d) {
      typeInto(d->cDacq1, "31022024");
      click(d->bAfficher);
      rows = d->lResult->model()->rowCount();
      QTest::keyClick(d, Qt::Key_Escape);
    });
    // The message names both the date as typed and the label of the field it came from.
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{"La date « 31/02/2024 » saisie dans « Acquisition, entre le » n'existe "
                                               "pas ou n'est pas au format jj/mm/aaaa."});
    QCOMPARE(rows, 0);
  }

  // Checks that an end date before the start date is refused, that ticking "in progress" clears
  // both dates, that typing a date unticks it, and that the in-progress print lists alba and
  // bicolor but not usneoides, which ended the day before today.
  void floweringListChecksItsDatesAndPrintsThoseInProgress() {
    const Ids& i = f.ids;
    auto flower = [this](int p, const QString& debut, const QString& fin) {
      f.db().exec("insert into floraison (idplante, ddeb, dfin) values (:p, :d, :f)", {{"p", p}, {"d", debut}, {"f", fin}});
    };
    f.db().exec("insert into floraison (idplante, ddeb) values (:p, '2026-05-14')", {{"p", i.alba}});
    flower(i.bicolor, "2026-05-01", "2026-05-15");
    flower(usneoides, "2026-05-01", "2026-05-14");
    const QString pdf = out.filePath("floraisons.pdf");
    bool clearedByBox = false, uncheckedByDate = false;
    openFromSheet<TfImpListeFlor>("bListe_flor", [&](TfImpListeFlor* d) {
      typeInto(d->cFlor1, "20052026");
      typeInto(d->cFlor2, "10052026");
      click(d->bOk);
      click(d->cFlorencours);
      clearedByBox = d->cFlor1->isNull() && d->cFlor2->isNull();
      typeInto(d->cFlor1, "01052026");
      // Moving focus away from cFlor1 completes the date entry, after which the box must be
      // unticked.
      d->cStk->setFocus();
      uncheckedByDate = !d->cFlorencours->isChecked();
      click(d->cFlorencours);
      catchPreview(pdf);
      click(d->bOk);
    });
    QCOMPARE(f.ts.dialogs.texts("message").value(0), QString("La date de fin doit être supérieure à la date de début."));
    QVERIFY(clearedByBox);
    QVERIFY(uncheckedByDate);
    QCOMPARE(previewTitle, QString("Fiche plante - 1 page"));
    const QString page = pdfPages(pdf).join("\f");
    QVERIFY2(page.contains("Liste des floraisons en cours"), qPrintable(page));
    QVERIFY(page.contains("Orchidaceae"));
    QVERIFY(page.contains("Cattleya alba"));
    QVERIFY(page.contains("Cattleya bicolor rubra"));
    // bicolor flowered from 05-01 to 05-15, counted as 15 days.
    QVERIFY(page.contains("15"));  // bicolor's days
    QVERIFY(!page.contains("usneoides"));
    QVERIFY(page.contains(report::ImprimeLe()));
  }
};

QTEST_MAIN(TestListeWindows)
#include "test_listewindows.moc"
