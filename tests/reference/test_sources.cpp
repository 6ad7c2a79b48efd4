// The sources editor (site, mail, plants grid, creation for the plant sheet) and the labels
// editor: refusals of rows still in use.
#include <QTableView>

#include "datatree.h"
#include "plantprodgrid.h"
#include "referenceparts.h"
#include "referencefixture.h"
#include "richmemo.h"
#include "rtf.h"

using namespace vd;
using namespace vd::test;

class TestSources : public ReferenceTest {
  Q_OBJECT
 private slots:

  void siteWithoutScheme_data();
  void siteWithoutScheme();
  void typedCaseAndMailPicture();
  void mailWithoutDomainRefused();
  void mailAndSiteOnDoubleClick();
  void plantsOfTheSource();
  void usedRowsAreNotDeleted_data();
  void usedRowsAreNotDeleted();
  void unusedSeededSourceDeleted();
  void creerProduct_data();
  void creerProduct();
  void sameLabelInAnotherCategory();
  void observationsKeepRichText();
};

void TestSources::siteWithoutScheme_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::newRow("http") << "http://www.orchid.fr" << "www.orchid.fr";
  QTest::newRow("https, upper case") << "HTTPS://Www.Orchid.FR" << "www.orchid.fr";
  QTest::newRow("twice") << "http://https://a.fr" << "a.fr";
  QTest::newRow("none") << "serres.fr/accueil" << "serres.fr/accueil";
}

// The query reads idprod 5, the row behind the "Serres du Lac" node. selectAll makes the typed
// text replace the current site.
void TestSources::siteWithoutScheme() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  auto* w = db->open<TfProduct>("fProduct");
  QVERIFY(pickNode(w, "Serres du Lac"));
  w->cwww->selectAll();
  QTest::keyClicks(w->cwww, typed);
  QTest::keyClick(w->cwww, Qt::Key_F8);
  QCOMPARE(db->value("select www from product where idprod = 5").toString(), stored);
  QCOMPARE(w->cwww->text(), stored);
}

void TestSources::typedCaseAndMailPicture() {
  auto* w = db->open<TfProduct>("fProduct");
  QVERIFY(pickNode(w, "Serres du Lac"));
  w->cVille->selectAll();
  QTest::keyClicks(w->cVille, "Thonon-les-Bains");
  QTest::keyClicks(w->cPays, "france");
  // Letters, digits and dots before the at sign; a hyphen cannot be typed there.
  QTest::keyClicks(w->cmail, "Jean-Paul.Dupont@Orange.FR");
  QCOMPARE(w->cmail->text(), QString("jeanpaul.dupont@orange.fr"));
  // The validator accepts the converted address before it is saved.
  QVERIFY(w->cmail->hasAcceptableInput());
  QTest::keyClick(w->cmail, Qt::Key_F8);
  const Row r = db->db().query("select ville, pays, email from product where idprod = 5").rows.first();
  QCOMPARE(r[0].toString(), QString("THONON-LES-BAINS"));
  QCOMPARE(r[1].toString(), QString("FRANCE"));
  QCOMPARE(r[2].toString(), QString("jeanpaul.dupont@orange.fr"));
}

// A domain with no dot is refused at save time with a single message naming the field, and the
// column stays null.
void TestSources::mailWithoutDomainRefused() {
  auto* w = db->open<TfProduct>("fProduct");
  QVERIFY(pickNode(w, "Serres du Lac"));
  QTest::keyClicks(w->cmail, "jean@orange");
  QTest::keyClick(w->cmail, Qt::Key_F8);
  // Refused once, naming the field; the row waits in editing and the field has the focus.
  QCOMPARE(db->ts.dialogs.calls.size(), 1);
  QVERIFY2(db->ts.dialogs.calls.first().text.contains("« Adresse mail »"), qPrintable(db->ts.dialogs.calls.first().text));
  QVERIFY(db->value("select email from product where idprod = 5").isNull());
  // Edit rather than Insert, because an existing row was changed.
  QCOMPARE(w->qProduct.state(), DataSetState::Edit);
  QTRY_VERIFY(w->cmail->hasFocus());
  // End moves the cursor past "orange" so that ".fr" completes the address; the corrected save
  // raises no further dialog.
  QTest::keyClick(w->cmail, Qt::Key_End);
  QTest::keyClicks(w->cmail, ".fr");
  QTest::keyClick(w->cmail, Qt::Key_F8);
  QCOMPARE(db->ts.dialogs.calls.size(), 1);
  QCOMPARE(db->value("select email from product where idprod = 5").toString(), QString("jean@orange.fr"));
}

