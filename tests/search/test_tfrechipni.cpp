// The plant-name index search against a stand-in index on loopback: the request, the reading of
// the answer, the filters, the messages, the cancel button, the sort and the context menu.
#include <QtTest>
#include <QtWidgets>


#include "ipniserver.h"
#include "resultgrid.h"
#include "searchdb.h"
#include "searchdialogs.h"
#include "tfrechipni.h"

using namespace vd;
using namespace vd::test;

// Registering Answer lets hostileAnswers_data use it as a data column.
Q_DECLARE_METATYPE(vd::test::IpniServer::Answer)

namespace {

// One species, three infraspecific ranks and one hybrid with parents. Their order here differs
// from the sorted order the grid shows.
const QList<IpniRecord> kRecords{
    {"Orchidaceae", "Cattleya", "", "labiata", "", "spec.", "Cattleya labiata", ""},
    {"Orchidaceae", "Cattleya", "", "labiata", "alba", "var.", "Cattleya labiata var. alba", ""},
    {"Orchidaceae", "Cattleya", "", "labiata", "rosea", "subsp.", "Cattleya labiata subsp. rosea", ""},
    {"Orchidaceae", "Cattleya", "", "labiata", "minor", "f.", "Cattleya labiata f. minor", ""},
    {"Orchidaceae", "Cattleya", "Y", "× hardyana", "", "nothosp.", "Cattleya × hardyana", "C. dowiana × C. warscewiczii"},
};

}  // namespace

// As in the creation tests, one database and one loopback index are shared, and init restores the
// default answer and settings before each test.
class TestTfRechIpni : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db_.open(); }
  void init();

  void noGenusNoRequest();
  void requestAsTheIndexWantsIt();
  void answerShownWithTranslatedRanks();
  void rankChoices_data();
  void rankChoices();
  void lineWithoutSeparatorEndsTheAnswer();
  void classicLayoutAskedWhenThePageIsNotDelimited();
  void jsonSearchApi();
  void failures_data();
  void failures();
  void hostileAnswers_data();
  void hostileAnswers();
  void largeAnswerBelowTheLimit();
  void cancelledSearchShowsNothing();
  void titleClicksFlipTheOrder();
  void menuOpensOrCreates();
  void initialiseAndIndexSite();

 private:
  // Opens the search as the plant sheet does and acts as the user while it is shown.
  bool search(const std::function<void(TfRechIpni&)>& user) {
    // The cast assumes the widget being shown is the search window.
    db_.whileShown([&](QWidget* w) { user(*static_cast<TfRechIpni*>(w)); });
    // The result of RechercherIpni is returned so that menuOpensOrCreates can check that opening a
    // sheet counts as a choice.
    return RechercherIpni(db_.ctx, nullptr);
  }
  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  static void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // Right-click on a row: the menu as it then shows.
  static QMenu* rightClick(TfRechIpni& d, int row) {
    QTableView* g = d.lResult;
    const QPoint at = g->visualRect(g->model()->index(row, g->horizontalHeader()->logicalIndex(1))).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
    QApplication::sendEvent(g->viewport(), &e);
    // The menu is returned even when it is not shown; callers check its visibility or its actions.
    return d.PopupMenu1;
  }

  SearchDb db_;
  IpniServer server_;
};

void TestTfRechIpni::init() {
  db_.reset();
  server_.requestLines.clear();
  server_.requestHeaders.clear();
  server_.answers.clear();
  // By default every test gets all five records in delimited form; single tests replace this
  // entry.
  server_.answers.insert("delimited", {200, delimitedAnswer(kRecords)});
  db_.settings.ipniHost = server_.host();
  db_.settings.ipniApi = "delimited";
}

void TestTfRechIpni::noGenusNoRequest() {
  search([&](TfRechIpni& d) {
    QCOMPARE(d.windowTitle(), QString("Rechercher dans la base de données IPNI (International Plant Names Index)"));
    // A genus made only of spaces counts as empty, so no request is sent and a single message is
    // shown.
    type(d.cGenre, "   ");
    type(d.cEsp, "labiata");
    press(d.bRech);
    d.reject();
  });
  QCOMPARE(db_.ts.dialogs.texts("message"), QStringList({"Vous devez renseigner au moins le genre"}));
  QVERIFY(server_.requestLines.isEmpty());
}

