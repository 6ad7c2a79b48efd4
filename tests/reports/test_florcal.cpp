// The flowering calendar's rule (which months and years a flowering counts for, the shares and
// their shades), its lines, and its printed pages.
#include <QtTest>

#include "florcalreport.h"

using namespace vd::florcal;

namespace {

// A fixed day is passed to every call that needs today, so the results do not depend on the day
// the tests run. 2026-01-15 is exactly 120 days before it: 16 days left in January, then 28, 31,
// 30 and 15.
const QDate kToday(2026, 5, 15);

// Empty text gives an invalid QDate, which is how the rows below write a missing stem, start or
// end date.
QDate d(const QString& text) { return text.isEmpty() ? QDate() : QDate::fromString(text, Qt::ISODate); }

// Lists the months set in a 12-bit mask, where bit m-1 stands for month m, in ascending order. For
// example, bits 0, 1, 10 and 11 give "1,2,11,12", whatever order the flowering crossed them in.
QString months(quint16 bits) {
  QStringList out;
  for (int m = 1; m <= 12; ++m)
    if (bits & (1u << (m - 1))) out << QString::number(m);
  return out.join(',');
}

// The static counter gives each plant made here a distinct id, starting at 1 and running across
// all tests. The cells are always computed against kToday.
Plante plante(const QString& famille, const QString& genre, const QString& nom, const QList<Floraison>& f) {
  static int id = 0;
  return {++id, famille, genre, nom, cellules(f, kToday)};
}

}  // namespace

class TestFlorCal : public QObject {
  Q_OBJECT
 private slots:
  void periodeFollowsTheRule_data();
  void periodeFollowsTheRule();
  void numberDatesFollowTheCalendar_data();
  void numberDatesFollowTheCalendar();
  void noEndCountsOneHundredTwentyCalendarDays();
  void sharesCountYearsNotFlowerings();
  void levelsSplitTheSharesInFifths_data();
  void levelsSplitTheSharesInFifths();
  void linesGroupByFamilyOrByFirstMonth();
  void printedPagesHoldFortyPlantsUnderTheMonthHeader_data();
  void printedPagesHoldFortyPlantsUnderTheMonthHeader();
};

// Each row gives the stem date (hampe), start, end, the expected year and the expected months. "No
// date at all" expects year 0 and an empty month list.
void TestFlorCal::periodeFollowsTheRule_data() {
  QTest::addColumn<QString>("hampe");
  QTest::addColumn<QString>("debut");
  QTest::addColumn<QString>("fin");
  QTest::addColumn<int>("annee");
  QTest::addColumn<QString>("mois");
  QTest::newRow("start to end") << "" << "2025-03-20" << "2025-05-10" << 2025 << "3,4,5";
  QTest::newRow("across the year end: its start's year") << "" << "2024-11-28" << "2025-02-02" << 2024 << "1,2,11,12";
  QTest::newRow("a year or more: every month") << "" << "2024-04-01" << "2025-03-31" << 2024 << "1,2,3,4,5,6,7,8,9,10,11,12";
  QTest::newRow("end typed before start: start month") << "" << "2025-06-10" << "2025-06-01" << 2025 << "6";
  QTest::newRow("stem and start: the start counts") << "2025-01-05" << "2025-02-20" << "2025-02-28" << 2025 << "2";
  QTest::newRow("stem only") << "2025-01-05" << "" << "" << 2025 << "1";
  QTest::newRow("end only") << "" << "" << "2025-08-03" << 2025 << "8";
  QTest::newRow("no date at all") << "" << "" << "" << 0 << "";
  // This row and the next pin the boundary: 120 days back still spreads from January up to today's
  // May, while one day more leaves only the start month.
  QTest::newRow("no end, 120 days ago: up to today") << "" << "2026-01-15" << "" << 2026 << "1,2,3,4,5";
  QTest::newRow("no end, 121 days ago: start month") << "" << "2026-01-14" << "" << 2026 << "1";
  QTest::newRow("no end, starting after today") << "" << "2026-06-01" << "" << 2026 << "6";
}

void TestFlorCal::periodeFollowsTheRule() {
  QFETCH(QString, hampe);
  QFETCH(QString, debut);
  QFETCH(QString, fin);
  QFETCH(int, annee);
  QFETCH(QString, mois);
  // The three dates go in the order stem, start, end, followed by the day used as today.
  const Periode p = periode({d(hampe), d(debut), d(fin)}, kToday);
  QCOMPARE(p.annee, annee);
  QCOMPARE(months(p.mois), mois);
}

