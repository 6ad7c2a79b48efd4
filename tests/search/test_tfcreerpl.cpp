// A sheet created from an index record, as the user reaches it: the index search, a right-click
// on the record, "Créer une fiche pour cette espèce". Its first filling, the family question,
// the lists that follow the family picked, the type rule and the creation.
#include <QtTest>
#include <QtWidgets>

#include "ipniserver.h"
#include "searchdb.h"
#include "resultgrid.h"
#include "searchdialogs.h"
#include "tfcreerpl.h"
#include "tfrechipni.h"

using namespace vd;
using namespace vd::test;

class TestTfCreerPl : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db_.open(); }
  void init();

  void unknownFamilyCreatedOnYes_data();
  void unknownFamilyCreatedOnYes();
  void unknownFamilyPickedOnNo();
  void recordWithoutFamilyCreatesNoNamelessFamily();
  void knownFamilyMissingGenusCreatedOnOk();
  void typeRule();
  void requiredFields();

 private:
  // The index answers `record`; the user asks for it, right-clicks it, creates its sheet and acts
  // as `user` in the creation dialog once it has filled itself.
  void createFrom(const IpniRecord& record, const std::function<void(TfCreerPl&)>& user) {
    // The answer holds only this record, so row 0 of the grid is always this record.
    server_.answers.insert("delimited", {200, delimitedAnswer({record})});
    // The same hook serves both windows in turn. First it handles the search window; then, while
    // the search is still shown, it handles the creation dialog that the search's menu action
    // opens.
    db_.ts.dialogs.onExec = [&](QWidget* w) {
      auto* d = qobject_cast<QDialog*>(w);
      d->show();
      if (!QTest::qWaitForWindowExposed(d)) qWarning("dialog not shown");
      if (auto* search = qobject_cast<TfRechIpni*>(w)) {
        search->cGenre->setFocus();
        QTest::keyClicks(search->cGenre, record.genre);
        QTest::mouseClick(search->bRech, Qt::LeftButton);
        QTableView* g = search->lResult;
        // The cell at visual position 1 is used, so the click lands on a shown column whatever
        // order the columns are in.
        const QPoint at = g->visualRect(g->model()->index(0, g->horizontalHeader()->logicalIndex(1))).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &e);
        // The context event only prepares the menu and enables its actions. The popup is closed
        // unused and the action is triggered directly.
        search->PopupMenu1->hide();
        if (!search->Creer1->isEnabled()) qWarning("no creation offered");
        search->Creer1->trigger();
        // This runs only after the creation dialog's exec has returned, so rejecting the search
        // then ends RechercherIpni.
        search->reject();
      } else if (auto* creation = qobject_cast<TfCreerPl*>(w)) {
        // The creation dialog fills itself from Timer1 after it is shown. The user acts only once
        // that timer has stopped, or after a warning if it never stops.
        if (!QTest::qWaitFor([creation] { return !creation->Timer1->isActive(); })) qWarning("never filled");
        user(*creation);
      }
      // The result is read before hiding, so the code that called exec gets what the user chose.
      const int result = d->result();
      d->hide();
      return result;
    };
    RechercherIpni(db_.ctx, nullptr);
  }
  static void type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  QString lib(const QString& table, const QString& column, const QString& key, int id) {
    // Table and column names are put straight into the SQL and only the key is bound, so callers
    // pass fixed names only.
    return db_.db().scalar("select " + column + " from " + table + " where " + key + " = :id", {{"id", id}}).toString();
  }
  Rows plants() { return db_.db().query("select * from plante order by idplante"); }

  SearchDb db_;
  IpniServer server_;
};

void TestTfCreerPl::init() {
  db_.reset();
  server_.answers.clear();
  // With the delimited API, the request carries output_format=delimited, which is the key
  // createFrom stores the answer under.
  db_.settings.ipniHost = server_.host();
  db_.settings.ipniApi = "delimited";
}