void TestTfRechIpni::requestAsTheIndexWantsIt() {
  search([&](TfRechIpni& d) {
    // The request line below shows the genus trimmed, "*" sent as %2A and the space as %20;
    // RadioButton2 asks for the rank "spec".
    type(d.cGenre, " Cattleya ");
    type(d.cEsp, "lab*");
    type(d.cVar, "alba rosea");
    press(d.RadioButton2);
    press(d.bRech);
    d.reject();
  });
  QCOMPARE(server_.requestLines,
           QStringList({"GET /ipni/advPlantNameSearch.do?find_genus=Cattleya&find_species=lab%2A"
                        "&find_infraspecies=alba%20rosea&find_rankToReturn=spec&output_format=delimited"
                        "&find_isAPNIRecord=on&find_isGCIRecord=on&find_isIKRecord=on HTTP/1.1"}));
  QCOMPARE(server_.requestHeaders.first().value("accept"), QByteArray("text/html, */*"));
}

void TestTfRechIpni::answerShownWithTranslatedRanks() {
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.bRech);
    // Only these eight columns are shown, in this order; any other column of the answer stays
    // hidden.
    QCOMPARE(shownTitles(d.lResult), QStringList({"Famille", "Nom", "Parents", "Basionyme", "Synonyme", "Auteurs",
                                                  "Distribution", "Rang"}));
    // Sorted by rank, then name.
    QCOMPARE(columnTexts(d.lResult, "Rang"),
             QStringList({"Espèce", "Forme", "nothosp.", "Sous-espèce", "Variété"}));
    QCOMPARE(columnTexts(d.lResult, "Distribution").first(), QString("Brésil"));
    QCOMPARE(d.qte->text(), QString("5 enregistrement(s) trouvé(s)"));
    QVERIFY(!d.pRech->isVisible());
    QVERIFY(d.bRech->isEnabled() && d.bInit->isEnabled());
    d.reject();
  });
  // Only one call is recorded, which is the search window's own exec.
  QVERIFY(db_.ts.dialogs.calls.size() == 1);  // the dialog itself, no message
}

void TestTfRechIpni::rankChoices_data() {
  QTest::addColumn<QString>("radio");
  QTest::addColumn<QString>("rank");
  QTest::addColumn<QStringList>("names");
  // All five records are kept, in the grid's order by rank and then by name.
  QTest::newRow("all") << "RadioButton1" << "all"
                       << QStringList({"Cattleya labiata", "Cattleya labiata f. minor", "Cattleya × hardyana",
                                       "Cattleya labiata subsp. rosea", "Cattleya labiata var. alba"});
  QTest::newRow("species drop hybrids")
      << "RadioButton2" << "spec"
      << QStringList({"Cattleya labiata", "Cattleya labiata f. minor", "Cattleya labiata subsp. rosea",
                      "Cattleya labiata var. alba"});
  QTest::newRow("varieties drop hybrids")
      << "RadioButton3" << "infraspec"
      << QStringList({"Cattleya labiata", "Cattleya labiata f. minor", "Cattleya labiata subsp. rosea",
                      "Cattleya labiata var. alba"});
  // Hybrids only still asks for all ranks and keeps just the records marked as hybrids.
  QTest::newRow("hybrids only") << "RadioButton4" << "all" << QStringList({"Cattleya × hardyana"});
}

void TestTfRechIpni::rankChoices() {
  QFETCH(QString, radio);
  QFETCH(QString, rank);
  QFETCH(QStringList, names);
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.findChild<QRadioButton*>(radio));
    press(d.bRech);
    QCOMPARE(columnTexts(d.lResult, "Nom"), names);
    QCOMPARE(d.qte->text(), QString::number(names.size()) + " enregistrement(s) trouvé(s)");
    d.reject();
  });
  // The "&" on both sides makes the check match the whole value of the key.
  QVERIFY(server_.requestLines.first().contains("&find_rankToReturn=" + rank + "&"));
}

void TestTfRechIpni::lineWithoutSeparatorEndsTheAnswer() {
  // A line without "%" after the header ends the reading, so the record line after it is not read.
  // The table still gets the map's 17 fields, with no rows.
  server_.answers["delimited"].body = delimitedAnswer({}, "Aucun résultat\r\n" + kRecords.first().line().toUtf8());
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.bRech);
    QVERIFY(d.vResult.isActive());
    QCOMPARE(d.vResult.fieldCount(), 17);
    QCOMPARE(d.vResult.recordCount(), 0);
    QVERIFY(d.qte->text().isEmpty());
    d.reject();
  });
  QCOMPARE(db_.ts.dialogs.texts("message"), QStringList({"Aucun enregistrement ne correspond à votre recherche."}));
}

