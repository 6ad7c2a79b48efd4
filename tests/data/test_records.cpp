// Record operations of the data module: deletions and their cascades, in-use checks, look-ups,
// additions and changes.
#include "query.h"
#include "recordsdb.h"

using vd::test::RecordsDb;

namespace {

// Two families; F1 holds G1 (S1, S2) and G2 (S3), F2 holds G3 (S4). One plant per subgenus,
// each with one row of every dependent kind and one calendar row.
struct Collection {
  // Keys of the collection by short name; init empties it, so each test that uses these keys calls
  // buildCollection first.
  QMap<QString, int> id;  // "F1", "G1", "S1", "P1" ...
};

}  // namespace

// Tests the data module's record operations against a RecordsDb, which init resets and clears of
// refusals before every test.
class TestRecords : public QObject {
  Q_OBJECT
  RecordsDb t_;
  Collection c_;

  // Inserts a plant with stock flag 1 and answers its key; entries in more add further columns to
  // the row.
  int plant(int fam, int gen, int sg, const QString& esp, const QVariant& var, int numpl, const vd::Params& more = {}) {
    vd::Params p{{"idfamille", fam}, {"idgenre", gen}, {"idsgenre", sg}, {"esp", esp}, {"var", var},
                 {"numpl", numpl}, {"stk", 1}};
    p.insert(more);
    return t_.insert("plante", p);
  }

  // Builds the collection described above through plain inserts: 2 families, 3 genera, 4 subgenera
  // and 4 plants, with one row per plant in synonyme, rempotage, floraison, histo, image and
  // calendrier, so 4 rows in each.
  void buildCollection() {
    auto& id = c_.id;
    id["F1"] = t_.insert("famille", {{"lib_fam", "Orchidaceae"}});
    id["F2"] = t_.insert("famille", {{"lib_fam", "Bromeliaceae"}});
    id["G1"] = t_.insert("genre", {{"idfamille", id["F1"]}, {"lib_genr", "Paphiopedilum"}});
    id["G2"] = t_.insert("genre", {{"idfamille", id["F1"]}, {"lib_genr", "Cattleya"}});
    id["G3"] = t_.insert("genre", {{"idfamille", id["F2"]}, {"lib_genr", "Tillandsia"}});
    const QList<std::tuple<QString, QString, QString>> sgs{
        {"S1", "F1", "G1"}, {"S2", "F1", "G1"}, {"S3", "F1", "G2"}, {"S4", "F2", "G3"}};
    for (const auto& [s, f, g] : sgs)
      id[s] = t_.insert("sousgenre", {{"idfamille", id[f]}, {"idgenre", id[g]}, {"lib_sg", s == "S2" ? "Hybride" : "Botanique"}});
    const QList<std::tuple<QString, QString, QString, QString>> pls{
        {"P1", "F1", "G1", "S1"}, {"P2", "F1", "G1", "S2"}, {"P3", "F1", "G2", "S3"}, {"P4", "F2", "G3", "S4"}};
    for (const auto& [p, f, g, s] : pls) {
      // Each plant's species is its short name in lower case ("P1" gives "p1"), without variety
      // and as copy 1.
      const int pid = plant(id[f], id[g], id[s], p.toLower(), QVariant(), 1);
      id[p] = pid;
      t_.insert("synonyme", {{"idplante", pid}, {"idfamille", id[f]}, {"idgenre", id[g]}, {"idsgenre", id[s]},
                             {"esp", p.toLower()}, {"act", 1}});
      t_.insert("rempotage", {{"idplante", pid}, {"drempot", QString("2024-03-01")}});
      t_.insert("floraison", {{"idplante", pid}, {"ddeb", QString("2024-05-01")}});
      t_.insert("histo", {{"idplante", pid}, {"dhisto", QString("2024-06-01")}, {"obshisto", "tuteur"}});
      t_.insert("image", {{"idplante", pid}, {"lien", p + ".jpg"}, {"ordre", 1}});
      // The calendar row refers to the plant but is left out of wholePlants, since cascades expect
      // every calendar row to stay.
      t_.insert("calendrier", {{"idplante", pid}, {"typ", 1}, {"dat", QString("2024-03-01")}, {"titre", p}});
    }
  }

  // Plants whose every dependent row is still there, by name.
  QStringList wholePlants() {
    QStringList out;
    for (const QString p : {"P1", "P2", "P3", "P4"}) {
      const vd::Params id{{"id", c_.id[p]}};
      int rows = 0;
      // Six tables with one row each per plant: a count of 6 means intact, 0 means fully removed;
      // anything in between, such as 1 when only the pictures stayed, is reported with "?" so a
      // partial cascade fails the comparison.
      for (const char* table : {"plante", "synonyme", "rempotage", "floraison", "histo", "image"})
        rows += t_.count(table, "idplante = :id", id);
      if (rows == 6) out << p;
      else if (rows != 0) out << p + "?";  // half deleted
    }
    return out;
  }

  // Answers the names among those given whose key still has a row in table, in the given order.
  QStringList present(const QString& table, const QString& key, const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
      if (t_.count(table, key + " = :id", {{"id", c_.id[n]}})) out << n;
    return out;
  }