// The expected numbers pack a date as year × 10000 + month × 100 + day, so 2024-02-29 gives
// 20240229. Any combination that is not a real calendar day gives 0.
void TestFlorCal::numberDatesFollowTheCalendar_data() {
  QTest::addColumn<int>("annee");
  QTest::addColumn<int>("mois");
  QTest::addColumn<int>("quantieme");
  QTest::addColumn<int>("expected");
  QTest::newRow("leap day") << 2024 << 2 << 29 << 20240229;
  QTest::newRow("leap day, every 400 years") << 2000 << 2 << 29 << 20000229;
  QTest::newRow("no leap day in a common year") << 2023 << 2 << 29 << 0;
  QTest::newRow("no leap day in a century") << 1900 << 2 << 29 << 0;
  QTest::newRow("31st of a short month") << 2023 << 4 << 31 << 0;
  QTest::newRow("zero date") << 0 << 0 << 0 << 0;
  QTest::newRow("zero month") << 2023 << 0 << 10 << 0;
  QTest::newRow("zero day") << 2023 << 5 << 0 << 0;
}

void TestFlorCal::numberDatesFollowTheCalendar() {
  QFETCH(int, annee);
  QFETCH(int, mois);
  QFETCH(int, quantieme);
  QFETCH(int, expected);
  QCOMPARE(jour(annee, mois, quantieme), expected);
  // The QDate overload must agree. QDate(2023, 2, 29) is invalid, so it must also come out as 0.
  QCOMPARE(jour(QDate(annee, mois, quantieme)), expected);
}

// Every start within a year and a half of days around a year end and a leap day, against QDate.
void TestFlorCal::noEndCountsOneHundredTwentyCalendarDays() {
  // The three todays sit just after a leap day, just after a year end, and after February of 2100,
  // which has no leap day. Each start from 400 days before to 5 days after is checked.
  for (const QDate& today : {QDate(2024, 3, 1), QDate(2025, 1, 10), QDate(2100, 3, 1)}) {
    for (QDate start = today.addDays(-400); start <= today.addDays(5); start = start.addDays(1)) {
      // ago is negative for a start after today, which falls into the start-month-only branch.
      // Within kJoursSansFin days inclusive, every month from the start's to today's is set,
      // wrapping over the year end: a start of 2024-11-20 with today 2025-01-10 gives months 11,
      // 12 and 1.
      const qint64 ago = start.daysTo(today);
      quint16 expected = 0;
      if (ago >= 0 && ago <= kJoursSansFin)
        for (QDate m(start.year(), start.month(), 1); m <= today; m = m.addMonths(1)) expected |= quint16(1u << (m.month() - 1));
      else expected = quint16(1u << (start.month() - 1));
      // Here the dates go in as day numbers, with 0 for a missing stem and end, and today is a
      // number too. The year is always the start's year, even when the months reach into the next
      // one.
      const Periode p = periode(FloraisonJours{0, jour(start), 0}, jour(today));
      QCOMPARE(p.annee, start.year());
      QVERIFY2(p.mois == expected, qPrintable(start.toString(Qt::ISODate) + " / " + today.toString(Qt::ISODate)));
    }
  }
}

// c.annees holds the distinct years that have a dated flowering; the all-empty flowering adds
// none. parMois is indexed from 0, so [3] is April, while part() and detailCellule take months
// from 1. April is 2 of 3 noted years, and May counts only 2023, through the flowering running to
// 05-02.
void TestFlorCal::sharesCountYearsNotFlowerings() {
  // Two flowerings in April 2023 count once; 2021 has a flowering in June only.
  const Cellules c = cellules({{{}, d("2023-04-02"), d("2023-04-09")},
                               {{}, d("2023-04-20"), d("2023-05-02")},
                               {{}, d("2022-04-10"), d("2022-04-30")},
                               {{}, d("2021-06-01"), d("2021-06-10")},
                               {{}, {}, {}}},
                              kToday);
  QCOMPARE(c.annees, (QList<int>{2021, 2022, 2023}));
  QCOMPARE(c.parMois[3], (QList<int>{2022, 2023}));
  QCOMPARE(c.part(4), 2.0 / 3);
  QCOMPARE(c.part(5), 1.0 / 3);
  QCOMPARE(c.part(1), 0.0);
  QCOMPARE(c.premierMois(), 4);
  QCOMPARE(detailCellule(c, 4), QString("Avril : 2022, 2023 (2 années sur 3)"));
  QCOMPARE(detailCellule(c, 1), QString("Janvier : pas en fleur (3 années notées)"));
  // A plant whose only flowering has no date has no cells at all.
  QVERIFY(cellules({{{}, {}, {}}}, kToday).isEmpty());
}

// The rows put each share at a fifth's upper bound into that fifth: 0.2 gives level 1, and 1/3
// (1.67 fifths) gives 2. Only a share of exactly 0 gives level 0.
void TestFlorCal::levelsSplitTheSharesInFifths_data() {
  QTest::addColumn<double>("part");
  QTest::addColumn<int>("level");
  QTest::newRow("never") << 0.0 << 0;
  QTest::newRow("one year in ten") << 0.1 << 1;
  QTest::newRow("a fifth") << 0.2 << 1;
  QTest::newRow("one in three") << 1.0 / 3 << 2;
  QTest::newRow("half") << 0.5 << 3;
  QTest::newRow("two in three") << 2.0 / 3 << 4;
  QTest::newRow("every year") << 1.0 << 5;
}

