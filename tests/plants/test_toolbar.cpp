// The sheet's toolbar: copy and move dialogs, the exchange file exported, mailed and imported,
// and the web search address.
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "fctdiv.h"
#include "sheetactions.h"
#include "sheetfixture.h"
#include "tfcopiepl.h"
#include "tfmovepl.h"

using namespace vd;

namespace {

// Sends each character as a key click with no key code, only its text, so the field takes it as
// typed input at the cursor, as a user's typing would; "laelia" becomes six separate events.
void typeInto(QWidget* w, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Select all, then Backspace, empties the field before typing; with an empty text the field stays
// empty, which the "species missing" row of copyStaysOpen relies on.
void retype(QLineEdit* e, const QString& text) {
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  typeInto(e, text);
}

// The question the copy and move dialogs ask before making a genus or subgenus that does not exist
// yet; several tests compare the recorded messages against it.
const QString createQuestion = QStringLiteral("Souhaitez-vous créer ce genre/sous-genre ?");

}  // namespace

// Each test picks a plant in the fixture's tree and scripts the dialogs through f.ts.dialogs:
// onExec drives a modal dialog, queued answers reply to message boxes and fileAnswers reply to
// file choosers. It then presses a toolbar button and checks the recorded calls and the database.
class TestToolbar : public QObject {
  Q_OBJECT
  test::SheetFixture f;
  // Holds the exported and imported XML files for the whole run.
  QTemporaryDir files;

  // Fails with the button's name when the button is disabled, because a click on a disabled button
  // would pass unnoticed.
  void press(const QString& button) {
    QVERIFY2(f.enabled(button), qPrintable(button));
    QTest::mouseClick(f.widget(button), Qt::LeftButton);
  }
  // Keeps only message and notice calls, in call order, and skips exec and file calls, so
  // comparing with an empty list asserts that no box was shown.
  QStringList messages() {
    QStringList out;
    for (const auto& c : f.ts.dialogs.calls)
      if (c.kind == "message" || c.kind == "notice") out << c.text;
    return out;
  }
  // The path of names from the family down to the tree's current node.
  QStringList treePath() {
    QStringList out;
    // Climbs from the current node to the invalid root and prepends at each step, so the list runs
    // family first; only the text before the first space counts, so a node text "Botanique 3"
    // gives "Botanique".
    for (QModelIndex n = f.tree()->currentIndex(); n.isValid(); n = n.parent())
      out.prepend(n.data().toString().section(' ', 0, 0));
    return out;
  }
  // The condition is pasted into the SQL as it stands, and plants("1") counts every plant.
  int plants(const QString& where, const Params& p = {}) {
    return f.value("select count(*) from plante where " + where, p).toInt();
  }

 private slots:
  void initTestCase() {
    // Switches standard locations to test ones before the fixture opens, so nothing lands in the
    // user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    f.open();
  }
  void init() { f.reset(); }
  // Clears the hooks, so a lambda that captured a finished test's locals, such as stayed or
  // attached, is never called after those locals are gone.
  void cleanup() {
    f.ts.dialogs.onExec = nullptr;
    f.ts.desktop.onMail = nullptr;
    f.ts.desktop.mails.clear();
    f.ts.desktop.openedUrls.clear();
  }

  // alba holds number 1, and two Up presses take the count of copies to three, so the copies get
  // 2, 3 and 4.
  void copyThreeTimesGivesTheNextThreeNumbers() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.ts.dialogs.onExec = [](QWidget* w) {
      auto* d = qobject_cast<TfCopiePl*>(w);
      // Returning 0 for another widget, or when the proposed fields differ, rejects the dialog, so
      // no copy is made and the final comparison fails.
      if (!d) return 0;
      // The dialog proposes the plant's own place and name.
      if (d->cGenre->currentText() != "Cattleya" || d->cSGenre->currentText() != "Botanique" ||
          d->cEsp->text() != "alba")
        return 0;
      QTest::keyClick(d->cNbFich, Qt::Key_Up);
      QTest::keyClick(d->cNbFich, Qt::Key_Up);
      QTest::mouseClick(d->bOk, Qt::LeftButton);
      // Read after the OK click, so the caller sees whether the dialog accepted and closed itself.
      return d->result();
    };
    press("bCopier");
    QCOMPARE(f.ts.dialogs.texts("exec"), QStringList{"fCopiePl"});
    QCOMPARE(messages(), QStringList{});
    QCOMPARE(f.value("select group_concat(numpl order by numpl) from plante where esp = 'alba' and idsgenre = :s",
                     {{"s", f.ids.botanique}}).toString(),
             QString("1,2,3,4"));
  }