void TestTfCreerPl::unknownFamilyCreatedOnYes_data() {
  QTest::addColumn<QString>("marker");
  QTest::addColumn<QString>("subgenus");
  QTest::addColumn<QString>("type");
  // Only the exact marker "Y" makes a hybrid. A lower-case "y" or an empty marker gives the
  // Botanique subgenus and type.
  QTest::newRow("hybrid") << "Y" << "Hybride" << "Hybride";
  QTest::newRow("empty marker is botanical") << "" << "Botanique" << "Botanique";
  QTest::newRow("other marker is botanical") << "y" << "Botanique" << "Botanique";
}

void TestTfCreerPl::unknownFamilyCreatedOnYes() {
  QFETCH(QString, marker);
  QFETCH(QString, subgenus);
  QFETCH(QString, type);
  // This Yes answers the question about the unknown family. The classification is then created
  // before the dialog fills.
  db_.ts.dialogs.answers.enqueue(mbYes);
  createFrom({"Orchidaceae", "Cattleya", marker, "labiata", "alba", "var.", "Cattleya labiata var. alba", "A × B"},
             [&](TfCreerPl& d) {
               QCOMPARE(d.windowTitle(), QString("Création d'une fiche d'après base de données IPNI"));
               QCOMPARE(d.lFamille->text(), QString("Orchidaceae"));
               QCOMPARE(d.lVar->text(), QString("alba"));
               QCOMPARE(d.cHybrid->isChecked(), marker == "Y");
               QCOMPARE(d.cFamille->currentText(), QString("Orchidaceae"));
               QCOMPARE(d.cGenre->currentText(), QString("Cattleya"));
               QCOMPARE(d.cSGenre->currentText(), subgenus);
               QCOMPARE(d.cType->currentText(), type);
               QVERIFY(!d.cFamille->isEnabled());
               // A hybrid's species gets a capital first letter; a botanical one stays in lower
               // case.
               QCOMPARE(d.cEsp->text(), marker == "Y" ? QString("Labiata") : QString("labiata"));
               d.reject();
             });
  QCOMPARE(db_.ts.dialogs.texts("message").first(),
           QString("La famille \"Orchidaceae\" n'existe pas :\r\npour la créer cliquez sur [OUI],\r\n"
                   "pour utiliser une famille existante cliquez sur [NON] ?"));
  // The question is the third recorded call, after the search window and the creation dialog, and
  // its default button is Yes.
  QCOMPARE(db_.ts.dialogs.calls[2].defaultButton, int(mbYes));
  // Cancel undoes nothing: the classification stays, no plant.
  const int fam = db_.data->GetIdFamille("Orchidaceae");
  const int genre = db_.data->GetIdGenre(fam, "Cattleya");
  QVERIFY(fam > 0 && genre > 0);
  QVERIFY(db_.data->GetIdSGenre(fam, genre, subgenus) > 0);
  QCOMPARE(db_.count("sousgenre"), 1);
  QCOMPARE(db_.count("plante"), 0);
}

