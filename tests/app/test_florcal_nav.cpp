// The flowering calendar as a grower uses it: opened from the navigation bar and from the
// flowering list, its cells read back (hints and shades) against a table of flowerings, filtered,
// reordered, printed to PDF; and the welcome panel's lists of the day. The clock stands on
// 15/05/2026.
#include <QtTest>
#include <QtWidgets>

#include "dateedit.h"
#include "florcalreport.h"
#include "lookupcombo.h"
#include "previewrun.h"
#include "reportengine.h"
#include "tdata.h"
#include "testservices.h"
#include "tfcalflor.h"
#include "tfdetailpl.h"
#include "tfimplisteflor.h"
#include "tmain.h"
#include "welcomeflor.h"
#include "welcomepanel.h"

using namespace vd::florcal;
using vd::test::TempProgramDir;
using vd::test::TestServices;

// Shared fixture: initTestCase builds one main window and one data set for every test, and each
// test that opens windows ends with closeAll so the next test finds the MDI area empty.
class TestFlorCalNav : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramDir> dir_;
  std::unique_ptr<TestServices> t_;
  std::unique_ptr<TMain> main_;
  // A second insert under the same species replaces the id kept here, and a species not yet
  // inserted reads as 0.
  QHash<QString, int> plants_;  // by species
  int orch_ = 0;
  QTemporaryDir out_;

  vd::Connection& db() { return main_->data()->connection(); }

  // Every plant is of type 'B' and in stock (stk 1) unless told otherwise; perdita is the one
  // inserted with stk 0, which the chart's default stock filter leaves out.
  int plant(int fam, int genre, int sg, const QString& esp, int stk = 1) {
    db().exec("insert into plante (idfamille, idgenre, idsgenre, esp, typ, stk) values (:f, :g, :s, :e, 'B', :k)",
              {{"f", fam}, {"g", genre}, {"s", sg}, {"e", esp}, {"k", stk}});
    return plants_[esp] = int(db().lastInsertId());
  }
  // Dates as "yyyy-MM-dd"; an empty one keeps the column's zero date.
  void flower(const QString& esp, const QString& debut, const QString& fin = {}, const QString& hampe = {}) {
    // Only the dates given become columns. For recente, only idplante and ddeb are bound, so dfin
    // and dhampe keep the column's zero date.
    vd::Params values{{"idplante", plants_.value(esp)}};
    if (!hampe.isEmpty()) values.insert("dhampe", hampe);
    if (!debut.isEmpty()) values.insert("ddeb", debut);
    if (!fin.isEmpty()) values.insert("dfin", fin);
    QStringList markers;
    // The column list and the markers both come from keys() of the same unchanged map, so they
    // line up one for one.
    for (const QString& k : values.keys()) markers << ":" + k;
    db().exec("insert into floraison (" + values.keys().join(", ") + ") values (" + markers.join(", ") + ")", values);
  }

  TfCalFlor* openChart() {
    main_->action("ActCalFlor")->trigger();
    auto* w = main_->findChild<TfCalFlor*>();
    // Null when no chart window appears or it is never exposed; callers verify or dereference it
    // straight away.
    return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
  }
  void closeAll() {
    // Waiting until the list is empty makes the welcome panel come back, and leaves none of this
    // test's windows for the next one.
    main_->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(main_->mdiArea()->subWindowList().isEmpty());
  }
  static void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClicks(w, text);
  }
  static void key(QWidget* w, Qt::Key k) {
    w->setFocus();
    QTest::keyClick(w, k);
  }
  // Plant rows are the lines of sort Plante; everything else is a heading, either a family and
  // genus or a month, depending on the order chosen.
  static QStringList plantLines(const FlorChart* c) {
    QStringList out;
    for (const Ligne& l : c->lignes())
      if (l.sorte == Ligne::Plante) out << l.texte;
    return out;
  }
  static QStringList headings(const FlorChart* c) {
    QStringList out;
    for (const Ligne& l : c->lignes())
      if (l.sorte != Ligne::Plante) out << l.texte;
    return out;
  }
  // The hint the chart shows with the mouse resting on a point.
  static QString hintAt(FlorChart* c, const QPoint& p) {
    // The tooltip event is sent straight to the viewport, as a resting mouse would trigger it; the
    // text read is whatever tooltip that handling put up.
    QHelpEvent e(QEvent::ToolTip, p, c->viewport()->mapToGlobal(p));
    QApplication::sendEvent(c->viewport(), &e);
    return QToolTip::text();
  }

 private slots:
  void initTestCase();
  void welcomeListsShowTodaysFlowersAndThoseDue();
  void cellsFollowTheFlowerings_data();
  void cellsFollowTheFlowerings();
  void filtersAndOrderChangeTheRows();
  void doubleClickOpensTheSheet();
  void floweringListOpensTheChartOnItsCriteria();
  void printsEveryPageWithItsMonthHeader();
  void cleanupTestCase() { main_.reset(); }
};