void TestSources::mailAndSiteOnDoubleClick() {
  auto* w = db->open<TfProduct>("fProduct");
  QVERIFY(pickNode(w, "Serres du Lac"));
  // Empty fields do nothing.
  QTest::mouseDClick(w->cmail, Qt::LeftButton);
  QTest::mouseDClick(w->cwww, Qt::LeftButton);
  QVERIFY(db->ts.desktop.mails.isEmpty());
  QVERIFY(db->ts.desktop.openedUrls.isEmpty());
  QVERIFY(pickNode(w, "Echange"));
  QTest::mouseDClick(w->cwww, Qt::LeftButton);
  QCOMPARE(db->ts.desktop.openedUrls, QStringList{"http://www.verdisca.fr"});
  // The address is written straight to the table, so FormActivate is needed to reload it into the
  // window.
  db->db().execText("update product set email = 'serres@lac.fr' where idprod = 5");
  w->FormActivate();
  QVERIFY(pickNode(w, "Serres du Lac"));
  QTest::mouseDClick(w->cmail, Qt::LeftButton);
  QCOMPARE(db->ts.desktop.mails.size(), 1);
  QCOMPARE(db->ts.desktop.mails.first().to, QString("serres@lac.fr"));
  QVERIFY(db->ts.desktop.mails.first().subject.isEmpty() && db->ts.desktop.mails.first().body.isEmpty());
  QVERIFY(db->ts.desktop.mails.first().dialog);
  // No mail client: the user is told.
  db->ts.desktop.mailResult = 1;
  QTest::mouseDClick(w->cmail, Qt::LeftButton);
  QCOMPARE(db->ts.dialogs.texts(), QStringList{"Erreur lors de l'envoi du mail"});
  db->ts.desktop.mailResult = 0;
}