void TestTfRechIpni::classicLayoutAskedWhenThePageIsNotDelimited() {
  // The page given for "delimited" is not delimited, so the window asks a second time for the
  // classic layout.
  server_.answers.insert("delimited", {200, "<html><body>IPNI</body></html>"});
  server_.answers.insert("delimited-classic", {200, delimitedAnswer(kRecords.mid(0, 2))});
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.bRech);
    QCOMPARE(columnTexts(d.lResult, "Nom"), QStringList({"Cattleya labiata", "Cattleya labiata var. alba"}));
    d.reject();
  });
  QCOMPARE(server_.requestLines.size(), 2);
  QVERIFY(server_.requestLines.last().contains("&output_format=delimited-classic&"));
}

void TestTfRechIpni::jsonSearchApi() {
  // The JSON API puts the genus and the species into a single "q" value. The rank choice is not
  // sent, so the hybrids-only filter is applied to the results locally.
  db_.settings.ipniApi = "json";
  server_.answers.insert(
      "json", {200, R"({"totalResults": 2, "results": [
        {"id": "77-1", "family": "Orchidaceae", "genus": "Cattleya", "species": "labiata", "rank": "spec.",
         "authors": "Lindl.", "hybrid": false, "name": "Cattleya labiata"},
        {"id": "77-2", "family": "Orchidaceae", "genus": "Cattleya", "species": "hardyana", "rank": "nothosp.",
         "authors": "Sander", "hybrid": true, "name": "Cattleya × hardyana"}]})"});
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    type(d.cEsp, "lab*");
    press(d.RadioButton4);
    press(d.bRech);
    QCOMPARE(columnTexts(d.lResult, "Nom"), QStringList({"Cattleya × hardyana"}));
    QCOMPARE(columnTexts(d.lResult, "Auteurs"), QStringList({"Sander"}));
    d.reject();
  });
  QCOMPARE(server_.requestLines,
           QStringList({"GET /api/1/search?q=genus%3ACattleya%2Cspecies%3Alab%2A&perPage=500 HTTP/1.1"}));
}

void TestTfRechIpni::failures_data() {
  QTest::addColumn<bool>("closedPort");
  QTest::addColumn<QString>("message");
  // An error status gives a message with the code and its reason. For a closed port only the start
  // of the message is checked, since the rest comes from the network error.
  QTest::newRow("error status") << false << "Erreur durant le téléchargement : HTTP 500 Internal Server Error";
  QTest::newRow("nobody listening") << true << "Erreur durant le téléchargement : ";
}

void TestTfRechIpni::failures() {
  QFETCH(bool, closedPort);
  QFETCH(QString, message);
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.bRech);
    // The first search succeeds, so the failed second search has a previous answer to keep.
    QCOMPARE(d.vResult.recordCount(), 5);
    // The records are cleared so that only the failure's message is counted.
    db_.ts.dialogs.clear();
    // The host is changed while the window is open; the failure shows that the setting is read
    // again for each search.
    if (closedPort) db_.settings.ipniHost = IpniServer::closedHost();
    else server_.answers["delimited"] = {500, "boom"};
    press(d.bRech);
    // The previous answer stays, counted again.
    QCOMPARE(d.vResult.recordCount(), 5);
    QCOMPARE(d.qte->text(), QString("5 enregistrement(s) trouvé(s)"));
    d.reject();
  });
  const QStringList shown = db_.ts.dialogs.texts("message");
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
  QCOMPARE(db_.ts.dialogs.calls.first().type, MsgType::Error);
}