void TestFlorCalNav::initTestCase() {
  dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n");
  dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n");
  t_ = std::make_unique<TestServices>();
  main_ = std::make_unique<TMain>(dir_->path(), t_->services);
  main_->resize(1280, 900);
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
  TData* data = main_->data();
  orch_ = data->AjoutFamille("Orchidaceae");
  const int cattleya = data->AjoutGenre(orch_, "Cattleya");
  const int bota = data->AjoutSGenre(orch_, cattleya, "Botanique");
  const int cactus = data->AjoutFamille("Cactaceae");
  const int mam = data->AjoutGenre(cactus, "Mammillaria");
  const int esp = data->AjoutSGenre(cactus, mam, "Espèces");
  for (const char* e : {"annee", "hampe", "recente", "ancienne", "doublon", "suivie", "ouverte", "fidele"})
    plant(orch_, cattleya, bota, e);
  plant(cactus, mam, esp, "elongata");
  plant(cactus, mam, esp, "perdita", 0);
  flower("annee", "2024-12-20", "2025-01-10");
  flower("hampe", "", "", "2025-03-02");
  flower("recente", "2026-03-20");  // no end, 56 days ago
  flower("ancienne", "2025-06-10");  // no end, long ago
  flower("doublon", "2025-04-02", "2025-04-10");
  flower("doublon", "2025-04-20", "2025-05-03");
  flower("suivie", "2022-03-20", "2022-05-10");
  flower("suivie", "2023-04-01", "2023-04-20");
  flower("suivie", "2024-04-15", "2024-06-02");
  flower("ouverte", "2026-05-10", "2026-05-20");
  flower("fidele", "2025-05-01", "2025-05-20");
  flower("fidele", "2026-02-01", "2026-02-10");
  flower("elongata", "2024-07-01", "2024-07-20");
  flower("perdita", "2025-05-01", "2025-05-10");  // left the collection
}

// Opening the calendar and closing everything brings the panel back, which rereads both lists. On
// 15/05/2026, ouverte (10 to 20 May) and recente (open since March) are in flower, but ancienne,
// open since June 2025, is not listed.
void TestFlorCalNav::welcomeListsShowTodaysFlowersAndThoseDue() {
  // The lists are read again whenever the welcome panel comes back.
  main_->action("ActCalendar")->trigger();
  closeAll();
  auto* panel = main_->findChild<vd::WelcomePanel*>();
  QVERIFY(panel);
  QTRY_VERIFY(panel->isVisible());
  auto texts = [](QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  };
  vd::FloraisonsDuJour* lists = panel->pFloraisons;
  QTRY_COMPARE(texts(lists->lEnFleur), (QStringList{"Cattleya ouverte", "Cattleya recente"}));
  // suivie flowered in May 2022 and 2024, doublon in May 2025; fidele has flowered this year already.
  QTRY_COMPARE(texts(lists->lAttendues), (QStringList{"Cattleya doublon", "Cattleya suivie"}));

  // Row 1 of the lists checked above is Cattleya suivie, so the click must open the sheet on that
  // plant.
  QListWidgetItem* line = lists->lAttendues->item(1);
  QTest::mouseClick(lists->lAttendues->viewport(), Qt::LeftButton, {}, lists->lAttendues->visualItemRect(line).center());
  auto* sheet = main_->findChild<TfDetailPl*>();
  QVERIFY(sheet);
  QTRY_COMPARE(sheet->qPlante().value("idplante").toInt(), plants_.value("suivie"));
  closeAll();
}