void TestFlorCal::levelsSplitTheSharesInFifths() {
  QFETCH(double, part);
  QFETCH(int, level);
  QCOMPARE(niveau(part), level);
  // Each level is darker than the one before, in grey as well.
  if (level > 0) QVERIFY(qGray(teinte(level).rgb()) < qGray(teinte(level - 1).rgb()));
}

void TestFlorCal::linesGroupByFamilyOrByFirstMonth() {
  const QList<Plante> plantes{
      plante("Cactaceae", "Mammillaria", "Mammillaria elongata", {{{}, d("2024-07-01"), d("2024-07-20")}}),
      plante("Orchidaceae", "Cattleya", "Cattleya alba", {{{}, d("2024-12-20"), d("2025-01-10")}}),
      plante("Orchidaceae", "Cattleya", "Cattleya bicolor", {{{}, d("2024-07-05"), d("2024-07-09")}}),
      plante("Orchidaceae", "Dendrobium", "Dendrobium nobile", {{{}, d("2024-03-01"), d("2024-03-09")}})};
  // l.plante indexes the plantes list. Plant lines are indented with two spaces so they stand
  // apart from the family, genus or month headings.
  auto describe = [&](const QList<Ligne>& lines) {
    QStringList out;
    for (const Ligne& l : lines) out << (l.sorte == Ligne::Plante ? "  " + plantes[l.plante].nom : l.texte);
    return out;
  };
  QCOMPARE(describe(lignes(plantes, Ordre::FamilleGenre)),
           (QStringList{"Cactaceae", "Mammillaria", "  Mammillaria elongata", "Orchidaceae", "Cattleya",
                        "  Cattleya alba", "  Cattleya bicolor", "Dendrobium", "  Dendrobium nobile"}));
  // Cattleya alba flowers from December into January and is filed under Janvier. The two July
  // plants keep the order of the input list rather than an alphabetical one.
  QCOMPARE(describe(lignes(plantes, Ordre::PremierMois)),
           (QStringList{"Janvier", "  Cattleya alba", "Mars", "  Dendrobium nobile", "Juillet",
                        "  Mammillaria elongata", "  Cattleya bicolor"}));
}

// The 60-plant row, with 30 genus headings, expects three pages, where 60 plants alone would fit
// in two pages of 40.
void TestFlorCal::printedPagesHoldFortyPlantsUnderTheMonthHeader_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("perGenus");  // plants under each genus heading
  QTest::addColumn<int>("pages");
  QTest::newRow("one genus") << 100 << 100 << 3;
  QTest::newRow("forty exactly") << 40 << 40 << 1;
  QTest::newRow("a heading every second plant") << 60 << 2 << 3;
}

void TestFlorCal::printedPagesHoldFortyPlantsUnderTheMonthHeader() {
  QFETCH(int, count);
  QFETCH(int, perGenus);
  QFETCH(int, pages);
  QList<Plante> plantes;
  // The genus number is i / perGenus, so each run of perGenus consecutive plants shares one
  // heading: with 2, plants 0 and 1 fall under Genre00. The three-digit plant names are what the
  // regular expressions below match.
  for (int i = 0; i < count; ++i)
    plantes << plante("Orchidaceae", QStringLiteral("Genre%1").arg(i / perGenus, 2, 10, QChar('0')),
                      QStringLiteral("Plante%1").arg(i, 3, 10, QChar('0')), {{{}, d("2024-04-01"), d("2024-05-01")}});
  vd::liste::PrintInfo info;
  const vd::report::Document doc =
      TfImp_CalFlor(plantes, lignes(plantes, Ordre::FamilleGenre), "Plantes dans ma collection", info).run();
  QCOMPARE(doc.pageCount(), pages);
  int printed = 0;
  // Every page must repeat the twelve short month names and the rule line, not just the first
  // page.
  for (int p = 0; p < doc.pageCount(); ++p) {
    const QStringList texts = doc.texts(p);
    for (int m = 1; m <= 12; ++m) QVERIFY(texts.contains(moisCourt(m)));
    QVERIFY(texts.contains(regle()));
    // Counting only PlanteNNN texts keeps headings out of the tally. Summing the counts over all
    // pages and comparing with count shows that no plant is dropped or printed twice.
    const int onPage = int(texts.filter(QRegularExpression("^Plante\\d{3}$")).size());
    QVERIFY2(onPage <= kPlantesParPage, qPrintable(QString::number(onPage)));
    printed += onPage;
    // A page never ends on a heading.
    const QStringList body = texts.filter(QRegularExpression("^(Plante\\d{3}|Genre\\d\\d|Orchidaceae)$"));
    QVERIFY2(body.last().startsWith("Plante"), qPrintable(body.join('|')));
  }
  QCOMPARE(printed, count);
}

QTEST_MAIN(TestFlorCal)
#include "test_florcal.moc"
