// The family, genus and subgenus editors: cascade deletes, the subgenus a new genus gets, and
// the creation modes the plant sheet uses.
#include <QComboBox>

#include "datatree.h"
#include "lookupcombo.h"
#include "referencefixture.h"

using namespace vd;
using namespace vd::test;

class TestClassification : public ReferenceTest {
  Q_OBJECT
 private slots:

  void cascadeDeleteAfterOneConfirmation_data();
  void cascadeDeleteAfterOneConfirmation();
  void newGenusGetsTheChosenSubgenus_data();
  void newGenusGetsTheChosenSubgenus();
  void editedGenusNeverGetsASubgenus();
  void failedSubgenusRollsTheGenusBack();
  void emptyLevelsOfferNothingButNew();
  void treeShowsTheLevelsInTheirColours();
  void creerGenre();
  void creerSGenreOnAnotherFamily();
  void creerSGenreCancelled();
};

// Each row names a form, the exact confirmation text it must show, and the table counts left after
// Yes, written in the same "table n, ..." form that the test builds from the snapshot.
void TestClassification::cascadeDeleteAfterOneConfirmation_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("left");  // what remains, as table counts
  // Deleting from the family window must leave one family, one genus, one subgenus and no plant,
  // so the family's genera, subgenera and plants all go in the same operation.
  QTest::newRow("family") << "fFamille"
                          << "ATTENTION : \r\nCette opération supprimera définitivement toutes les informations "
                             "concernant cette famille ainsi que tous les genres, sous-genres et plantes de cette "
                             "famille, confirmez-vous ?"
                          << "famille 1, genre 1, sousgenre 1, plante 0";
  QTest::newRow("genus") << "fGenre"
                         << "ATTENTION : \r\nCette opération supprimera définitivement toutes les informations "
                            "concernant ce genre ainsi que tous les sous-genres et plantes de ce genre, confirmez-vous ?"
                         << "famille 2, genre 2, sousgenre 1, plante 0";
  QTest::newRow("subgenus") << "fSGenre"
                            << "ATTENTION : \r\nCette opération supprimera définitivement toutes les informations "
                               "concernant ce sous-genre ainsi que tous les plantes de ce sous-genre, confirmez-vous ?"
                            << "famille 2, genre 3, sousgenre 2, plante 1";
}

// Checks that the first Delete, answered by default, changes nothing. It then checks that a second
// Delete answered Yes removes the whole branch after a single question.
void TestClassification::cascadeDeleteAfterOneConfirmation() {
  QFETCH(QString, form);
  QFETCH(QString, question);
  QFETCH(QString, left);
  QWidget* w = db->openAny(form);
  const auto before = db->snapshot();
  // No (the default) deletes nothing.
  click(w, "bSup");
  // Only one dialog may appear, and its text must match the row's question exactly, including the
  // "\r\n" after the warning.
  QCOMPARE(db->ts.dialogs.texts(), QStringList{question});
  QCOMPARE(db->ts.dialogs.calls.first().type, MsgType::Confirmation);
  QCOMPARE(db->snapshot(), before);
  // Yes takes the whole branch at once, plants included, without another question.
  db->ts.dialogs.answers.enqueue(mbYes);
  click(w, "bSup");
  // Two calls in all, one per click, shows that the Yes path asked nothing more before deleting.
  QCOMPARE(db->ts.dialogs.calls.size(), 2);
  const auto after = db->snapshot();
  QStringList counts;
  // Builds a string such as "famille 2, genre 2, sousgenre 1, plante 0" from the snapshot, keyed
  // by table name, so that the row's expected counts compare as one string.
  for (const char* t : {"famille", "genre", "sousgenre", "plante"}) counts << QString("%1 %2").arg(t).arg(after[t]);
  QCOMPARE(counts.join(", "), left);
  // Synonyms must go too; zero is required whatever branch was removed.
  QCOMPARE(db->count("synonyme"), 0);
  // The tree no longer shows the branch.
  auto* tree = control<QTreeView>(w, "DBTreeView1");
  // Searches the whole tree for an exact "Anthurium" node, stopping at the first hit. Deleting a
  // subgenus keeps its genus, so that row is exempt.
  QVERIFY(tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, "Anthurium", 1,
                               Qt::MatchRecursive | Qt::MatchExactly).isEmpty() ||
          form == "fSGenre");
}

