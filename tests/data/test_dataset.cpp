// Data sets over the embedded server: following, ordering, filtering, finding, editing.
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "datafixture.h"
#include "query.h"
#include "rowlink.h"

using vd::DataSetState;
using vd::Query;

// Each slot works on the connection opened once in initTestCase, and init resets the collection
// before every slot, so the row counts asserted below (seven plants, three families) hold whatever
// earlier slots posted or removed.
class TestDataSet : public QObject {
  Q_OBJECT
  vd::test::DataFixture fx_;

  // Reads by row number rather than through the current record, so it lists the rows as the data
  // set exposes them after any filter and client order.
  static QStringList column(Query& q, const QString& field) {
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.rowValue(r, q.fieldIndex(field)).toString();
    return out;
  }
  // The table name is pasted into the SQL text, so callers pass only the fixed table names written
  // in this file.
  int count(const QString& table) { return fx_.db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }

  // Families, and the genera of the current one.
  bool openFamiliesAndGenera(Query& fam, Query& gen) {
    // Ordering by name makes the first family current after open; the detail's :idfamille
    // parameter links it to the master, and the tests expect it to take the master's current
    // idfamille.
    fam.setSql("select * from famille order by lib_fam");
    gen.setSql("select * from genre where idfamille = :idfamille order by lib_genr");
    gen.setMaster(&fam);
    // The && stops early, so the detail is not opened when the master fails to open.
    return fam.open() && gen.open();
  }

 private slots:
  void initTestCase() { fx_.connect(); }
  void init() { fx_.resetCollection(); }

  void detailFollowsItsMaster() {
    Query fam(fx_.db()), gen(fx_.db());
    QVERIFY(openFamiliesAndGenera(fam, gen));
    // Bromeliaceae sorts first and has no genera, so the detail starts with zero rows.
    QCOMPARE(fam.value("LIB_FAM").toString(), "Bromeliaceae");
    QCOMPARE(gen.recordCount(), 0);
    QVERIFY(fam.locate("lib_fam", "Orchidaceae"));
    QCOMPARE(column(gen, "lib_genr"), QStringList({"Cattleya", "Dendrobium", "Paphiopedilum"}));
    // next() past the last row returns false and sets eof without moving; the detail keeps its
    // three rows because its key did not change.
    QVERIFY(!fam.next());  // past the last family: stays on Orchidaceae
    QVERIFY(fam.eof());
    QCOMPARE(gen.recordCount(), 3);
    QVERIFY(fam.locate("idfamille", 2));
    QCOMPARE(column(gen, "lib_genr"), QStringList({"Echinopsis", "Mammillaria"}));
    // Re-reading the master on the same family leaves the detail alone.
    const quint64 before = fx_.db().statementCount();
    QVERIFY(fam.refresh());
    // Exactly one more statement: refresh re-reads only the master, and the detail is not
    // re-queried while the key it follows stays the same.
    QCOMPARE(fx_.db().statementCount(), before + 1);
    // A new master row has no key yet: no detail rows; once posted, the detail follows its key.
    QVERIFY(fam.append());
    // The appended master row has no idfamille yet, so the detail shows no rows.
    QCOMPARE(gen.recordCount(), 0);
    fam.setValue("lib_fam", "Aizoaceae");
    QVERIFY(fam.post());
    QVERIFY(gen.append());
    // The key is copied by hand from the family that was just posted, which now holds the
    // server-assigned idfamille.
    gen.setValue("idfamille", fam.value("idfamille"));
    gen.setValue("lib_genr", "Lithops");
    QVERIFY(gen.post());
    // Leaving and coming back makes the detail re-read by the new key, which now finds the one
    // genre stored under it.
    QVERIFY(fam.locate("lib_fam", "Orchidaceae"));
    QVERIFY(fam.locate("lib_fam", "Aizoaceae"));
    QCOMPARE(column(gen, "lib_genr"), QStringList({"Lithops"}));
  }