void TestTfCreerPl::unknownFamilyPickedOnNo() {
  // The family is stored under another name than the record's "Orchidaceae", so the question about
  // an unknown family still comes.
  const int fam = db_.insert("famille", {{"lib_fam", "Orchidees"}});
  const int genre = db_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Cattleya"}});
  db_.insert("sousgenre", {{"idfamille", fam}, {"idgenre", genre}, {"lib_sg", "Botanique"}});
  const int hybride = db_.insert("sousgenre", {{"idfamille", fam}, {"idgenre", genre}, {"lib_sg", "Hybride"}});
  // No means the user will pick an existing family instead of creating one.
  db_.ts.dialogs.answers.enqueue(mbNo);
  createFrom({"Orchidaceae", "Cattleya", "Y", "hardyana", "", "nothosp.", "Cattleya × hardyana", "C. dowiana"},
             [&](TfCreerPl& d) {
               QVERIFY(d.cFamille->isEnabled());
               QVERIFY(d.cFamille->currentText().isEmpty());
               QCOMPARE(d.cGenre->count(), 0);
               QCOMPARE(d.cSGenre->count(), 0);
               // The lists stay empty until a family is picked, but the record's genus stays typed
               // in.
               QCOMPARE(d.cGenre->currentText(), QString("Cattleya"));  // typed in, for OK to create
               QCOMPARE(d.cType->currentText(), QString("Hybride"));
               // Picking the family fills the genus list with its single genus and selects the
               // Hybride subgenus, because the record is marked "Y".
               pickFromList(d.cFamille, "Orchidees");
               QCOMPARE(d.cGenre->currentText(), QString("Cattleya"));
               QCOMPARE(d.cGenre->count(), 1);
               QCOMPARE(d.cSGenre->currentText(), QString("Hybride"));
               QTest::mouseClick(d.bOk, Qt::LeftButton);
               QVERIFY(!d.isVisible());
             });
  // After No, only the plant is created; no family is added.
  QCOMPARE(db_.count("famille"), 1);  // nothing created but the plant
  const Rows p = plants();
  QCOMPARE(p.rows.size(), 1);
  QCOMPARE(p.value(0, "idsgenre").toInt(), hybride);
  // The hybrid's species is stored capitalised, with type "H", the record's parents and stk 1.
  QCOMPARE(p.value(0, "esp").toString(), QString("Hardyana"));
  QCOMPARE(p.value(0, "typ").toString(), QString("H"));
  QCOMPARE(p.value(0, "parents").toString(), QString("C. dowiana"));
  QCOMPARE(p.value(0, "stk").toInt(), 1);
  // Its own name is stored with it, so the name search finds the new sheet.
  QCOMPARE(db_.count("synonyme", "idplante = :id and act = 1 and esp = 'Hardyana'", {{"id", p.value(0, "idplante")}}), 1);
  QCOMPARE(db_.ts.dialogs.texts("message").last(),
           QString("La fiche a été créée, vous pouvez y accéder en faisant un clic-droit sur la ligne correspondant, "
                   "puis choisissez \"Ouvrir la fiche de cette espèce\"."));
}

// A record with an empty family cannot name a family to create: the user is told to pick one,
// and nothing without a name is stored.
void TestTfCreerPl::recordWithoutFamilyCreatesNoNamelessFamily() {
  const int fam = db_.insert("famille", {{"lib_fam", "Orchidees"}});
  const int genre = db_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Cattleya"}});
  const int botanique = db_.insert("sousgenre", {{"idfamille", fam}, {"idgenre", genre}, {"lib_sg", "Botanique"}});
  // If the question never comes, this Yes stays queued unused; the loop over messages below checks
  // that no such question was shown.
  db_.ts.dialogs.answers.enqueue(mbYes);  // a Yes to a question that must not come
  createFrom({"", "Cattleya", "", "labiata", "", "spec.", "Cattleya labiata", ""}, [&](TfCreerPl& d) {
    QVERIFY(d.cFamille->isEnabled());
    QVERIFY(d.cFamille->currentText().isEmpty());
    pickFromList(d.cFamille, "Orchidees");
    QCOMPARE(d.cSGenre->currentText(), QString("Botanique"));
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    QVERIFY(!d.isVisible());
  });
  const QStringList messages = db_.ts.dialogs.texts("message");
  QVERIFY(messages.contains("L'enregistrement de l'index ne donne pas de famille : choisissez une famille existante "
                            "dans la liste \"Famille\", puis le genre et le sous-genre."));
  for (const QString& m : messages) QVERIFY2(!m.contains("n'existe pas"), qPrintable(m));
  QCOMPARE(db_.count("famille"), 1);
  QCOMPARE(db_.count("genre"), 1);
  // No family with a blank or null name was stored.
  QCOMPARE(db_.count("famille", "trim(lib_fam) = '' or lib_fam is null"), 0);
  const Rows p = plants();
  QCOMPARE(p.rows.size(), 1);
  QCOMPARE(p.value(0, "idsgenre").toInt(), botanique);
}

