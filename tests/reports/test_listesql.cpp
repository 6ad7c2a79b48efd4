// The plant list's and the flowering list's selections against a known collection.
#include <QtTest>
#include <functional>

#include "florsql.h"
#include "listesdb.h"
#include "listesql.h"

using namespace vd;
using namespace vd::test;

// Registering both setter types as metatypes is what lets QTest::addColumn and QFETCH carry a
// lambda per data row, so each row can change any mix of criteria fields on a default-built
// Criteres.
Q_DECLARE_METATYPE(std::function<void(vd::liste::Criteres&)>)
Q_DECLARE_METATYPE(std::function<void(vd::flor::Criteres&)>)

class TestListeSql : public QObject {
  Q_OBJECT
  ListesDb f;

  // Binds every parameter by name, opens the query and hands it to ListesDb::species; rows come
  // back in the server's order, which serverOrderFollowsTheChoice compares unsorted, so this
  // helper must not sort.
  QStringList run(const QString& sql, const Params& params) {
    Query q(f.db());
    q.setSql(sql);
    // Each key must match a named placeholder in the generated SQL.
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return ListesDb::species(q);
  }

 private slots:
  // The fixture database is opened once and shared by every test function below.
  void initTestCase() { f.open(); }

  void criteria_data() {
    using C = liste::Criteres;
    using Set = std::function<void(C&)>;
    // Lambdas that need fixture ids capture `i` by value, a copy of the ids taken when the rows
    // are built.
    const ListeIds& i = f.ids;
    QTest::addColumn<Set>("set");
    QTest::addColumn<QStringList>("expected");
    // Expected lists are written in alphabetical order because criteria() sorts what the query
    // returns before comparing.
    auto row = [](const char* name, Set s, QStringList e) { QTest::newRow(name) << s << e; };
    // Default criteria keep only plants in the collection: elongata (sold) and perdita (lost) drop
    // out, as the next rows show.
    row("nothing: plants in the collection", [](C&) {}, {"alba", "bicolor", "forbesii"});
    row("every plant", [](C& c) { c.stk = liste::Stock::Toutes; }, {"alba", "bicolor", "elongata", "forbesii", "perdita"});
    // Aucun gives the same rows as Toutes; withoutCriteriaThereIsNoWhere checks it also leaves the
    // SQL without a WHERE.
    row("no collection entry chosen", [](C& c) { c.stk = liste::Stock::Aucun; },
        {"alba", "bicolor", "elongata", "forbesii", "perdita"});
    // HorsCollection is the union of the lost row (perdita) and the sold row (elongata).
    row("out of the collection", [](C& c) { c.stk = liste::Stock::HorsCollection; }, {"elongata", "perdita"});
    row("lost", [](C& c) { c.stk = liste::Stock::Perdues; }, {"perdita"});
    row("sold", [](C& c) { c.stk = liste::Stock::Vendues; }, {"elongata"});
    row("given", [](C& c) { c.stk = liste::Stock::Donnees; }, {});
    // Toutes is set because both cactus-family plants are out of the collection; under the default
    // stock this row would return nothing.
    row("family", [i](C& c) { c.idfamille = i.cactus; c.stk = liste::Stock::Toutes; }, {"elongata", "perdita"});
    row("subgenus", [i](C& c) { c.idsgenre = i.hybride; }, {"bicolor"});
    row("type", [](C& c) { c.typ = "P"; }, {"forbesii"});
    row("source, season, fragrance, rest, place, medium",
        [i](C& c) {
          c.idprod = i.jardinerie;
          c.epflor = "Printemps";
          c.parf = "Oui";
          c.repos = "Hiver";
          c.empl = i.serre;
          c.support = i.terreau;
        },
        {"alba"});
    // With only an upper bound, plants with no acquisition date are kept as well.
    row("acquired up to a date, or never dated", [](C& c) { c.dacq2 = QDate(2024, 12, 31); }, {"alba", "bicolor"});
    // A lower bound alone is capped at f.today(): forbesii, which row 61 finds before the end of
    // 2026, is missing here, so its date lies after today.
    row("acquired from a date to today", [](C& c) { c.dacq1 = QDate(2024, 1, 1); }, {"alba"});
    row("acquired between two dates", [](C& c) { c.dacq1 = QDate(2024, 1, 1); c.dacq2 = QDate(2026, 12, 31); },
        {"alba", "forbesii"});
    // Without a period the temperature matches either phase: alba is warm at rest, bicolor warm
    // when active.
    row("warm, rest or activity", [i](C& c) { c.temp = i.chaud; }, {"alba", "bicolor"});
    row("warm at rest", [i](C& c) { c.temp = i.chaud; c.periode = liste::Periode::Repos; }, {"alba"});
    row("warm when active", [i](C& c) { c.temp = i.chaud; c.periode = liste::Periode::Activite; }, {"bicolor"});
    row("light when active", [i](C& c) { c.lum = i.ombre; c.periode = liste::Periode::Activite; }, {"alba"});
    // The default comparison keeps plants whose minimum is at most the value; alba's is 12 (row
    // 69) and bicolor's is 15 or more (row 68).
    row("minimum at most 15", [](C& c) { c.tempMini = "15"; }, {"alba"});
    row("minimum at least 15", [](C& c) { c.tempMini = "15"; c.choixTemp = ">="; }, {"bicolor"});
    row("minimum exactly 12", [](C& c) { c.tempMini = "12"; c.choixTemp = "="; }, {"alba"});
    // A minimum that does not parse as a number is ignored, leaving the default in-collection
    // list.
    row("minimum that is no number", [](C& c) { c.tempMini = "-"; }, {"alba", "bicolor", "forbesii"});
    // Overdue repottings count for this month and this year, so perdita's overdue one appears in
    // the yearly row, while next year lists only plants due then.
    row("due this month, overdue included",
        [](C& c) { c.rempot = liste::Rempot::CeMois; c.stk = liste::Stock::Toutes; }, {"alba"});
    row("due this year, overdue included",
        [](C& c) { c.rempot = liste::Rempot::CetteAnnee; c.stk = liste::Stock::Toutes; }, {"alba", "perdita"});
    row("due next year only",
        [](C& c) { c.rempot = liste::Rempot::AnneeProchaine; c.stk = liste::Stock::Toutes; }, {"bicolor"});
    // As with acquisition, a start date alone runs up to today.
    row("repotted from a date to today",
        [](C& c) { c.rempot2deb = QDate(2025, 1, 1); c.stk = liste::Stock::Toutes; }, {"alba", "bicolor", "perdita"});
    row("last repotting up to a date",
        [](C& c) { c.rempot2fin = QDate(2025, 4, 1); c.stk = liste::Stock::Toutes; }, {"bicolor", "elongata"});
    // The quote-laden text is bound as a parameter and compared literally, so it matches no plant
    // instead of widening the query.
    row("a value with a quote stays a value", [](C& c) { c.parf = "Oui' OR '1'='1"; }, {});
  }