  void copyUnderANewGenus() {
    // Gives alba one flowering row; with cHisto checked the copy must carry it, which the last
    // comparison counts.
    f.db().exec("insert into floraison (idplante, ddeb) values (:p, '2026-03-01')", {{"p", f.ids.alba}});
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    // Answers the creation question; that question is call 1, after the exec at call 0, and its
    // default button must be Yes.
    f.ts.dialogs.answers << mbYes;
    f.ts.dialogs.onExec = [](QWidget* w) {
      auto* d = qobject_cast<TfCopiePl*>(w);
      if (!d) return 0;
      d->cGenre->lineEdit()->clear();
      typeInto(d->cGenre->lineEdit(), "laelia");
      // The species typed as Purpu"rata is looked up below as purpu'rata, lowercased and with the
      // double quote stored as a single one, while the genus typed as "laelia" is looked up as
      // 'Laelia'.
      retype(d->cEsp, "Purpu\"rata");
      QTest::mouseClick(d->cHisto, Qt::LeftButton);
      QTest::mouseClick(d->bOk, Qt::LeftButton);
      return d->result();
    };
    press("bCopier");
    QCOMPARE(messages(), QStringList{createQuestion});
    QCOMPARE(f.ts.dialogs.calls.at(1).defaultButton, int(mbYes));
    const int laelia = f.value("select idgenre from genre where lib_genr = 'Laelia' and idfamille = :f",
                               {{"f", f.ids.orchid}}).toInt();
    QVERIFY(laelia > 0);
    // The subgenus name Botanique is made again under the new genus, in the same family.
    const int sg = f.value("select idsgenre from sousgenre where idgenre = :g and lib_sg = 'Botanique'"
                           " and idfamille = :f", {{"g", laelia}, {"f", f.ids.orchid}}).toInt();
    QVERIFY(sg > 0);
    // Numbered 1 because it is the first plant of that species under the new subgenus.
    const int copy = f.value("select idplante from plante where idsgenre = :s and esp = 'purpu''rata' and numpl = 1",
                             {{"s", sg}}).toInt();
    QVERIFY(copy > 0);
    QCOMPARE(f.value("select count(*) from floraison where idplante = :p", {{"p", copy}}).toInt(), 1);
  }

