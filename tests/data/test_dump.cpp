// The logical copy of the database and its restore through a scratch database.
#include "dump.h"
#include "recordsdb.h"

using vd::test::RecordsDb;

// Tests dumpDatabase and restoreDatabase on the "plantes" database held by RecordsDb.
class TestDump : public QObject {
  Q_OBJECT
  RecordsDb t_;

  // Every comparison uses this text: two databases count as the same when their dumps are
  // byte-identical.
  QByteArray dump() { return vd::dump::dumpDatabase(t_.db(), "plantes"); }
  // Lists all schema names on the server. Tests filter it for "plantes" to show that a restore
  // leaves no scratch database behind.
  QStringList databases() {
    QStringList out;
    for (const vd::Row& r : t_.db().query("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA").rows)
      out << r[0].toString();
    return out;
  }

  // Values that a careless copy loses: quotes, backslashes, line breaks, accents, the euro sign,
  // zero dates, NULLs, fractions, and text that looks like SQL.
  void fillAwkwardRows() {
    // obs carries a single quote, a backslash, double quotes, CR LF, a euro sign, ';' and comment
    // markers, each of which the copy must escape or keep.
    const int fam = t_.insert("famille", {{"lib_fam", "Orchidaceae"}, {"obs", "l'œil \\ \"cité\"\r\n€ ; -- #"}});
    const int gen = t_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Cattleya"}});
    // var is NULL, prix is a fraction, prixsep is 0.0123456789 and dacq is the zero date.
    t_.insert("plante", {{"idfamille", fam}, {"idgenre", gen}, {"esp", "labiata"}, {"var", QVariant()},
                         {"prix", 0.1}, {"prixsep", 123456.789e-7}, {"dacq", QString("0000-00-00")},
                         {"obspl", "INSERT INTO `plante` VALUES (1);\nDROP DATABASE plantes;"}});
    // With labiata at id N, this plant takes N+1 and is then deleted, so the counter is N+2, one
    // past a gap the restore must keep.
    const int gone = t_.insert("plante", {{"idfamille", fam}, {"idgenre", gen}, {"esp", "perdue"}});
    t_.db().exec("delete from plante where idplante = :id", {{"id", gone}});  // the counter stays ahead
    // A leap day and a full date-time, to check both date types keep their exact values.
    t_.insert("calendrier", {{"dat", QString("2024-02-29")}, {"titre", "Rempotage"}, {"dmodif", QString("2024-02-29 13:45:07")}});
  }

 private slots:
  void initTestCase() { t_.open(); }
  void init() {
    // Each test starts from the reset data with no refusal left set on RecordsDb.
    t_.reset();
    t_.allow();
  }

  // What goes out comes back: the copy of the restored database is the same text.
  void restoreGivesTheSameDatabase() {
    fillAwkwardRows();
    const QByteArray before = dump();
    // The restore relies on this header; the "no header" row below is refused for lacking it.
    QVERIFY(before.startsWith(vd::dump::Header));
    // Changes made after the dump (famille emptied, an extra table) must all vanish. The restore
    // therefore replaces the whole database rather than merging into it.
    t_.db().execText("delete from famille");
    t_.db().execText("create table extra (id int) engine=InnoDB");
    vd::dump::restoreDatabase(t_.db(), "plantes", before);
    QCOMPARE(dump(), before);
    QCOMPARE(t_.value("select obs from famille").toString(), QString("l'œil \\ \"cité\"\r\n€ ; -- #"));
    // Worked example: labiata at N and the deleted plant at N+1 leave the counter at N+2, which is
    // max(idplante) + 2.
    QCOMPARE(t_.value("select auto_increment from information_schema.tables where table_schema = 'plantes' "
                      "and table_name = 'plante'").toInt(),
             t_.value("select max(idplante) + 2 from plante").toInt());
    // Nothing of the work stays behind, and the connection is on the database again.
    QCOMPARE(databases().filter("plantes"), QStringList{"plantes"});
    // When the copy was taken, famille held only the row fillAwkwardRows added.
    QCOMPARE(t_.count("famille"), 1);
  }