// The choice is the text set in the subgenus combo before the first save. The expected value is
// the comma-joined list of subgenus names the new genus receives, and "Aucun" must give none.
void TestClassification::newGenusGetsTheChosenSubgenus_data() {
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QString>("subgenera");
  QTest::newRow("Aucun") << "Aucun" << "";
  QTest::newRow("Botanique") << "Botanique" << "Botanique";
  QTest::newRow("Hybride") << "Hybride" << "Hybride";
}

void TestClassification::newGenusGetsTheChosenSubgenus() {
  QFETCH(QString, choice);
  QFETCH(QString, subgenera);
  auto* w = db->open<TfGenre>("fGenre");
  // Before any choice the combo already reads Botanique, which is what a new genus gets when the
  // user changes nothing.
  QCOMPARE(w->cSGenre->currentText(), QString("Botanique"));
  // Picking the family node is what lets New pre-fill the family lookup, as the next check shows.
  QVERIFY(pickNode(w, "Cactaceae"));
  click(w, "bNew");
  QCOMPARE(w->cFamille->currentText(), QString("Cactaceae"));
  // Typed in lower case; the query below looks for 'Echinopsis', so the stored name is
  // capitalised.
  QTest::keyClicks(w->cGenre, "echinopsis");
  w->cSGenre->setCurrentText(choice);
  QTest::keyClick(w->cGenre, Qt::Key_F8);
  // Family 2 is the family picked above, the same one that CreerGenre(2) shows as Cactaceae later
  // in this file.
  const int idgenre = db->value("select idgenre from genre where lib_genr = 'Echinopsis' and idfamille = 2").toInt();
  QVERIFY(idgenre > 0);
  QStringList names;
  // Each subgenus created for the genus must carry the genus's family as well; the loop checks
  // idfamille on every returned row.
  for (const Row& r : db->db().query("select lib_sg, idfamille from sousgenre where idgenre = :g", {{"g", idgenre}}).rows) {
    names << r[0].toString();
    QCOMPARE(r[1].toInt(), 2);
  }
  QCOMPARE(names.join(","), subgenera);
  // Genus and subgenus are written together, and no transaction may stay open after the save.
  QVERIFY(!db->db().inTransaction());
}

// The subgenus combo only matters for a new genus. Saving an edit of genus 1 renames it, with "ii"
// appended to "Anthurium", and leaves the subgenus count unchanged.
void TestClassification::editedGenusNeverGetsASubgenus() {
  auto* w = db->open<TfGenre>("fGenre");
  w->cSGenre->setCurrentText("Hybride");
  const int before = db->count("sousgenre");
  QTest::keyClicks(w->cGenre, "ii");
  QTest::keyClick(w->cGenre, Qt::Key_F8);
  QCOMPARE(db->value("select lib_genr from genre where idgenre = 1").toString(), QString("Anthuriumii"));
  QCOMPARE(db->count("sousgenre"), before);
}

// refuseInserts makes the subgenus insert fail, through a trigger named vd_refuse that is dropped
// later. The unchanged snapshot then proves that the genus row written first was undone as well.
void TestClassification::failedSubgenusRollsTheGenusBack() {
  auto* w = db->open<TfGenre>("fGenre");
  db->refuseInserts("sousgenre");
  const auto before = db->snapshot();
  click(w, "bNew");
  QTest::keyClicks(w->cGenre, "zamia");
  click(w, "bSave");
  QCOMPARE(db->snapshot(), before);
  // The failure is reported once, as an error box.
  QCOMPARE(db->ts.dialogs.count("message"), 1);
  QCOMPARE(db->ts.dialogs.calls.first().type, MsgType::Error);
  // The new genus waits, as typed, for another try.
  QCOMPARE(w->qGenre.state(), DataSetState::Insert);
  QCOMPARE(w->cGenre->text(), QString("Zamia"));
  QVERIFY(w->bSave->isEnabled());
  QVERIFY(!db->shell.navigationEnabled());
  // With the refusal gone, the same pending row saves on the next click without being retyped.
  db->db().execText("drop trigger vd_refuse");
  click(w, "bSave");
  QCOMPARE(db->count("genre", "lib_genr = 'Zamia'"), 1);
  // The retry creates the default Botanique subgenus, since the combo was never changed in this
  // test.
  QCOMPARE(db->count("sousgenre s join genre g using (idgenre)", "g.lib_genr = 'Zamia' and s.lib_sg = 'Botanique'"), 1);
  QVERIFY(db->shell.navigationEnabled());
}