  // Two ways the copy dialog stays open after OK: a missing species gives the mandatory-field
  // message, and a No to the creation question leaves the dialog waiting.
  void copyStaysOpen_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("esp");
    QTest::addColumn<QString>("message");
    QTest::newRow("species missing") << "Cattleya" << "" << "Genre, sous-genre et espèce obligatoires.";
    QTest::newRow("creation refused") << "Laelia" << "alba" << createQuestion;
  }
  void copyStaysOpen() {
    QFETCH(QString, genre);
    QFETCH(QString, esp);
    QFETCH(QString, message);
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.ts.dialogs.answers << mbNo;
    bool stayed = false;
    f.ts.dialogs.onExec = [&](QWidget* w) {
      auto* d = qobject_cast<TfCopiePl*>(w);
      if (!d) return 0;
      d->cGenre->lineEdit()->clear();
      typeInto(d->cGenre->lineEdit(), genre);
      retype(d->cEsp, esp);
      QTest::mouseClick(d->bOk, Qt::LeftButton);
      // A result of 0 right after OK means the dialog did not accept; the Cancel click then closes
      // it so exec returns.
      stayed = d->result() == 0;  // not accepted
      QTest::mouseClick(d->bAnnul, Qt::LeftButton);
      return d->result();
    };
    const int before = plants("1");
    press("bCopier");
    QVERIFY(stayed);
    QCOMPARE(messages(), QStringList{message});
    QCOMPARE(plants("1"), before);
    // A refused creation leaves no Laelia row behind, and the plant count is unchanged.
    QCOMPARE(f.value("select count(*) from genre where lib_genr = 'Laelia'").toInt(), 0);
  }

  void moveToATypedGenusOfAnotherFamily() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.ts.dialogs.answers << mbYes;
    f.ts.dialogs.onExec = [](QWidget* w) {
      auto* d = qobject_cast<TfMovePl*>(w);
      if (!d) return 0;
      if (d->cFamille->currentText() != "Orchidaceae") return 0;
      // Home selects the first family in the list; the family check above cancels the dialog if
      // the proposal was another family.
      QTest::keyClick(d->cFamille, Qt::Key_Home);  // Bromeliaceae, first in the list
      d->cGenre->lineEdit()->clear();
      typeInto(d->cGenre->lineEdit(), "Vriesea");
      d->cSGenre->lineEdit()->clear();
      typeInto(d->cSGenre->lineEdit(), "Especes");
      QTest::mouseClick(d->bOk, Qt::LeftButton);
      return d->result();
    };
    press("bDeplacer");
    QCOMPARE(f.ts.dialogs.texts("exec"), QStringList{"fMovePl"});
    // One question only, although both the genus and the subgenus are new.
    QCOMPARE(messages(), QStringList{createQuestion});
    const int vriesea = f.value("select idgenre from genre where lib_genr = 'Vriesea' and idfamille = :f",
                                {{"f", f.ids.brom}}).toInt();
    QVERIFY(vriesea > 0);
    QCOMPARE(f.value("select concat_ws('/', idfamille, idgenre) from plante where idplante = :p",
                     {{"p", f.ids.alba}}).toString(),
             QStringLiteral("%1/%2").arg(f.ids.brom).arg(vriesea));
    // The tree is refreshed after an event loop turn, hence the retry; it must follow the plant to
    // its new place, with alba still the sheet's plant.
    QTRY_COMPARE(treePath(), (QStringList{"Bromeliaceae", "Vriesea", "Especes", "alba"}));
    QCOMPARE(f.qPlante().value("idplante").toInt(), f.ids.alba);
  }

  void moveToTheSamePlaceChangesNothing() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    // All the fields of the plant's place, joined, so any change shows in one comparison.
    const QString before = f.value("select concat_ws('/', idfamille, idgenre, idsgenre, esp, var, numpl) from plante "
                                   "where idplante = :p", {{"p", f.ids.bicolor}}).toString();
    f.ts.dialogs.onExec = [](QWidget* w) {
      auto* d = qobject_cast<TfMovePl*>(w);
      if (!d) return 0;
      QTest::mouseClick(d->bOk, Qt::LeftButton);
      return d->result();
    };
    press("bDeplacer");
    QCOMPARE(messages(), QStringList{});
    QCOMPARE(f.value("select concat_ws('/', idfamille, idgenre, idsgenre, esp, var, numpl) from plante "
                     "where idplante = :p", {{"p", f.ids.bicolor}}).toString(),
             before);
    QTRY_COMPARE(treePath(), (QStringList{"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
  }

  void exportProposesTheNameAndAsksBeforeReplacing() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    const QString path = files.filePath("export.xml");
    QFile::remove(path);
    f.ts.dialogs.fileAnswers << path;
    press("bExport");
    // The save dialog proposes the genus and species joined by a dash in the special folder.
    QCOMPARE(f.ts.dialogs.calls.at(0).dir, RepSpecial() + "/Cattleya-alba");
    QCOMPARE(messages(), QStringList{"La fiche a été exportée avec succès"});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("esp='alba'"));
    file.close();

    // An existing file: No keeps it, Yes replaces it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("mine");
    file.close();
    const QString question = "Fichier existant (" + path + "), souhaitez-vous le remplacer ?";
    // Call 0 is the file dialog and call 1 the replace question, whose default button is No; No
    // keeps "mine", Yes rewrites the file.
    for (int answer : {int(mbNo), int(mbYes)}) {
      f.ts.dialogs.clear();
      // The answer has no extension, yet the question names export.xml, which shows ".xml" is
      // added before the existence check.
      f.ts.dialogs.fileAnswers << files.filePath("export");  // the extension is added
      f.ts.dialogs.answers << answer;
      press("bExport");
      QCOMPARE(f.ts.dialogs.calls.at(1).text, question);
      QCOMPARE(f.ts.dialogs.calls.at(1).defaultButton, int(mbNo));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll() == "mine", answer == mbNo);
      file.close();
    }
    QCOMPARE(messages().last(), QString("La fiche a été exportée avec succès"));

    f.ts.dialogs.clear();
    // No file answer is queued, so the file dialog comes back empty and the export stops without a
    // message.
    press("bExport");  // cancelled
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{});
  }

  // The imported plant is shown wherever it was filed, its branch read again on the way.
  void importShowsTheNewPlantWhereverItIsFiled() {
    const QString path = files.filePath("alba.xml");
    QVERIFY(f.data->ExportXMLPlante(f.ids.alba, path));
    // Shows empty levels so the empty Especes subgenus can be picked; the imported plant still
    // goes to its exported place, not to the picked branch.
    f.showEmptyLevels();
    QVERIFY(f.pick({"Bromeliaceae", "Tillandsia", "Especes"}));
    f.ts.dialogs.fileAnswers << path;
    press("bNewXML");
    QCOMPARE(f.ts.dialogs.calls.at(0).dir, RepSpecial());
    // Number 2, because alba number 1 already sits in that subgenus.
    const int id = f.value("select idplante from plante where esp = 'alba' and numpl = 2 and idsgenre = :s",
                           {{"s", f.ids.botanique}}).toInt();
    QVERIFY(id > 0);
    QTRY_COMPARE(f.qPlante().value("idplante").toInt(), id);
    QTRY_COMPARE(treePath(), (QStringList{"Orchidaceae", "Cattleya", "Botanique", "alba"}));

    f.ts.dialogs.clear();
    f.ts.dialogs.fileAnswers << files.filePath("absent.xml");
    press("bNewXML");
    QCOMPARE(f.ts.dialogs.texts("message"), QStringList{"Fichier non trouvé"});
  }

  void importShowsThePlantOfTheShownSubgenus() {
    const QString path = files.filePath("bicolor.xml");
    QVERIFY(f.data->ExportXMLPlante(f.ids.bicolor, path));
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "alba"}));
    f.ts.dialogs.fileAnswers << path;
    press("bNewXML");
    const int id = f.value("select idplante from plante where esp = 'bicolor' and numpl = 2").toInt();
    QVERIFY(id > 0);
    QTRY_COMPARE(f.qPlante().value("idplante").toInt(), id);
    QCOMPARE(treePath().mid(0, 3), (QStringList{"Orchidaceae", "Cattleya", "Botanique"}));
  }

  void mailAttachesTheFileAndRemovesIt() {
    QVERIFY(f.pick({"Orchidaceae", "Cattleya", "Botanique", "bicolor"}));
    QByteArray attached;
    // Reads the attachment during the send, while it still exists; afterwards both the file and
    // its folder must be gone.
    f.ts.desktop.onMail = [&](const MailRequest& m) {
      QFile a(m.attachments.value(0));
      if (a.open(QIODevice::ReadOnly)) attached = a.readAll();
    };
    press("bMail");
    QCOMPARE(f.ts.desktop.mails.size(), 1);
    const MailRequest m = f.ts.desktop.mails.first();
    QCOMPARE(m.to, QString());
    QCOMPARE(m.subject, QString("Fiche plante"));
    QCOMPARE(m.body, QString("Ci-joint la fiche de la plante : Cattleya bicolor"));
    QVERIFY(m.dialog);
    QCOMPARE(m.attachments.size(), 1);
    QCOMPARE(QFileInfo(m.attachments.first()).fileName(), QString("Cattleya-bicolor.xml"));
    QVERIFY(m.attachments.first().startsWith(RepTemp()));
    QVERIFY(attached.contains("var='rubra'"));
    QVERIFY(!QFileInfo::exists(m.attachments.first()));
    QVERIFY(!QFileInfo::exists(QFileInfo(m.attachments.first()).path()));

    // A mail client that fails: the file goes all the same.
    f.ts.desktop.mailResult = 1;
    press("bMail");
    f.ts.desktop.mailResult = 0;
    QVERIFY(!QFileInfo::exists(f.ts.desktop.mails.last().attachments.first()));
  }

  void webSearchAddress_data() {
    QTest::addColumn<QStringList>("plant");
    QTest::addColumn<QString>("address");
    QTest::newRow("species") << QStringList{"Orchidaceae", "Cattleya", "Botanique", "alba"}
                             << "127.0.0.1:8080/search?q=Cattleya%20alba";
    QTest::newRow("variety") << QStringList{"Orchidaceae", "Cattleya", "Botanique", "bicolor"}
                             << "127.0.0.1:8080/search?q=Cattleya%20bicolor%20rubra";
  }
  void webSearchAddress() {
    QFETCH(QStringList, plant);
    QFETCH(QString, address);
    f.settings.searchHost = "127.0.0.1:8080";
    QVERIFY(f.pick(plant));
    press("bRechWeb");
    QCOMPARE(f.ts.desktop.openedUrls, QStringList{address});
  }

  void aNameStaysOneSearchTerm() {
    // A "&" becomes %26, so it stays inside the query; a host that already ends in "/" gets none
    // added. In file names "/" becomes "_", so "../alba" stays one name.
    QCOMPARE(vd::webSearchAddress("host/", "Cattleya", "a&b", "x y"), QString("host/search?q=Cattleya%20a%26b%20x%20y"));
    QCOMPARE(exchangeFileName("Cattleya", "../alba"), QString("Cattleya-.._alba"));
  }
};

QTEST_MAIN(TestToolbar)
#include "test_toolbar.moc"
