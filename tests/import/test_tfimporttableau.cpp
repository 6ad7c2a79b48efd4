// The import window opened from the navigation bar and driven by keys: a file chosen, a column
// given a field, a mapping saved, the rows previewed and imported, the sheet shown on the result.
#include <QtTest>
#include <QtWidgets>

#include "connection.h"
#include "correspondance.h"
#include "settings.h"
#include "tdata.h"
#include "testservices.h"
#include "tfimporttableau.h"
#include "tmain.h"

using namespace vd;

// Drives the import window as a user does: it is opened through the main window's action, fed a
// file by keys, and then checked in the preview, the saved mapping, the plant table and the sheet
// that opens.
class TestTfImportTableau : public QObject {
  Q_OBJECT

 private slots:
  void importFromTheNavigation() {
    test::TempProgramDir dir;
    test::TestServices t;
    TMain main(dir.path(), t.services);
    main.resize(1200, 760);
    main.show();
    QVERIFY(main.action("ActImportTableau"));
    main.action("ActImportTableau")->trigger();
    auto* w = main.findChild<TfImportTableau*>("fImportTableau");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Importer un tableau"));
    Connection& db = main.data()->connection();
    // Plants are counted before the import so that the later check measures only the rows this
    // import adds.
    const int plantes = db.scalar("select count(*) from plante").toInt();

    const QString path = dir.path() + "carnet.csv";
    {
      // The file is closed at the end of this block so that its bytes are on disk before the
      // window reads it. The first row should become a new plant; the second has an empty species
      // and should be refused.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Famille;Genre;Esp\xe8""ce;Prix;Couleur\r\n"
              "Orchidaceae;Cattleya;labiata;12,5;rouge\r\n"
              "Orchidaceae;Cattleya;;3;bleu\r\n");
    }
    // The fake dialog service answers the file chooser with this path, so it must be queued before
    // the button is pressed.
    t.dialogs.fileAnswers << path;
    w->bFichier->setFocus();
    // Space on the focused button activates it, as from the keyboard.
    QTest::keyClick(w->bFichier, Qt::Key_Space);
    QCOMPARE(w->lFichier->text(), QString("carnet.csv"));
    QCOMPARE(w->cSeparateur->currentIndex(), 0);
    QCOMPARE(w->cEncodage->currentText(), QString("Windows-1252"));
    QCOMPARE(w->gApercu->rowCount(), 2);
    QCOMPARE(w->gApercu->item(0, 1)->text(), QString("Nouvelle plante"));
    QCOMPARE(w->gApercu->item(1, 6)->text(), QString("Espèce obligatoire"));
    // The family and genus of the file are not in the database, which is why a Yes answer is
    // queued before importing.
    QVERIFY(w->lManquants->text().contains("Familles : Orchidaceae ; Genres : Orchidaceae / Cattleya"));

    // "Couleur" is left out until the user gives it the fragrance field.
    auto* couleur = w->gCorrespondance->findChild<QComboBox*>("cChamp4");
    QVERIFY(couleur);
    QCOMPARE(couleur->currentIndex(), 0);
    couleur->setFocus();
    // Typing into a focused combo box selects the first item that begins with the typed letters.
    QTest::keyClicks(couleur, "Parf");
    QCOMPARE(couleur->currentText(), QString("Parfum"));

    w->cNomCorrespondance->setFocus();
    QTest::keyClicks(w->cNomCorrespondance, "Carnet");
    QTest::keyClick(w->bEnregistrer, Qt::Key_Space);
    // The mapping is read back under its name and the same header list; the fifth column must
    // carry the fragrance field.
    QCOMPARE(import::correspondanceEnregistree(*main.context().settings, "Carnet",
                                               {"Famille", "Genre", "Espèce", "Prix", "Couleur"})
                 .value(4),
             import::Champ::Parf);

    t.dialogs.answers << mbYes;  // create the missing family, genus and subgenus
    w->bImporter->setFocus();
    QTest::keyClick(w->bImporter, Qt::Key_Space);
    const QStringList infos = t.dialogs.texts("message");
    // One plant is created from the first row, and the second row is refused for its empty
    // species.
    QVERIFY2(infos.last().contains("Plantes créées : 1") && infos.last().contains("Lignes refusées : 1"),
             qPrintable(infos.join('\n')));
    QCOMPARE(db.scalar("select count(*) from plante").toInt(), plantes + 1);
    const auto r = db.query("select esp, prix, parf, typ from plante where esp = 'labiata'");
    QCOMPARE(r.rows.size(), 1);
    // The decimal comma of "12,5" must be read as 12.5; no column gives the type, yet the row is
    // expected to hold "B".
    QCOMPARE(r.rows[0][1].toDouble(), 12.5);
    QCOMPARE(r.rows[0][2].toString(), QString("rouge"));
    QCOMPARE(r.rows[0][3].toString(), QString("B"));

    // The sheet comes forward on the new plant.
    QTRY_VERIFY(main.findChild<QWidget*>("fDetailPl"));
    auto* nom = main.findChild<QWidget*>("fDetailPl")->findChild<QLabel*>("lNom");
    QVERIFY(nom);
    // The species is accepted in the label's text or in its tooltip.
    QTRY_VERIFY2(nom->toolTip().contains("labiata") || nom->text().contains("labiata"), qPrintable(nom->text()));
  }
};

QTEST_MAIN(TestTfImportTableau)
#include "test_tfimporttableau.moc"