  // Anything outside the language of copies: only literal values, only whole InnoDB tables.
  void foreignCopiesAreRefused_data() {
    // Each statement is appended after a valid copy, so it is the only reason for refusal. The "no
    // header" row stands alone.
    QTest::addColumn<QByteArray>("statement");
    QTest::newRow("no header") << QByteArray("CREATE TABLE `x` (id int) ENGINE=InnoDB;");
    QTest::newRow("drop") << QByteArray("DROP DATABASE plantes;");
    QTest::newRow("other database") << QByteArray("INSERT INTO `plantes`.`famille` VALUES (99,'x',NULL);");
    QTest::newRow("file location") << QByteArray("CREATE TABLE `x` (id int) ENGINE=InnoDB DATA DIRECTORY='/tmp';");
    QTest::newRow("other engine") << QByteArray("CREATE TABLE `x` (`id` int) ENGINE=CSV;");
    QTest::newRow("two engines") << QByteArray("CREATE TABLE `x` (`id` int) ENGINE=InnoDB ENGINE=MyISAM;");
    QTest::newRow("update") << QByteArray("UPDATE famille SET lib_fam = 'x';");
    QTest::newRow("file read") << QByteArray("INSERT INTO `famille` VALUES (99,'x',LOAD_FILE('/etc/hostname'));");
    QTest::newRow("sleep") << QByteArray("INSERT INTO `famille` VALUES (99,'x',SLEEP(20));");
    QTest::newRow("expression") << QByteArray("INSERT INTO `famille` VALUES (98+1,'x',NULL);");
    QTest::newRow("sub-select") << QByteArray("INSERT INTO `famille` VALUES (99,(SELECT 'x'),NULL);");
    QTest::newRow("prefixed text") << QByteArray("INSERT INTO `famille` VALUES (99,_binary'x',NULL);");
    // A number that runs straight into letters.
    QTest::newRow("number then name") << QByteArray("INSERT INTO `famille` VALUES (99e1x,'x',NULL);");
    // The backslash escapes the closing quote, so the text never ends.
    QTest::newRow("unclosed text") << QByteArray("INSERT INTO `famille` VALUES (99,'x\\',NULL);");
    QTest::newRow("hidden statement") << QByteArray("INSERT INTO `famille` VALUES (99,'x',NULL) /*!, (100,USER(),NULL)*/;");
    QTest::newRow("default expression")
        << QByteArray("CREATE TABLE `x` (`id` int DEFAULT (LOAD_FILE('/etc/hostname'))) ENGINE=InnoDB;");
    QTest::newRow("generated column") << QByteArray("CREATE TABLE `x` (`id` int AS (SLEEP(5))) ENGINE=InnoDB;");
    QTest::newRow("partitions") << QByteArray("CREATE TABLE `x` (`id` int) ENGINE=InnoDB PARTITION BY HASH(id);");
    QTest::newRow("select into file") << QByteArray("SELECT 1 INTO OUTFILE '/tmp/x';");
  }
  void foreignCopiesAreRefused() {
    QFETCH(QByteArray, statement);
    fillAwkwardRows();
    const QByteArray before = dump();
    // The data tag picks the one row that is sent without the dump in front of it.
    const QByteArray copy = (QTest::currentDataTag() == QByteArray("no header") ? QByteArray() : before) + statement;
    QVERIFY_THROWS_EXCEPTION(vd::DbError, vd::dump::restoreDatabase(t_.db(), "plantes", copy));
    // A refused copy leaves the database exactly as it was.
    QCOMPARE(dump(), before);
  }

