// Schema upgrade from recorded older schemas.
#include <QtTest>

#include "datafixture.h"
#include "expectedschema.h"
#include "schema.h"
#include "schemadump.h"

namespace {

// The tables that the upgrade steps change, as they stood before step 1.1. The other tables
// were already as they are today.
const char* const schema10 = R"(
CREATE TABLE `plante` (
  `idplante` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idfamille` int(11) unsigned NOT NULL DEFAULT 0,
  `idgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `idsgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `esp` varchar(50) CHARACTER SET latin1 NOT NULL DEFAULT '',
  `var` varchar(50) CHARACTER SET latin1 DEFAULT NULL,
  `numpl` int(11) unsigned NOT NULL DEFAULT 1,
  `typ` char(1) NOT NULL DEFAULT '',
  `dacq` date DEFAULT NULL,
  `idprod` int(10) unsigned DEFAULT NULL,
  `parents` varchar(50) CHARACTER SET latin1 DEFAULT NULL,
  `habit` text DEFAULT NULL,
  `tplante` smallint(5) unsigned DEFAULT NULL,
  `tfleur` smallint(5) unsigned DEFAULT NULL,
  `epflor` varchar(30) DEFAULT NULL,
  `parf` varchar(30) DEFAULT NULL,
  `stk` tinyint(1) DEFAULT 0,
  `datsep` date DEFAULT NULL,
  `causesep` varchar(40) DEFAULT NULL,
  `repos` varchar(30) DEFAULT NULL,
  `tempr` int(10) unsigned DEFAULT NULL, `tempa` int(10) unsigned DEFAULT NULL,
  `lumr` int(10) unsigned DEFAULT NULL, `luma` int(10) unsigned DEFAULT NULL,
  `airr` int(10) unsigned DEFAULT NULL, `aira` int(10) unsigned DEFAULT NULL,
  `hygror` int(10) unsigned DEFAULT NULL, `hygroa` int(10) unsigned DEFAULT NULL,
  `arrosr` int(10) unsigned DEFAULT NULL, `arrosa` int(10) unsigned DEFAULT NULL,
  `engr` int(10) unsigned DEFAULT NULL, `enga` int(10) unsigned DEFAULT NULL,
  `support` int(10) unsigned DEFAULT NULL,
  `intrempot` smallint(5) unsigned DEFAULT NULL,
  `obspl` text DEFAULT NULL,
  `obscult` text DEFAULT NULL,
  PRIMARY KEY (`idplante`),
  UNIQUE KEY `lib_esp` (`idsgenre`, `esp`, `var`, `numpl`),
  KEY `idxfamille` (`idfamille`, `idgenre`, `idsgenre`, `esp`, `var`),
  KEY `idxgenre` (`idgenre`, `idsgenre`, `esp`),
  KEY `idxprod` (`idprod`, `idfamille`, `idgenre`, `idsgenre`, `esp`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;
CREATE TABLE `synonyme` (
  `idsynonyme` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idfamille` int(11) unsigned NOT NULL DEFAULT 0,
  `idgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `idsgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `esp` varchar(50) CHARACTER SET latin1 NOT NULL DEFAULT '',
  `var` varchar(50) CHARACTER SET latin1 DEFAULT NULL,
  `act` tinyint(1) DEFAULT 0,
  PRIMARY KEY (`idsynonyme`),
  UNIQUE KEY `idxsynomyme` (`idfamille`, `idgenre`, `idsgenre`, `esp`, `var`, `act`, `idsynonyme`),
  KEY `idxidplante` (`idplante`, `act`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;
CREATE TABLE `floraison` (
  `idflor` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `ddeb` date NOT NULL DEFAULT '0000-00-00',
  `dfin` date NOT NULL DEFAULT '0000-00-00',
  `obsflor` text DEFAULT NULL,
  PRIMARY KEY (`idflor`),
  KEY `idxflor1` (`idplante`, `ddeb`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;
CREATE TABLE `rempotage` (
  `idrempot` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) NOT NULL DEFAULT 0,
  `drempot` date NOT NULL DEFAULT '0000-00-00',
  `obsrempot` text DEFAULT NULL,
  PRIMARY KEY (`idrempot`),
  KEY `idxrempot1` (`drempot`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;
CREATE TABLE `histo` (
  `idhisto` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `dhisto` date NOT NULL DEFAULT '0000-00-00',
  `obshisto` text DEFAULT NULL,
  PRIMARY KEY (`idhisto`),
  KEY `idxhisto` (`dhisto`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;
CREATE TABLE `calendrier` (
  `idcalendrier` int(10) unsigned NOT NULL AUTO_INCREMENT,
  `ev_mois` tinyint(1) DEFAULT 0 COMMENT 'évènement du mois, la date n''est pas prise en compte',
  `dat` date NOT NULL DEFAULT '0000-00-00',
  `heure` varchar(5) CHARACTER SET latin1 DEFAULT NULL,
  `annee` smallint(5) unsigned NOT NULL DEFAULT 0 COMMENT 'annee',
  `mois` smallint(5) unsigned NOT NULL DEFAULT 0 COMMENT 'mois',
  `typ` int(10) unsigned DEFAULT NULL COMMENT 'Type d''évènement (catégorie type = 12) : non utilisé',
  `Annul` tinyint(1) unsigned NOT NULL DEFAULT 0 COMMENT 'Vrai si l''evenement est annulé',
  `titre` varchar(30) CHARACTER SET latin1 NOT NULL DEFAULT '',
  `dmodif` datetime DEFAULT NULL COMMENT 'date dernière modif',
  `obs` text DEFAULT NULL,
  PRIMARY KEY (`idcalendrier`),
  KEY `ag_dat` (`ev_mois`, `dat`, `heure`) USING BTREE
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;
INSERT INTO `plante` (idfamille, idgenre, idsgenre, esp, numpl, typ, tplante, tfleur, stk)
  VALUES (1, 1, 1, 'labiata', 1, 'B', 35, 12, 1), (1, 1, 1, 'walkeriana', 1, 'B', NULL, 8, 1);
)";

// The statements of the last two steps, exactly as they are sent.
const QStringList steps15and16 = {
    "ALTER TABLE `plantes`.`floraison` ADD COLUMN `dhampe` DATE NOT NULL DEFAULT 0 AFTER `idplante`, ADD INDEX idxhampe (idplante,dhampe);",
    "ALTER TABLE `plantes`.`calendrier` ADD COLUMN `idplante` INTEGER AFTER `idsource`;",
    "ALTER TABLE `plantes`.`plante` ADD COLUMN `raisonsep` INTEGER unsigned AFTER `datsep`;",
    "ALTER TABLE `plantes`.`plante` ADD COLUMN `prixsep` REAL AFTER `raisonsep`;",
};

// What the statements of the steps give on this server where a fresh database differs:
// columns widened by MODIFY lose their implicit empty default, and VARCHAR(3) stays VARCHAR
// (older servers turned it into CHAR).
const QHash<QString, QString> upgradedLines = {
    {"  esp varchar(80) NOT NULL DEFAULT ''", "  esp varchar(80) NOT NULL"},
    {"  unit_plante char(3) NULL DEFAULT NULL", "  unit_plante varchar(3) NULL DEFAULT NULL"},
    {"  unit_fleur char(3) NULL DEFAULT NULL", "  unit_fleur varchar(3) NULL DEFAULT NULL"},
};

}  // namespace

// The data module with its script runner in reach.
class ProbeData : public TData {
 public:
  using TData::TData;
  // Exposes the data module's script runner so a test can replace its error event and put the
  // standard one back.
  vd::Script& script() { return MyScript1; }
  // The fixtures replace the database this start created.
  void forgetCreation() { databaseCreated_ = false; }
};

// Runs the upgrade routine MajBD on databases rebuilt in older shapes, then checks which
// statements it sent, which error dialogs it showed and whether the columns and keys end up as in
// a new database.
class TestMigration : public QObject {
  Q_OBJECT
  vd::test::DataFixture fx_{"data\\", vd::test::DataFixture::make<ProbeData>()};
  // Every statement the connection reports as sent, in order; tests clear it just before the call
  // they measure, since rebuilding also sends statements.
  QStringList sent_;

  // An empty `plantes` holding the given schema.
  void rebuild(const QString& fixture) {
    static_cast<ProbeData&>(*fx_.data).forgetCreation();
    fx_.db().execText("DROP DATABASE IF EXISTS plantes");
    fx_.db().useDatabase("plantes");
    // Collects the names of the tables schema10 defines: section('`', 1, 1) takes the text between
    // the first two backticks, so "CREATE TABLE `plante` (" gives "plante".
    QStringList changed;
    for (const QString& s : vd::splitSqlScript(schema10))
      if (s.startsWith("CREATE TABLE")) changed << s.section('`', 1, 1);
    // Only the "1.6" fixture is the current schema as created; every other fixture name starts
    // from the schema10 tables.
    const bool old = fixture != "1.6";
    for (const QString& s : vd::schema::creationStatements()) {
      // For older fixtures, the current CREATE of a table that schema10 also defines is skipped so
      // that the old definition takes its place.
      const bool replaced = s.startsWith("CREATE TABLE") && changed.contains(s.section('`', 1, 1));
      if (old && replaced) continue;
      // Older fixtures get the category rows without 'Emplacement', so the upgrade has to add it;
      // the test later expects exactly one such row.
      if (old && s.contains("'Emplacement'")) {
        fx_.db().execText(QString(s).replace(", (8, 'Emplacement')", ""));
        continue;
      }
      fx_.db().execText(s);
    }
    if (!old) return;
    // Creates the old tables and inserts the two sample plants, one of them with a NULL tplante.
    for (const QString& s : vd::splitSqlScript(schema10)) fx_.db().execText(s);
    // The column that a step adds already exists, yet the data row expects the same 24 statements
    // and no error box.
    if (fixture == "1.0 with prix") fx_.db().execText("ALTER TABLE plante ADD COLUMN prix DOUBLE AFTER intrempot");
    // Renames the index that a step drops, so its DROP INDEX fails and its ADD INDEX idxrempot
    // collides; the data row expects exactly those two error boxes.
    if (fixture == "1.0 without idxrempot1")
      fx_.db().execText("ALTER TABLE rempotage DROP INDEX idxrempot1, ADD INDEX idxrempot (idplante, drempot)");
    if (fixture == "1.4") {
      // The first four steps applied, by the program itself.
      QVERIFY(fx_.data->MajBD("1.6", "1.0"));
      // Removes what steps 1.5 and 1.6 added (the four statements of steps15and16), so the
      // database stands where step 1.4 left it.
      fx_.db().execText("ALTER TABLE floraison DROP COLUMN dhampe, DROP INDEX idxhampe");
      fx_.db().execText("ALTER TABLE calendrier DROP COLUMN idplante");
      fx_.db().execText("ALTER TABLE plante DROP COLUMN raisonsep, DROP COLUMN prixsep");
    }
  }

 private slots:
  void initTestCase() {
    // Connected once for the whole test case; the lambda appends each statement the connection
    // emits, which is how sent_ sees what MajBD ran.
    fx_.connect();
    connect(&fx_.db(), &vd::Connection::statementSent, this, [this](const QString& sql) { sent_ << sql; });
  }

  void upgrade_data() {
    // ver_bd is the version MajBD is told the database has; statements is the expected number of
    // statements sent, counting failing ones; errorBoxes lists the error dialog texts in order.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("ver_bd");
    QTest::addColumn<int>("statements");
    QTest::addColumn<QStringList>("errorBoxes");
    // A database at version 1.6 or later needs no step, so nothing is sent.
    QTest::newRow("current version") << "1.6" << "1.6" << 0 << QStringList();
    QTest::newRow("newer version") << "1.6" << "1.7" << 0 << QStringList();
    // From 1.0 every step runs: 24 statements, of which the last four must equal steps15and16.
    QTest::newRow("1.0: every step") << "1.0" << "1.0" << 24 << QStringList();
    QTest::newRow("1.4: steps 1.5 and 1.6") << "1.4" << "1.4" << 4 << QStringList();
    QTest::newRow("prix already there") << "1.0 with prix" << "1.0" << 24 << QStringList();
    // The two failing statements still count toward the 24, each shows one error box, and MajBD
    // still answers true.
    QTest::newRow("idxrempot1 missing")
        << "1.0 without idxrempot1" << "1.0" << 24
        << QStringList{"Ne peut effacer (DROP INDEX) `idxrempot1`. Vérifiez s'il existe",
                       "Nom de clef 'idxrempot' déjà utilisé"};
  }
  void upgrade() {
    QFETCH(QString, fixture);
    QFETCH(QString, ver_bd);
    QFETCH(int, statements);
    QFETCH(QStringList, errorBoxes);
    rebuild(fixture);
    // Cleared after rebuild, because rebuilding can itself show dialogs and send statements.
    fx_.ts.dialogs.clear();
    sent_.clear();

    QVERIFY(fx_.data->MajBD("1.6", ver_bd));

    QCOMPARE(sent_.size(), statements);
    if (statements == 4) QCOMPARE(sent_, steps15and16);
    if (statements == 24) {
      // Step 1.1 opens by widening plante.esp, the change whose schema line upgradedLines
      // rewrites.
      QVERIFY(sent_.first().startsWith("ALTER TABLE `plante` MODIFY COLUMN `esp` VARCHAR(80)"));
      // mid(20) keeps the statements from index 20 to the end, which are the last four of the 24.
      QCOMPARE(sent_.mid(20), steps15and16);
    }
    QCOMPARE(fx_.ts.dialogs.texts("error"), errorBoxes);
    // Matching the call count to the error texts means no dialog of another type was shown.
    QCOMPARE(fx_.ts.dialogs.calls.size(), errorBoxes.size());

    // Whatever the starting point, the columns and keys are those of a new database.
    QStringList expected;
    // An upgraded database is compared against the new schema with the lines in upgradedLines
    // swapped; the "1.6" fixture is already a new database and keeps every line.
    for (const QString& line : vd::test::expectedSchemaLines())
      expected << (fixture == "1.6" ? line : upgradedLines.value(line, line));
    const QStringList actual = vd::test::schemaLines(fx_.db());
    // Compares line by line up to the longer list; value(i) gives an empty string past the end, so
    // a missing or extra line fails at its own index.
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) QCOMPARE(actual.value(i), expected.value(i));
    // Exactly one row: the upgrade adds it to older fixtures and must not add a second to a
    // database that has it.
    QCOMPARE(fx_.db().scalar("SELECT COUNT(*) FROM catculture WHERE libcat = 'Emplacement'").toInt(), 1);
    // CONCAT_WS skips NULLs, so walkeriana, whose tplante is NULL, gives "walkeriana/8/cm/cm" with
    // no field for it, while labiata gives all five; both units must have been filled with "cm".
    if (fixture.startsWith("1.0")) {
      QCOMPARE(fx_.db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', esp, tplante, tfleur, unit_plante, unit_fleur) "
                               "ORDER BY idplante) FROM plante").toString(),
               "labiata/35/12/cm/cm,walkeriana/8/cm/cm");
    }
  }

  void errorPastTheRunnerStopsTheUpgrade() {
    rebuild("1.0");
    // Adding unit_plante beforehand makes the statement of step 1.2 that adds it fail.
    fx_.db().execText("ALTER TABLE plante ADD COLUMN unit_plante VARCHAR(3) AFTER intrempot");
    fx_.ts.dialogs.clear();
    sent_.clear();
    // A runner whose error event lets the error through: the later steps must not run.
    auto& script = static_cast<ProbeData&>(*fx_.data).script();
    // The standard handler is kept and restored before the QVERIFY below, because a failed check
    // returns from the slot and would leave the replaced handler for later tests.
    const auto standard = script.onError;
    script.onError = [](const vd::DbError&, const QString&, vd::ScriptAction& a) { a = vd::ScriptAction::Fail; };
    const bool ok = fx_.data->MajBD("1.6", "1.0");
    script.onError = standard;
    QVERIFY(!ok);
    // The count includes the failing statement itself and nothing after it.
    QCOMPARE(sent_.size(), 7);  // step 1.1, then step 1.2 up to its failing second statement
    QVERIFY(sent_.last().contains("ADD COLUMN `unit_plante`"));
    // The replaced handler decides the error on its own, so no dialog is shown.
    QCOMPARE(fx_.ts.dialogs.calls.size(), 0);
  }
};

QTEST_GUILESS_MAIN(TestMigration)
#include "test_migration.moc"