void TestFlorCalNav::cellsFollowTheFlowerings_data() {
  QTest::addColumn<QString>("species");
  QTest::addColumn<int>("years");  // recorded years of the plant
  QTest::addColumn<QStringList>("cells");  // "month=years in flower"; the other months are empty
  QTest::newRow("across the year end") << "annee" << 1 << QStringList{"1=2024", "12=2024"};
  QTest::newRow("stem date only") << "hampe" << 1 << QStringList{"3=2025"};
  QTest::newRow("no end, recent: up to today") << "recente" << 1 << QStringList{"3=2026", "4=2026", "5=2026"};
  QTest::newRow("no end, old: start month") << "ancienne" << 1 << QStringList{"6=2025"};
  QTest::newRow("two in one month") << "doublon" << 1 << QStringList{"4=2025", "5=2025"};
  QTest::newRow("several years") << "suivie" << 3
                                 << QStringList{"3=2022", "4=2022, 2023, 2024", "5=2022, 2024", "6=2024"};
}

// The rows do not close the chart, so each trigger of the action must bring back the same window
// rather than add a second one.
void TestFlorCalNav::cellsFollowTheFlowerings() {
  QFETCH(QString, species);
  QFETCH(int, years);
  QFETCH(QStringList, cells);
  TfCalFlor* w = openChart();
  QVERIFY(w);
  QCOMPARE(main_->findChildren<TfCalFlor*>().size(), 1);
  FlorChart* chart = w->grFlor;
  const int line = chart->ligneDePlante(plants_.value(species));
  QVERIFY(line >= 0);
  chart->scrollTo(line);
  // One image is grabbed after scrolling, and each month's colour is read from it at the same
  // centre used for the hint.
  const QImage shown = chart->viewport()->grab().toImage();
  QMap<int, QString> expected;
  for (const QString& c : cells) expected.insert(c.section('=', 0, 0).toInt(), c.section('=', 1));
  for (int m = 1; m <= 12; ++m) {
    const QPoint centre = chart->cellRect(line, m).center();
    const QString hint = hintAt(chart, centre);
    QVERIFY2(hint.startsWith("Cattleya " + species + "\n"), qPrintable(hint));
    const QString want = expected.value(m);
    // The years in flower are counted from the comma list. For suivie in May, "2022, 2024" gives 2
    // of 3 years, so the cell must have the shade for niveau(2/3).
    const int inFlower = want.isEmpty() ? 0 : int(want.split(", ").size());
    if (want.isEmpty()) QVERIFY2(hint.contains("pas en fleur"), qPrintable(hint));
    else QVERIFY2(hint.contains(" : " + want + " (") && hint.contains(QString(" sur %1)").arg(years)), qPrintable(hint));
    QCOMPARE(shown.pixelColor(centre).name(), teinte(niveau(double(inFlower) / years)).name());
  }
  if (const QString file = qEnvironmentVariable("VD_SCREENSHOT"); !file.isEmpty() && species == "suivie")
    QVERIFY(main_->grab().save(file));
}