// Answers that are endless, too large, silent or not text: each ends the search with its French
// message, the download stays bounded (read as it comes, stopped at the limit) and the window
// keeps processing its events meanwhile.
void TestTfRechIpni::hostileAnswers_data() {
  QTest::addColumn<QString>("api");
  QTest::addColumn<IpniServer::Answer>("answer");
  QTest::addColumn<bool>("slow");
  QTest::addColumn<QString>("message");
  const QByteArray page = delimitedAnswer(kRecords);
  QByteArray big = page;
  while (big.size() < 10 << 20) big += page.mid(page.indexOf('\n') + 1);
  QByteArray withNul = page;
  // The NUL byte goes just before the first "labiata".
  withNul.insert(withNul.indexOf("labiata"), '\0');
  const QString host = "127.0.0.1";
  // The endless answer announces no length, so it can only be stopped at the 4 MB limit that
  // hostileAnswers sets.
  QTest::newRow("endless answer") << "delimited" << IpniServer::Answer{200, page, false, true} << true
                                  << "La réponse du site " + host + " est trop volumineuse (la réponse dépasse 4 Mo)";
  QTest::newRow("10 MB answer") << "delimited" << IpniServer::Answer{200, big} << true
                                << "La réponse du site " + host + " est trop volumineuse";
  // The held answer never comes; the 400 ms idle limit shows as "0.4 secondes".
  QTest::newRow("silent server") << "delimited" << IpniServer::Answer{200, {}, true} << true
                                 << "Erreur de connexion au site " + host + " : le site n'a pas répondu depuis 0.4 secondes";
  QTest::newRow("NUL bytes") << "delimited" << IpniServer::Answer{200, withNul} << false
                             << "La réponse du site " + host + " est illisible : elle contient des caractères nuls";
  QTest::newRow("JSON results not objects") << "json" << IpniServer::Answer{200, R"({"results": [1, "Cattleya", [2]]})"}
                                            << false << "illisible : un de ses résultats n'est pas un objet JSON";
  QTest::newRow("JSON not an object") << "json" << IpniServer::Answer{200, "[1, 2]"} << false
                                      << "illisible : ce n'est pas un objet JSON";
}

void TestTfRechIpni::hostileAnswers() {
  QFETCH(QString, api);
  QFETCH(IpniServer::Answer, answer);
  QFETCH(bool, slow);
  QFETCH(QString, message);
  db_.settings.ipniApi = api;
  server_.answers.insert(api, answer);
  int ticks = 0;
  QTimer clock;
  clock.setInterval(5);
  connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
  search([&](TfRechIpni& d) {
    // The limits are set before the search: 4 << 20 = 4194304 bytes, and 400 ms without data.
    d.http().setLimits({qint64(4) << 20, 400});
    type(d.cGenre, "Cattleya");
    // The clock ticks every 5 ms only if events are processed while the press is running, so ticks
    // above 0 show the window stayed responsive.
    clock.start();
    press(d.bRech);
    clock.stop();
    // After the error the table is either closed or open with no rows.
    QVERIFY(!d.vResult.isActive() || d.vResult.isEmpty());
    QVERIFY(d.bRech->isEnabled());
    d.reject();
  });
  // The error, then (the table being empty) the usual no-record box.
  const QStringList shown = db_.ts.dialogs.texts("message");
  // Exactly two messages: the error, then the no-record box.
  QCOMPARE(shown.size(), 2);
  QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
  for (const DialogCall& c : std::as_const(db_.ts.dialogs.calls))
    if (c.text == shown.first()) QCOMPARE(c.type, MsgType::Error);
  QCOMPARE(shown.last(), QString("Aucun enregistrement ne correspond à votre recherche."));
  // Only the slow cases are checked, because the quick ones may finish before the first 5 ms tick.
  if (slow) QVERIFY(ticks > 0);
}

// An answer just below the limit is read whole, the window processing its events meanwhile.
void TestTfRechIpni::largeAnswerBelowTheLimit() {
  const QByteArray page = delimitedAnswer(kRecords);
  QByteArray large = page;
  while (large.size() < 1 << 20) large += page.mid(page.indexOf('\n') + 1);
  // Each line ends with "\r\n", so counting "\n" counts the header plus the records; minus one
  // gives the record count.
  const int rows = int(large.count('\n')) - 1;
  server_.answers.insert("delimited", {200, large});
  int ticks = 0;
  QTimer clock;
  clock.setInterval(5);
  connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
  QElapsedTimer took;
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    clock.start();
    took.start();
    press(d.bRech);
    clock.stop();
    QCOMPARE(d.vResult.recordCount(), rows);
    d.reject();
  });
  // The time taken is only logged, not checked.
  qInfo("%d rows read in %lld ms, %d timer events meanwhile", rows, took.elapsed(), ticks);
  QVERIFY(ticks > 0);
  QVERIFY(db_.ts.dialogs.texts("message").isEmpty());
}