  void criteria() {
    QFETCH(std::function<void(liste::Criteres&)>, set);
    QFETCH(QStringList, expected);
    liste::Criteres c;
    set(c);
    // f.today() is the fixture's fixed date, which keeps every date-relative row stable.
    const liste::Selection s = liste::selection(c, f.today());
    QStringList got = run(s.sql, s.params);
    got.sort();
    QCOMPARE(got, expected);
  }

  // Aucun with every other field left at its default must yield a query with no condition at all.
  void withoutCriteriaThereIsNoWhere() {
    liste::Criteres c;
    c.stk = liste::Stock::Aucun;
    QVERIFY(!liste::selection(c, f.today()).sql.contains("WHERE"));
  }

  void serverOrderFollowsTheChoice_data() {
    QTest::addColumn<int>("tri");
    QTest::addColumn<QStringList>("expected");
    // These lists are not alphabetical by species: the server's sort is checked as returned,
    // without sorting.
    QTest::newRow("name") << int(liste::Tri::Nom) << QStringList{"alba", "bicolor", "forbesii", "elongata", "perdita"};
    QTest::newRow("acquisition") << int(liste::Tri::DateAcquisition)
                                 << QStringList{"bicolor", "perdita", "elongata", "alba", "forbesii"};
    QTest::newRow("repotting") << int(liste::Tri::DateRempotage)
                               << QStringList{"forbesii", "elongata", "bicolor", "alba", "perdita"};
  }
  void serverOrderFollowsTheChoice() {
    QFETCH(int, tri);
    QFETCH(QStringList, expected);
    liste::Criteres c;
    c.stk = liste::Stock::Toutes;
    c.tri = liste::Tri(tri);
    const liste::Selection s = liste::selection(c, f.today());
    QCOMPARE(run(s.sql, s.params), expected);
  }

  // cleTri keeps a known sort key ("dacq") and maps any other field name, whatever its case, to
  // kCleTriNom.
  void clickedTitleGivesTheClientOrder() {
    QCOMPARE(liste::cleTri("dacq"), QString("dacq"));
    QCOMPARE(liste::cleTri("var"), QString(liste::kCleTriNom));
    QCOMPARE(liste::cleTri("LIB_GENR"), QString(liste::kCleTriNom));
  }

