// A new data directory gets the database; statements, parameters, errors and transactions.
#include <mysql.h>

#include <QtTest>

#include "expectedschema.h"
#include "schemadump.h"
#include "tdata.h"
#include "testservices.h"

// One TData is built over a temporary program directory and shared by every slot, so slots that
// add tables or rows remove what they would leave for the others.
class TestDataStore : public QObject {
  Q_OBJECT
  vd::test::TempProgramDir dir_{"data\\", "[Param]\n"};
  vd::test::TestServices ts_;
  vd::Settings settings_;
  std::unique_ptr<TData> data_;

  vd::Connection& db() { return data_->connection(); }

  // Statements the client library still holds open on the connection.
  int openStatements() {
    int n = 0;
    for (const LIST* l = db().handle()->stmts; l; l = l->next) ++n;
    return n;
  }

 private slots:
  void initTestCase() {
    // DirData is relative to DirAppli, the temporary directory.
    settings_.DirAppli = dir_.path();
    settings_.DirData = "data/";
    data_ = std::make_unique<TData>(settings_, ts_.services);
    // Connect on an empty data directory must create the database, which databaseCreated reports.
    data_->Connect();
    QVERIFY(data_->isConnected());
    QVERIFY(data_->databaseCreated());
  }

  void newDatabaseRecordsItsVersion() {
    QVERIFY(dir_.readFile("data/Verdisca.ini").contains("ver_bd=1.6"));
    // The settings were read before the database existed: the upgrade finds nothing to do.
    const quint64 before = db().statementCount();
    // No statement is sent and no dialog is shown.
    QVERIFY(data_->MajBD("1.6", "1.0"));
    QCOMPARE(db().statementCount(), before);
    QCOMPARE(ts_.dialogs.calls.size(), 0);
  }