void TestTfRechIpni::cancelledSearchShowsNothing() {
  // The answer is held back, so the search stays pending until it is cancelled.
  server_.answers["delimited"].hold = true;
  bool panelShown = false, buttonsOff = false;
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    // The 300 ms timer fires while the search is still waiting inside the press. It records the
    // busy state of the panel and buttons, then presses Cancel.
    QTimer::singleShot(300, &d, [&] {
      panelShown = d.pRech->isVisible();
      buttonsOff = !d.bRech->isEnabled() && !d.bInit->isEnabled();
      press(d.bCancel);
    });
    // This Yes confirms the abandon question, which is asked during the press and so must be
    // queued before it.
    db_.ts.dialogs.answers.enqueue(mbYes);
    press(d.bRech);
    QVERIFY(!d.pRech->isVisible());
    QCOMPARE(d.lResult->model()->rowCount(), 0);
    QVERIFY(d.qte->text().isEmpty());
    d.reject();
  });
  QVERIFY(panelShown);
  QVERIFY(buttonsOff);
  QCOMPARE(db_.ts.dialogs.texts("message"), QStringList({"Souhaitez-vous réellement abandonner la recherche"}));
}

void TestTfRechIpni::titleClicksFlipTheOrder() {
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.bRech);
    // Each click on a title reverses that column's order, and the current row goes back to the
    // first row.
    clickTitle(d.lResult, "Nom");
    QCOMPARE(columnTexts(d.lResult, "Nom").first(), QString("Cattleya × hardyana"));
    QCOMPARE(d.lResult->currentIndex().row(), 0);
    clickTitle(d.lResult, "Nom");
    QCOMPARE(columnTexts(d.lResult, "Nom").first(), QString("Cattleya labiata"));
    // The grid starts sorted by rank with Espèce first, so the first click on Rang puts Variété
    // first.
    clickTitle(d.lResult, "Rang");
    QCOMPARE(columnTexts(d.lResult, "Rang").first(), QString("Variété"));
    clickTitle(d.lResult, "Rang");
    QCOMPARE(columnTexts(d.lResult, "Rang").first(), QString("Espèce"));
    d.reject();
  });
}

void TestTfRechIpni::menuOpensOrCreates() {
  const int fam = db_.insert("famille", {{"lib_fam", "Orchidaceae"}});
  const int genre = db_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Cattleya"}});
  // This plant matches the record "Cattleya labiata" at row 0; it has no infraspecies.
  const int owned = db_.insert("plante", {{"idfamille", fam}, {"idgenre", genre}, {"esp", "labiata"}, {"stk", 1}});
  const bool chosen = search([&](TfRechIpni& d) {
    QMenu* menu = rightClick(d, 0);
    // Before any search, a right-click offers neither action.
    QVERIFY(!d.Ouvrir1->isVisible() && !d.Creer1->isVisible());  // no result yet
    menu->hide();
    type(d.cGenre, "Cattleya");
    press(d.bRech);
    // After the sort by rank, row 1 is the Forme record.
    menu = rightClick(d, 1);  // "Cattleya labiata f. minor": not in the collection
    QVERIFY(menu->isVisible());
    QVERIFY(!d.Ouvrir1->isEnabled());
    QVERIFY(d.Creer1->isEnabled());
    menu->hide();
    menu = rightClick(d, 0);  // "Cattleya labiata", which the collection holds
    QVERIFY(d.Ouvrir1->isEnabled());
    QVERIFY(!d.Creer1->isEnabled());
    // Opening the sheet closes the search with a choice and sets the navigation target to the
    // owned plant.
    d.Ouvrir1->trigger();
    QVERIFY(!d.isVisible());
  });
  QVERIFY(chosen);
  QCOMPARE(db_.nav.IdPlanteCible, owned);
}

void TestTfRechIpni::initialiseAndIndexSite() {
  search([&](TfRechIpni& d) {
    type(d.cGenre, "Cattleya");
    press(d.RadioButton3);
    press(d.bRech);
    // Init empties the fields, sets the rank back to all, and clears the count and the rows.
    press(d.bInit);
    QVERIFY(d.cGenre->text().isEmpty());
    QVERIFY(d.RadioButton1->isChecked());
    QVERIFY(d.qte->text().isEmpty());
    QCOMPARE(d.lResult->model()->rowCount(), 0);
    // The link opens the configured host, which is the loopback index here, as the check of the
    // opened URLs shows.
    d.StaticText1Click();
    d.reject();
  });
  QCOMPARE(db_.ts.desktop.openedUrls, QStringList({server_.host()}));
}

QTEST_MAIN(TestTfRechIpni)
#include "test_tfrechipni.moc"
