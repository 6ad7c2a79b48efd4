// SQL text handling and in-memory tables: no server needed.
#include <QAbstractItemModelTester>
#include <QtTest>

#include "memtable.h"
#include "script.h"
#include "sqlparams.h"

class TestSqlText : public QObject {
  Q_OBJECT
 private slots:
  void namedParameters_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("markers");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from genre where idfamille = :idfamille order by lib_genr"
                           << "select * from genre where idfamille = ? order by lib_genr" << QStringList{"idfamille"};
    // Names come back in lower case, one per marker and in marker order, so a name used twice is
    // listed twice.
    QTest::newRow("case and repeat") << "x = :Id or y = :ID" << "x = ? or y = ?" << QStringList{"id", "id"};
    QTest::newRow("quoted texts") << "a = ':no' and b = \":no\" and `c:no` = :yes"
                                  << "a = ':no' and b = \":no\" and `c:no` = ?" << QStringList{"yes"};
    // A backslash-escaped quote and a doubled quote both keep the text open, so ":no" inside it
    // stays as written.
    QTest::newRow("escaped quote") << "a = 'l\\':no' and b = 'it''s :no' and c = :yes"
                                   << "a = 'l\\':no' and b = 'it''s :no' and c = ?" << QStringList{"yes"};
    QTest::newRow("comments") << "select 1 -- :no\n, :a /* :no */ # :no\n" << "select 1 -- :no\n, ? /* :no */ # :no\n"
                              << QStringList{"a"};
    // ":=", a colon inside a quoted time and "::" each yield no marker and no name.
    QTest::newRow("time and assignment") << "set @v := 1, t = '10:30', u = a::b" << "set @v := 1, t = '10:30', u = a::b"
                                         << QStringList();
    QTest::newRow("name with digits") << "(:v0, :v_12)" << "(?, ?)" << QStringList{"v0", "v_12"};
  }
  void namedParameters() {
    QFETCH(QString, sql);
    QFETCH(QString, markers);
    QFETCH(QStringList, names);
    // p.sql holds the text with each parameter replaced by "?"; p.names holds the names in the
    // order of those markers.
    const vd::ParsedSql p = vd::parseNamedParams(sql);
    QCOMPARE(p.sql, markers);
    QCOMPARE(p.names, names);
  }

  void scriptSplitting_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two") << "CREATE TABLE a (x int);\n\nINSERT INTO a VALUES (1);\n"
                         << QStringList{"CREATE TABLE a (x int);", "INSERT INTO a VALUES (1);"};
    // Semicolons inside any of the three quote kinds do not end a statement; a last statement
    // without a semicolon is still returned.
    QTest::newRow("semicolons in texts") << "INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`); SELECT 1"
                                         << QStringList{"INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`);", "SELECT 1"};
    QTest::newRow("doubled and escaped quotes") << "SELECT 'n''est; pas', 'a\\';b'; SELECT 2;"
                                                << QStringList{"SELECT 'n''est; pas', 'a\\';b';", "SELECT 2;"};
    // Comments vanish from the output, semicolons inside them included; each statement keeps its
    // own closing semicolon.
    QTest::newRow("comments dropped") << "-- head; comment\nSELECT 1; /* block; */ # line;\nSELECT 2;"
                                      << QStringList{"SELECT 1;", "SELECT 2;"};
    QTest::newRow("only comments") << "-- nothing\n/* at all */" << QStringList();
  }
  void scriptSplitting() {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(vd::splitSqlScript(script), statements);
  }

  void memTableOrdersFiltersAndEdits() {
    vd::MemTable t;
    // The tester watches every model signal the table emits during this test and fails the test on
    // any inconsistent one.
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.addField("lib_fam", vd::FieldKind::String, 40);
    t.addField("numpl", vd::FieldKind::Integer);
    t.addField("stk", vd::FieldKind::Boolean);
    // A row appended before open() is there once the table is open.
    t.appendRow({"Orchidaceae", 2, true});
    QVERIFY(t.open());
    t.appendRow({"cactaceae", 1, false});
    t.appendRow({"Bromeliaceae", 3, true});
    QCOMPARE(t.recordCount(), 3);
    // Field names match whatever their case; value() reads the current row, which here is the
    // first one.
    QCOMPARE(t.value("LIB_FAM").toString(), "Orchidaceae");
    // Descending: Orchidaceae, cactaceae, Bromeliaceae.
    t.setIndexFieldNames("lib_fam DESC");
    QCOMPARE(t.rowValue(0, 0).toString(), "Orchidaceae");
    QCOMPARE(t.rowValue(1, 0).toString(), "cactaceae");  // order ignores case
    // Only Bromeliaceae has stk true and numpl of at least 3, so one row passes the filter.
    t.setFilter("STK = True AND numpl >= 3");
    t.setFiltered(true);
    QCOMPARE(t.recordCount(), 1);
    t.setFiltered(false);
    QVERIFY(t.append());
    t.setValue("lib_fam", "Aizoaceae");
    // A text of digits is converted for the integer field; a text that is no number throws DbError
    // instead.
    t.setValue("numpl", "7");
    QCOMPARE(t.value("numpl"), QVariant(7));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, t.setValue("numpl", "sept"));
    QVERIFY(t.post());
    // Aizoaceae sorts last in the descending order, so it sits at index 3.
    QCOMPARE(t.rowValue(3, 0).toString(), "Aizoaceae");
    // The upper-case search finds "cactaceae"; remove() then deletes that located row.
    QVERIFY(t.locate("lib_fam", "CACTACEAE", {true, false}));
    QVERIFY(t.remove());
    QCOMPARE(t.recordCount(), 3);
    t.close();
    QVERIFY(t.open());  // rows kept while closed
    QCOMPARE(t.recordCount(), 3);
    t.emptyTable();
    QCOMPARE(t.recordCount(), 0);
    QVERIFY(t.eof());
  }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "test_sqltext.moc"