  void refusedDetailRowHoldsItsMaster() {
    Query fam(fx_.db()), gen(fx_.db());
    QVERIFY(openFamiliesAndGenera(fam, gen));
    QVERIFY(fam.locate("lib_fam", "Orchidaceae"));
    const int orchid = fam.value("idfamille").toInt();
    int refusals = 0;
    // Throwing vd::Abort refuses the post without raising an error, and refusals counts each time
    // the check ran.
    gen.beforePost = [&](vd::DataSet& ds) {
      if (ds.value("lib_genr").toString().isEmpty()) {
        ++refusals;
        throw vd::Abort();
      }
    };
    QVERIFY(gen.append());
    gen.setValue("idfamille", orchid);
    // The master does not move away from a detail row its check refuses: the row waits.
    QVERIFY(!fam.first());
    QCOMPARE(refusals, 1);
    QCOMPARE(fam.value("idfamille").toInt(), orchid);
    QCOMPARE(gen.state(), DataSetState::Insert);
    // Completed, it is stored with its master, which then moves.
    gen.setValue("lib_genr", "Vanda");
    // With a name the check passes, so the detail row is stored under the orchid key before the
    // master moves.
    QVERIFY(fam.first());
    QCOMPARE(gen.state(), DataSetState::Browse);
    QCOMPARE(fx_.db().scalar("select idfamille from genre where lib_genr = 'Vanda'").toInt(), orchid);
  }