// The plants grid lists the picked source's plants. At first the factory returns nullptr for
// fDetailPl, so double-clicks must not reach a plant sheet.
void TestSources::plantsOfTheSource() {
  auto* w = db->open<TfProduct>("fProduct");
  db->shell.factories.insert("fDetailPl", [] { return nullptr; });
  QVERIFY(pickNode(w, "Echange"));
  QCOMPARE(w->lPlantProd->model()->rowCount(), 0);
  QVERIFY(pickNode(w, "Serres du Lac"));
  QAbstractItemModel* m = w->lPlantProd->model();
  QCOMPARE(m->rowCount(), 2);
  const int esp = w->qPlantProd.fieldIndex("ESP");
  QCOMPARE(m->index(0, esp).data().toString(), QString("andreanum"));
  QCOMPARE(m->index(1, esp).data().toString(), QString("Rainbow"));
  // A plant out of the collection is red; the family shows once for its group.
  QVERIFY(!m->index(0, esp).data(Qt::ForegroundRole).isValid());
  QCOMPARE(m->index(1, esp).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  const int fam = w->qPlantProd.fieldIndex("LIB_FAM");
  QCOMPARE(m->index(0, fam).data().toString(), QString("Araceae"));
  // The second plant is in the same family group, so its family cell is empty.
  QCOMPARE(m->index(1, fam).data().toString(), QString());
  QCOMPARE(m->headerData(w->qPlantProd.fieldIndex("DACQ"), Qt::Horizontal).toString(), QString("Date acquisition"));
  // The source id column is hidden in the grid.
  QVERIFY(w->lPlantProd->isColumnHidden(w->qPlantProd.fieldIndex("IDPROD")));
  // Without a plant sheet nothing is asked of it.
  const QRect cell = w->lPlantProd->visualRect(m->index(1, esp));
  QTest::mouseDClick(w->lPlantProd->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(db->nav.IdPlanteCible, 0);
  // With one, double-click or Enter sets the target and activates it.
  db->shell.factories.insert("fDetailPl", [] { return db->plantSheet = new FakePlantSheet(db->nav); });
  w = db->open<TfProduct>("fProduct");
  QTest::mouseClick(w->lPlantProd->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(w->lPlantProd->viewport(), Qt::LeftButton, {}, cell.center());
  QVERIFY(db->plantSheet);
  QCOMPARE(db->plantSheet->calls.last(), QString("FormActivate"));
  QCOMPARE(db->plantSheet->targets.last().IdPlanteCible, 2);
  w = db->open<TfProduct>("fProduct");
  w->lPlantProd->setCurrentIndex(m->index(0, esp));
  // Enter on the first row targets plant 1 in the same way as a double-click.
  QTest::keyClick(w->lPlantProd, Qt::Key_Return);
  QCOMPARE(db->plantSheet->targets.last().IdPlanteCible, 1);
}

void TestSources::usedRowsAreNotDeleted_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("node");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("source") << "fProduct" << "Serres du Lac"
                          << "Cette opération supprimera définitivement ce producteur, confirmez-vous ?"
                          << "Provenance utilisée, suppression impossible";
  QTest::newRow("label") << "fLibCult" << "Lumière/Plein soleil"
                         << "Cette opération supprimera définitivement ce libellé, confirmez-vous ?"
                         << "Libellé utilisé, suppression impossible";
}

// Yes is queued for the question, yet a row still in use is refused: two dialogs appear, the
// second one informational, and nothing changes.
void TestSources::usedRowsAreNotDeleted() {
  QFETCH(QString, form);
  QFETCH(QString, node);
  QFETCH(QString, question);
  QFETCH(QString, refusal);
  QWidget* w = db->openAny(form);
  QVERIFY(pickNode(w, node));
  const auto before = db->snapshot();
  db->ts.dialogs.answers.enqueue(mbYes);
  QTest::keyClick(control(w, "DBTreeView1"), Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(db->ts.dialogs.texts(), QStringList({question, refusal}));
  QCOMPARE(db->ts.dialogs.calls.last().type, MsgType::Information);
  QCOMPARE(db->snapshot(), before);
  // Tree nodes may carry text after "  —", so only the part before it is compared with the last
  // path segment; "Lumière/Plein soleil" gives "Plein soleil".
  QCOMPARE(control<QTreeView>(w, "DBTreeView1")->currentIndex().data().toString().section("  —", 0, 0),
           node.section('/', -1));
}

// Deleting the unused source removes row 4 and its tree node.
void TestSources::unusedSeededSourceDeleted() {
  auto* w = db->open<TfProduct>("fProduct");
  QVERIFY(pickNode(w, "Provenance inconnue"));
  db->ts.dialogs.answers.enqueue(mbYes);
  click(w, "bSup");
  QCOMPARE(db->count("product", "idprod = 4"), 0);
  QVERIFY(w->DBTreeView1->model()->match(w->DBTreeView1->model()->index(0, 0), Qt::DisplayRole,
                                        "Provenance inconnue").isEmpty());
}

void TestSources::creerProduct_data() {
  QTest::addColumn<bool>("save");
  QTest::newRow("saved") << true;
  QTest::newRow("cancelled") << false;
}

// The plant sheet is opened, then the family window, so that the sheet is not the last window
// opened. Whether the row is saved or cancelled, the source window must close and the sheet must
// come back to the front.
void TestSources::creerProduct() {
  QFETCH(bool, save);
  // Opened from the plant sheet while another window was opened after it.
  QVERIFY(db->openAny("fDetailPl"));
  QVERIFY(db->openAny("fFamille"));
  auto* w = db->open<TfProduct>("fProduct");
  // IdProdNouveau is reset so that a cancelled creation can be seen to leave it at 0.
  db->nav.IdProdNouveau = 0;
  w->CreerProduct();
  QVERIFY(w->creationMode());
  QCOMPARE(w->qProduct.state(), DataSetState::Insert);
  QTest::keyClicks(w->cNom, "Orchidees d'Alsace");
  QTest::keyClick(w->cNom, save ? Qt::Key_F8 : Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!db->isOpen("fProduct"));
  QVERIFY(db->shell.navigationEnabled());
  // The doubled apostrophe escapes the quote inside the SQL literal.
  const QVariant id = db->value("select idprod from product where nom = 'Orchidees d''Alsace'");
  QCOMPARE(db->nav.IdProdNouveau, save ? id.toInt() : 0);
  QCOMPARE(id.isNull(), !save);
  // The plant sheet comes back to the front, where its activation takes the new source.
  QVERIFY(db->shell.area.activeSubWindow());
  QCOMPARE(db->shell.area.activeSubWindow()->widget()->objectName(), QString("fDetailPl"));
  // An activation ends the creation mode.
  w = db->open<TfProduct>("fProduct");
  QVERIFY(!w->creationMode());
}

// Checks that a label name already used in the Lumière category can be added under Hygrométrie
// without a dialog, so the table then holds two "Plein soleil" rows.
void TestSources::sameLabelInAnotherCategory() {
  auto* w = db->open<TfLibCult>("fLibCult");
  QVERIFY(pickNode(w, "Hygrométrie"));
  click(w, "bNew");
  QTest::keyClicks(w->cNom, "Plein soleil");
  QTest::keyClick(w->cNom, Qt::Key_F8);
  QVERIFY(db->ts.dialogs.calls.isEmpty());
  QCOMPARE(db->count("libculture", "libcult = 'Plein soleil'"), 2);
  QCOMPARE(db->value("select cat from libculture where libcult = 'Plein soleil' and idlibcult > 26").toInt(), 3);
}

// Checks that text typed in the observations memo puts the row in editing and is stored as RTF,
// and that the stored RTF converts back to the same plain text.
void TestSources::observationsKeepRichText() {
  auto* w = db->open<TfProduct>("fProduct");
  QVERIFY(pickNode(w, "Serres du Lac"));
  w->cObs->setFocus();
  QTest::keyClicks(w->cObs, "Accueil chaleureux");
  QCOMPARE(w->qProduct.state(), DataSetState::Edit);
  QTest::keyClick(w->cObs, Qt::Key_F8);
  const QString stored = db->value("select obs from product where idprod = 5").toString();
  QVERIFY(stored.startsWith("{\\rtf"));
  QCOMPARE(rtfToPlainText(stored).trimmed(), QString("Accueil chaleureux"));
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSources)
#include "test_sources.moc"
