// Plant copy and move.
#include "recordsdb.h"

using vd::test::RecordsDb;

// Each test starts from reset tables and two places, fam_/gen_/sg_ and fam2_/gen2_/sg2_. It calls
// CopiePlante or DeplacePlante and reads the result back with plain queries. refuse() installs a
// trigger that makes the server fail a given write, and allow() removes it.
class TestCopyMove : public QObject {
  Q_OBJECT
  RecordsDb t_;
  int fam_ = 0, gen_ = 0, sg_ = 0, fam2_ = 0, gen2_ = 0, sg2_ = 0;

  // A plant with a value in every column.
  int fullPlant() {
    // Every value differs from the column default, so any column the copy drops or alters shows up
    // as a difference. obspl holds a backslash, quotes and CR LF, so it also checks that such text
    // passes through unchanged.
    return t_.insert("plante",
                     {{"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", "insigne"}, {"var", "alba"},
                      {"numpl", 1}, {"typ", "B"}, {"dacq", QString("2021-03-04")}, {"idprod", 3},
                      {"parents", "a x b"}, {"habit", "Népal, 1200 m"}, {"tplante", "10-15"}, {"tfleur", "8"},
                      {"epflor", "Hiver"}, {"parf", "Léger"}, {"stk", 0}, {"datsep", QString("2024-01-02")},
                      {"raisonsep", 2}, {"prixsep", 12.75}, {"causesep", "vendue"}, {"repos", "Non"},
                      {"tempr", 9}, {"tempa", 8}, {"lumr", 5}, {"luma", 3}, {"airr", 18}, {"aira", 19},
                      {"hygror", 14}, {"hygroa", 15}, {"arrosr", 16}, {"arrosa", 17}, {"engr", 22}, {"enga", 23},
                      {"support", 20}, {"intrempot", 24}, {"prix", 19.99}, {"unit_plante", "cm"},
                      {"unit_fleur", "mm"}, {"temp_mini", -2.5}, {"empl", 30},
                      {"obspl", "{\\rtf1 \"notes\"\r\n}"}, {"obscult", "culture"}});
  }

  QVariantMap row(int id) {
    const vd::Rows r = t_.db().query("select * from plante where idplante = :id", {{"id", id}});
    QVariantMap out;
    // Returns the row as a map keyed by column name, so a column added at run time, such as
    // extra_note, is included and compared.
    for (int i = 0; i < r.columns.size(); ++i) out.insert(r.columns[i].name, r.rows.value(0).value(i));
    return out;
  }

  // The day is i + 1 written after a literal 0, so the counts must stay below 10 for the dates to
  // stay valid; for example, i = 1 gives '2024-03-02'.
  void history(int plant, int flowerings, int repottings, int events) {
    for (int i = 0; i < flowerings; ++i)
      t_.insert("floraison", {{"idplante", plant}, {"dhampe", QString("2024-02-01")}, {"ddeb", QString("2024-03-0%1").arg(i + 1)},
                              {"dfin", QString("2024-04-01")}, {"obsflor", "belle"}});
    for (int i = 0; i < repottings; ++i)
      t_.insert("rempotage", {{"idplante", plant}, {"drempot", QString("2023-05-0%1").arg(i + 1)}, {"obsrempot", "écorce"}});
    for (int i = 0; i < events; ++i)
      t_.insert("histo", {{"idplante", plant}, {"dhisto", QString("2022-01-0%1").arg(i + 1)}, {"obshisto", "division"}});
  }

 private slots:
  void initTestCase() { t_.open(); }
  void init() {
    // The trigger is dropped before reset() so that a trigger left behind by a failed check cannot
    // refuse this test's own rows.
    t_.allow();
    t_.reset();
    fam_ = t_.insert("famille", {{"lib_fam", "Orchidaceae"}});
    gen_ = t_.insert("genre", {{"idfamille", fam_}, {"lib_genr", "Paphiopedilum"}});
    sg_ = t_.insert("sousgenre", {{"idfamille", fam_}, {"idgenre", gen_}, {"lib_sg", "Botanique"}});
    fam2_ = t_.insert("famille", {{"lib_fam", "Bromeliaceae"}});
    gen2_ = t_.insert("genre", {{"idfamille", fam2_}, {"lib_genr", "Tillandsia"}});
    sg2_ = t_.insert("sousgenre", {{"idfamille", fam2_}, {"idgenre", gen2_}, {"lib_sg", "Hybride"}});
  }
  void cleanupTestCase() { t_.allow(); }