  // Each deletion always aims at the same target: family F1, genus G1, subgenus S1 or, for any
  // other op, plant P2.
  bool runDeletion(const QString& op) {
    auto& d = *t_.data;
    if (op == "DeleteFamille") return d.DeleteFamille(c_.id["F1"]);
    if (op == "DeleteGenre") return d.DeleteGenre(c_.id["G1"]);
    if (op == "DeleteSGenre") return d.DeleteSGenre(c_.id["S1"]);
    return d.DeletePlante(c_.id["P2"]);
  }

 private slots:
  void initTestCase() { t_.open(); }
  void init() {
    // Lifts any refusal a failed test left, before the reset; c_ is emptied so no key from an
    // earlier test is used again.
    t_.allow();
    t_.reset();
    c_ = {};
  }
  // Leaves the server accepting every statement again after the last test.
  void cleanupTestCase() { t_.allow(); }

  void cascades_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("plants");
    QTest::addColumn<QStringList>("taxa");
    const QStringList allTaxa{"F1", "F2", "G1", "G2", "G3", "S1", "S2", "S3", "S4"};
    // Deleting F1 takes G1, G2, S1 to S3 and plants P1 to P3; only the F2 branch stays.
    QTest::newRow("family") << "DeleteFamille" << QStringList{"P4"} << QStringList{"F2", "G3", "S4"};
    // Deleting G1 takes S1, S2 and plants P1 and P2; F1 stays with G2 and S3.
    QTest::newRow("genus") << "DeleteGenre" << QStringList{"P3", "P4"}
                           << QStringList{"F1", "F2", "G2", "G3", "S3", "S4"};
    // Deleting S1 takes only plant P1.
    QTest::newRow("subgenus") << "DeleteSGenre" << QStringList{"P2", "P3", "P4"}
                              << QStringList{"F1", "F2", "G1", "G2", "G3", "S2", "S3", "S4"};
    // Deleting P2 leaves every family, genus and subgenus.
    QTest::newRow("plant") << "DeletePlante" << QStringList{"P1", "P3", "P4"} << allTaxa;
  }
  // What goes with a deleted family, genus, subgenus or plant; calendar rows stay.
  void cascades() {
    QFETCH(QString, op);
    QFETCH(QStringList, plants);
    QFETCH(QStringList, taxa);
    buildCollection();
    QVERIFY(runDeletion(op));
    QCOMPARE(wholePlants(), plants);
    // Families, then genera, then subgenera, the same order in which taxa lists the expected
    // names.
    QStringList left = present("famille", "idfamille", {"F1", "F2"}) + present("genre", "idgenre", {"G1", "G2", "G3"}) +
                       present("sousgenre", "idsgenre", {"S1", "S2", "S3", "S4"});
    QCOMPARE(left, taxa);
    // All 4 calendar rows survive every kind of deletion.
    QCOMPARE(t_.count("calendrier"), 4);
    QCOMPARE(t_.ts.dialogs.calls.size(), 0);
  }

  void failedCascadeLeavesEverything_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("joined");
    // Each case names the table whose DELETE the server refuses; the refusal comes after the plant
    // rows have been deleted.
    const QList<std::tuple<const char*, const char*, const char*>> cases{
        {"family, at its genera", "DeleteFamille", "genre"},
        {"family, at the family row", "DeleteFamille", "famille"},
        {"genus, at its subgenera", "DeleteGenre", "sousgenre"},
        {"subgenus, at its row", "DeleteSGenre", "sousgenre"},
        {"plant, at its pictures", "DeletePlante", "image"}};
    // Every case runs twice, alone and inside a transaction that the test itself starts.
    for (bool joined : {false, true})
      for (const auto& [name, op, table] : cases)
        QTest::addRow("%s%s", name, joined ? ", in the caller's transaction" : "") << op << table << joined;
  }
  // The server refuses one statement after the plants are gone: everything comes back, also
  // when the deletion ran inside a caller's transaction that goes on and commits.
  void failedCascadeLeavesEverything() {
    QFETCH(QString, op);
    QFETCH(QString, table);
    QFETCH(bool, joined);
    buildCollection();
    // Snapshot of the whole database, compared once the refusal is lifted.
    const auto before = t_.snapshot();
    t_.refuse("delete", table);
    if (joined) t_.db().startTransaction();
    QVERIFY(!runDeletion(op));
    // The failing deletion neither ends the caller's transaction nor leaves one of its own open.
    QCOMPARE(t_.db().inTransaction(), joined);
    // Committing the caller's transaction must not keep any part of the failed deletion, which the
    // snapshot comparison proves.
    if (joined) t_.db().commit();
    t_.allow();
    QCOMPARE(t_.snapshot(), before);
    QCOMPARE(wholePlants(), QStringList({"P1", "P2", "P3", "P4"}));
  }

  // A successful deletion inside a caller's transaction joins it: rolling the caller back restores
  // all four plants, so the deletion did not commit on its own.
  void deletionInsideCallersTransaction() {
    buildCollection();
    t_.db().startTransaction();
    QVERIFY(t_.data->DeleteGenre(c_.id["G1"]));
    QVERIFY(t_.db().inTransaction());  // the caller's transaction is not ended for it
    t_.db().rollback();
    QCOMPARE(wholePlants(), QStringList({"P1", "P2", "P3", "P4"}));
  }

  void labelInUse_data() {
    QTest::addColumn<int>("cat");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("used");
    // The plant columns that hold labels of each category; category 6 uses only support and
    // category 8 only empl.
    const QList<std::pair<int, QStringList>> cats{{1, {"lumr", "luma"}}, {2, {"tempr", "tempa"}},
                                                  {3, {"hygror", "hygroa"}}, {4, {"arrosr", "arrosa"}},
                                                  {5, {"airr", "aira"}}, {6, {"support"}},
                                                  {7, {"engr", "enga"}}, {8, {"empl"}}};
    for (const auto& [cat, columns] : cats)
      for (const QString& column : columns)
        QTest::addRow("category %d in %s", cat, qPrintable(column)) << cat << column << true;
    // The key of a label of category 1 stored in a column of another category does not use it.
    QTest::newRow("category 1 key in tempa") << 1 << "tempa" << false;
    QTest::newRow("category 6 key in empl") << 6 << "empl" << false;
  }
  void labelInUse() {
    QFETCH(int, cat);
    QFETCH(QString, column);
    QFETCH(bool, used);
    buildCollection();
    // The label text holds an apostrophe, so it has to reach the server as a bound value.
    const int label = t_.insert("libculture", {{"cat", cat}, {"libcult", "à l'essai"}});
    // Stores the new label's key in the given column of plant P3.
    t_.db().exec("update plante set " + column + " = :l where idplante = :p", {{"l", label}, {"p", c_.id["P3"]}});
    // When used, LibCultUtilise answers true, DeleteLibCult answers false and the row stays; when
    // not used, the deletion succeeds and the row is gone.
    QCOMPARE(t_.data->LibCultUtilise(cat, label), used);
    QCOMPARE(t_.data->DeleteLibCult(cat, label), !used);
    QCOMPARE(t_.count("libculture", "idlibcult = :l", {{"l", label}}), used ? 1 : 0);
    // A refused deletion shows one information box; a successful one shows none.
    QCOMPARE(t_.ts.dialogs.texts(), used ? QStringList{"Libellé utilisé, suppression impossible"} : QStringList{});
    if (used) QCOMPARE(t_.ts.dialogs.calls[0].type, vd::MsgType::Information);
  }

  void sourceInUse() {
    buildCollection();
    // P4 now refers to source 3, so deleting that source is refused with an information text and
    // its row stays; source 2, unused, then goes without any dialog.
    t_.db().exec("update plante set idprod = 3 where idplante = :p", {{"p", c_.id["P4"]}});
    QVERIFY(!t_.data->DeleteProduct(3));
    QCOMPARE(t_.ts.dialogs.texts(), QStringList{"Provenance utilisée, suppression impossible"});
    QCOMPARE(t_.count("product", "idprod = 3"), 1);
    // Cleared so that the dialog count for the second deletion starts from zero.
    t_.ts.dialogs.clear();
    QVERIFY(t_.data->DeleteProduct(2));
    QCOMPARE(t_.count("product", "idprod = 2"), 0);
    QCOMPARE(t_.ts.dialogs.calls.size(), 0);
  }

  void singleRowDeletions() {
    buildCollection();
    const int syn = t_.value("select idsynonyme from synonyme where idplante = :p", {{"p", c_.id["P1"]}}).toInt();
    const int img = t_.value("select idimage from image where idplante = :p", {{"p", c_.id["P1"]}}).toInt();
    const int cal = t_.value("select idcalendrier from calendrier where idplante = :p", {{"p", c_.id["P1"]}}).toInt();
    QVERIFY(t_.data->DeleteSynonyme(syn) && t_.data->DeleteImage(img) && t_.data->DeleteCalendar(cal));
    // buildCollection leaves 4 rows in each of the three tables; removing one from each leaves 3 +
    // 3 + 3 = 9.
    QCOMPARE(t_.count("synonyme") + t_.count("image") + t_.count("calendrier"), 9);
    QCOMPARE(t_.count("synonyme", "idsynonyme = :i", {{"i", syn}}) + t_.count("image", "idimage = :i", {{"i", img}}) +
                 t_.count("calendrier", "idcalendrier = :i", {{"i", cal}}),
             0);
  }

  // Only the rows mirroring that record of that kind go.
  void suppCalendarTouchesOnlyItsKind() {
    // Five rows: the two alike (kind 1, source 5) must go, the others differ in kind, in source or
    // in both.
    for (const auto& [typ, src] : QList<std::pair<int, int>>{{1, 5}, {1, 5}, {2, 5}, {1, 6}, {3, 0}})
      t_.insert("calendrier", {{"typ", typ}, {"idsource", src}, {"dat", QString("2025-01-01")}, {"titre", "x"}});
    // Called with source 5 and kind 1; removing the two matching rows leaves 3, among them the
    // kind 2 row of source 5.
    QVERIFY(t_.data->SuppCalendar(5, 1));
    QCOMPARE(t_.count("calendrier", "typ = 1 and idsource = 5"), 0);
    QCOMPARE(t_.count("calendrier"), 3);
    QCOMPARE(t_.count("calendrier", "typ = 2 and idsource = 5"), 1);
  }

  void getNumPl_data() {
    QTest::addColumn<QVariant>("variete");
    QTest::addColumn<bool>("otherSubgenus");
    // numpl is the highest copy number in use for the name, 0 when there is none: without variety
    // the rows with NULL (copy 1) and '' (copy 2) count together and give 2; "alba" and "ALBA"
    // both give 5.
    QTest::addColumn<int>("numpl");
    QTest::newRow("null variety") << QVariant() << false << 2;
    QTest::newRow("empty variety") << QVariant(QString("")) << false << 2;
    QTest::newRow("a variety") << QVariant("alba") << false << 5;
    QTest::newRow("variety in other case") << QVariant("ALBA") << false << 5;
    QTest::newRow("unknown variety") << QVariant("rubra") << false << 0;
    // The same name in subgenus S2 has no plant, so the answer is 0.
    QTest::newRow("other subgenus") << QVariant() << true << 0;
  }
  // Plants without variety hold NULL or an empty text; both count as the same name.
  void getNumPl() {
    QFETCH(QVariant, variete);
    QFETCH(bool, otherSubgenus);
    QFETCH(int, numpl);
    buildCollection();
    const auto& id = c_.id;
    plant(id["F1"], id["G1"], id["S1"], "insigne", QVariant(), 1);
    plant(id["F1"], id["G1"], id["S1"], "insigne", QString(""), 2);
    plant(id["F1"], id["G1"], id["S1"], "insigne", "alba", 5);
    const int sg = otherSubgenus ? id["S2"] : id["S1"];
    // Family, genus, species and variety stay the same; only the subgenus changes with
    // otherSubgenus.
    QCOMPARE(t_.data->GetNumPl(id["F1"], id["G1"], sg, "insigne", variete), numpl);
  }

  void getNomPlante_data() {
    QTest::addColumn<QVariant>("var");
    QTest::addColumn<int>("numpl");
    // The name is genus, species and, when set, variety, followed by "(n)" only for copies above
    // 1: copy 3 of alba gives "Paphiopedilum insigne alba (3)", copy 1 gets no suffix.
    QTest::addColumn<QString>("name");
    QTest::newRow("copy 1 with variety") << QVariant("alba") << 1 << "Paphiopedilum insigne alba";
    QTest::newRow("copy 3 with variety") << QVariant("alba") << 3 << "Paphiopedilum insigne alba (3)";
    QTest::newRow("copy 1 without variety") << QVariant() << 1 << "Paphiopedilum insigne";
    QTest::newRow("copy 2, empty variety") << QVariant(QString("")) << 2 << "Paphiopedilum insigne (2)";
  }
  void getNomPlante() {
    QFETCH(QVariant, var);
    QFETCH(int, numpl);
    QFETCH(QString, name);
    buildCollection();
    const int p = plant(c_.id["F1"], c_.id["G1"], c_.id["S1"], "insigne", var, numpl);
    QCOMPARE(t_.data->GetNomPlante(p), name);
    // A key that matches no plant gives an empty name instead of an error.
    QCOMPARE(t_.data->GetNomPlante(p + 1000), QString());
  }

  void lookUpsByNameAndKey() {
    buildCollection();
    const auto& id = c_.id;
    auto& d = *t_.data;
    // Two copies in subgenus S2: one with variety "alba", one with an empty variety.
    const int alba = plant(id["F1"], id["G1"], id["S2"], "insigne", "alba", 1);
    const int plain = plant(id["F1"], id["G1"], id["S2"], "insigne", QString(""), 2);
    // The family and genus labels are matched regardless of case.
    QCOMPARE(d.GetIdPl("orchidaceae", "PAPHIOPEDILUM", "insigne", "alba"), alba);
    // An empty variety argument finds the plant stored with an empty text.
    QCOMPARE(d.GetIdPl("Orchidaceae", "Paphiopedilum", "insigne", ""), plain);
    // The right genus under the wrong family finds nothing.
    QCOMPARE(d.GetIdPl("Bromeliaceae", "Paphiopedilum", "insigne", ""), 0);
    QCOMPARE(d.GetIdFamille("bromeliaceae"), id["F2"]);
    QCOMPARE(d.GetIdGenre(id["F1"], "Cattleya"), id["G2"]);
    QCOMPARE(d.GetIdGenre(id["F2"], "Cattleya"), 0);
    QCOMPARE(d.GetIdSGenre(id["F1"], id["G1"], "hybride"), id["S2"]);
    QCOMPARE(d.GetIdSGenre(id["F1"], id["G2"], "Hybride"), 0);
    QCOMPARE(QList<int>({d.GetIdFamille_Pl(alba), d.GetIdGenre_Pl(alba), d.GetIdSGenre_Pl(alba)}),
             QList<int>({id["F1"], id["G1"], id["S2"]}));
    QCOMPARE(d.GetIdGenre_Pl(alba + 1000), 0);
    // The 4 plants of the collection and the 2 added here.
    QCOMPARE(d.GetNbPlante(), 6);
  }

  // The look-ups named to let a database error through do; the others answer 0 or empty.
  void databaseErrorsInLookUps() {
    buildCollection();
    auto& d = *t_.data;
    // With these three tables renamed away, every statement on them fails on the server.
    t_.db().execText("rename table plante to plante_x, image to image_x, famille to famille_x");
    // These calls must let the database error out as vd::DbError.
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.GetNumPl(1, 1, 1, "a", QVariant()));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.GetIdPl("a", "b", "c", ""));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.GetMaxOrdre(1));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.AjoutPlante(1, 1, 1, "a", "", "B", ""));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.AjoutImage(1, "a.jpg", ""));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.DeleteProduct(1));
    QVERIFY_THROWS_EXCEPTION(vd::DbError, d.DeleteLibCult(1, 2));
    // These calls, made while the tables are missing, must answer their empty value: an empty
    // name, a 0 key or count, an empty link, 0 from AjoutFamille.
    const bool absorbed = d.GetNomPlante(c_.id["P1"]).isEmpty() && d.GetIdFamille("Orchidaceae") == 0 &&
                          d.GetIdFamille_Pl(c_.id["P1"]) == 0 && d.GetNbImage(c_.id["P1"]) == 0 &&
                          d.GetNbPlante() == 0 && d.GetLienImage(1).isEmpty() && d.AjoutFamille("X") == 0;
    // The tables get their names back before the QVERIFY, since a failed check returns from the
    // slot.
    t_.db().execText("rename table plante_x to plante, image_x to image, famille_x to famille");
    QVERIFY(absorbed);
  }

  // Copies of a name are numbered on from the highest in use; a gap is not filled. A blank
  // variety is no variety.
  void ajoutPlanteNumbering() {
    buildCollection();
    const auto& id = c_.id;
    auto& d = *t_.data;
    // Adds a copy of "insigne" to S1 with the given variety and type, "B" by default.
    auto add = [&](const QString& var, const QString& typ = "B") {
      return d.AjoutPlante(id["F1"], id["G1"], id["S1"], "insigne", var, typ, "");
    };
    auto numpl = [&](int p) { return t_.value("select numpl from plante where idplante = :p", {{"p", p}}).toInt(); };
    // "" and "  " are both no variety and get copies 1 and 2; "alba" is another name and starts at
    // 1.
    const int a = add(""), b = add("  "), c = add("alba");
    QCOMPARE(QList<int>({numpl(a), numpl(b), numpl(c)}), QList<int>({1, 2, 1}));
    // After copy 1 is deleted, the next copy without variety is 3 (highest in use 2, plus one),
    // and "ALBA" matches "alba" and becomes 2.
    QVERIFY(d.DeletePlante(a));
    const int e = add(""), f = add("ALBA", "H");
    QCOMPARE(QList<int>({numpl(e), numpl(f)}), QList<int>({3, 2}));
    const vd::Rows r = t_.db().query("select var, typ, stk, parents from plante where idplante = :p", {{"p", e}});
    QVERIFY(!r.value(0, "var").isNull());  // an empty text, not NULL
    QCOMPARE(r.value(0, "var").toString(), QString(""));
    // Additions set the stock flag to 1.
    QCOMPARE(r.value(0, "stk").toInt(), 1);
    QCOMPARE(t_.value("select typ from plante where idplante = :p", {{"p", f}}).toString(), QString("H"));
  }

  // Stored as given or refused with the field's name: never cut, never turned into "?".
  void refusedValues_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // %1 is the field's label; %2 lists the characters that cannot be stored, in the order they
    // appear, so "Ωmega 🌸" gives "Ω 🌸".
    const QString tooLong = "Texte trop long pour le champ « %1 » : raccourcissez-le.";
    const QString cannot = "Le champ « %1 » contient des caractères qui ne peuvent pas être enregistrés : %2.";
    // A family of 45 characters is refused, and so are a species and a caption of 81.
    QTest::newRow("family too long") << "famille" << QString(45, 'a') << tooLong.arg("Famille");
    QTest::newRow("family outside the code page") << "famille" << "Ωmega 🌸" << cannot.arg("Famille", "Ω 🌸");
    QTest::newRow("genus outside the code page") << "genre" << "Ωmega" << cannot.arg("Genre", "Ω");
    QTest::newRow("species too long") << "plante" << QString(81, 'e') << tooLong.arg("Espèce");
    QTest::newRow("species outside the code page") << "plante" << "Ωmega 🌸" << cannot.arg("Espèce", "Ω 🌸");
    QTest::newRow("picture caption too long") << "image" << QString(81, 'l') << tooLong.arg("Légende");
  }
  void refusedValues() {
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, message);
    auto& d = *t_.data;
    // A valid family, genus, subgenus and plant made through the module itself, so the refused
    // additions below have real parents.
    const int fam = d.AjoutFamille("Orchidaceae"), gen = d.AjoutGenre(fam, "Cattleya");
    const int sg = d.AjoutSGenre(fam, gen, "Botanique"), pl = d.AjoutPlante(fam, gen, sg, "alba", "", "B", "");
    // Taken after the setup: a refused addition must write nothing.
    const auto before = t_.snapshot();
    int key = -1;
    if (op == "famille") key = d.AjoutFamille(value);
    else if (op == "genre") key = d.AjoutGenre(fam, value);
    else if (op == "plante") key = d.AjoutPlante(fam, gen, sg, value, "", "B", "");
    else key = d.AjoutImage(pl, "a.jpg", value);
    // A refused addition answers 0 and leaves the exact message in lastError.
    QCOMPARE(key, 0);
    QCOMPARE(d.lastError(), message);
    QCOMPARE(t_.snapshot(), before);
    // A name that differs only in the refused characters is not taken for a duplicate.
    if (op == "famille") QVERIFY(d.AjoutFamille("?mega ?") > 0);
  }

  // The calendar title is cut on purpose to what the calendar shows.
  void calendarTitleIsCutToThirty() {
    const QString title = "Paphiopedilum rothschildianum album";
    // The 35 character title is stored as its first 30 characters instead of being refused like
    // the texts above.
    QVERIFY(t_.data->AjoutCalendar(false, 1, QDateTime(QDate(2024, 3, 1), QTime()), 0, 0, 1, 1, title, "") > 0);
    QCOMPARE(t_.value("select titre from calendrier").toString(), title.left(30));
  }

  void additionsAnswerKeyOrZero() {
    auto& d = *t_.data;
    const int fam = d.AjoutFamille("Orchidaceae");
    QVERIFY(fam > 0);
    // A duplicate family answers 0; family and genus names are compared regardless of case.
    QCOMPARE(d.AjoutFamille("ORCHIDACEAE"), 0);
    const int gen = d.AjoutGenre(fam, "Paphiopedilum");
    QVERIFY(gen > 0);
    QCOMPARE(d.AjoutGenre(fam, "paphiopedilum"), 0);
    const int sg = d.AjoutSGenre(fam, gen, "Botanique");
    QVERIFY(sg > 0);
    QCOMPARE(d.AjoutSGenre(fam, gen, "Botanique"), 0);
    // An empty variety is stored as NULL, and the last argument sets act to 1 or 0.
    const int s1 = d.AjoutSynonyme(fam, gen, sg, 7, "insigne", "", true);
    const int s2 = d.AjoutSynonyme(fam, gen, sg, 7, "sanderae", "alba", false);
    const vd::Rows r = t_.db().query("select var, act from synonyme where idsynonyme in (:a, :b) order by idsynonyme",
                                     {{"a", s1}, {"b", s2}});
    QVERIFY(r.value(0, "var").isNull());
    QCOMPARE(r.value(0, "act").toInt(), 1);
    QCOMPARE(r.value(1, "var").toString(), QString("alba"));
    QCOMPARE(r.value(1, "act").toInt(), 0);
    // The refused duplicates above show no dialog.
    QCOMPARE(t_.ts.dialogs.calls.size(), 0);
  }

  // New pictures go after the highest position in use.
  void ajoutImageAfterHighestPosition() {
    auto& d = *t_.data;
    // Plant 9 has positions 1 and 3, with a gap; plant 8's position 7 must not count for plant 9.
    t_.insert("image", {{"idplante", 9}, {"lien", "a.jpg"}, {"ordre", 1}});
    t_.insert("image", {{"idplante", 9}, {"lien", "b.jpg"}, {"ordre", 3}});
    t_.insert("image", {{"idplante", 8}, {"lien", "z.jpg"}, {"ordre", 7}});
    QCOMPARE(d.GetMaxOrdre(9), 3);
    // Highest in use is 3, so the new pictures get 4 and then 5; the gap at 2 stays.
    const int i4 = d.AjoutImage(9, "c.jpg", "fleur");
    const int i5 = d.AjoutImage(9, "d.jpg", "");
    QCOMPARE(t_.value("select ordre from image where idimage = :i", {{"i", i4}}).toInt(), 4);
    QCOMPARE(t_.value("select ordre from image where idimage = :i", {{"i", i5}}).toInt(), 5);
    // The 2 pictures inserted for plant 9 and the 2 added.
    QCOMPARE(d.GetNbImage(9), 4);
    QCOMPARE(d.GetLienImage(i4), QString("c.jpg"));
    // A plant without pictures gives 0, so its first picture gets position 1.
    QCOMPARE(d.GetMaxOrdre(10), 0);
    QCOMPARE(t_.value("select ordre from image where idimage = :i", {{"i", d.AjoutImage(10, "e.jpg", "")}}).toInt(), 1);
    // Changes both the link and the caption of that picture.
    d.ModifImage(i4, "c2.jpg", "feuille");
    QCOMPARE(t_.value("select concat(lien, '/', legende) from image where idimage = :i", {{"i", i4}}).toString(),
             QString("c2.jpg/feuille"));
  }

  void ajoutCalendar_data() {
    QTest::addColumn<bool>("evMois");
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    // The call passes the date 2025-04-12 with year 2026 and month 10: a day event takes year and
    // month from its date, a month event keeps the given ones.
    QTest::newRow("day event: year and month of its date") << false << 2025 << 4;
    QTest::newRow("month event: year and month given") << true << 2026 << 10;
  }
  void ajoutCalendar() {
    QFETCH(bool, evMois);
    QFETCH(int, annee);
    QFETCH(int, mois);
    // The two keys after the month come back as idsource 0 and idplante 12; the RTF text with
    // quotes and a backslash must come back unchanged.
    const int id = t_.data->AjoutCalendar(evMois, 1, QDateTime(QDate(2025, 4, 12), QTime(15, 30)), 2026, 10, 0, 12,
                                          "Rempotage", "{\\rtf1 \"x\"}");
    QVERIFY(id > 0);
    const vd::Rows r = t_.db().query("select * from calendrier where idcalendrier = :id", {{"id", id}});
    QCOMPARE(r.value(0, "ev_mois").toInt(), int(evMois));
    QCOMPARE(r.value(0, "dat").toDate(), QDate(2025, 4, 12));
    QCOMPARE(r.value(0, "annee").toInt(), annee);
    QCOMPARE(r.value(0, "mois").toInt(), mois);
    QCOMPARE(r.value(0, "idsource").toInt(), 0);  // stored as given, 0 included
    QVERIFY(!r.value(0, "idsource").isNull());
    QCOMPARE(r.value(0, "idplante").toInt(), 12);
    QCOMPARE(r.value(0, "obs").toString(), QString("{\\rtf1 \"x\"}"));
  }

  void modifCalendarMatching_data() {
    QTest::addColumn<bool>("evMois");
    QTest::addColumn<QDateTime>("exdat");
    QTest::addColumn<QStringList>("changed");
    // date_maj_bd is set to this date below; whether exdat falls after or before it decides how
    // the rows to change are found.
    const QDateTime upgrade(QDate(2020, 1, 1), QTime(0, 0));
    QTest::newRow("since the upgrade: by source and kind") << false << upgrade.addDays(10) << QStringList{"A", "B"};
    QTest::newRow("before it, month event: by month and title") << true << upgrade.addDays(-10) << QStringList{"C"};
    QTest::newRow("before it, day event: by day and title") << false << upgrade.addDays(-10) << QStringList{"D"};
  }
  void modifCalendarMatching() {
    QFETCH(bool, evMois);
    QFETCH(QDateTime, exdat);
    QFETCH(QStringList, changed);
    // Saved and restored before the QVERIFY, since a failed check returns from the slot.
    const QDateTime saved = t_.settings.date_maj_bd;
    t_.settings.date_maj_bd = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    const QDate exday = exdat.date();
    // A and B mirror the record (source 5, kind 1); C is an older month row, D an older day row.
    t_.insert("calendrier", {{"obs", "A"}, {"ev_mois", int(evMois)}, {"typ", 1}, {"idsource", 5}, {"dat", QString("2021-01-01")}, {"titre", "t"}});
    t_.insert("calendrier", {{"obs", "B"}, {"ev_mois", int(evMois)}, {"typ", 1}, {"idsource", 5}, {"dat", QString("2021-02-01")}, {"titre", "u"}});
    t_.insert("calendrier", {{"obs", "C"}, {"ev_mois", 1}, {"annee", 2019}, {"mois", 6}, {"dat", QString("2019-06-01")}, {"titre", "Rempotage"}});
    t_.insert("calendrier", {{"obs", "D"}, {"ev_mois", 0}, {"dat", exday.toString(Qt::ISODate)}, {"annee", 2019}, {"mois", 12}, {"titre", "Rempotage"}});
    // E has another title, so no way of matching may change it.
    t_.insert("calendrier", {{"obs", "E"}, {"ev_mois", 0}, {"dat", exday.toString(Qt::ISODate)}, {"titre", "Autre"}});
    // Writes date 2026-03-04, year 2027 and month 8, title "Rempotage", text "new" and plant 3 to
    // the rows it finds; A and B share kind 1 and source 5, C has year 2019 and month 6, D has the
    // day of exdat.
    const bool ok = t_.data->ModifCalendar(evMois, 1, QDateTime(QDate(2026, 3, 4), QTime()), 2027, 8, 2019, 6, 5, 3,
                                           "Rempotage", "new", exdat);
    t_.settings.date_maj_bd = saved;
    QVERIFY(ok);
    QStringList was;
    // Changed rows take the new title and plant 3, so this query lists just them, in key order.
    for (const vd::Row& row : t_.db().query("select idcalendrier, obs from calendrier where titre = 'Rempotage'"
                                            " and idplante = 3 order by idcalendrier").rows)
      was << row[1].toString();
    QCOMPARE(was, QStringList(changed.size(), "new"));
    QCOMPARE(t_.count("calendrier", "obs = 'new'"), changed.size());
    QCOMPARE(t_.count("calendrier", "obs = 'E'"), 1);
    const vd::Rows r = t_.db().query("select annee, mois, dat from calendrier where obs = 'new' limit 1");
    // A day event takes year and month from its new date (2026 and 3); a month event keeps the
    // given 2027 and 8.
    QCOMPARE(r.value(0, "annee").toInt(), evMois ? 2027 : 2026);
    QCOMPARE(r.value(0, "mois").toInt(), evMois ? 8 : 3);
    QCOMPARE(r.value(0, "dat").toDate(), QDate(2026, 3, 4));
  }

  // The current name follows the plant, and is created when it was missing; other names stay.
  void majSynonyme() {
    auto& d = *t_.data;
    // Plant 7 has no current name yet, so one is created, its empty variety stored as NULL.
    QVERIFY(d.MajSynonyme(7, 1, 2, 3, "insigne", "", true));
    QCOMPARE(t_.count("synonyme", "idplante = 7 and act = 1 and var is null and esp = 'insigne'"), 1);
    // A name that is not current, which the next update must leave as it is.
    t_.insert("synonyme", {{"idplante", 7}, {"idfamille", 1}, {"idgenre", 2}, {"idsgenre", 3}, {"esp", "old"}, {"act", 0}});
    QVERIFY(d.MajSynonyme(7, 4, 5, 6, "sanderae", "alba", true));
    // Still two rows: the current name was changed in place, not added.
    QCOMPARE(t_.count("synonyme", "idplante = 7"), 2);
    QCOMPARE(t_.count("synonyme", "idplante = 7 and act = 1 and idfamille = 4 and idgenre = 5 and idsgenre = 6"
                                  " and esp = 'sanderae' and var = 'alba'"),
             1);
    QCOMPARE(t_.count("synonyme", "idplante = 7 and act = 0 and idfamille = 1 and esp = 'old'"), 1);
  }

  void setNull_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");  // as SQL
    QTest::addColumn<QVariant>("cleaned");
    // The default QVariant is null: the expected result when SetNull clears the field.
    const QVariant null;
    // Blank or empty short texts become NULL, and double quotes in them turn into single quotes;
    // other short texts keep their spaces, while long and fixed-length texts stay exactly as
    // stored.
    QTest::newRow("blank text") << "plante" << "var" << "'  '" << null;
    QTest::newRow("empty text") << "plante" << "parents" << "''" << null;
    QTest::newRow("quotes in a text") << "plante" << "parents" << "'a \"b\" c'" << QVariant("a 'b' c");
    QTest::newRow("text kept") << "plante" << "tplante" << "' 10-15 '" << QVariant(" 10-15 ");
    QTest::newRow("long text kept, quotes and all") << "plante" << "obspl" << "'{rtf1 \"x\"}'" << QVariant("{rtf1 \"x\"}");
    QTest::newRow("blank long text kept") << "plante" << "habit" << "'  '" << QVariant("  ");
    QTest::newRow("fixed-length text kept") << "plante" << "unit_plante" << "'\"'" << QVariant("\"");
    // A zero in an integer column becomes NULL, but a nonzero number, a zero decimal and a false
    // flag are kept.
    QTest::newRow("zero key") << "plante" << "idprod" << "0" << null;
    QTest::newRow("zero small number") << "plante" << "intrempot" << "0" << null;
    QTest::newRow("zero signed number") << "plante" << "empl" << "0" << null;
    QTest::newRow("number kept") << "plante" << "numpl" << "3" << QVariant(3);
    QTest::newRow("zero decimal kept") << "plante" << "prix" << "0" << QVariant(0.0);
    QTest::newRow("false flag kept") << "plante" << "stk" << "0" << QVariant(false);
    // A zero date becomes NULL, while a zero date-time is kept and reads back as an invalid
    // QDateTime.
    QTest::newRow("zero date") << "plante" << "dacq" << "'0000-00-00'" << null;
    QTest::newRow("date kept") << "plante" << "datsep" << "'2024-02-29'" << QVariant(QDate(2024, 2, 29));
    QTest::newRow("zero date-time kept") << "calendrier" << "dmodif" << "'0000-00-00 00:00:00'" << QVariant(QDateTime());
  }
  // The pending row of a data set, cleaned by the type of each field.
  void setNull() {
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QVariant, cleaned);
    // Bare rows without their required columns: the strict session would refuse them.
    t_.db().execText("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'");
    struct Strict {
      vd::Connection& db;
      ~Strict() { db.execText("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'"); }
    } strict{t_.db()};
    // One row with only this field given; the other columns take their defaults.
    t_.db().execText(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, field, stored));
    vd::Query q(t_.db());
    q.setSql("select * from " + table);
    // A query that is not open is refused with false.
    QVERIFY(!t_.data->SetNull(q));  // not open
    QVERIFY(q.open());
    // SetNull works on the pending row, so the query is put in edit state first.
    QVERIFY(q.edit());
    QVERIFY(t_.data->SetNull(q));
    const QVariant v = q.value(field);
    // Null-ness is compared on its own; the value is compared only when a non-null one is
    // expected.
    QCOMPARE(v.isNull(), cleaned.isNull());
    if (!cleaned.isNull()) QCOMPARE(v, cleaned);
    QVERIFY(q.post());
    // After posting, the value read back from the server must agree as well.
    const QVariant back = t_.value(QStringLiteral("select %1 from %2").arg(field, table));
    QCOMPARE(back.isNull(), cleaned.isNull());
    if (!cleaned.isNull()) QCOMPARE(back, cleaned);
  }

  void countRecordLeavesFirstRow() {
    buildCollection();
    vd::Query q(t_.db());
    q.setSql("select * from plante order by idplante");
    QVERIFY(q.open());
    // Moving to the last row first shows that CountRecord returns the cursor to the first row.
    q.last();
    QCOMPARE(t_.data->CountRecord(q), 4);
    QCOMPARE(q.recNo(), 0);
    q.setSql("select * from plante where idplante = 0");
    QVERIFY(q.open());
    // An empty result gives a count of 0.
    QCOMPARE(t_.data->CountRecord(q), 0);
  }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
