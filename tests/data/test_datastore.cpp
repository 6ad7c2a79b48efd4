// A new data directory gets the database; statements, parameters, errors and transactions.
#include <QtTest>

#include "tdata.h"
#include "testservices.h"

class TestDataStore : public QObject {
  Q_OBJECT
  vd::test::TempProgramDir dir_{"data\\", "[Param]\n"};
  vd::test::TestServices ts_;
  vd::Settings settings_;
  std::unique_ptr<TData> data_;

  vd::Connection& db() { return data_->connection(); }

 private slots:
  void initTestCase() {
    settings_.DirAppli = dir_.path();
    settings_.DirData = "data/";
    data_ = std::make_unique<TData>(settings_, ts_.services);
    data_->Connect();
    QVERIFY(data_->isConnected());
    QVERIFY(data_->databaseCreated());
  }

  void newDatabaseRecordsItsVersion() {
    QVERIFY(dir_.readFile("data/Verdisca.ini").contains("ver_bd=1.6"));
  }

  void parametersTravelAsValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("quote and semicolon") << QVariant("O'Brien\"; DROP TABLE famille; --");
    QTest::newRow("accented") << QVariant("Pleurothallidinae épiphytes");
    QTest::newRow("null") << QVariant();
    QTest::newRow("colon name inside") << QVariant(":idfamille");
  }
  void parametersTravelAsValues() {
    QFETCH(QVariant, value);
    db().exec("DELETE FROM product WHERE idprod > 4");
    db().exec("INSERT INTO product (nom, obs) VALUES ('x', :obs)", {{"OBS", value}});
    const quint64 id = db().lastInsertId();
    QVERIFY(id > 4);
    const QVariant back = db().scalar("SELECT obs FROM product WHERE idprod = :id", {{"id", id}});
    QCOMPARE(back.isNull(), value.isNull());
    if (!value.isNull()) QCOMPARE(back.toString(), value.toString());
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM famille WHERE lib_fam = ':x'").toInt(), 0);
  }

  void duplicateKeyCarriesTheServersFrenchMessage() {
    db().exec("INSERT INTO famille (lib_fam) VALUES (:n)", {{"n", "Cactaceae"}});
    try {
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
    db().scalar("SELECT 1");
    db().exec("UPDATE product SET tel = NULL WHERE idprod = 0");
    QCOMPARE(db().statementCount(), before + 2);
    QCOMPARE(spy.count(), 2);
  }

  void missingParameterIsRefused() {
    QVERIFY_THROWS_EXCEPTION(vd::DbError, db().query("SELECT * FROM plante WHERE idplante = :id"));
  }
};

QTEST_GUILESS_MAIN(TestDataStore)
#include "test_datastore.moc"