// Empties the family table. Then the family window may offer only New, and the genus window may
// offer nothing, since no family exists to hold a genus.
void TestClassification::emptyLevelsOfferNothingButNew() {
  db->db().execText("delete from famille");
  auto* f = db->open<TfFamille>("fFamille");
  QVERIFY(f->bNew->isEnabled());
  QVERIFY(!f->bSup->isEnabled() && !f->bSave->isEnabled() && !f->bCancel->isEnabled());
  auto* g = db->open<TfGenre>("fGenre");
  QVERIFY(!g->bNew->isEnabled() && !g->bSup->isEnabled() && !g->bSave->isEnabled() && !g->pGenre->isEnabled());
  // Insert pressed in the genus tree must not start a row when there is no family.
  QTest::keyClick(g->DBTreeView1, Qt::Key_Insert);
  QCOMPARE(g->qGenre.state(), DataSetState::Browse);
  // A family without genera offers New only.
  db->db().execText("insert into famille (idfamille, lib_fam) values (9,'Begoniaceae')");
  // FormActivate reloads the levels, which is how the new family 9 reaches the genus window
  // without reopening it.
  g->FormActivate();
  QVERIFY(g->bNew->isEnabled() && !g->bSup->isEnabled() && !g->pGenre->isEnabled());
}

// Walks down the tree by index: the first family, its first genus, and that genus's second child,
// which must be Hybride.
void TestClassification::treeShowsTheLevelsInTheirColours() {
  auto* w = db->open<TfSGenre>("fSGenre");
  QAbstractItemModel* m = w->DBTreeView1->model();
  const QModelIndex fam = m->index(0, 0);
  const QModelIndex genus = m->index(0, 0, fam);
  const QModelIndex sub = m->index(1, 0, genus);
  QCOMPARE(sub.data().toString(), QString("Hybride"));
  // Each level has its own foreground colour: (0,0,0x80) for families, (0,0x80,0x80) for genera
  // and (0x80,0,0x80) for subgenera.
  QCOMPARE(fam.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0x80));
  QCOMPARE(genus.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0x80, 0x80));
  QCOMPARE(sub.data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0, 0x80));
  QVERIFY(fam.data(Qt::FontRole).value<QFont>().bold());
  // Family nodes are bold and drawn with a larger pixel size than subgenus nodes.
  QVERIFY(fam.data(Qt::FontRole).value<QFont>().pixelSize() > sub.data(Qt::FontRole).value<QFont>().pixelSize());
  // Picking a subgenus moves the record panel to it; the lookups show its family and genus.
  QVERIFY(pickNode(w, "Araceae/Anthurium/Hybride"));
  QCOMPARE(w->cSGenre->text(), QString("Hybride"));
  QCOMPARE(w->cGenre->currentText(), QString("Anthurium"));
  QCOMPARE(w->cFamille->currentText(), QString("Araceae"));
  // In this window the family and genus lookups only display the picked node's parents and cannot
  // be changed.
  QVERIFY(!w->cGenre->isEnabled() && !w->cFamille->isEnabled());
}