  void clientOrderAndFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("ids");
    // ids are idplante values in the order shown; an empty filter leaves filtering off and an
    // empty order keeps the server order by idplante.
    QTest::newRow("no filter, server order") << "" << "" << QStringList{"1", "2", "3", "4", "5", "6", "7"};
    // Several order fields are separated by semicolons, and a field may be followed by DESC.
    QTest::newRow("species then variety") << "" << "esp;var" << QStringList{"7", "5", "6", "1", "4", "3", "2"};
    QTest::newRow("descending price") << "" << "prix DESC" << QStringList{"2", "1", "6", "3", "7", "5", "4"};
    // Field names and True/False are read regardless of case (STK here, stk below).
    QTest::newRow("boolean true") << "STK = True" << "" << QStringList{"1", "2", "4", "5", "6"};
    QTest::newRow("boolean false, by species") << "stk = false" << "esp" << QStringList{"7", "3"};
    QTest::newRow("whole number") << "IDGENRE = 4" << "" << QStringList{"5", "6"};
    QTest::newRow("text ignores case") << "esp = 'ELONGATA'" << "" << QStringList{"5", "6"};
    // A trailing * in a text makes it a match on the beginning of the value.
    QTest::newRow("text prefix") << "esp = 'wal*'" << "" << QStringList{"2"};
    QTest::newRow("and, or, parentheses") << "(prix >= 10 AND stk = True) OR esp = 'aurea'" << "esp DESC"
                                          << QStringList{"2", "1", "6", "7"};
    QTest::newRow("null test") << "var IS NOT NULL" << "" << QStringList{"2", "6"};
    // A NULL prix never satisfies a comparison, so only plant 5, priced 4.5 in the locate data, is
    // kept.
    QTest::newRow("null never compares") << "prix < 5" << "" << QStringList{"5"};
    // NOT negates typ <> 'H', keeping the rows whose typ equals 'H'.
    QTest::newRow("not, different") << "NOT typ <> 'H'" << "" << QStringList{"4"};
    QTest::newRow("date literal") << "dacq >= '2020-01-01'" << "" << QStringList{"1", "2"};
    QTest::newRow("like") << "esp LIKE '%ata'" << "esp;var" << QStringList{"5", "6", "1"};
  }
  void clientOrderAndFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, order);
    QFETCH(QStringList, ids);
    Query q(fx_.db());
    q.setSql("select idplante, idgenre, esp, var, typ, stk, prix, dacq from plante order by idplante");
    q.setFilter(filter);
    // The filter text takes effect only once filtering is on, and it is turned on only when there
    // is a text.
    q.setFiltered(!filter.isEmpty());
    q.setIndexFieldNames(order);
    QVERIFY(q.open());
    QCOMPARE(column(q, "idplante"), ids);
    // Turning the filter off and the order away gives back every row in server order,
    // still on the same current row.
    QVERIFY(q.last());
    const QVariant current = q.value("idplante");
    q.setFiltered(false);
    q.setIndexFieldNames("");
    QCOMPARE(column(q, "idplante"), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    QCOMPARE(q.value("idplante"), current);
  }

  void badFilterOrOrderIsRefused_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("order");
    QTest::newRow("unknown field") << "nope = 1" << "";
    QTest::newRow("unclosed text") << "esp = 'abc" << "";
    QTest::newRow("dangling operator") << "stk =" << "";
    QTest::newRow("unknown order field") << "" << "esp;nope";
  }
  void badFilterOrOrderIsRefused() {
    QFETCH(QString, filter);
    QFETCH(QString, order);
    Query q(fx_.db());
    q.setSql("select idplante, esp, stk from plante");
    QVERIFY(q.open());
    try {
      // Exactly one of these calls must throw DbError before QFAIL; the filter is set after
      // filtering is on, so its text is read as soon as it is set.
      if (!filter.isEmpty()) {
        q.setFiltered(true);
        q.setFilter(filter);
      } else {
        q.setIndexFieldNames(order);
      }
      QFAIL("an expression that cannot be read must be refused");
    } catch (const vd::DbError& e) {
      QVERIFY(!e.message().isEmpty());
    }
    // A refused expression leaves all seven rows visible.
    QCOMPARE(q.recordCount(), 7);
  }

  void locateFindsFirstMatch_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    // The test starts on the second row (idplante 2), which is why a miss, or a hit on 2, leaves
    // idplante 2 current with no signal.
    QTest::addColumn<int>("found");  // 0: not found, current row stays
    QTest::newRow("key as whole number") << QStringList{"IDPLANTE"} << QVariantList{6} << false << false << 6;
    QTest::newRow("key given as text") << QStringList{"idplante"} << QVariantList{"3"} << false << false << 3;
    QTest::newRow("key as 64-bit") << QStringList{"idplante"} << QVariantList{qlonglong(7)} << false << false << 7;
    // Plant 5 spells its species 'elongata' and plant 6 'Elongata', so an exact-case search finds
    // 6 while a search ignoring case stops at 5.
    QTest::newRow("text, exact case") << QStringList{"esp"} << QVariantList{"Elongata"} << false << false << 6;
    QTest::newRow("text, any case") << QStringList{"esp"} << QVariantList{"ELONGATA"} << true << false << 5;
    QTest::newRow("text, beginning") << QStringList{"esp"} << QVariantList{"walk"} << false << true << 2;
    QTest::newRow("two fields") << QStringList{"esp", "var"} << QVariantList{"Elongata", "cristata"} << false << false << 6;
    // An invalid QVariant matches a NULL column: plant 4 has idgenre 3 and no price.
    QTest::newRow("null matches null") << QStringList{"idgenre", "prix"} << QVariantList{3, QVariant()} << false << false << 4;
    QTest::newRow("double") << QStringList{"prix"} << QVariantList{4.5} << false << false << 5;
    QTest::newRow("missing") << QStringList{"esp"} << QVariantList{"nobilis"} << false << false << 0;
  }
  void locateFindsFirstMatch() {
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(int, found);
    Query q(fx_.db());
    q.setSql("select * from plante order by idplante");
    QVERIFY(q.open());
    // moveTo(1) puts the second row current before the spy starts, so only the move made by locate
    // is counted.
    QVERIFY(q.moveTo(1));
    QSignalSpy moved(&q, &vd::DataSet::currentChanged);
    QCOMPARE(q.locate(fields, values, {caseInsensitive, partial}), found != 0);
    QCOMPARE(q.value("idplante").toInt(), found ? found : 2);
    // currentChanged fires only when locate actually changes the row.
    QCOMPARE(moved.count(), found && found != 2 ? 1 : 0);
  }

  void refreshKeepsRowAndBookmarkToDeletedRowIsIgnored() {
    Query q(fx_.db());
    q.setSql("select idplante, esp from plante");
    // Ordering by esp makes row positions differ from idplante, so keeping the row and keeping the
    // position give different results.
    q.setIndexFieldNames("esp");
    QVERIFY(q.open());
    QVERIFY(q.locate("idplante", 3));
    const vd::Bookmark nobile = q.bookmark();
    QVERIFY(q.locate("idplante", 5));
    const vd::Bookmark elongata = q.bookmark();
    fx_.db().exec("DELETE FROM plante WHERE idplante = 3");
    // One row is deleted and one inserted behind the data set's back, so the refreshed count is
    // still seven.
    fx_.db().exec("INSERT INTO plante (idfamille, idgenre, idsgenre, esp) VALUES (1, 1, 1, 'aclandiae')");
    QVERIFY(q.refresh());
    // refresh finds the current row again by its identity, not by its former position.
    QCOMPARE(q.value("idplante").toInt(), 5);  // the refresh kept the row, not the position
    QCOMPARE(q.recordCount(), 7);
    // A bookmark to a deleted row is invalid, and going to it fails without moving.
    QVERIFY(!q.bookmarkValid(nobile));
    QVERIFY(!q.gotoBookmark(nobile));
    QCOMPARE(q.value("idplante").toInt(), 5);
    QVERIFY(q.first());
    QVERIFY(q.gotoBookmark(elongata));
    QCOMPARE(q.value("esp").toString(), "elongata");
    // The current row itself deleted elsewhere: the refresh stays at the same position.
    fx_.db().exec("DELETE FROM plante WHERE idplante = 5");
    const int at = q.recNo();
    QVERIFY(q.refresh());
    QCOMPARE(q.recNo(), at);
    QCOMPARE(q.value("esp").toString(), "Elongata");
  }

  // Views are reset, and the row announced, only when the rows read again differ; views never
  // see another row meanwhile.
  void refreshResetsViewsOnlyForChangedRowsAndKeepsTheirRow() {
    Query q(fx_.db());
    q.setSql("select idplante, esp from plante");
    q.setIndexFieldNames("esp");
    QVERIFY(q.open());
    QVERIFY(q.locate("idplante", 5));
    // The spies start after open, so they count only what refresh emits.
    QSignalSpy resets(&q, &QAbstractItemModel::modelReset);
    QSignalSpy announced(&q, &vd::DataSet::currentChanged);
    QList<int> seenDuringReset;
    // Records the current idplante at the moment of each reset, showing that views never see
    // another row while the reset runs.
    connect(&q, &QAbstractItemModel::modelReset, &q, [&] { seenDuringReset << q.value("idplante").toInt(); });
    const quint64 before = fx_.db().statementCount();
    QVERIFY(q.refresh());
    // The statement count grows even though nothing changed: refresh always reads again.
    QVERIFY(fx_.db().statementCount() > before);  // read again all the same
    QCOMPARE(resets.count(), 0);
    QCOMPARE(announced.count(), 0);
    QCOMPARE(q.value("idplante").toInt(), 5);
    // Renaming plant 3 changes the rows read and their esp order, so the next refresh resets the
    // views once and announces the row once, still plant 5.
    fx_.db().exec("UPDATE plante SET esp = 'aaa' WHERE idplante = 3");
    QVERIFY(q.refresh());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(seenDuringReset, QList<int>{5});
    QCOMPARE(q.value("idplante").toInt(), 5);
  }

  void beforeHandlerAbandonsSilently() {
    Query q(fx_.db());
    q.setSql("select * from famille order by idfamille");
    QVERIFY(q.open());
    bool refuse = true;
    // An Abort from beforePost makes post return false, keeps the edit and its values, and sends
    // no statement.
    q.beforePost = [&refuse](vd::DataSet&) {
      if (refuse) throw vd::Abort();
    };
    QVERIFY(q.edit());
    q.setValue("lib_fam", "Orchidées");
    const quint64 before = fx_.db().statementCount();
    QVERIFY(!q.post());
    QCOMPARE(q.state(), DataSetState::Edit);
    QCOMPARE(q.value("lib_fam").toString(), "Orchidées");
    QVERIFY(q.isModified());
    QCOMPARE(fx_.db().statementCount(), before);
    // Moving away needs the post, which is abandoned again: the row stays where it is.
    QVERIFY(!q.next());
    QCOMPARE(q.recNo(), 0);
    QCOMPARE(q.state(), DataSetState::Edit);
    refuse = false;
    QVERIFY(q.post());
    QCOMPARE(q.state(), DataSetState::Browse);
    QCOMPARE(fx_.db().scalar("SELECT lib_fam FROM famille WHERE idfamille = 1").toString(), "Orchidées");

    // Abandoned insert and edit leave the state as it was.
    q.beforeInsert = [](vd::DataSet&) { throw vd::Abort(); };
    q.beforeEdit = [](vd::DataSet&) { throw vd::Abort(); };
    QVERIFY(!q.append());
    QVERIFY(!q.edit());
    QCOMPARE(q.state(), DataSetState::Browse);
    QCOMPARE(q.recordCount(), 3);
  }

  void postedInsertGetsItsKeyAndDefaults() {
    Query q(fx_.db());
    q.setSql("select * from plante where idgenre = :idgenre");
    // IDGENRE binds :idgenre despite the case; genre 5 has one stored plant, so the appended row
    // makes the count 2.
    q.setParam("IDGENRE", 5);
    QVERIFY(q.open());
    int afterPost = 0;
    q.afterPost = [&afterPost](vd::DataSet&) { ++afterPost; };
    QVERIFY(q.append());
    QCOMPARE(q.state(), DataSetState::Insert);
    QCOMPARE(q.recordCount(), 2);
    q.setValue("idfamille", 2);
    // Text values are converted to the column types: "5" becomes a whole number and "7,5", written
    // with a decimal comma, reads as 7.5.
    q.setValue("idgenre", "5");
    q.setValue("idsgenre", 5);
    q.setValue("esp", "huascha");
    q.setValue("prix", "7,5");
    q.setValue("dacq", QDate(2024, 3, 1));
    QVERIFY(q.post());
    QCOMPARE(afterPost, 1);
    const QVariant key = q.value("idplante");
    // The key must exceed the seven seeded plants and equal the connection's lastInsertId, so the
    // post reads back the key the server assigned.
    QVERIFY(key.toUInt() > 7);
    QCOMPARE(key.toULongLong(), fx_.db().lastInsertId());
    // numpl and stk were never set; after the post the row shows the table's defaults.
    QCOMPARE(q.value("numpl").toInt(), 1);             // default of the table
    QCOMPARE(q.value("stk"), QVariant(false));          // tinyint(1) reads as a Boolean
    QCOMPARE(q.value("prix").toDouble(), 7.5);
    QCOMPARE(fx_.db().scalar("SELECT dacq FROM plante WHERE idplante = :k", {{"k", key}}).toDate(), QDate(2024, 3, 1));
  }

  // The window pattern of dated records: the check before the post stores the row itself inside
  // a transaction with its calendar entry, then ends the outer post silently.
  void postFromInsideTheCheckBeforePost() {
    Query q(fx_.db());
    q.setSql("select * from rempotage where idplante = :idplante");
    q.setParam("idplante", 1);
    QVERIFY(q.open());
    bool inner = false;
    // The handler posts the same data set from inside its own check; the inner flag makes the
    // nested beforePost return at once, so the nesting stops one level down.
    q.beforePost = [&](vd::DataSet& ds) {
      if (inner) return;
      fx_.db().startTransaction();
      inner = true;
      const bool stored = ds.post();
      inner = false;
      QVERIFY(stored);
      fx_.db().exec("INSERT INTO calendrier (ev_mois, typ, dat, annee, mois, idsource, idplante, titre, obs) "
                    "VALUES (0, 1, :d, 2025, 3, :src, 1, 'Cattleya labiata', 'Rempotage')",
                    {{"d", ds.value("drempot")}, {"src", ds.value("idrempot")}});
      fx_.db().commit();
      // The Abort after commit ends the outer post quietly; because the inner post already stored
      // the row, the state is Browse even though post returns false.
      throw vd::Abort();
    };
    QVERIFY(q.append());
    q.setValue("idplante", 1);
    q.setValue("drempot", "2025-03-22");
    QVERIFY(!q.post());  // the outer post was ended silently...
    QCOMPARE(q.state(), DataSetState::Browse);  // ...after the inner one stored the row
    QCOMPARE(count("rempotage"), 1);
    QCOMPARE(fx_.db().scalar("SELECT idsource FROM calendrier").toUInt(), q.value("idrempot").toUInt());
    QCOMPARE(q.value("drempot").toDate(), QDate(2025, 3, 22));
    fx_.db().execText("DELETE FROM calendrier");

    // A handler that stores the row and lets the outer post go on does not store it twice.
    q.beforePost = [&](vd::DataSet& ds) {
      if (inner) return;
      inner = true;
      ds.post();
      inner = false;
    };
    QVERIFY(q.append());
    q.setValue("idplante", 1);
    q.setValue("drempot", QDate(2025, 4, 1));
    QVERIFY(q.post());
    QCOMPARE(count("rempotage"), 2);
    QCOMPARE(q.recordCount(), 2);
  }

  void gridShowsEditsAndFollowsTheDataSet() {
    Query q(fx_.db());
    q.setSql("select idfamille, lib_fam from famille order by idfamille");
    QVERIFY(q.open());
    QTableView view;
    view.setModel(&q);
    // The link keeps the view's current index and the data set's current row in step in both
    // directions, as the next assertions check.
    vd::CurrentRowLink link(&q, view.selectionModel());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(q.locate("idfamille", 2));
    QCOMPARE(view.currentIndex().row(), 1);
    view.setCurrentIndex(q.index(2, 1));
    QCOMPARE(q.value("idfamille").toInt(), 3);

    // Typing into a cell puts the row in editing; leaving the row stores it.
    view.setCurrentIndex(q.index(0, 1));
    // F2 opens the cell editor; the focused widget is taken to be the grid's QLineEdit.
    QTest::keyClick(&view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Orchids");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(q.state(), DataSetState::Edit);  // the grid commits the editor's text later
    QCOMPARE(q.data(q.index(0, 1)).toString(), "Orchids");
    // The edit is held in the data set only; the database still has the old name until the row is
    // left.
    QCOMPARE(fx_.db().scalar("SELECT lib_fam FROM famille WHERE idfamille = 1").toString(), "Orchidaceae");
    // Moving to the next row posts the edit, so the database gets the new name and the state
    // returns to Browse.
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(q.state(), DataSetState::Browse);
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(fx_.db().scalar("SELECT lib_fam FROM famille WHERE idfamille = 1").toString(), "Orchids");

    // A refused post keeps both the data set and the grid on the edited row, and says why.
    QSignalSpy refused(&q, &vd::DataSet::modelError);
    // 'ORCHIDS' differs from the name just stored only by case, which the unique key refuses; the
    // Down key then triggers the post, and modelError carries the server's message.
    QVERIFY(q.setData(q.index(1, 1), "ORCHIDS"));
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.first().first().toString().startsWith("Duplicata du champ"));
    QCOMPARE(q.state(), DataSetState::Edit);
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(view.currentIndex().row(), 1);
    // cancel drops the edit and shows the stored value again.
    q.cancel();
    QCOMPARE(q.data(q.index(1, 1)).toString(), "Cactaceae");
  }

  void serverRefusalKeepsTheRowInEditing() {
    Query q(fx_.db());
    q.setSql("select * from famille");
    QVERIFY(q.open());
    QVERIFY(q.append());
    q.setValue("lib_fam", "cactaceae");
    // A server refusal, unlike an Abort, reaches the caller as DbError, and the row stays in
    // Insert with its value.
    try {
      q.post();
      QFAIL("duplicate family accepted");
    } catch (const vd::DbError& e) {
      QVERIFY2(e.message().startsWith("Duplicata du champ 'cactaceae'"), qPrintable(e.message()));
    }
    QCOMPARE(q.state(), DataSetState::Insert);
    QCOMPARE(q.value("lib_fam").toString(), "cactaceae");
    q.cancel();
    // cancel discards the appended row, so there are three families again.
    QCOMPARE(q.recordCount(), 3);
  }

  // A value that does not read as the column's type is refused under the name the user sees.
  void unreadableValueNamesTheField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");
    QTest::newRow("label given by the window") << "prix" << "Prix payé" << "« 12 euros » n'est pas une valeur correcte pour le champ « Prix payé ».";
    QTest::newRow("known column") << "prix" << "" << "« 12 euros » n'est pas une valeur correcte pour le champ « Prix d'achat ».";
    QTest::newRow("date") << "dacq" << "" << "« 12 euros » n'est pas une valeur correcte pour le champ « Date d'acquisition ».";
  }
  void unreadableValueNamesTheField() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, expected);
    Query q(fx_.db());
    q.setSql("select idplante, prix, dacq from plante");
    QVERIFY(q.open());
    if (!label.isEmpty()) q.setDisplayLabel(field, label);
    try {
      q.setValue(field, "12 euros");
      QFAIL("a text that is not a value was taken");
    } catch (const vd::DbError& e) {
      QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
      QVERIFY2(!e.message().contains("« " + field + " »"), qPrintable(e.message()));
    }
    // Drops whatever edit the refused setValue left behind.
    q.cancel();
  }

  void onlyTheRowsOwnColumnsAreWritten() {
    Query q(fx_.db());
    q.setSql("select p.idplante, p.esp, g.lib_genr, concat(g.lib_genr, ' ', p.esp) as nom "
             "from plante p join genre g on g.idgenre = p.idgenre order by p.idplante");
    QVERIFY(q.open());
    // The updating table is plante, the table that owns the selected columns idplante and esp.
    QCOMPARE(q.updatingTable(), "plante");
    // Only plante's own columns are editable; the joined lib_genr and the computed nom are not.
    QVERIFY(q.flags(q.index(0, q.fieldIndex("esp"))) & Qt::ItemIsEditable);
    QVERIFY(!(q.flags(q.index(0, q.fieldIndex("lib_genr"))) & Qt::ItemIsEditable));
    QVERIFY(!(q.flags(q.index(0, q.fieldIndex("nom"))) & Qt::ItemIsEditable));
    QVERIFY(q.edit());
    q.setValue("esp", "labiata var. coerulea");
    // setValue on the joined and computed columns is accepted, but only esp is written, so genre 1
    // keeps 'Cattleya'.
    q.setValue("lib_genr", "Laelia");
    q.setValue("nom", "Laelia labiata");
    QVERIFY(q.post());
    QCOMPARE(fx_.db().scalar("SELECT esp FROM plante WHERE idplante = 1").toString(), "labiata var. coerulea");
    QCOMPARE(fx_.db().scalar("SELECT lib_genr FROM genre WHERE idgenre = 1").toString(), "Cattleya");
    // remove deletes only from plante: six plants, while the five genera stay.
    QVERIFY(q.remove());
    QCOMPARE(count("plante"), 6);
    QCOMPARE(count("genre"), 5);
  }

  void rolledBackTransactionLeavesNothing() {
    Query q(fx_.db());
    q.setSql("select * from genre");
    QVERIFY(q.open());
    // Both the data set's post and remove and the direct insert run inside the connection's
    // transaction, so the rollback undoes all three.
    fx_.db().startTransaction();
    QVERIFY(q.append());
    q.setValue("idfamille", 3);
    q.setValue("lib_genr", "Tillandsia");
    QVERIFY(q.post());
    fx_.db().exec("INSERT INTO sousgenre (idfamille, idgenre, lib_sg) VALUES (3, :g, 'Botanique')",
                  {{"g", q.value("idgenre")}});
    QVERIFY(q.locate("idgenre", 2));
    QVERIFY(q.remove());
    fx_.db().rollback();
    QCOMPARE(count("genre"), 5);
    QCOMPARE(count("sousgenre"), 0);
    // The database is back to five genera; refresh makes the data set read them again.
    QVERIFY(q.refresh());
    QCOMPARE(q.recordCount(), 5);
  }

  void zeroDateStaysApartFromNull() {
    Query q(fx_.db());
    q.setSql("select idplante, dacq from plante where idplante in (3, 4) order by idplante");
    QVERIFY(q.open());
    // Plant 3 holds a zero date, which must stay apart from a NULL: it is not null, whereas plant
    // 4's dacq is.
    QVERIFY(vd::isZeroDate(q.value("dacq")));
    QVERIFY(!q.isNull("dacq"));
    QVERIFY(q.next());
    QVERIFY(q.isNull("dacq"));
  }

  void modelStaysConsistentThroughEveryOperation() {
    Query q(fx_.db());
    // The tester checks every signal and row count the data set emits as a model, through all the
    // operations below.
    QAbstractItemModelTester tester(&q, QAbstractItemModelTester::FailureReportingMode::QtTest);
    q.setSql("select idplante, esp, var, stk, prix from plante");
    QVERIFY(q.open());
    QCOMPARE(q.rowCount(), 7);
    QCOMPARE(q.columnCount(), 5);
    q.setIndexFieldNames("esp DESC");
    q.setFilter("stk = True");
    q.setFiltered(true);
    // stk = True keeps plants 1, 2, 4, 5 and 6.
    QCOMPARE(q.rowCount(), 5);
    // insert adds a model row and cancel removes it again, both under the tester's watch.
    QVERIFY(q.insert());
    QCOMPARE(q.rowCount(), 6);
    q.cancel();
    // Editing row 2's esp starts an edit; after the post 'zygopetalum' sorts first under esp DESC,
    // and the current row follows it to 0.
    QVERIFY(q.setData(q.index(2, 1), "zygopetalum"));
    QCOMPARE(q.state(), DataSetState::Edit);
    QVERIFY(q.post());
    QCOMPARE(q.data(q.index(0, 1)).toString(), "zygopetalum");  // re-sorted after the post
    QCOMPARE(q.recNo(), 0);
    // Unchecking stk through the check-state role means the posted row no longer matches stk =
    // True, so it drops out: four rows.
    QVERIFY(q.setData(q.index(0, 3), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(q.post());
    QCOMPARE(q.rowCount(), 4);  // filtered out once stored
    QVERIFY(q.remove());
    QVERIFY(q.refresh());
    // close empties the model: zero rows.
    q.close();
    QCOMPARE(q.rowCount(), 0);
  }
};

QTEST_MAIN(TestDataSet)
#include "test_dataset.moc"