void TestTfCreerPl::knownFamilyMissingGenusCreatedOnOk() {
  const int fam = db_.insert("famille", {{"lib_fam", "Orchidaceae"}});
  db_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Laelia"}});
  // The family is known, so the only question asked is whether to create the genus and subgenus,
  // and it is answered Yes.
  db_.ts.dialogs.answers.enqueue(mbYes);  // create the genus and subgenus
  createFrom({"Orchidaceae", "Cattleya", "", "labiata", "", "spec.", "Cattleya labiata", ""}, [&](TfCreerPl& d) {
    QVERIFY(!d.cFamille->isEnabled());
    QCOMPARE(d.cFamille->currentText(), QString("Orchidaceae"));
    QCOMPARE(d.cGenre->currentText(), QString("Cattleya"));
    QVERIFY(d.cSGenre->currentText().isEmpty());
    // The digit is dropped and the case is changed: "bOTANIQUE1" becomes "Botanique".
    type(d.cSGenre, "bOTANIQUE1");  // letters only, one capital
    QCOMPARE(d.cSGenre->currentText(), QString("Botanique"));
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    QVERIFY(!d.isVisible());
  });
  // The genus and subgenus question is asked exactly once.
  QCOMPARE(db_.ts.dialogs.texts("message").count("Souhaitez-vous créer ce genre/sous-genre ?"), 1);
  const Rows p = plants();
  QCOMPARE(p.rows.size(), 1);
  QCOMPARE(lib("genre", "lib_genr", "idgenre", p.value(0, "idgenre").toInt()), QString("Cattleya"));
  QCOMPARE(lib("sousgenre", "lib_sg", "idsgenre", p.value(0, "idsgenre").toInt()), QString("Botanique"));
  QCOMPARE(p.value(0, "typ").toString(), QString("B"));
  // numpl is 1 for the first plant stored.
  QCOMPARE(p.value(0, "numpl").toInt(), 1);
}

void TestTfCreerPl::typeRule() {
  db_.ts.dialogs.answers.enqueue(mbYes);
  createFrom({"Orchidaceae", "Cattleya", "Y", "hardyana", "", "nothosp.", "Cattleya × hardyana", "C. dowiana"},
             [&](TfCreerPl& d) {
               // The record is a hybrid, so its parents can be edited.
               QVERIFY(d.cParents->isEnabled());
               d.cEsp->clear();
               // For a hybrid type the first letter is raised, and double quotes become single
               // quotes as they are typed.
               type(d.cEsp, "mon \"semis\"");
               QCOMPARE(d.cEsp->text(), QString("Mon 'semis'"));
               d.cType->setFocus();
               // The type one step below Hybride keeps the capital letter.
               QTest::keyClick(d.cType, Qt::Key_Down);  // "Hybride primaire"
               QCOMPARE(d.cType->currentText(), QString("Hybride primaire"));
               QCOMPARE(d.cEsp->text(), QString("Mon 'semis'"));
               // Botanique lowers the first letter of the name again, and it also empties and
               // disables the parents.
               QTest::keyClick(d.cType, Qt::Key_Home);  // "Botanique"
               QCOMPARE(d.cEsp->text(), QString("mon 'semis'"));
               QVERIFY(d.cParents->text().isEmpty());
               QVERIFY(!d.cParents->isEnabled());
               d.cEsp->clear();
               type(d.cEsp, "?");
               // End selects the last type; with a lone "?" as the name, no more typing is
               // accepted.
               QTest::keyClick(d.cType, Qt::Key_End);
               type(d.cEsp, "x");  // after a lone "?" nothing more
               QCOMPARE(d.cEsp->text(), QString("?"));
               d.reject();
             });
}

void TestTfCreerPl::requiredFields() {
  db_.ts.dialogs.answers.enqueue(mbYes);
  createFrom({"Orchidaceae", "Cattleya", "", "labiata", "", "spec.", "Cattleya labiata", ""}, [&](TfCreerPl& d) {
    d.cEsp->clear();
    // With the species empty, OK keeps the dialog open and shows the message, and nothing is
    // stored.
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(db_.ts.dialogs.texts("message").last(), QString("Au moins un champ obligatoire n'est pas renseigné."));
    d.reject();
  });
  QCOMPARE(db_.count("plante"), 0);
}

QTEST_MAIN(TestTfCreerPl)
#include "test_tfcreerpl.moc"