  void freshDatabaseHasTheSchema() {
    const QStringList actual = vd::test::schemaLines(db());
    const QStringList expected = vd::test::expectedSchemaLines();
    // Loops to the longer list: value(i) returns an empty string past the end, so a line missing
    // from either side fails at its index.
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i)
      QCOMPARE(actual.value(i), expected.value(i));
  }

  void freshDatabaseHasTheSeedRows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rows");
    // GROUP_CONCAT folds the seed rows into one string compared in one step.
    QTest::newRow("categories") << "SELECT GROUP_CONCAT(idcatcult, ' ', libcat ORDER BY idcatcult SEPARATOR '|') FROM catculture"
                                << "1 Lumière|2 Température|3 Hygrométrie|4 Arrosage|5 Aération|6 Support|7 Engrais|8 Emplacement";
    QTest::newRow("labels")
        << "SELECT GROUP_CONCAT(idlibcult, ' ', cat, ' ', libcult ORDER BY cat, idlibcult SEPARATOR '|') FROM libculture"
        << "2 1 Plein soleil|3 1 Forte luminosité sans soleil direct|5 1 Ombre légère|7 1 Ombre|"
           "8 2 Tempérée|9 2 Froide|10 2 Tempérée froide|11 2 Tempérée chaude|12 2 Chaude|"
           "13 3 Modérée|14 3 Faible|15 3 Forte|16 4 Laisser sécher entre arrosage|17 4 Compost toujours humide|"
           "26 4 Espacé|18 5 Normale|19 5 Forte|20 6 Ecorce + Sphaigne|21 6 Montée|24 6 Ecorce|25 6 Sphaigne|"
           "22 7 Très dilué|23 7 A chaque arrosage";
    QTest::newRow("sources") << "SELECT GROUP_CONCAT(idprod, ' ', nom, ' ', IFNULL(www, '-'), "
                                "IFNULL(CONCAT(ad, ad2, cp, ville, pays, tel, fax, email, obs), '') ORDER BY idprod SEPARATOR '|') FROM product WHERE idprod <= 4"
                             << "1 Echange www.verdisca.fr|2 Offert -|3 Jardinerie -|4 Provenance inconnue -";
    QTest::newRow("the rest is empty")
        << "SELECT (SELECT COUNT(*) FROM famille) + (SELECT COUNT(*) FROM genre) + (SELECT COUNT(*) FROM sousgenre)"
           " + (SELECT COUNT(*) FROM plante) + (SELECT COUNT(*) FROM synonyme) + (SELECT COUNT(*) FROM image)"
           " + (SELECT COUNT(*) FROM floraison) + (SELECT COUNT(*) FROM rempotage) + (SELECT COUNT(*) FROM histo)"
           " + (SELECT COUNT(*) FROM calendrier)"
        << "0";
    // Eight categories were seeded, so the next key is 9.
    QTest::newRow("next category key") << "SELECT AUTO_INCREMENT FROM information_schema.TABLES "
                                          "WHERE TABLE_SCHEMA = 'plantes' AND TABLE_NAME = 'catculture'"
                                       << "9";
  }
  void freshDatabaseHasTheSeedRows() {
    QFETCH(QString, sql);
    QFETCH(QString, rows);
    QCOMPARE(db().scalar(sql).toString(), rows);
  }

  void parametersTravelAsValues_data() {
    QTest::addColumn<QVariant>("value");
    // Values are bound as parameters, so quotes, a semicolon and SQL text are stored verbatim and
    // famille remains.
    QTest::newRow("quote and semicolon") << QVariant("O'Brien\"; DROP TABLE famille; --");
    QTest::newRow("accented") << QVariant("Pleurothallidinae épiphytes");
    QTest::newRow("null") << QVariant();
    QTest::newRow("colon name inside") << QVariant(":idfamille");
  }
  void parametersTravelAsValues() {
    QFETCH(QVariant, value);
    db().exec("DELETE FROM product WHERE idprod > 4");
    // The key "OBS" binds :obs despite the case; rows above idprod 4 were deleted first so
    // repeated rows do not pile up.
    db().exec("INSERT INTO product (nom, obs) VALUES ('x', :obs)", {{"OBS", value}});
    const quint64 id = db().lastInsertId();
    QVERIFY(id > 4);
    const QVariant back = db().scalar("SELECT obs FROM product WHERE idprod = :id", {{"id", id}});
    QCOMPARE(back.isNull(), value.isNull());
    if (!value.isNull()) QCOMPARE(back.toString(), value.toString());
    // ':x' inside a quoted literal is not taken as a parameter, so the statement runs without a
    // value for it.
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM famille WHERE lib_fam = ':x'").toInt(), 0);
  }

  void duplicateKeyCarriesTheServersFrenchMessage() {
    db().exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", "Cactaceae"}});
    try {
      // famille's unique key ignores case, so CACTACEAE duplicates Cactaceae; 1062 is MySQL's
      // duplicate-entry code.
      db().exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", "CACTACEAE"}});
      QFAIL("the unique key must refuse a name that differs only by case");
    } catch (const vd::DbError& e) {
      QVERIFY2(e.message().startsWith("Duplicata du champ 'CACTACEAE'"), qPrintable(e.message()));
      QCOMPARE(e.code(), 1062u);
    }
  }

  void rolledBackTransactionLeavesNothing() {
    const int before = db().scalar("SELECT COUNT(*) FROM genre").toInt();
    db().startTransaction();
    db().exec("INSERT INTO genre (idfamille, lib_genr) VALUES (1, 'Mammillaria')");
    db().exec("INSERT INTO sousgenre (idfamille, idgenre, lib_sg) VALUES (1, :g, 'Botanique')",
              {{"g", db().lastInsertId()}});
    QVERIFY(db().inTransaction());
    db().rollback();
    QVERIFY(!db().inTransaction());
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM genre").toInt(), before);
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM sousgenre").toInt(), 0);
  }

  void everyStatementIsCounted() {
    QSignalSpy spy(&db(), &vd::Connection::statementSent);
    const quint64 before = db().statementCount();
    // Each scalar and exec counts as one statement and emits statementSent once.
    db().scalar("SELECT 1");
    db().exec("UPDATE product SET tel = NULL WHERE idprod = 0");
    QCOMPARE(db().statementCount(), before + 2);
    QCOMPARE(spy.count(), 2);
  }

  void refusedStatementLeavesNoHandleOpen_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("syntax") << "SELEC * FROM plante";
    QTest::newRow("unknown table") << "SELECT * FROM plantes WHERE idplante = :id";
    QTest::newRow("unknown column") << "UPDATE plante SET nulle = 1 WHERE idplante = :id";
    // Passes preparation and is refused only on execute, because lib_fam is given NULL.
    QTest::newRow("refused on execute") << "INSERT INTO famille (idfamille, lib_fam) VALUES (:id, NULL)";
  }
  void refusedStatementLeavesNoHandleOpen() {
    QFETCH(QString, sql);
    const int before = openStatements();
    // Three failures in a row: a handle left open per failure would raise the count.
    for (int i = 0; i < 3; ++i)
      QVERIFY_THROWS_EXCEPTION(vd::DbError, db().exec(sql, {{"id", 1}}));
    QCOMPARE(openStatements(), before);
    // The connection still works after the refusals.
    QCOMPARE(db().scalar("SELECT 1").toInt(), 1);
  }

  // Statements are kept prepared by their text: what they read stays what the database holds
  // now, after a change of the table's columns and after another database became current, and
  // the handles they hold stay bounded however many texts are sent.
  void keptStatementsReadWhatTheDatabaseHoldsNow() {
    const QString sql = "SELECT * FROM kept WHERE id >= :id";
    db().execText("CREATE TABLE kept (id INT PRIMARY KEY, a VARCHAR(10))");
    db().exec("INSERT INTO kept VALUES (1, 'un')");
    // The same text is sent each time and is kept prepared by it, yet each call reads the current
    // rows.
    QCOMPARE(db().query(sql, {{"id", 0}}).rows.size(), 1);
    db().exec("INSERT INTO kept VALUES (2, 'deux')");
    vd::Rows r = db().query(sql, {{"id", 0}});
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows[1][1].toString(), QString("deux"));
    // After the ALTER the same text returns three columns, with the default 7 in b.
    db().execText("ALTER TABLE kept ADD COLUMN b INT DEFAULT 7");
    r = db().query(sql, {{"id", 2}});
    QCOMPARE(r.columns.size(), 3);
    QCOMPARE(r.rows.value(0).value(2).toInt(), 7);
    db().execText("CREATE DATABASE IF NOT EXISTS autre");
    // With another database current, the same text reads that database's empty kept table.
    db().useDatabase("autre");
    db().execText("CREATE TABLE kept (id INT PRIMARY KEY, a VARCHAR(10))");
    QCOMPARE(db().query(sql, {{"id", 0}}).rows.size(), 0);
    db().useDatabase("plantes");
    QCOMPARE(db().query(sql, {{"id", 0}}).rows.size(), 2);
    db().execText("DROP DATABASE autre");
    db().execText("DROP TABLE kept");
    // Once the table is dropped, the kept text fails instead of returning stale rows.
    QVERIFY_THROWS_EXCEPTION(vd::DbError, db().query(sql, {{"id", 0}}));
    // 300 different texts are sent, yet the handles held must stay at 100 or fewer.
    for (int i = 0; i < 300; ++i) QCOMPARE(db().scalar(QString("SELECT %1 + :n").arg(i), {{"n", 1}}).toInt(), i + 1);
    QVERIFY(openStatements() <= 100);
  }

  // Texts come back as stored, whether a column repeats a few of them (told apart by case,
  // empty or NULL) or holds more different texts than are shared, and however long they are.
  void textsReadBackAsStored() {
    const QVariantList repeated = {"Cactaceae", "CACTACEAE", "", QVariant(), "Orchidées"};
    const auto longText = [](int i) { return QString(70, 'x') + QString::number(i % 3); };
    // rep cycles through the five values, dist is unique per row ('n' plus i), and lng is 70 x's
    // plus i % 3.
    const int count = 3000;
    db().execText("CREATE TABLE texts (id INT PRIMARY KEY, rep VARCHAR(20), dist VARCHAR(20), lng TEXT)");
    QStringList values;
    for (int i = 0; i < count; ++i) {
      const QVariant r = repeated[i % repeated.size()];
      // A NULL in repeated is written as SQL NULL, the others quoted; 'n%1' reuses the id
      // argument.
      values << QString("(%1,%2,'n%1','%3')").arg(i).arg(r.isNull() ? "NULL" : "'" + r.toString() + "'", longText(i));
    }
    db().execText("INSERT INTO texts VALUES " + values.join(','));
    const vd::Rows r = db().query("SELECT rep, dist, lng FROM texts WHERE id >= :id ORDER BY id", {{"id", 0}});
    db().execText("DROP TABLE texts");
    QCOMPARE(r.rows.size(), count);
    for (int i = 0; i < count; ++i) {
      const QVariant want = repeated[i % repeated.size()];
      QCOMPARE(r.rows[i][0].isNull(), want.isNull());
      if (!want.isNull()) QCOMPARE(r.rows[i][0].toString(), want.toString());
      QCOMPARE(r.rows[i][1].toString(), "n" + QString::number(i));
      QCOMPARE(r.rows[i][2].toString(), longText(i));
    }
  }

  void missingParameterIsRefused() {
    // A named parameter with no value given is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(vd::DbError, db().query("SELECT * FROM plante WHERE idplante = :id"));
  }
};

QTEST_GUILESS_MAIN(TestDataStore)
#include "test_datastore.moc"