// Opening fGenre, then the plant sheet, then fGenre again brings back the same window, because
// openAny keeps one instance per form. CreerGenre is then called on a window that was opened
// before the sheet.
void TestClassification::creerGenre() {
  auto* w = db->open<TfGenre>("fGenre");
  db->openAny("fDetailPl");
  // The plant sheet asks for a genus in its plant's family; cancelling leaves the window open.
  w = db->open<TfGenre>("fGenre");
  // Family id 2 puts the new genus in Cactaceae, as the lookup check shows.
  w->CreerGenre(2);
  QVERIFY(w->creationMode());
  QCOMPARE(w->qGenre.state(), DataSetState::Insert);
  QCOMPARE(w->cFamille->currentText(), QString("Cactaceae"));
  // Escape gives up the row but keeps both the window and the creation mode. The plant sheet
  // receives a single FormActivate.
  QTest::keyClick(w->cGenre, Qt::Key_Escape);
  QVERIFY(db->isOpen("fGenre"));
  QVERIFY(w->creationMode());
  QCOMPARE(db->plantSheet->calls, QStringList{"FormActivate"});
  // A later save in the same window stores the genus there and closes the window.
  click(w, "bNew");
  QTest::keyClicks(w->cGenre, "ferocactus");
  click(w, "bSave");
  QCOMPARE(db->count("genre", "lib_genr = 'Ferocactus' and idfamille = 2"), 1);
  // The window is closed through deferred deletion, so posted DeferredDelete events must be
  // processed before isOpen can report it gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!db->isOpen("fGenre"));
  QVERIFY(db->shell.navigationEnabled());
}

// CreerSGenre(2, 3) opens an insertion under family 2 (Cactaceae) and genus 3 (Mammillaria), with
// both lookups set from the ids.
void TestClassification::creerSGenreOnAnotherFamily() {
  auto* w = db->open<TfSGenre>("fSGenre");
  db->openAny("fDetailPl");
  w = db->open<TfSGenre>("fSGenre");
  w->CreerSGenre(2, 3);
  QCOMPARE(w->qSGenre.state(), DataSetState::Insert);
  QCOMPARE(w->cFamille->currentText(), QString("Cactaceae"));
  QCOMPARE(w->cGenre->currentText(), QString("Mammillaria"));
  // Only Save stores the row: an activation meanwhile neither posts nor complains.
  w->FormActivate();
  QCOMPARE(w->qSGenre.state(), DataSetState::Insert);
  QVERIFY(db->ts.dialogs.calls.isEmpty());
  QTest::keyClicks(w->cSGenre, "hybride");
  QTest::keyClick(w->cSGenre, Qt::Key_F8);
  // The new subgenus is found by family 2, genus 3 and the capitalised name typed in lower case.
  const int id = db->value("select idsgenre from sousgenre where idfamille = 2 and idgenre = 3 and lib_sg = 'Hybride'")
                     .toInt();
  QVERIFY(id > 0);
  // The plant sheet is told to show the new subgenus, then the window closes.
  QCOMPARE(db->plantSheet->calls, QStringList{"AffichSGenre"});
  // The plant sheet receives genus 3 and the new subgenus id as its targets, then a single
  // AffichSGenre call.
  QCOMPARE(db->plantSheet->targets.first().IdGenreCible, 3);
  QCOMPARE(db->plantSheet->targets.first().IdSGenreCible, id);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!db->isOpen("fSGenre"));
  QVERIFY(db->shell.navigationEnabled());
}

// The plant sheet is opened first, then CreerSGenre(1, 2) blocks posting until the insertion is
// either saved or cancelled.
void TestClassification::creerSGenreCancelled() {
  db->openAny("fDetailPl");
  auto* w = db->open<TfSGenre>("fSGenre");
  w->CreerSGenre(1, 2);
  QVERIFY(w->postBlocked());
  // Escape lifts the block, returns to browsing and hands control back to the plant sheet with
  // FormActivate, while the window stays open.
  QTest::keyClick(w->cSGenre, Qt::Key_Escape);
  QVERIFY(!w->postBlocked());
  QCOMPARE(w->qSGenre.state(), DataSetState::Browse);
  QCOMPARE(db->plantSheet->calls, QStringList{"FormActivate"});
  QVERIFY(db->isOpen("fSGenre"));
  // Nothing may be stored for genus 2; a count of zero also needs genus 2 to have had no subgenus
  // before the call.
  QCOMPARE(db->count("sousgenre", "idgenre = 2"), 0);
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestClassification)
#include "test_classification.moc"