// By default the rows run by family, then genus, alphabetically, and out-of-stock plants are
// hidden.
void TestFlorCalNav::filtersAndOrderChangeTheRows() {
  TfCalFlor* w = openChart();
  FlorChart* chart = w->grFlor;
  QCOMPARE(headings(chart), (QStringList{"Cactaceae", "Mammillaria", "Orchidaceae", "Cattleya"}));

  typeInto(w->cFam, "Cact");
  QTest::mouseClick(w->bAfficher, Qt::LeftButton);
  QCOMPARE(plantLines(chart), QStringList{"Mammillaria elongata"});
  key(w->cFam, Qt::Key_Delete);
  // End picks the last entry of the stock list, which brings perdita (stk 0) in beside elongata.
  key(w->cStk, Qt::Key_End);  // "Toutes"
  QTest::mouseClick(w->bAfficher, Qt::LeftButton);
  QCOMPARE(plantLines(chart).mid(0, 2), (QStringList{"Mammillaria elongata", "Mammillaria perdita"}));

  key(w->cStk, Qt::Key_Home);
  typeInto(w->cAn1, "2023");
  typeInto(w->cAn2, "2024");
  // Over 2023 to 2024, elongata (July 2024), annee (from December 2024) and suivie (2023 and 2024)
  // remain. The hint's denominator becomes the two years of the range rather than the plant's
  // three recorded years.
  QTest::mouseClick(w->bAfficher, Qt::LeftButton);
  QCOMPARE(plantLines(chart), (QStringList{"Mammillaria elongata", "Cattleya annee", "Cattleya suivie"}));
  const int suivie = chart->ligneDePlante(plants_.value("suivie"));
  QVERIFY(hintAt(chart, chart->cellRect(suivie, 4).center()).contains("Avril : 2023, 2024 (2 années sur 2)"));

  // Clearing the recorded dialogs first means the comparison below sees only the message that the
  // reversed range 2025 to 2024 produces.
  t_->dialogs.clear();
  w->cAn1->clear();
  typeInto(w->cAn1, "2025");
  QTest::mouseClick(w->bAfficher, Qt::LeftButton);
  QCOMPARE(t_->dialogs.texts("message"),
           QStringList{"L'année de fin doit être supérieure ou égale à l'année de début."});

  w->cAn1->clear();
  w->cAn2->clear();
  QTest::mouseClick(w->bAfficher, Qt::LeftButton);
  // Sorted by first month, the headings are only the months in which some shown plant starts
  // flowering. Here they run from January, for annee, to July, for elongata.
  key(w->cTri, Qt::Key_End);  // by first month of flowering
  QCOMPARE(headings(chart), (QStringList{"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet"}));
  QCOMPARE(plantLines(chart).mid(0, 4),
           (QStringList{"Cattleya annee", "Cattleya fidele", "Cattleya hampe", "Cattleya recente"}));
  // Home puts the default order back before the window closes.
  key(w->cTri, Qt::Key_Home);
  closeAll();
}

void TestFlorCalNav::doubleClickOpensTheSheet() {
  TfCalFlor* w = openChart();
  FlorChart* chart = w->grFlor;
  const int line = chart->ligneDePlante(plants_.value("doublon"));
  // A double-click on any cell of doublon's row, here April, opens the plant sheet on that plant.
  QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {}, chart->cellRect(line, 4).center());
  auto* sheet = main_->findChild<TfDetailPl*>();
  QVERIFY(sheet);
  QTRY_COMPARE(sheet->qPlante().value("idplante").toInt(), plants_.value("doublon"));
  closeAll();
}