  // A copy that is not a whole collection is refused before the swap: every table of the schema
  // with every column must be there.
  void partialCopiesAreRefused_data() {
    // kind chooses how the copy is cut down; message is the text the error must contain.
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("header only") << QByteArray("header") << "la table";
    QTest::newRow("one table") << QByteArray("famille") << "la table";
    QTest::newRow("column missing") << QByteArray("lib_fam") << "la colonne lib_fam de la table famille est absente";
    QTest::newRow("column of another type") << QByteArray("type") << "la colonne lib_fam de la table famille est de type int";
  }
  void partialCopiesAreRefused() {
    QFETCH(QByteArray, kind);
    QFETCH(QString, message);
    fillAwkwardRows();
    const QByteArray before = dump();
    const qsizetype genre = before.indexOf("CREATE TABLE `genre`");
    // famille's CREATE TABLE and its rows, cut off where genre begins. This relies on famille
    // coming before genre in the dump.
    const QByteArray famille = before.left(genre).mid(before.indexOf("CREATE TABLE `famille`"));
    // A bare header line naming the database, with no tables after it.
    QByteArray copy = QByteArray(vd::dump::Header) + " plantes\n";
    if (kind == "famille") copy += famille;
    if (kind == "lib_fam" || kind == "type") {
      copy = before;
      // The column becomes an int. The Orchidaceae value is replaced by 7 below so the row still
      // loads, leaving the type as the only fault.
      if (kind == "type") copy.replace("`lib_fam` varchar(40) NOT NULL DEFAULT ''", "`lib_fam` int(11) NOT NULL DEFAULT 0");
      else copy.replace("`lib_fam`", "`lib_nom`");
      copy.replace("'Orchidaceae'", "7");
    }
    try {
      vd::dump::restoreDatabase(t_.db(), "plantes", copy);
      // Reached only if the restore returns instead of throwing.
      QFAIL("partial copy restored");
    } catch (const vd::DbError& e) {
      // Every refusal starts with the same prefix, then names the missing table or column.
      QVERIFY2(e.message().startsWith("La copie de la base de données"), qPrintable(e.message()));
      QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(dump(), before);
    // The refusal happens before the swap, and no scratch database is left behind.
    QCOMPARE(databases().filter("plantes"), QStringList{"plantes"});
  }

  // A copy of an older schema is brought up to date aside, as a start would, before the swap.
  void olderCopyIsUpgradedBeforeTheSwap() {
    fillAwkwardRows();
    QByteArray old = dump();
    // Drops floraison's dhampe column and its index. idxflor1 is now the last key, so its trailing
    // comma goes too.
    old.replace("  `dhampe` date NOT NULL DEFAULT '0000-00-00',\n", "");
    old.replace("  KEY `idxhampe` (`idplante`,`dhampe`)\n", "");
    old.replace("  KEY `idxflor1` (`idplante`,`ddeb`),\n", "  KEY `idxflor1` (`idplante`,`ddeb`)\n");
    // Without a version the older schema does not match and is refused.
    QVERIFY_THROWS_EXCEPTION(vd::DbError, vd::dump::restoreDatabase(t_.db(), "plantes", old));
    // "1.4" is given as the copy's version, so the scratch database is upgraded before the swap.
    // {} means no progress callback.
    vd::dump::restoreDatabase(t_.db(), "plantes", old, {}, "1.4");
    // The upgrade put dhampe back.
    QCOMPARE(t_.value("select count(*) from information_schema.columns where table_schema = 'plantes' "
                      "and table_name = 'floraison' and column_name = 'dhampe'").toInt(), 1);
    QCOMPARE(databases().filter("plantes"), QStringList{"plantes"});
  }

  // A copy that breaks half-way (the server refuses a row) changes nothing.
  void failureHalfWayChangesNothing() {
    fillAwkwardRows();
    const QByteArray before = dump();
    // The current database now differs from the copy, so a half-applied restore, or one that
    // landed the copy, would show up.
    t_.db().execText("delete from plante");
    const QByteArray other = dump();
    QByteArray broken = before;
    const qsizetype cut = broken.indexOf("CREATE TABLE `plante`");
    // A row for a table that does not exist sits before plante's CREATE, so the server fails after
    // earlier tables were already built.
    broken.insert(cut, "INSERT INTO `absente` VALUES (1);\n");
    QVERIFY_THROWS_EXCEPTION(vd::DbError, vd::dump::restoreDatabase(t_.db(), "plantes", broken));
    QCOMPARE(dump(), other);
    QCOMPARE(databases().filter("plantes"), QStringList{"plantes"});
    // A cancel from the progress is a failure like any other.
    QVERIFY_THROWS_EXCEPTION(vd::DbError,
                             vd::dump::restoreDatabase(t_.db(), "plantes", before, [](int p) { return p < 50; }));
    QCOMPARE(dump(), other);
  }
};

// No widget is used here, so the GUI-less main suffices.
QTEST_GUILESS_MAIN(TestDump)
#include "test_dump.moc"
