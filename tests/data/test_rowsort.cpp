// Client-side order reads each row's sort values once: whatever the values, it must order rows
// exactly as comparing them pair by pair does, ties kept in their first order.
#include <QtTest>

#include "rowsort.h"

using namespace vd;

class TestRowSort : public QObject {
  Q_OBJECT
 private slots:
  void sameOrderAsComparingPairs_data();
  void sameOrderAsComparingPairs();
};

void TestRowSort::sameOrderAsComparingPairs_data() {
  QTest::addColumn<QVariantList>("first");   // first key
  QTest::addColumn<QVariantList>("second");  // second key: the row's first place, to see ties
  QTest::addColumn<bool>("descending");
  const QDate day(2024, 3, 1);
  const QDateTime moment(day, QTime(8, 30));
  // Null and empty texts, an accented letter and case pairs such as "a"/"A" and "ab"/"Ab" give
  // ties under a case-blind order, and those tied rows must keep their first order.
  const QVariantList texts{"b", "A", "a", "B", "é", "E", QString(), "", "ab", "Ab"};
  QTest::newRow("texts without regard to case") << texts << QVariantList() << false;
  QTest::newRow("texts descending") << texts << QVariantList() << true;
  // A null QVariant, invalid QDate values and a typed but null date variant stand beside two
  // copies of the same day.
  QTest::newRow("nulls, zero dates and dates")
      << QVariantList{day, QVariant(), QDate(), day.addDays(-1), QVariant(QMetaType(QMetaType::QDate)), QDate(), day}
      << QVariantList() << false;
  QTest::newRow("date-times") << QVariantList{moment, QDateTime(), QVariant(), moment.addSecs(-60), moment}
                              << QVariantList() << false;
  // qulonglong(1) << 63 lies past the qlonglong range; it stands beside signed, unsigned and bool
  // values.
  QTest::newRow("whole numbers of every width")
      << QVariantList{3, qlonglong(-5), uint(7), qulonglong(1) << 63, 0, true, qulonglong(2), -1, QVariant()}
      << QVariantList() << false;
  QTest::newRow("reals among whole numbers")
      << QVariantList{1.5, 2, 0.5, -1, 2.0, float(0.25), QVariant(), qulonglong(3)} << QVariantList() << true;
  QTest::newRow("texts among numbers") << QVariantList{"10", 9, "abc", 9.5, "9"} << QVariantList() << false;
  QTest::newRow("times and blobs") << QVariantList{QTime(10, 0), QTime(9, 0), QByteArray("b"), QByteArray("a")}
                                   << QVariantList() << false;
  QTest::newRow("two keys") << QVariantList{"x", "X", "y", "x", "Y", "y"} << QVariantList{2, 1, 1, QVariant(), 0, 1}
                            << false;
}

// Orders the row indexes twice, once with std::stable_sort over the pairwise rowLess and once with
// sortRows, and demands the same list, so sortRows must also leave tied rows in index order.
void TestRowSort::sameOrderAsComparingPairs() {
  QFETCH(QVariantList, first);
  QFETCH(QVariantList, second);
  QFETCH(bool, descending);
  QList<Row> rows;
  // Without a second list, column 1 holds the row's own index; only column 0 is a key then, so
  // column 1 is carried but never compared.
  for (int i = 0; i < first.size(); ++i) rows << Row{first[i], second.isEmpty() ? QVariant(i) : second[i]};
  QList<SortKey> keys{{0, descending}};
  if (!second.isEmpty()) keys << SortKey{1, false};
  QVector<int> expected, sorted;
  for (int i = 0; i < rows.size(); ++i) expected << i;
  sorted = expected;
  // std::stable_sort keeps equal rows in index order: this is the reference order.
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return rowLess(rows[a], rows[b], keys); });
  sortRows(sorted, rows, keys);
  QCOMPARE(sorted, expected);
  // Rows already in order come back as they are.
  sortRows(sorted, rows, keys);
  QCOMPARE(sorted, expected);
}

QTEST_GUILESS_MAIN(TestRowSort)
#include "test_rowsort.moc"