  // Every column comes along unchanged, a column added later included; only the name, the place
  // and the copy number are the caller's.
  void copyTakesEveryColumn() {
    // The column is added before the source row exists, so the copy has to carry a column that its
    // code cannot name. The column is dropped after both rows are read, which keeps the later
    // tests on the schema of a new database.
    t_.db().execText("alter table plante add column extra_note varchar(20) default null");
    const int src = fullPlant();
    t_.db().exec("update plante set extra_note = 'ajoutée' where idplante = :id", {{"id", src}});
    // The copy has the same name and place as the source, so within the unique key (idsgenre, esp,
    // var, numpl) only numpl can differ. Number 1 is taken, so 2 is expected.
    const int copy = t_.data->CopiePlante(src, fam_, gen_, sg_, "insigne", "alba", false);
    const QVariantMap a = row(src), b = row(copy);
    t_.db().execText("alter table plante drop column extra_note");
    QVERIFY(copy > src);
    for (const QString& column : a.keys()) {
      if (column == "idplante" || column == "numpl") continue;
      QVERIFY2(a[column] == b[column], qPrintable(column));
    }
    QCOMPARE(b["numpl"].toInt(), 2);
    QCOMPARE(b["extra_note"].toString(), QString("ajoutée"));
    QCOMPARE(b["prix"].toDouble(), 19.99);
    QCOMPARE(b["temp_mini"].toDouble(), -2.5);
  }

  void copyNameAndPlace_data() {
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<QString>("esp");
    QTest::addColumn<QString>("var");
    QTest::addColumn<int>("numpl");
    QTest::addColumn<bool>("varIsNull");
    // "no variety" passes blanks and expects a NULL variety, which makes a new name with number 1.
    // "other family" keeps the name but moves it to another subgenus, so 1 is expected as well.
    QTest::newRow("same name, same place") << false << "insigne" << "alba" << 2 << false;
    QTest::newRow("other variety") << false << "insigne" << "rubra" << 1 << false;
    QTest::newRow("no variety") << false << "insigne" << "  " << 1 << true;
    QTest::newRow("other family") << true << "insigne" << "alba" << 1 << false;
  }
  void copyNameAndPlace() {
    QFETCH(bool, elsewhere);
    QFETCH(QString, esp);
    QFETCH(QString, var);
    QFETCH(int, numpl);
    QFETCH(bool, varIsNull);
    const int src = fullPlant();
    const QList<int> place = elsewhere ? QList<int>{fam2_, gen2_, sg2_} : QList<int>{fam_, gen_, sg_};
    const int copy = t_.data->CopiePlante(src, place[0], place[1], place[2], esp, var, false);
    QVERIFY(copy > 0);
    const QVariantMap b = row(copy);
    QCOMPARE(QList<int>({b["idfamille"].toInt(), b["idgenre"].toInt(), b["idsgenre"].toInt()}), place);
    QCOMPARE(b["numpl"].toInt(), numpl);
    QCOMPARE(b["var"].isNull(), varIsNull);
    // Its current name only, so that a search by name finds it; no picture, no calendar entry.
    const vd::Rows names = t_.db().query("select idplante, idfamille, idgenre, idsgenre, esp, var, act from synonyme");
    QCOMPARE(names.rows.size(), 1);
    const vd::Row& n = names.rows.first();
    QCOMPARE(QList<int>({n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()}),
             QList<int>({copy, place[0], place[1], place[2]}));
    QCOMPARE(n[4].toString(), esp);
    QCOMPARE(n[5].isNull(), varIsNull);
    QCOMPARE(n[6].toInt(), 1);
    QCOMPARE(t_.count("image") + t_.count("calendrier"), 0);
  }

  void copyHistory_data() {
    QTest::addColumn<bool>("histo");
    QTest::addColumn<QList<int>>("counts");
    // history(src, 2, 1, 0) below adds no event, so the third count is 0 in both rows. Only the
    // flowerings and repottings tell whether the history was copied.
    QTest::newRow("without history") << false << QList<int>{0, 0, 0};
    QTest::newRow("with history") << true << QList<int>{2, 1, 0};
  }
  void copyHistory() {
    QFETCH(bool, histo);
    QFETCH(QList<int>, counts);
    const int src = fullPlant();
    history(src, 2, 1, 0);
    // The picture belongs to the source only; the check below expects the copy to have none.
    t_.insert("image", {{"idplante", src}, {"lien", "a.jpg"}, {"ordre", 1}});
    const int copy = t_.data->CopiePlante(src, fam_, gen_, sg_, "insigne", "", histo);
    QVERIFY(copy > 0);
    const vd::Params id{{"id", copy}};
    QCOMPARE(QList<int>({t_.count("floraison", "idplante = :id", id), t_.count("rempotage", "idplante = :id", id),
                         t_.count("histo", "idplante = :id", id)}),
             counts);
    if (histo) {
      // The stalk date is not copied; the rest of each record is.
      QCOMPARE(t_.count("floraison", "idplante = :id and dhampe = '0000-00-00' and dfin = '2024-04-01'"
                                     " and obsflor = 'belle'", id),
               2);
      QCOMPARE(t_.count("rempotage", "idplante = :id and drempot = '2023-05-01' and obsrempot = 'écorce'", id), 1);
    }
    QCOMPARE(t_.count("image", "idplante = :id", id), 0);
    // The source keeps its two flowerings, so the history is copied rather than moved.
    QCOMPARE(t_.count("floraison", "idplante = :id", {{"id", src}}), 2);
  }