  void flowerings_data() {
    using C = flor::Criteres;
    using Set = std::function<void(C&)>;
    // This literal must agree with f.today(): the fixture and these rows treat 2026-05-14 as
    // yesterday and 2026-05-15 as today.
    const QDate today(2026, 5, 15);
    QTest::addColumn<Set>("set");
    QTest::addColumn<QStringList>("expected");
    // alba has no end and bicolor ends today, so both are in progress; forbesii ended yesterday,
    // and elongata, though flowering until 2026-05-20, is out of the collection.
    QTest::newRow("in progress: begun yesterday without end, ending today")
        << Set([](C& c) { c.enCours = true; }) << QStringList{"alba", "bicolor"};
    // Each flowering is its own row: alba's three flowerings in January to March 2025 give three
    // "alba" entries.
    QTest::newRow("a period lists each flowering")
        << Set([](C& c) { c.debut = QDate(2025, 1, 1); c.fin = QDate(2025, 12, 31); })
        << QStringList{"alba", "alba", "alba"};
    // Without a start date the list covers ended flowerings begun by the end date: alba's three
    // 2025 ones, bicolor and forbesii, but not alba's open one.
    QTest::newRow("no start: every ended flowering begun by the end")
        << Set([today](C& c) { c.fin = today; }) << QStringList{"alba", "alba", "alba", "bicolor", "forbesii"};
    // alba's flowering from 2025-01-01 to 01-10 began before the window and overlaps its start, so
    // it counts once.
    QTest::newRow("overlapping the period's start")
        << Set([](C& c) { c.debut = QDate(2025, 1, 5); c.fin = QDate(2025, 1, 20); }) << QStringList{"alba"};
    QTest::newRow("hybrids in progress") << Set([](C& c) { c.enCours = true; c.typ = "H"; }) << QStringList{"bicolor"};
    // elongata is the only out-of-collection plant given a flowering by the fixture.
    QTest::newRow("out of the collection")
        << Set([today](C& c) { c.fin = today; c.stk = flor::Stock::HorsCollection; }) << QStringList{"elongata"};
    // With Toutes, elongata joins the two in-progress plants of row 132.
    QTest::newRow("every plant, in progress")
        << Set([](C& c) { c.enCours = true; c.stk = flor::Stock::Toutes; }) << QStringList{"alba", "bicolor", "elongata"};
  }

  void flowerings() {
    QFETCH(std::function<void(flor::Criteres&)>, set);
    QFETCH(QStringList, expected);
    // The flowerings are rebuilt before each row, so rows never see each other's data.
    floweringFixture();
    flor::Criteres c;
    set(c);
    const flor::Selection s = flor::selection(c, f.today());
    QStringList got = run(s.sql, s.params);
    got.sort();
    QCOMPARE(got, expected);
  }

  // alba's open flowering, begun yesterday, lasts less than bicolor's from 05-01 to 05-15, so it
  // comes first ascending and last descending.
  void floweringsInProgressByDurationPutTheOpenOneFirst() {
    floweringFixture();
    flor::Criteres c;
    c.enCours = true;
    c.tri = flor::Tri::DureeCroissant;
    const flor::Selection s = flor::selection(c, f.today());
    QCOMPARE(run(s.sql, s.params), (QStringList{"alba", "bicolor"}));
    c.tri = flor::Tri::DureeDecroissant;
    const flor::Selection d = flor::selection(c, f.today());
    QCOMPARE(run(d.sql, d.params), (QStringList{"bicolor", "alba"}));
  }

  // With only an end date the start shows as dots; with both, both dates appear as dd/MM/yyyy;
  // enCours replaces the dates entirely.
  void floweringTitles() {
    flor::Criteres c;
    c.fin = QDate(2026, 5, 15);
    QCOMPARE(flor::titre(c), QString("Liste des floraisons du ...    au 15/05/2026"));
    c.debut = QDate(2026, 1, 2);
    QCOMPARE(flor::titre(c), QString("Liste des floraisons du 02/01/2026 au 15/05/2026"));
    c.enCours = true;
    QCOMPARE(flor::titre(c), QString("Liste des floraisons en cours"));
  }

 private:
  void floweringFixture() {
    const ListeIds& i = f.ids;
    // Clearing first means every caller starts from exactly these seven flowerings.
    f.clearFlowerings();
    f.flower(i.alba, QDate(2026, 5, 14));                       // begun yesterday, no end yet
    f.flower(i.bicolor, QDate(2026, 5, 1), QDate(2026, 5, 15));  // ends today
    f.flower(i.forbesii, QDate(2026, 5, 1), QDate(2026, 5, 14)); // ended yesterday
    f.flower(i.elongata, QDate(2026, 5, 10), QDate(2026, 5, 20));
    // Three closed flowerings of alba, from the 1st to the 10th of January, February and March
    // 2025.
    for (int m : {1, 2, 3}) f.flower(i.alba, QDate(2025, m, 1), QDate(2025, m, 10));
  }
};

QTEST_MAIN(TestListeSql)
#include "test_listesql.moc"