void TestFlorCalNav::floweringListOpensTheChartOnItsCriteria() {
  main_->action("ActDetailPl")->trigger();
  auto* sheet = main_->findChild<TfDetailPl*>();
  QVERIFY(sheet);
  // Only the flowering-list dialog is answered. Any other dialog shown meanwhile returns 0
  // untouched.
  t_->dialogs.onExec = [](QWidget* dialog) {
    auto* d = qobject_cast<TfImpListeFlor*>(dialog);
    if (!d) return 0;
    d->show();
    typeInto(d->cFam, "Orch");
    // The dates are typed as digits into the date edits: 01012023 is 1 January 2023, 31122024 is
    // 31 December 2024.
    typeInto(d->cFlor1, "01012023");
    typeInto(d->cFlor2, "31122024");
    QTest::mouseClick(d->bCalendrier, Qt::LeftButton);
    return d->result();
  };
  QTest::mouseClick(sheet->findChild<QToolButton*>("bListe_flor"), Qt::LeftButton);
  // Reset so that later dialogs are no longer routed to this handler.
  t_->dialogs.onExec = nullptr;
  auto* w = main_->findChild<TfCalFlor*>();
  QVERIFY(w);
  QCOMPARE(w->cFam->currentText(), QString("Orchidaceae"));
  QCOMPARE(w->cAn1->text(), QString("2023"));
  QCOMPARE(w->cAn2->text(), QString("2024"));
  // The chart takes the family and the years of the two dates. Among the Orchidaceae, only annee
  // and suivie flowered within 2023 to 2024.
  QCOMPARE(plantLines(w->grFlor), (QStringList{"Cattleya annee", "Cattleya suivie"}));
  closeAll();
}

// Declared last among the slots, because the 45 Dendrobium plants it adds stay in the shared
// database.
void TestFlorCalNav::printsEveryPageWithItsMonthHeader() {
  TData* data = main_->data();
  const int dendro = data->AjoutGenre(orch_, "Dendrobium");
  const int sg = data->AjoutSGenre(orch_, dendro, "Botanique");
  for (int i = 1; i <= 45; ++i) {
    // Zero-padded numbers (nobile01 to nobile45) keep the names in numeric order and match the
    // \d\d pattern counted below.
    const QString esp = QStringLiteral("nobile%1").arg(i, 2, 10, QChar('0'));
    plant(orch_, dendro, sg, esp);
    flower(esp, "2025-06-01", "2025-06-10");
  }
  TfCalFlor* w = openChart();
  const QString pdf = out_.filePath("calendrier.pdf");
  QString caption;
  QVERIFY(vd::test::savePreviewAsPdf(t_->dialogs, pdf, [&] { QTest::mouseClick(w->bImp, Qt::LeftButton); },
                                     [&](vd::report::TEPreviewQR& p) { caption = p.windowTitle(); }));
  QCOMPARE(caption, QString("Calendrier des floraisons - 2 pages"));
  // The PDF text is split at form feeds, one piece per printed page.
  const QStringList pages = vd::test::pdfText(pdf).split('\f', Qt::SkipEmptyParts);
  QCOMPARE(pages.size(), 2);
  int printed = 0;
  for (const QString& page : pages) {
    QVERIFY2(page.contains("Calendrier des floraisons"), qPrintable(page));
    QVERIFY2(QRegularExpression("Plante\\s+Janv\\s+Févr\\s+Mars\\s+Avr\\s+Mai\\s+Juin\\s+Juil\\s+Août\\s+Sept\\s+Oct\\s+Nov\\s+Déc")
                 .match(page).hasMatch(),
             qPrintable(page));
    QVERIFY(page.contains("Part des années notées en fleur"));
    // Printed lists give the program's start, as the other reports do.
    QVERIFY(page.contains(vd::report::ImprimeLe()));
    // Plant names are counted by pattern per page, so a plant split across pages or printed twice
    // would change the total.
    const int onPage = int(page.count(QRegularExpression("Dendrobium nobile\\d\\d|Cattleya \\w+|Mammillaria \\w+")));
    QVERIFY2(onPage <= kPlantesParPage, qPrintable(QString::number(onPage)));
    printed += onPage;
  }
  // 45 Dendrobium plus 9 in stock: the eight Cattleya and elongata. Perdita, with stk 0, is not
  // printed.
  QCOMPARE(printed, 45 + 9);
  QVERIFY(pages[0].contains("Cattleya suivie"));
  // Families and genera print alphabetically, so the last Dendrobium must be on the second page.
  QVERIFY(pages[1].contains("Dendrobium nobile45"));
  closeAll();
}

QTEST_MAIN(TestFlorCalNav)
#include "test_florcal_nav.moc"