  // A copy either happens whole or leaves nothing.
  void failedCopyLeavesNothing_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("at the plant") << "plante";
    QTest::newRow("at its name") << "synonyme";
    QTest::newRow("at the repottings, after the flowerings") << "rempotage";
    QTest::newRow("at the events") << "histo";
  }
  void failedCopyLeavesNothing() {
    QFETCH(QString, table);
    const int src = fullPlant();
    history(src, 2, 1, 1);
    const auto before = t_.snapshot();
    // Each case refuses inserts into one table, including tables written after other rows. The
    // unchanged snapshot then shows that the rows already written were undone as well.
    t_.refuse("insert", table);
    QCOMPARE(t_.data->CopiePlante(src, fam_, gen_, sg_, "insigne", "alba", true), 0);
    // The trigger is dropped before any check, because a failing QCOMPARE returns at once and
    // would otherwise leave the trigger in place for the cleanup.
    t_.allow();
    QCOMPARE(t_.snapshot(), before);
    QVERIFY(!t_.db().inTransaction());
  }

  void copyOfMissingPlant() {
    // An unknown source id gives 0 and inserts no plant.
    QCOMPARE(t_.data->CopiePlante(999, fam_, gen_, sg_, "insigne", "", true), 0);
    QCOMPARE(t_.count("plante"), 0);
  }

  // All names follow the plant and keep their own texts; the plant keeps its name and number.
  void moveTakesEveryName() {
    const int p = fullPlant();
    t_.insert("synonyme", {{"idplante", p}, {"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", "insigne"}, {"var", "alba"}, {"act", 1}});
    t_.insert("synonyme", {{"idplante", p}, {"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", "old1"}, {"act", 0}});
    t_.insert("synonyme", {{"idplante", p}, {"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", "old2"}, {"var", "v"}, {"act", 0}});
    // This name belongs to another id; the check at the end expects it to stay in the first
    // family.
    t_.insert("synonyme", {{"idplante", p + 1}, {"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", "other"}, {"act", 1}});
    QVERIFY(t_.data->DeplacePlante(p, fam2_, gen2_, sg2_, "insigne", "alba"));
    const vd::Params to{{"f", fam2_}, {"g", gen2_}, {"s", sg2_}, {"p", p}};
    QCOMPARE(t_.count("plante", "idplante = :p and idfamille = :f and idgenre = :g and idsgenre = :s"
                                " and esp = 'insigne' and var = 'alba' and numpl = 1", to),
             1);
    // The current name and both former names now point to the new place: three rows.
    QCOMPARE(t_.count("synonyme", "idplante = :p and idfamille = :f and idgenre = :g and idsgenre = :s", to), 3);
    QCOMPARE(t_.count("synonyme", "idplante = :p and ((esp = 'old1' and var is null) or (esp = 'old2' and var = 'v'))",
                      to),
             2);
    QCOMPARE(t_.count("synonyme", "esp = 'other' and idfamille = :f", {{"f", fam_}}), 1);
  }

  // The plant has no name row at all, so the move itself must create the current one.
  void moveCreatesMissingCurrentName() {
    const int p = fullPlant();
    QVERIFY(t_.data->DeplacePlante(p, fam2_, gen2_, sg2_, "insigne", "alba"));
    QCOMPARE(t_.count("synonyme", "idplante = :p and act = 1 and idsgenre = :s and esp = 'insigne' and var = 'alba'",
                      {{"p", p}, {"s", sg2_}}),
             1);
  }

  // A move either happens whole or leaves the plant and its names where they were.
  void failedMoveLeavesPlantInPlace_data() {
    QTest::addColumn<bool>("clash");
    QTest::addColumn<QString>("refusedNames");
    // A plant with the same name and number already in the target subgenus makes lib_esp refuse
    // the move. The other rows instead refuse updates of name rows, either the current or the
    // former names.
    QTest::newRow("name already taken there") << true << "";
    QTest::newRow("current name refused") << false << "old.act = 1";
    QTest::newRow("former names refused") << false << "old.act = 0";
  }
  void failedMoveLeavesPlantInPlace() {
    QFETCH(bool, clash);
    QFETCH(QString, refusedNames);
    const int p = fullPlant();
    for (const auto& [esp, act] : QList<std::pair<QString, int>>{{"insigne", 1}, {"old", 0}})
      t_.insert("synonyme", {{"idplante", p}, {"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", esp}, {"act", act}});
    if (clash)
      t_.insert("plante", {{"idfamille", fam2_}, {"idgenre", gen2_}, {"idsgenre", sg2_}, {"esp", "insigne"}, {"var", "alba"}, {"numpl", 1}});
    else
      t_.refuse("update", "synonyme", refusedNames);
    const QVariantMap was = row(p);
    QVERIFY(!t_.data->DeplacePlante(p, fam2_, gen2_, sg2_, "insigne", "alba"));
    // Removed before the comparisons for the same reason as in failedCopyLeavesNothing.
    t_.allow();
    QCOMPARE(row(p), was);
    // Both names of p remain in the first subgenus, so the change to the names was undone along
    // with the plant's.
    QCOMPARE(t_.count("synonyme", "idplante = :p and idsgenre = :s", {{"p", p}, {"s", sg_}}), 2);
    QVERIFY(!t_.db().inTransaction());
  }
};

QTEST_GUILESS_MAIN(TestCopyMove)
#include "test_copymove.moc"
